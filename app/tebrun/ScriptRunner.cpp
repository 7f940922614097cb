#include "app/tebrun/ScriptRunner.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/scene/ObjectLookup.hpp"
#include "app/scene/RichText.hpp"
#include "game/play/KeyboardPlay.hpp"

namespace tebrun {
namespace {

// Tells a hidden parent from the object's own switch, so a failed check points at the right
// object; if both are off, the object's own is reported.
std::string describeActive(const engine::GameObject& o) {
    if (o.activeInHierarchy()) return "active";
    return o.activeSelf() ? "inactive (a parent is hidden)" : "inactive";
}

}  // namespace

void ScriptRunner::fail(int line, const std::string& why) {
    std::fprintf(stderr, "%s:%d: %s\n", path_.c_str(), line, why.c_str());
}

int ScriptRunner::run(const std::string& path) {
    path_ = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tebrun: cannot read the script %s\n", path.c_str());
        return 1;
    }
    std::stringstream src;
    src << in.rdbuf();
    ParsedScript parsed = parseScript(src.str());
    if (!parsed.error.empty()) {
        // The parser's text begins "line N: ", and the script's path takes the place of its first
        // four letters. substr throws if the text is shorter than that.
        std::fprintf(stderr, "%s:%s\n", path.c_str(), parsed.error.substr(4).c_str());
        return 1;
    }
    for (std::size_t i = 0; i < parsed.commands.size(); ++i) {
        const Command& c = parsed.commands[i];
        if (!execute(c)) return 1;
        // The game quit (as the player would end): the script must end here too.
        if (quitting() && i + 1 < parsed.commands.size()) {
            // A quit is an error only when commands are left, and is reported at the first of
            // them: a script whose last command ends the game returns 0. A wait cut short by the
            // quit has returned true, so it is caught here as well.
            fail(parsed.commands[i + 1].line,
                 "the game quit at line " + std::to_string(c.line) + "; this line never ran");
            return 1;
        }
    }
    return 0;
}

engine::GameObject* ScriptRunner::resolveQuietly(const std::string& name) { return lookUp(rt_, name).object; }

engine::GameObject* ScriptRunner::resolve(const Command& c, const std::string& name) {
    Lookup found = lookUp(rt_, name);
    if (!found.object) fail(c.line, found.error);
    return found.object;
}

bool ScriptRunner::execute(const Command& c) {
    engine::Runtime& rt = rt_;
    switch (c.kind) {
        case CommandKind::Click: {
            engine::GameObject* o = resolve(c, c.object);
            if (!o) return false;
            engine::Runtime::CallbackScope scope(rt);
            if (auto b = o->getComponent<engine::Button>())
                b->click();
            else if (auto t = o->getComponent<engine::Toggle>())
                t->click();
            else {
                fail(c.line, "\"" + c.object + "\" is not a button or a toggle");
                return false;
            }
            return true;
        }
        case CommandKind::Key:
            // As a player's key: one that does nothing here is no failure, what it did is checked.
            keyboard::press(rt, c.text);
            return true;
        case CommandKind::Type: {
            engine::GameObject* o = resolve(c, c.object);
            if (!o) return false;
            engine::Runtime::CallbackScope scope(rt);
            if (auto in = o->getComponent<engine::InputField>()) {
                in->enter(c.text);
            } else if (auto s = o->getComponent<engine::Slider>()) {
                char* end = nullptr;
                float v = std::strtof(c.text.c_str(), &end);
                if (end == c.text.c_str() || *end != '\0' || !std::isfinite(v)) {
                    fail(c.line, "a slider takes a number, not \"" + c.text + "\"");
                    return false;
                }
                s->drag(v);
            } else {
                fail(c.line, "\"" + c.object + "\" is not an input field or a slider");
                return false;
            }
            return true;
        }
        case CommandKind::Wait: {
            auto n = static_cast<long long>(std::ceil(c.number / frameSeconds_ - 1e-9));
            for (long long i = 0; i < n && !quitting(); ++i) stage_.frame();
            return true;
        }
        case CommandKind::Frames:
            for (long long i = 0; i < static_cast<long long>(c.number) && !quitting(); ++i) stage_.frame();
            return true;
        case CommandKind::ExpectText: {
            engine::GameObject* o = resolve(c, c.object);
            if (!o) return false;
            std::string shown;
            if (!shownText(*o, shown)) {
                fail(c.line, "\"" + c.object + "\" has no text");
                return false;
            }
            if (shown != c.text && plainText(shown) != c.text) {
                fail(c.line, "expected \"" + c.object + "\" to show \"" + c.text + "\", it shows \"" + shown + "\"");
                return false;
            }
            return true;
        }
        case CommandKind::ExpectActive: {
            engine::GameObject* o = resolve(c, c.object);
            if (!o) return false;
            if (o->activeInHierarchy() != c.flag) {
                fail(c.line, "expected \"" + c.object + "\" to be " + (c.flag ? "active" : "inactive") + ", it is " +
                                 describeActive(*o));
                return false;
            }
            return true;
        }
        case CommandKind::ExpectLog:
            if (!log_.contains(c.text)) {
                fail(c.line, "no log line contains \"" + c.text + "\"");
                return false;
            }
            return true;
        case CommandKind::Screenshot:
            if (!stage_.screenshot(c.text)) {
                fail(c.line, "cannot write the screenshot " + c.text);
                return false;
            }
            return true;
        case CommandKind::Load:
            if (!rt.screens().contains(c.text)) {
                fail(c.line, "no screen named \"" + c.text + "\"");
                return false;
            }
            rt.loadScreen(c.text);
            return true;
        case CommandKind::CheckLabels: {
            const std::vector<std::string> faults =
                stage_.labelFaults ? stage_.labelFaults() : std::vector<std::string>{};
            for (const std::string& f : faults) fail(c.line, "label does not fit: " + f);
            return faults.empty();
        }
        case CommandKind::WaitUntil: {
            // Frames go on (the backend's replies and pushes arrive between them) until the
            // object is as asked, or the limit of game time has passed.
            const auto limit = static_cast<long long>(std::ceil(c.number / frameSeconds_ - 1e-9));
            auto holds = [&](std::string& seen) {
                engine::GameObject* o = resolveQuietly(c.object);
                if (!o) {
                    seen = "no such object";
                    return false;
                }
                if (c.text == "active" || c.text == "inactive") {
                    seen = describeActive(*o);
                    return o->activeInHierarchy() == (c.text == "active");
                }
                auto t = o->getComponent<engine::Text>();
                if (!t) t = o->getComponentInChildren<engine::Text>(true);
                seen = t ? "\"" + t->text + "\"" : "no text";
                return t && (t->text == c.text || plainText(t->text) == c.text);
            };
            std::string seen;
            for (long long i = 0; !holds(seen); ++i) {
                if (i >= limit || quitting()) {
                    fail(c.line, "\"" + c.object + "\" was not " +
                                     (c.text == "active" || c.text == "inactive" ? c.text : "\"" + c.text + "\"") +
                                     " within " + std::to_string(c.number) + " s; it is " + seen);
                    return false;
                }
                stage_.frame();
            }
            return true;
        }
        case CommandKind::Dump: {
            if (c.object.empty()) {
                for (engine::GameObject* r : rt.roots())
                    if (r) dump(*r);
                return true;
            }
            engine::GameObject* o = resolve(c, c.object);
            if (!o) return false;
            dump(*o);
            return true;
        }
    }
    return false;
}

void ScriptRunner::dump(engine::GameObject& o) {
    for (const std::string& line : dumpLines(o)) std::printf("%s\n", line.c_str());
}

}  // namespace tebrun
