#include "game/online/oyundanCik.hpp"

#include "engine/Runtime.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/profile/RegisterPlayer.hpp"

void oyundanÇık::start() { gameController2 = findWithTag("GameController")->getComponent<RegisterPlayer>(); }

void oyundanÇık::click() {
    gsmanager::event("onlinePlayers")
        .intAttr("online", 0)
        .intAttr("dp", gameController2->düelloPuanı)
        .send([this](const gsmanager::Reply&) { runtime().quit(); }, this);
}

bool oyundanÇık::quitWithReport(engine::Runtime& rt) {
    if (gsmanager::signedIn().empty()) return false;
    auto quit = rt.findObjectOfType<oyundanÇık>(true);
    if (!quit || !quit->started()) return false;
    engine::Runtime::CallbackScope scope(rt);
    quit->click();
    return true;
}
