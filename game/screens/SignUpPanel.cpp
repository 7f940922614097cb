#include "game/screens/SignUpPanel.hpp"

#include "game/online/kayitButton.hpp"
#include "game/online/kayitPanelManager.hpp"
#include "game/online/otmGirisManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

const char* const kCountries[] = {"Türkiye", "Azərbaycan", "Deutschland", "Nederland", "France", "United Kingdom",
                                  "España",  "México",     "Argentina",   "Colombia",  "Chile",  "United States"};
const int kCountryCount = static_cast<int>(std::size(kCountries));

namespace {

// The country choice: the arrows go round the list and write the choice into the display-name
// entry, which the player does not type into. Nothing is chosen until an arrow is pressed.
class CountryChoice : public engine::Component {
public:
    engine::Ref<engine::InputField> field;
    int index{-1};

    void step(int by) {
        index = index < 0 ? (by > 0 ? 0 : kCountryCount - 1) : (index + by + kCountryCount) % kCountryCount;
        if (field) field->text = kCountries[index];
    }
};

}  // namespace

SignUpPanel buildSignUp(PanelContext& ctx, const StartPanel& start) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    SignUpPanel p;
    GameObject& form = object(rt, start.kayıtPanel.get(), "kayıt", Rect{0, 0, 720, 1280});
    p.root = form;
    GameObject& back = backButton(rt, &form, cap.back).gameObject();

    auto caption = [&](const char* name, std::string_view text, float y) {
        label(rt, &form, name, Rect{100, y, 520, 44}, text, 30, kOnDarkSoft, true, TextAlign::Left);
    };
    caption("userNameCaption", cap.userName, 370);
    engine::InputField& user =
        input(rt, &form, "userNameInput", Rect{90, 416, 540, 86}, cap.userName, engine::ContentType::Standard, 32);
    caption("passwordCaption", cap.password, 520);
    engine::InputField& password =
        input(rt, &form, "passwordInput", Rect{90, 566, 540, 86}, cap.password, engine::ContentType::Password, 64);
    caption("countryCaption", cap.country, 670);
    p.previousCountry =
        button(rt, &form, "previousCountry", Rect{90, 716, 86, 86}, "‹", kGlass, kOnDark, 48, "round:24").gameObject();
    engine::InputField& country = input(rt, &form, "displayNameInput", Rect{190, 716, 340, 86}, cap.chooseCountry);
    country.interactable = false;  // filled by the choice
    p.nextCountry =
        button(rt, &form, "nextCountry", Rect{544, 716, 86, 86}, "›", kGlass, kOnDark, 48, "round:24").gameObject();

    label(rt, &form, "autoSignInCaption", Rect{100, 830, 390, 86}, cap.autoSignIn, 30, kOnDark, true, TextAlign::Left);
    GameObject& autoSwitch =
        button(rt, &form, "otmGirişManager", Rect{500, 838, 130, 70}, "", kGlass, kOnDark, 30, "pill").gameObject();
    GameObject& tick = image(rt, &autoSwitch, "checkmark", Rect{66, 5, 60, 60}, kGood, "icon:check");

    GameObject& submit =
        button(rt, &form, "kayıtButton", Rect{90, 960, 540, 116}, cap.signUp, kPrimary, kOnDark, 46).gameObject();

    // ---- components
    auto& choice = country.gameObject().addComponent<CountryChoice>();
    choice.field = &country;
    engine::Ref<CountryChoice> C(&choice);
    onClick(p.previousCountry, [C] { C->step(-1); });
    onClick(p.nextCountry, [C] { C->step(1); });

    auto& sw = autoSwitch.addComponent<otmGirişManager>();
    sw.tik = tick;
    engine::Ref<otmGirişManager> S(&sw);
    onClick(autoSwitch.ref(), [S] { S->click(); });

    auto& kb = submit.addComponent<kayıtButton>();
    engine::Ref<kayıtButton> K(&kb);
    onClick(submit.ref(), [K] { K->press(); });
    engine::Ref<kayıtPanelManager> M = start.manager;
    onClick(back.ref(), [M] { M->geriDön(); });

    RegisterPlayer& player = *ctx.partners.player;
    player.userNameInput = &user;
    player.passwordInput = &password;
    player.displayNameInput = &country;
    player.checkmark = tick;
    start.manager->kayıt = form;
    return p;
}

}  // namespace screens
