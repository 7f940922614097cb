#include "game/ads/ikincisansPanelManager.hpp"

#include "engine/GameObject.hpp"

void ikincişansPanelManager::geriDön() {
    gameObject().play("Kapan1");
    invoke(&ikincişansPanelManager::geriDön2, kCloseSeconds);
}

void ikincişansPanelManager::geriDön2() { gameObject().setActive(false); }
