// The round controller's part of the leaderboard screen. It lives with the board panels, so the
// rounds do not include the boards that call it.
#include "game/play/Soal.hpp"

void Soal::titleTemizle() {
    for (const engine::ObjectRef& o : findGameObjectsWithTag("title"))
        if (auto t = o->getComponent<engine::Text>()) t->text.clear();
}
