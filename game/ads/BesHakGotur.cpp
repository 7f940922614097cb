/*
 * Gates the start panel on hak, which click() only reads and does not spend; awake() must have
 * found the player component first.
 */
#include "game/ads/BesHakGotur.hpp"

#include "engine/Runtime.hpp"
#include "game/profile/RegisterPlayer.hpp"

void BeşHakGötür::awake() { gameController = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void BeşHakGötür::click() {
    if (gameController->hak < 1) {
        gameController->hakYok();
        return;
    }
    if (başlaPanel) başlaPanel->setActive(true);
}
