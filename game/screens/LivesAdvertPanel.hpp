#pragma once
// Lives and stars for adverts on the main screen: the no-lives panel's advert, the menu's "+"
// beside the lives (more lives for an advert, or the full-lives panel from 10 on), the daily
// video gift (once per server day: stars on top of the lives), and the line that says what a
// video brought or why it brought nothing.
#include "game/screens/AdvertService.hpp"
#include "game/screens/MenuPanel.hpp"
#include "game/screens/NoLivesPanel.hpp"
#include "game/screens/Panel.hpp"

namespace screens {

struct LivesAdvertPanel {
    engine::ObjectRef full;       // "hakFazlaPanel"
    engine::ObjectRef fullOk;     // closes it
    engine::ObjectRef moreLives;  // "hakEkle", on the menu
    engine::ObjectRef dailyGift;  // "videoReklamÖdülü", on the menu
    engine::ObjectRef toast;      // "ödülText": what the last video brought, for a moment
    engine::Ref<engine::Text> toastText;
};

// Wires the player's hakFazlaPanel and the no-lives panel's advert.
LivesAdvertPanel buildLivesAdverts(PanelContext& ctx, const AdvertService& adverts, const NoLivesPanel& noLives,
                                   const MenuPanel& menu);

// A line shown for a moment over the screen (ours): hidden again `seconds` of game time later.
class Toast : public engine::Component {
public:
    static constexpr double kSeconds = 2.5;
    engine::Ref<engine::Text> label;

    void show(const std::string& text);

private:
    int shown_{0};  // a newer line keeps its full time
};

}  // namespace screens
