// tebrun-web: the web player. The page calls these exports; the browser's animation frame
// drives the game loop.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app/tebrun-web/WebPlayer.hpp"

namespace {

tebrun::WebPlayer* player = nullptr;
std::string answer;  // the last text handed to the page (read before the next call)

void frame() { player->frame(); }

const char* hand(std::string s) {
    answer = std::move(s);
    return answer.c_str();
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tebrun_pointer(int kind, int x, int y) {
    if (player) player->pointer(kind, x, y);
}
EMSCRIPTEN_KEEPALIVE int tebrun_key(const char* name) { return player && player->key(name) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void tebrun_typed(const char* text) {
    if (player) player->typed(text);
}
EMSCRIPTEN_KEEPALIVE void tebrun_hidden(int hidden) {
    if (player) player->setHidden(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE void tebrun_closing() {
    if (player) player->pageClosing();
}
// "x y w h" in canvas pixels, or "" when the object is missing or not drawn.
EMSCRIPTEN_KEEPALIVE const char* tebrun_rect(const char* path) {
    tebrun::PixelRect r;
    if (!player || !player->rect(path, r)) return hand("");
    return hand(std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " +
                std::to_string(r.h));
}
// JSON: the text, or null.
EMSCRIPTEN_KEEPALIVE const char* tebrun_text(const char* path) {
    auto t = player ? player->text(path) : std::nullopt;
    return hand(t ? jsonString(*t) : "null");
}
EMSCRIPTEN_KEEPALIVE int tebrun_active(const char* path) {
    auto a = player ? player->active(path) : std::nullopt;
    return a ? (*a ? 1 : 0) : -1;
}
EMSCRIPTEN_KEEPALIVE const char* tebrun_dump() { return hand(player ? player->dump() : ""); }
EMSCRIPTEN_KEEPALIVE const char* tebrun_screen() { return hand(player ? player->screen() : ""); }
// JSON array of lines.
EMSCRIPTEN_KEEPALIVE const char* tebrun_label_faults() {
    std::string out = "[";
    if (player)
        for (const std::string& f : player->labelFaults()) out += (out.size() > 1 ? "," : "") + jsonString(f);
    return hand(out + "]");
}
EMSCRIPTEN_KEEPALIVE const char* tebrun_figures() { return hand(player ? player->figures() : "{}"); }

}  // extern "C"

int main() {
    player = new tebrun::WebPlayer();  // lives as long as the page
    if (!player->setUp()) {
        EM_ASM({ tebrunPage.failed('the game could not start'); });
        return 1;
    }
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
