#include "game/online/pauseController.hpp"

#include "engine/Runtime.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/duel/duelloManager.hpp"
#include "game/play/GameType.hpp"
#include "game/play/gameManager.hpp"
#include "game/profile/RegisterPlayer.hpp"

void pauseController::awake() {
    gameController = findWithTag("HesapPanel")->getComponent<gameManager>();
    gameController3 = findWithTag("GameController")->getComponent<RegisterPlayer>();
    gameController2 = findWithTag("DüelloManager");
    appStatus = false;
}

void pauseController::onApplicationPause(bool paused) {
    engine::Runtime& rt = runtime();
    if (paused) {
        if (!clockStopped_) {
            clockBeforePause_ = rt.timeScale();
            clockStopped_ = true;
        }
        rt.setTimeScale(0.0);
        report(0);
        return;
    }
    // The countdown goes on from where the pause stopped it, except in a duel: the opponent's
    // round ran on meanwhile, so this one ends where it stood and the player waits for the result.
    if (clockStopped_) {
        rt.setTimeScale(clockBeforePause_);
        clockStopped_ = false;
    }
    auto duel = gameController2 ? gameController2->getComponent<düelloManager>() : engine::Ref<düelloManager>();
    if (gameController3 && gameController3->gameType == GameType::kDuel && duel && duel->inRound()) {
        if (gameController) {
            gameController->timerStop();
            if (gameController->rakipBeklePanel) gameController->rakipBeklePanel->setActive(true);
        }
    }
    report(1);
}

void pauseController::report(int online) {
    if (gsmanager::signedIn().empty()) return;
    // Back in the game with invitations closed: still not listed among the players online.
    if (online == 1 && !gameController3->duelOnOff) online = 0;
    gsmanager::event("onlinePlayers").intAttr("online", online).intAttr("dp", gameController3->düelloPuanı).send();
}
