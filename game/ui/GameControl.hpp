#pragma once
// Survives screen loads from the moment it wakes; oyunaBaşla loads the screen "üçlü".
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class GameControl : public engine::Component {
public:
    static constexpr const char* kScreen = "üçlü";

    void awake() override { dontDestroyOnLoad(gameObject().ref()); }
    void oyunaBaşla() { loadScreen(kScreen); }
};
