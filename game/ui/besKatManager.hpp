#pragma once
// Carried by the screens without a behaviour of its own.
#include "engine/Component.hpp"

class beşKatManager : public engine::Component {};
