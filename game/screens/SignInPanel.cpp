/*
 * Puts the sign-in controls on the shared account form and connects them to the player and the
 * panel manager. The start panel must be built first, because its manager receives this form as
 * giriş. The account fields go to the player under names ending in 2, which keeps them apart from
 * those of the sign-up form.
 */
#include "game/screens/SignInPanel.hpp"

#include "game/online/IlkGiris.hpp"
#include "game/online/OtmGiris.hpp"
#include "game/online/kayitPanelManager.hpp"
#include "game/online/otmGirisManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/AccountForm.hpp"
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
    AccountForm f = buildAccountForm(ctx, start, "giriş", "userNameInput2", "passwordInput2");
    GameObject& form = *f.root;
    p.root = form;
    // The switch flips automatic sign-in; its tick follows the setting (a manager without a click).
    AutoSignInRow autoRow = autoSignInRow(ctx, form, "OtmGiriş", "tik", 690);
    GameObject& submit =
        button(rt, &form, "İlkGiriş", Rect{90, 820, 540, 116}, cap.signIn, kSecondary, kOnDark, 46).gameObject();

    // The button carries two components: the first handles the click, and the second is given the
    // tick to keep in step. Adding a click listener for the second as well would make one press
    // act twice.
    auto& flip = autoRow.button->addComponent<OtmGiriş>();
    auto& shown = autoRow.button->addComponent<otmGirişManager>();
    shown.tik = autoRow.tick->ref();
    engine::Ref<OtmGiriş> F(&flip);
    onClick(autoRow.button->ref(), [F] { F->otmGiriş(); });

    auto& ig = submit.addComponent<İlkGiriş>();
    engine::Ref<İlkGiriş> I(&ig);
    onClick(submit.ref(), [I] { I->press(); });

    RegisterPlayer& player = *ctx.partners.player;
    player.userNameInput2 = f.userName;
    player.passwordInput2 = f.password;
    start.manager->giriş = form;
    return p;
}

}  // namespace screens
