/*
 * Puts the country choice, the automatic sign-in switch and the submit button on the shared
 * account form. The country arrows write into an entry that the player component later holds as
 * the display name, so the choice needs no separate path to the sign-up. The start panel must
 * exist beforehand, since its manager is given the finished form.
 */
#include "game/screens/SignUpPanel.hpp"

#include "game/online/kayitButton.hpp"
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

const char* const kCountries[] = {"Türkiye", "Azərbaycan", "Deutschland", "Nederland", "France", "United Kingdom",
                                  "España",  "México",     "Argentina",   "Colombia",  "Chile",  "United States"};
// Taken from the array, so adding a country needs no second edit and the arrows still wrap at the
// right place.
const int kCountryCount = static_cast<int>(std::size(kCountries));

namespace {

// The country choice: the arrows go round the list and write the choice into the display-name
// entry, which the player does not type into. Nothing is chosen until an arrow is pressed.
class CountryChoice : public engine::Component {
public:
    engine::Ref<engine::InputField> field;
    // -1 means no country has been chosen; after the first step it stays between 0 and
    // kCountryCount - 1.
    int index{-1};

    void step(int by) {
        // The first press picks an end of the list: forward gives 0, back gives 11 of the 12
        // countries. After that the index wraps: from 11 forward is (11 + 1 + 12) % 12 = 0, and
        // from 0 back is (0 - 1 + 12) % 12 = 11. Adding the count first keeps the left side of %
        // from going negative for steps of one.
        index = index < 0 ? (by > 0 ? 0 : kCountryCount - 1) : (index + by + kCountryCount) % kCountryCount;
        if (field) field->text = kCountries[index];
    }
};

}  // namespace

SignUpPanel buildSignUp(PanelContext& ctx, const StartPanel& start) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    SignUpPanel p;
    AccountForm f = buildAccountForm(ctx, start, "kayıt", "userNameInput", "passwordInput");
    GameObject& form = *f.root;
    p.root = form;
    label(rt, &form, "countryCaption", Rect{100, 670, 520, 44}, cap.country, 30, kOnDarkSoft, true, TextAlign::Left);
    p.previousCountry =
        button(rt, &form, "previousCountry", Rect{90, 716, 86, 86}, "‹", kGlass, kOnDark, 48, "round:24").gameObject();
    engine::InputField& country = input(rt, &form, "displayNameInput", Rect{190, 716, 340, 86}, cap.chooseCountry);
    // Blocks typing, while CountryChoice::step still sets the text directly.
    country.interactable = false;  // filled by the choice
    p.nextCountry =
        button(rt, &form, "nextCountry", Rect{544, 716, 86, 86}, "›", kGlass, kOnDark, 48, "round:24").gameObject();
    // The player's own switch: its tick is the player's checkmark.
    AutoSignInRow autoRow = autoSignInRow(ctx, form, "otmGirişManager", "checkmark", 830);
    GameObject& submit =
        button(rt, &form, "kayıtButton", Rect{90, 960, 540, 116}, cap.signUp, kPrimary, kOnDark, 46).gameObject();

    // ---- components
    auto& choice = country.gameObject().addComponent<CountryChoice>();
    // The choice and the player's displayNameInput point to this same field, so the player sees a
    // new country as soon as an arrow is pressed.
    choice.field = &country;
    engine::Ref<CountryChoice> C(&choice);
    onClick(p.previousCountry, [C] { C->step(-1); });
    onClick(p.nextCountry, [C] { C->step(1); });

    // Here otmGirişManager takes the click itself, unlike on the sign-in form, where a separate
    // component does.
    auto& sw = autoRow.button->addComponent<otmGirişManager>();
    sw.tik = autoRow.tick->ref();
    engine::Ref<otmGirişManager> S(&sw);
    onClick(autoRow.button->ref(), [S] { S->click(); });

    auto& kb = submit.addComponent<kayıtButton>();
    engine::Ref<kayıtButton> K(&kb);
    onClick(submit.ref(), [K] { K->press(); });

    RegisterPlayer& player = *ctx.partners.player;
    player.userNameInput = f.userName;
    player.passwordInput = f.password;
    player.displayNameInput = &country;
    // The same tick object that the switch component holds, so the player and the switch refer to
    // one mark.
    player.checkmark = autoRow.tick->ref();
    start.manager->kayıt = form;
    return p;
}

}  // namespace screens
