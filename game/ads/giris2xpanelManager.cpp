#include "game/ads/giris2xpanelManager.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void giriş2xpanelManager::start() { gameController = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void giriş2xpanelManager::bidahaClick() {
    if (gameController->bidahaGösterme) {
        gameController->bidahaGösterme = false;
        if (tik) tik->setActive(false);
    } else {
        gameController->bidahaGösterme = true;
        if (tik) tik->setActive(true);
    }
    gameController->SaveReklam();
}

void giriş2xpanelManager::jokeriAl() {
    gameObject().play("Kapan1");
    if (tebrikPanel) tebrikPanel->setActive(false);
    if (oyunPanel) {
        oyunPanel->play("Sağİç");
        oyunPanel->setActive(true);
    }
    invoke(&giriş2xpanelManager::geriDön3, kCloseSeconds);
}

void giriş2xpanelManager::geriDön() {
    gameObject().play("Kapan1");
    invoke(&giriş2xpanelManager::geriDön2, kCloseSeconds);
}

void giriş2xpanelManager::geriDön2() { gameObject().setActive(false); }

void giriş2xpanelManager::geriDön3() {
    gameObject().setActive(false);
    if (jokerPanel) {
        jokerPanel->setActive(true);
        jokerPanel->play("Sağİç");
    }
}
