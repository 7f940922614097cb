#pragma once
// Carried by the level map's page arrows without a behaviour of its own (the pager turns pages).
#include "engine/Component.hpp"

class levelSagSol : public engine::Component {};
