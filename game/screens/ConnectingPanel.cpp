/*
 * Builds a card inside the start screen's layer and gives that layer to the player's baglanPanel,
 * so player and caller refer to one object.
 */
#include "game/screens/ConnectingPanel.hpp"

#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using namespace style;

ConnectingPanel buildConnecting(PanelContext& ctx, const StartPanel& start) {
    auto& rt = ctx.rt;
    ConnectingPanel p;
    GameObject* layer = nullptr;
    GameObject& card = dialog(rt, start.root.get(), "baglanPanel", 520, 240, &layer);
    // The layer, not the card, is kept as the root.
    p.root = layer->ref();
    label(rt, &card, "dots", Rect{0, 40, 620, 80}, "• • •", 56, kPrimary, true);
    label(rt, &card, "t", Rect{0, 120, 620, 80}, ctx.cap.connecting, 44, kInk, true);
    ctx.partners.player->baglanPanel = p.root;
    return p;
}

}  // namespace screens
