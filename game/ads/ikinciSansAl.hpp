#pragma once
// The take-the-second-chance button: asks the backend for the day value ("dene2"). Nothing reads
// the value afterwards; a failed call shows the warning panel.
#include <cstdint>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

class ikinciŞansAl : public engine::Component {
public:
    std::int64_t günlükÖdül{0};     // the day value the backend answered
    engine::ObjectRef uyarıPanel3;  // shown when the call fails

    void Click();
};
