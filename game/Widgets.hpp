#pragma once
// Null-safe touches on a scene's widgets: a reference left empty (an object the scene does not
// have, or one already destroyed) is skipped, so a screen built without an optional piece
// still runs.
#include <string>

#include "engine/GameObject.hpp"
#include "engine/Widgets.hpp"

namespace widgets {

inline void show(const engine::ObjectRef& o, bool on) {
    if (o) o->setActive(on);
}

inline void setText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

inline void play(const engine::ObjectRef& o, const char* clip) {
    if (o) o->play(clip);
}

}  // namespace widgets
