#pragma once
// The sign-up form ("kayıt") inside the sign-up and sign-in panel: user name, password, the
// country choice that fills the display name, the automatic sign-in switch and the sign-up button.
#include "game/screens/Panel.hpp"
#include "game/screens/StartPanel.hpp"

namespace screens {

struct SignUpPanel {
    engine::ObjectRef root;  // "kayıt"
    engine::ObjectRef previousCountry, nextCountry;
};

// Wires the player's sign-up entries and its checkmark, and the manager's kayıt.
SignUpPanel buildSignUp(PanelContext& ctx, const StartPanel& start);

// The countries the choice goes through, each written as its people write it (the display name
// every other player sees).
extern const char* const kCountries[];
extern const int kCountryCount;

}  // namespace screens
