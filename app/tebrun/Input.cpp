#include "app/tebrun/Input.hpp"

#include <algorithm>
#include <string>

namespace tebrun {
namespace {

// The widget that takes a press on `hit`: the object itself or its nearest ancestor with one.
engine::GameObject* handlerFor(engine::GameObject* hit) {
    for (engine::GameObject* o = hit; o; o = o->parent())
        if (o->getComponent<engine::Button>() || o->getComponent<engine::Slider>() ||
            o->getComponent<engine::Toggle>() || o->getComponent<engine::InputField>())
            return o;
    return nullptr;
}

}  // namespace

std::string playKeyName(const SDL_Keysym& key) {
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    const SDL_Keycode k = key.sym;
    if (k == SDLK_z && (key.mod & KMOD_CTRL)) return "Undo";
    if (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return {};
    if (k == SDLK_EQUALS && shift) return "+";
    if (k == SDLK_8 && shift) return "*";
    if (k >= SDLK_0 && k <= SDLK_9 && !shift) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return std::string(1, static_cast<char>('1' + (k - SDLK_KP_1)));
    switch (k) {
        case SDLK_KP_0:
            return "0";
        case SDLK_PLUS:
        case SDLK_KP_PLUS:
            return "+";
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return "-";
        case SDLK_ASTERISK:
        case SDLK_KP_MULTIPLY:
        case SDLK_x:
            return "*";
        case SDLK_SLASH:
        case SDLK_KP_DIVIDE:
            return "/";
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Enter";
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_u:
            return "Undo";
        case SDLK_h:
            return "H";
        default:
            return {};
    }
}

bool Input::handle(const SDL_Event& e) {
    int w = 0, h = 0;
    video_.outputSize(w, h);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(video_.window(), &ww, &wh);
    // Window coordinates -> output pixels (they differ on high-density displays).
    auto px = [&](int x) { return ww > 0 ? x * w / ww : x; };
    auto py = [&](int y) { return wh > 0 ? y * h / wh : y; };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                pointerDown(px(e.button.x), py(e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) pointerMove(px(e.motion.x), py(e.motion.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                pointerUp(px(e.button.x), py(e.button.y));
            return true;
        case SDL_FINGERDOWN:
            pointerDown(int(e.tfinger.x * w), int(e.tfinger.y * h));
            return true;
        case SDL_FINGERMOTION:
            pointerMove(int(e.tfinger.x * w), int(e.tfinger.y * h));
            return true;
        case SDL_FINGERUP:
            pointerUp(int(e.tfinger.x * w), int(e.tfinger.y * h));
            return true;
        case SDL_TEXTINPUT:
            if (pointer_.focused) pointer_.editText += e.text.text;
            return true;
        case SDL_KEYDOWN:
            if (!pointer_.focused) return false;
            editKey(e.key);
            return true;
        default:
            return false;
    }
}

void Input::editKey(const SDL_KeyboardEvent& key) {
    if (key.keysym.sym == SDLK_BACKSPACE && !pointer_.editText.empty()) {
        std::string& s = pointer_.editText;
        std::size_t i = s.size() - 1;
        while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
        s.erase(i);
    } else if (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER || key.keysym.sym == SDLK_ESCAPE ||
               key.keysym.sym == SDLK_TAB) {
        commitEdit();
    } else if (key.keysym.sym == SDLK_v && (key.keysym.mod & KMOD_CTRL)) {
        if (char* clip = SDL_GetClipboardText()) {
            pointer_.editText += clip;
            SDL_free(clip);
        }
    }
}

void Input::pointerDown(int px, int py) {
    float x = 0, y = 0;
    painter_.toCanvas(px, py, x, y);
    engine::GameObject* target = handlerFor(drawer_.hitTest(x, y).get());
    if (pointer_.focused && target != pointer_.focused.get()) commitEdit();
    if (!target) return;
    if (auto s = target->getComponent<engine::Slider>()) {
        dragging_ = target;
        sliderTo(*s, x);
    } else if (target->getComponent<engine::InputField>()) {
        focus(target);
    } else {
        pointer_.pressed = target;
        pointer_.pressedInside = true;
    }
}

void Input::pointerMove(int px, int py) {
    float x = 0, y = 0;
    painter_.toCanvas(px, py, x, y);
    if (engine::GameObject* d = dragging_.get()) {
        if (auto s = d->getComponent<engine::Slider>()) sliderTo(*s, x);
        return;
    }
    engine::GameObject* under = handlerFor(drawer_.hitTest(x, y).get());
    pointer_.hovered = under && under->getComponent<engine::Button>() ? under : nullptr;
    if (pointer_.pressed) pointer_.pressedInside = under == pointer_.pressed.get();
}

void Input::pointerUp(int px, int py) {
    float x = 0, y = 0;
    painter_.toCanvas(px, py, x, y);
    dragging_.reset();
    engine::GameObject* pressed = pointer_.pressed.get();
    pointer_.pressed.reset();
    if (!pressed) return;
    engine::GameObject* under = handlerFor(drawer_.hitTest(x, y).get());
    if (under != pressed) return;  // released elsewhere: no click
    engine::Runtime::CallbackScope scope(rt_);
    if (auto b = pressed->getComponent<engine::Button>())
        b->click();
    else if (auto t = pressed->getComponent<engine::Toggle>())
        t->click();
}

void Input::sliderTo(engine::Slider& s, float canvasX) {
    FRect r = drawer_.drawnRect(&s.gameObject());
    if (r.w <= r.h) return;
    float t = std::clamp((canvasX - (r.x + r.h / 2)) / (r.w - r.h), 0.0f, 1.0f);
    engine::Runtime::CallbackScope scope(rt_);
    s.drag(s.minValue() + t * (s.maxValue() - s.minValue()));
}

void Input::focus(engine::ObjectRef field) {
    auto in = field->getComponent<engine::InputField>();
    if (!in || !in->interactable) return;
    pointer_.focused = field;
    pointer_.editText = in->text;
    SDL_StartTextInput();
}

void Input::commitEdit() {
    engine::GameObject* f = pointer_.focused.get();
    pointer_.focused.reset();
    SDL_StopTextInput();
    if (!f) return;
    if (auto in = f->getComponent<engine::InputField>()) {
        engine::Runtime::CallbackScope scope(rt_);
        in->enter(pointer_.editText);
    }
    pointer_.editText.clear();
}

}  // namespace tebrun
