#pragma once
// What the sign-up and the sign-in form share: the form's object in the sign-up and sign-in
// panel with its back button (to the start panel), the user-name and password entries under
// their captions, and the automatic sign-in row.
#include "game/screens/Panel.hpp"
#include "game/screens/StartPanel.hpp"

namespace screens {

struct AccountForm {
    engine::GameObject* root{nullptr};
    engine::InputField* userName{nullptr};
    engine::InputField* password{nullptr};
};

// `name` is the form's object; the entries are named after the player's fields that hold them.
AccountForm buildAccountForm(PanelContext& ctx, const StartPanel& start, const char* name, const char* userField,
                             const char* passwordField);

struct AutoSignInRow {
    engine::GameObject* button{nullptr};  // the switch
    engine::GameObject* tick{nullptr};    // shown while automatic sign-in is on
};

// The row at `y`: its caption and the switch with its tick.
AutoSignInRow autoSignInRow(PanelContext& ctx, engine::GameObject& form, const char* buttonName, const char* tickName,
                            float y);

}  // namespace screens
