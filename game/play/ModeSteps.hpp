#pragma once
// The timed steps of the mode being played: its delayed calls and its puzzle-file transfer. The
// runtime never cancels a delayed call but drops it with its component, and stops a routine with
// its component, so each mode schedules them on this component, on an object of its own, and
// leaving the mode destroys that object (Soal::leaveMode): nothing the mode left pending reaches
// the next one.
#include "engine/Component.hpp"

class ModeSteps : public engine::Component {};
