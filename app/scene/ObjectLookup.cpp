#include "app/scene/ObjectLookup.hpp"

#include <sstream>

namespace tebrun {
namespace {

void collectByName(engine::GameObject& o, const std::string& name, std::vector<engine::GameObject*>& out) {
    if (o.destroyed()) return;
    if (o.name() == name) out.push_back(&o);
    for (engine::GameObject* ch : o.children())
        if (ch) collectByName(*ch, name, out);
}

void dumpInto(engine::GameObject& o, int depth, std::vector<std::string>& out) {
    std::string line(std::size_t(depth) * 2, ' ');
    line += o.path();
    line += o.activeInHierarchy() ? " [active]" : (o.activeSelf() ? " [inactive: parent hidden]" : " [inactive]");
    if (auto t = o.getComponent<engine::Text>()) line += " text=\"" + t->text + "\"";
    if (auto b = o.getComponent<engine::Button>()) line += b->interactable ? " button" : " button(disabled)";
    if (auto s = o.getComponent<engine::Slider>()) {
        std::ostringstream v;
        v << s->value();
        line += " slider=" + v.str();
    }
    if (auto t = o.getComponent<engine::Toggle>()) line += std::string(" toggle=") + (t->isOn() ? "on" : "off");
    if (auto in = o.getComponent<engine::InputField>()) line += " input=\"" + in->displayText() + "\"";
    if (auto a = o.getComponent<engine::Animator>(); a && !a->lastClip().empty())
        line += " clip=\"" + a->lastClip() + "\"";
    out.push_back(std::move(line));
    for (engine::GameObject* ch : o.children())
        if (ch) dumpInto(*ch, depth + 1, out);
}

}  // namespace

Lookup lookUp(engine::Runtime& rt, const std::string& name) {
    if (name.find('/') != std::string::npos) {
        engine::GameObject* o = rt.findAnywhere(name).get();
        return o ? Lookup{o, {}} : Lookup{nullptr, "no object at \"" + name + "\""};
    }
    std::vector<engine::GameObject*> found;
    for (engine::GameObject* r : rt.roots())
        if (r) collectByName(*r, name, found);
    if (found.empty()) return Lookup{nullptr, "no object named \"" + name + "\""};
    if (found.size() > 1)
        return Lookup{nullptr, std::to_string(found.size()) + " objects are named \"" + name + "\" (" +
                                   found[0]->path() + ", " + found[1]->path() + "...); use a path"};
    return Lookup{found[0], {}};
}

std::vector<std::string> dumpLines(engine::GameObject& root) {
    std::vector<std::string> out;
    dumpInto(root, 0, out);
    return out;
}

bool shownText(engine::GameObject& o, std::string& out) {
    if (auto t = o.getComponent<engine::Text>())
        out = t->text;
    else if (auto in = o.getComponent<engine::InputField>())
        out = in->text;
    else if (auto ct = o.getComponentInChildren<engine::Text>(true))
        out = ct->text;
    else
        return false;
    return true;
}

}  // namespace tebrun
