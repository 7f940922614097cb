#pragma once
// The house advert: the full-screen card the offline house-advert client shows as an interstitial
// or a rewarded video. A short animated card about one of the game's modes (the next one at every
// advert) with a countdown; its skip control comes after a few seconds, and a rewarded video pays
// only when it has played to its end. It counts real time, so it plays on while the game clock
// is stopped.
//
// The screen's stage is the house client's presenter while the screen lives; an advert still on
// the card when the screen goes ends unwatched.
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Widgets.hpp"
#include "game/screens/Panel.hpp"
#include "platform/ads/HouseAdvertClient.hpp"

namespace screens {

class HouseAdvertStage : public engine::Component {
public:
    static constexpr double kSeconds = 5.0;    // the card's length
    static constexpr double kSkipAfter = 3.0;  // the skip control comes then

    struct Mode {
        std::string name, line, glyph;
        engine::Color colour;
    };

    std::vector<Mode> modes;  // one card each, in turn
    engine::ObjectRef card, badge, skip, countdownBadge, fill;
    engine::Ref<engine::Text> glyph, title, line, note, countdown, skipCaption;
    std::string skipText, closeText, watchText, earnedText;
    float fillWidth{0};

    void awake() override;
    void onDestroy() override;
    void update() override;
    void present(ads::HousePresentation advert);
    void skipOrClose();  // the control: skips after kSkipAfter, closes at the end
    [[nodiscard]] bool showing() const { return showing_; }

    // The stage of the screen on show, if it has one.
    inline static engine::Ref<HouseAdvertStage> current;

private:
    void end(bool watchedToEnd);

    ads::HousePresentation advert_;
    bool showing_{false};
    bool finished_{false};  // played to its end
    double startedAt_{0};
    std::size_t next_{0};
};

struct HouseAdvertPanel {
    engine::ObjectRef root;  // "houseAdvert": over everything while an advert plays
    engine::ObjectRef skip;  // the skip and close control
    engine::Ref<HouseAdvertStage> stage;
};

// Built last on a screen (drawn over everything); the screen hides it as it opens.
HouseAdvertPanel buildHouseAdvert(PanelContext& ctx);

}  // namespace screens
