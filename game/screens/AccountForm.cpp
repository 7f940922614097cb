#include "game/screens/AccountForm.hpp"

#include "game/online/kayitPanelManager.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

AccountForm buildAccountForm(PanelContext& ctx, const StartPanel& start, const char* name, const char* userField,
                             const char* passwordField) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    AccountForm f;
    GameObject& form = object(rt, start.kayıtPanel.get(), name, Rect{0, 0, 720, 1280});
    f.root = &form;
    GameObject& back = backButton(rt, &form, cap.back).gameObject();
    engine::Ref<kayıtPanelManager> M = start.manager;
    onClick(back.ref(), [M] { M->geriDön(); });

    auto caption = [&](const char* captionName, std::string_view text, float y) {
        label(rt, &form, captionName, Rect{100, y, 520, 44}, text, 30, kOnDarkSoft, true, TextAlign::Left);
    };
    caption("userNameCaption", cap.userName, 370);
    f.userName = &input(rt, &form, userField, Rect{90, 416, 540, 86}, cap.userName, engine::ContentType::Standard, 32);
    caption("passwordCaption", cap.password, 520);
    f.password =
        &input(rt, &form, passwordField, Rect{90, 566, 540, 86}, cap.password, engine::ContentType::Password, 64);
    return f;
}

AutoSignInRow autoSignInRow(PanelContext& ctx, GameObject& form, const char* buttonName, const char* tickName,
                            float y) {
    auto& rt = ctx.rt;
    AutoSignInRow row;
    label(rt, &form, "autoSignInCaption", Rect{100, y, 390, 86}, ctx.cap.autoSignIn, 30, kOnDark, true,
          TextAlign::Left);
    row.button =
        &button(rt, &form, buttonName, Rect{500, y + 8, 130, 70}, "", kGlass, kOnDark, 30, "pill").gameObject();
    row.tick = &image(rt, row.button, tickName, Rect{66, 5, 60, 60}, kGood, "icon:check");
    return row;
}

}  // namespace screens
