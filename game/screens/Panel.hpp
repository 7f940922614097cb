#pragma once
// What every panel builder of a main screen works with: the runtime, the language and its
// captions, the screen's configuration and the partner components its widgets are wired into;
// and the few helpers the builders share. A builder makes its panel's objects (in the order the
// screen draws them), wires its own components and returns the handles others need.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.hpp"
#include "game/screens/Captions.hpp"
#include "game/screens/Screens.hpp"

class RegisterPlayer;
class goKapat;
class Soal;
class audioManager;
class levelManager;

namespace screens {

// The component objects of a main screen that every panel talks to. Components find them by
// tag ("GameController", "Core", "LevelManager") when their screen starts; builders get them here.
struct Partners {
    engine::Ref<audioManager> volumes;   // every volume slider goes through it
    engine::Ref<RegisterPlayer> player;  // "GameController"
    engine::Ref<Soal> soal;              // "Core"
    engine::Ref<levelManager> levels;    // "LevelManager"
    engine::ObjectRef levelsObject;      // the object carrying the levelManager
};

struct PanelContext {
    engine::Runtime& rt;
    Lang lang;
    const Captions& cap;
    const Config& config;
    Partners& partners;
};

// A dialog: a dim layer over the whole canvas and the card on it.
struct Dialog {
    engine::GameObject* layer{nullptr};
    engine::GameObject* card{nullptr};
};

// A top-level dialog of the screen (the screen hides it as it opens).
Dialog screenDialog(PanelContext& ctx, std::string name, float cardY, float cardH);

// "numaralar[2]": the name of array element i of a component field.
std::string indexed(const char* field, int i);
std::string sv(std::string_view s);
engine::Color tint(engine::Color c, float alpha);

// The Text on an object (empty for none).
engine::Ref<engine::Text> textOf(engine::GameObject* o);
// The caption label of a button made by style::button (none when it was made without one).
engine::Ref<engine::Text> captionOf(const engine::ObjectRef& button);
// Adds a click listener to the Button on `button`.
void onClick(const engine::ObjectRef& button, std::function<void()> fn);
// Shows or hides an object that may be gone.
void show(const engine::ObjectRef& o, bool on);
// Adds a component of type T to `on` (a small screen behaviour a control calls) and returns it.
template <class T>
engine::Ref<T> behaviour(const engine::ObjectRef& on) {
    return engine::Ref<T>(&on->addComponent<T>());
}
// One behaviour per object that hides it at once (goKapat), all on `on`.
std::vector<engine::Ref<goKapat>> closers(const engine::ObjectRef& on, const std::vector<engine::ObjectRef>& objects);

// Puts `label` in slot `index` of the player's lives labels (hakPaneller), whichever panel
// is built first: the slot is the number in the label's name.
void addLivesLabel(RegisterPlayer& player, std::size_t index, engine::GameObject* label);

}  // namespace screens
