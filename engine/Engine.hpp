#pragma once
// Everything a game component or a screen builder needs.

#include "engine/Animation.hpp"
#include "engine/Audio.hpp"
#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "engine/Ref.hpp"
#include "engine/Routine.hpp"
#include "engine/Runtime.hpp"
#include "engine/Screens.hpp"
#include "engine/Services.hpp"
#include "engine/TestDriver.hpp"
#include "engine/Types.hpp"
#include "engine/Widgets.hpp"
