#pragma once
// The rating prompt ("puanla", PuanlaRekManager's panel): rate now opens this game's store page
// (the "rating" store link, a setting); with no store page on this device it thanks the player
// and opens nothing. Later closes it. The screens say which of their panels count a finished
// game or a congratulation (WhenShown).
#include <functional>
#include <vector>

#include "engine/Component.hpp"
#include "game/screens/Panel.hpp"

class PuanlaRekManager;

namespace screens {

struct RatingPanel {
    engine::ObjectRef root;  // "puanla"
    engine::ObjectRef rateNow, later;
    engine::ObjectRef thanks;  // "teşekkürPanel": no store page to open
    engine::ObjectRef thanksOk;
    engine::Ref<PuanlaRekManager> manager;
    std::function<void()> rate;  // what rate-now does (also for another screen's rate button)
};

RatingPanel buildRating(PanelContext& ctx);

// Calls `shown` each time `watched` comes into view, from the screen's first frame on (so what
// the screen hides as it opens does not count). One frame late at the most.
class WhenShown : public engine::Component {
public:
    engine::ObjectRef watched;
    std::function<void()> shown;

    void update() override;

private:
    bool was_{false};
    bool primed_{false};
};

// One watcher per panel (on an object of its own, always shown): `count` each time one comes into view.
void countWhenShown(PanelContext& ctx, const std::vector<engine::ObjectRef>& panels, std::function<void()> count);

}  // namespace screens
