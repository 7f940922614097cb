#include "game/screens/Panel.hpp"

#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/goKapat.hpp"

namespace screens {

Dialog screenDialog(PanelContext& ctx, std::string name, float cardY, float cardH) {
    Dialog d;
    d.card = &style::dialog(ctx.rt, nullptr, std::move(name), cardY, cardH, &d.layer);
    return d;
}

std::string indexed(const char* field, int i) { return std::string(field) + "[" + std::to_string(i) + "]"; }

std::string sv(std::string_view s) { return std::string(s); }

engine::Color tint(engine::Color c, float alpha) { return engine::Color{c.r, c.g, c.b, alpha}; }

engine::Ref<engine::Text> textOf(engine::GameObject* o) {
    return o ? o->getComponent<engine::Text>() : engine::Ref<engine::Text>{};
}

engine::Ref<engine::Text> captionOf(const engine::ObjectRef& button) {
    if (button)
        for (engine::GameObject* c : button->children())
            if (c && c->name() == "caption") return textOf(c);
    return {};
}

void onClick(const engine::ObjectRef& button, std::function<void()> fn) {
    if (button) button->getComponent<engine::Button>()->onClick.addListener(std::move(fn));
}

void show(const engine::ObjectRef& o, bool on) {
    if (o) o->setActive(on);
}

std::vector<engine::Ref<goKapat>> closers(const engine::ObjectRef& on, const std::vector<engine::ObjectRef>& objects) {
    std::vector<engine::Ref<goKapat>> out;
    for (const engine::ObjectRef& o : objects) {
        engine::Ref<goKapat> c = behaviour<goKapat>(on);
        c->go = o;
        out.push_back(c);
    }
    return out;
}

void addLivesLabel(RegisterPlayer& player, std::size_t index, engine::GameObject* label) {
    if (player.hakPaneller.size() <= index) player.hakPaneller.resize(index + 1);
    player.hakPaneller[index] = textOf(label);
}

}  // namespace screens
