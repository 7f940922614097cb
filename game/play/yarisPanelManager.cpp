#include "game/play/yarisPanelManager.hpp"

#include "game/profile/RegisterPlayer.hpp"

void yarışPanelManager::start() {
    if (auto o = findWithTag("GameController")) gameController = o->getComponent<RegisterPlayer>();
}

void yarışPanelManager::ilkP() {
    if (!ilkPanel) return;
    ilkPanel->setActive(true);
    ilkPanel->play("ilkYarışAnim");
}
