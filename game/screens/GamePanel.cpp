/*
 * Puts a header on the menu that was built before it and ties it to the player's account object.
 * The menu's root must therefore exist already, since it is dereferenced at once and every header
 * control becomes its child. Title and quit get their handlers here, while the profile control is
 * only returned for the caller to wire.
 */
#include "game/screens/GamePanel.hpp"

#include "game/online/oyundanCik.hpp"
#include "game/online/pauseController.hpp"
#include "game/profile/OyunManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/profile/girisYapManager.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

namespace {

// The header's name label follows the account in use.
class PlayerName : public engine::Component {
public:
    engine::Ref<RegisterPlayer> player;
    engine::Ref<engine::Text> label;
    // Copies the name at every update, so a change of account shows without anyone notifying the
    // label. Neither reference is tested, so both must be set before the first update.
    void update() override { label->text = player->userNameKayıt; }
};

}  // namespace

GamePanel buildGame(PanelContext& ctx, const MenuPanel& menu) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    GamePanel p;
    p.root = menu.root;
    GameObject& root = *menu.root.get();

    GameObject& profile =
        button(rt, &root, "profil", Rect{24, 36, 400, 84}, "", kGlass, kOnDark, 30, "pill").gameObject();
    p.profile = profile;
    label(rt, &profile, "icon", Rect{14, 0, 56, 84}, "◉", 34, kGold, true);
    engine::Text& name = label(rt, &profile, "userName", Rect{72, 0, 312, 84}, "", 32, kOnDark, true, TextAlign::Left);

    GameObject& title =
        button(rt, &root, "unvan", Rect{436, 36, 150, 84}, "", kGlass, kOnDark, 30, "pill").gameObject();
    p.title = title;
    engine::Text& titleName = label(rt, &title, "sevText", Rect{0, 0, 150, 84}, "", 26, kGold, true);
    std::vector<engine::ObjectRef> icons;
    for (int i = 0; i < 5; ++i)
        icons.push_back(image(rt, &title, indexed("gos", i), Rect{6, 22, 40, 40}, kGold, "icon:star").ref());

    p.quit = button(rt, &root, "oyundanÇık", Rect{598, 36, 98, 84}, cap.quit, kGlass, kOnDark, 24, "pill").gameObject();

    // ---- components
    RegisterPlayer& player = *ctx.partners.player;
    auto& shownName = profile.addComponent<PlayerName>();
    shownName.player = ctx.partners.player;
    shownName.label = &name;
    auto& om = title.addComponent<OyunManager>();
    om.sevText = &titleName;
    auto& icon = title.addComponent<girişYapManager>();
    icon.gos = icons;
    engine::Ref<RegisterPlayer> P = ctx.partners.player;
    onClick(p.title, [P] { P->yeniOyunTitle(); });
    auto& quit = p.quit->addComponent<oyundanÇık>();
    // The handler keeps an engine reference to the component, as the local one ends with this
    // function.
    engine::Ref<oyundanÇık> Q(&quit);
    onClick(p.quit, [Q] { Q->click(); });

    // Shown from the start: the game clock stops on a pause before the session too (practice).
    GameObject& presence = style::object(rt, nullptr, "pauseControl", Rect{});
    // The object has no parent, so hiding the menu root does not switch the component off with it.
    presence.addComponent<pauseController>();
    p.pauseControl = presence;

    p.userName = &name;
    player.oyunPanel = menu.root;
    player.pauseControl = presence;
    return p;
}

}  // namespace screens
