#pragma once
// Navigation of the sign-up screen: the start buttons, the sign-up and sign-in forms, the
// offline choice with its way into practice, and the warning panel's close animation.
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class kayıtPanelManager : public engine::Component {
public:
    engine::ObjectRef firstPanel;  // the start screen's layer (start panel and sign-up panel)
    engine::ObjectRef ana;         // start buttons: sign up, sign in, offline
    engine::ObjectRef kayıt;       // sign-up form
    engine::ObjectRef giriş;       // sign-in form
    engine::ObjectRef kayıtPanel;  // sign-up and sign-in panel
    engine::ObjectRef anaPanel;    // start panel with the play button
    engine::ObjectRef uyarı;       // warning panel
    engine::ObjectRef çevrimdışı;  // offline mode choice
    engine::ObjectRef çdPanel;     // offline mode panel (practice)
    // Our own: the offline choice's line saying that the game server cannot be reached.
    engine::ObjectRef unreachable;

    void kayıtButon();  // the sign-up form
    void girişButon();  // the sign-in form
    void cButton();     // the offline choice
    void geriDön();     // back to the start panel
    void çdBaşla();     // offline practice
    void çdGeri();      // from offline practice back to the start buttons
    void PanelKapat();  // the warning's close animation, then PanelKapat2
    void PanelKapat2();

    // Our own: an account request could not reach the server. The offline choice opens with
    // its line saying so, over whatever form was open.
    void showUnreachable();
};
