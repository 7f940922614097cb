#pragma once
// The invitation setting on the settings panel: the line that says whether duel invitations are
// open, and only the button that changes it.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Widgets.hpp"

class RegisterPlayer;

class ayarlarDuel : public engine::Component {
public:
    engine::Ref<RegisterPlayer> gameController;  // "GameController"
    engine::Ref<engine::Text> duelText;
    engine::ObjectRef bAç, bKapat;
    engine::Ref<engine::Text> bAçText, bKapatText;

    void awake() override;
    void update() override;
    void davetAç();
    void davetKapat();

private:
    void set(bool on);  // kept with the settings, and the presence says whether to list the player
};
