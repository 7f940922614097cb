#include "game/screens/SignInPanel.hpp"

#include "game/online/IlkGiris.hpp"
#include "game/online/OtmGiris.hpp"
#include "game/online/kayitPanelManager.hpp"
#include "game/online/otmGirisManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

SignInPanel buildSignIn(PanelContext& ctx, const StartPanel& start) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    SignInPanel p;
    GameObject& form = object(rt, start.kayıtPanel.get(), "giriş", Rect{0, 0, 720, 1280});
    p.root = form;
    GameObject& back = backButton(rt, &form, cap.back).gameObject();

    auto caption = [&](const char* name, std::string_view text, float y) {
        label(rt, &form, name, Rect{100, y, 520, 44}, text, 30, kOnDarkSoft, true, TextAlign::Left);
    };
    caption("userNameCaption", cap.userName, 370);
    engine::InputField& user =
        input(rt, &form, "userNameInput2", Rect{90, 416, 540, 86}, cap.userName, engine::ContentType::Standard, 32);
    caption("passwordCaption", cap.password, 520);
    engine::InputField& password =
        input(rt, &form, "passwordInput2", Rect{90, 566, 540, 86}, cap.password, engine::ContentType::Password, 64);

    // The switch flips automatic sign-in; its tick follows the setting (a manager without a click).
    label(rt, &form, "autoSignInCaption", Rect{100, 690, 390, 86}, cap.autoSignIn, 30, kOnDark, true, TextAlign::Left);
    GameObject& autoSwitch =
        button(rt, &form, "OtmGiriş", Rect{500, 698, 130, 70}, "", kGlass, kOnDark, 30, "pill").gameObject();
    GameObject& tick = image(rt, &autoSwitch, "tik", Rect{66, 5, 60, 60}, kGood, "icon:check");

    GameObject& submit =
        button(rt, &form, "İlkGiriş", Rect{90, 820, 540, 116}, cap.signIn, kSecondary, kOnDark, 46).gameObject();

    auto& flip = autoSwitch.addComponent<OtmGiriş>();
    auto& shown = autoSwitch.addComponent<otmGirişManager>();
    shown.tik = tick;
    engine::Ref<OtmGiriş> F(&flip);
    onClick(autoSwitch.ref(), [F] { F->otmGiriş(); });

    auto& ig = submit.addComponent<İlkGiriş>();
    engine::Ref<İlkGiriş> I(&ig);
    onClick(submit.ref(), [I] { I->press(); });
    engine::Ref<kayıtPanelManager> M = start.manager;
    onClick(back.ref(), [M] { M->geriDön(); });

    RegisterPlayer& player = *ctx.partners.player;
    player.userNameInput2 = &user;
    player.passwordInput2 = &password;
    start.manager->giriş = form;
    return p;
}

}  // namespace screens
