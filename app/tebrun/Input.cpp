#include "app/tebrun/Input.hpp"

#include <algorithm>
#include <string>

namespace tebrun {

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
                pointer_.pointerDown(px(e.button.x), py(e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) pointer_.pointerMove(px(e.motion.x), py(e.motion.y));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                pointer_.pointerUp(px(e.button.x), py(e.button.y));
            return true;
        case SDL_FINGERDOWN:
            pointer_.pointerDown(int(e.tfinger.x * w), int(e.tfinger.y * h));
            return true;
        case SDL_FINGERMOTION:
            pointer_.pointerMove(int(e.tfinger.x * w), int(e.tfinger.y * h));
            return true;
        case SDL_FINGERUP:
            pointer_.pointerUp(int(e.tfinger.x * w), int(e.tfinger.y * h));
            return true;
        case SDL_TEXTINPUT:
            pointer_.typed(e.text.text);
            return true;
        case SDL_KEYDOWN:
            if (!pointer_.editing()) return false;
            editKey(e.key);
            return true;
        default:
            return false;
    }
}

void Input::editKey(const SDL_KeyboardEvent& key) {
    if (key.keysym.sym == SDLK_BACKSPACE) {
        pointer_.backspace();
    } else if (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER || key.keysym.sym == SDLK_ESCAPE ||
               key.keysym.sym == SDLK_TAB) {
        pointer_.commitEdit();
    } else if (key.keysym.sym == SDLK_v && (key.keysym.mod & KMOD_CTRL)) {
        if (char* clip = SDL_GetClipboardText()) {
            pointer_.typed(clip);
            SDL_free(clip);
        }
    }
}

}  // namespace tebrun
