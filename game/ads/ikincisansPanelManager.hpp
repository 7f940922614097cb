#pragma once
// Closes the second-chance panel: its own object, with the clip "Kapan1".
#include "engine/Component.hpp"

class ikincişansPanelManager : public engine::Component {
public:
    static constexpr double kCloseSeconds = 0.5;

    void geriDön();   // the closing clip; the panel goes 0.5 s later
    void geriDön2();  // the panel hidden
};
