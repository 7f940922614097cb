#pragma once
// Hides a panel at once (a dialog's close button).
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class PanelKapat : public engine::Component {
public:
    engine::ObjectRef pnl;

    void PanelKapa() {
        if (pnl) pnl->setActive(false);
    }
};
