/*
 * Builds the opening page with two full-size panels on one root: the start panel and the account
 * panel with its three choices. A kayıtPanelManager on the root gets both panels and the practice
 * panel, and the choice buttons and the back button call it. The practice panel must therefore be
 * built before this one. The returned manager is what the sign-up and sign-in builders later
 * attach their forms to.
 */
#include "game/screens/StartPanel.hpp"

#include "game/online/OyundanCik2.hpp"
#include "game/online/ilkOtoGiris.hpp"
#include "game/online/kayitPanelManager.hpp"
#include "game/online/oyunaGir.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/PracticePanel.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

StartPanel buildStart(PanelContext& ctx, const PracticePanel& practice) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    StartPanel p;
    GameObject& root = page(rt, "mainPanel");
    p.root = root;
    label(rt, &root, "title", Rect{0, 150, 720, 150}, cap.title, 112, kGold, true);
    label(rt, &root, "subtitle", Rect{0, 290, 720, 60}, cap.subtitle, 34, kOnDarkSoft);

    // ---- start panel: play, the automatic sign-in line, settings, quit
    GameObject& ana = object(rt, &root, "anaPanel", Rect{0, 0, 720, 1280});
    p.anaPanel = ana;
    GameObject& play =
        button(rt, &ana, "oyunaGir", Rect{160, 470, 400, 150}, cap.play, kPrimary, kOnDark, 60, "round:50 shadow")
            .gameObject();
    auto& go = play.addComponent<oyunaGir>();
    // The listener captures a Ref and not the local reference, because it runs long after this
    // function has returned. The other buttons here follow the same pattern.
    engine::Ref<oyunaGir> G(&go);
    onClick(play.ref(), [G] { G->press(); });

    GameObject& line = image(rt, &ana, "otoGiriş", Rect{60, 690, 600, 96}, kGlass, "pill");
    // The off and on texts share one rectangle on the line, so just one of them may be visible at
    // a time; ilkOtoGiriş receives both, together with the button.
    GameObject& off =
        label(rt, &line, "t1", Rect{34, 0, 370, 96}, cap.autoSignInOff, 26, kOnDarkSoft, true, TextAlign::Left)
            .gameObject();
    GameObject& on =
        label(rt, &line, "t2", Rect{34, 0, 370, 96}, cap.autoSignInOn, 26, kOnDark, true, TextAlign::Left).gameObject();
    engine::Button& turnOff = button(rt, &line, "b1", Rect{408, 14, 178, 68}, cap.turnOff, kSoft, kInk, 24, "pill");
    auto& auto1 = line.addComponent<ilkOtoGiriş>();
    auto1.t1 = off;
    auto1.t2 = on;
    auto1.b1 = &turnOff;
    engine::Ref<ilkOtoGiriş> A(&auto1);
    onClick(turnOff.gameObject().ref(), [A] { A->Click(); });

    p.openSettings =
        button(rt, &ana, "openSettings", Rect{90, 1110, 260, 90}, "⚙ " + sv(cap.settings), kGlass, kOnDark, 34, "pill")
            .gameObject();
    GameObject& quit =
        button(rt, &ana, "OyundanÇık2", Rect{370, 1110, 260, 90}, cap.quit, kGlass, kOnDark, 34, "pill").gameObject();
    auto& q = quit.addComponent<OyundanÇık2>();
    engine::Ref<OyundanÇık2> Q(&q);
    onClick(quit.ref(), [Q] { Q->çık(); });

    // ---- sign-up and sign-in panel: its start buttons; the forms and the offline choice come next
    GameObject& panel = object(rt, &root, "kayıtPanel", Rect{0, 0, 720, 1280});
    p.kayıtPanel = panel;
    GameObject& choices = object(rt, &panel, "ana", Rect{0, 0, 720, 1280});
    p.ana = choices;
    // The order of the rows matters: the click wiring further down picks the buttons by position,
    // 0 for sign-up, 1 for sign-in and 2 for offline play. Buttons are 124 high and 150 apart,
    // which leaves a gap of 26.
    const struct {
        const char* name;
        std::string_view caption;
        engine::Color color;
        float y;
    } entries[] = {{"kayıtButon", cap.signUp, kPrimary, 470},
                   {"girişButon", cap.signIn, kSecondary, 620},
                   {"cButton", cap.playOffline, kViolet, 770}};
    std::vector<engine::ObjectRef> buttons;
    for (const auto& e : entries)
        buttons.push_back(
            button(rt, &choices, e.name, Rect{90, e.y, 540, 124}, e.caption, e.color, kOnDark, 44, "round:40 shadow")
                .gameObject()
                .ref());
    // A child of the choices object, so it disappears with them when that object is hidden.
    GameObject& back = backButton(rt, &choices, cap.back).gameObject();

    // Placed on the root, above the panels it is given, so hiding one of those does not deactivate
    // the manager's own object. Its kayıt and giriş members are not set here; buildSignUp and
    // buildSignIn fill them through p.manager.
    auto& m = root.addComponent<kayıtPanelManager>();
    p.manager = &m;
    m.firstPanel = root;
    m.ana = choices;
    m.kayıtPanel = panel;
    m.anaPanel = ana;
    // The practice panel lies outside this page and comes from its own builder, so its root must
    // already be set at this point.
    m.çdPanel = practice.root;
    engine::Ref<kayıtPanelManager> M(&m);
    // These indexes follow the rows of entries above; reordering the rows without changing them
    // would swap the actions.
    onClick(buttons[0], [M] { M->kayıtButon(); });
    onClick(buttons[1], [M] { M->girişButon(); });
    onClick(buttons[2], [M] { M->cButton(); });
    onClick(back.ref(), [M] { M->geriDön(); });

    RegisterPlayer& player = *ctx.partners.player;
    // The player gets the same objects as the manager, so both act on one set of panels, and
    // signInPanels gives it the manager itself.
    player.mainPanel = root;
    player.anaPanel = ana;
    player.kayıtPanel = panel;
    player.signInPanels = M;
    return p;
}

}  // namespace screens
