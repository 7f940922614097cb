#include <string>

#include "game/play/ilkYarisManager.hpp"
#include "game/play/oyunTebrikBasla.hpp"
#include "game/play/tebrikManager.hpp"
#include "game/play/yarisPanelManager.hpp"
#include "game/screens/AnswerPanels.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/puanText.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

namespace {

// 100000 as "100.000": the ladder is read at a glance.
std::string grouped(int value) {
    std::string digits = std::to_string(value), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return out;
}

}  // namespace

LadderPanel buildLadder(PanelContext& ctx, const AnswerCaptions& ac) {
    auto& rt = ctx.rt;
    LadderPanel p;
    GameObject& root = page(rt, "tebrikPanel");
    p.root = root;

    p.pause = button(rt, &root, "pause", Rect{24, 40, 80, 80}, "II", kGlass, kOnDark, 34, "circle").gameObject();
    label(rt, &root, "title", Rect{116, 40, 380, 80}, ac.ladderTitle, 32, kGold, true, TextAlign::Left);
    GameObject& points = image(rt, &root, "tebrikBonusPanel", Rect{500, 44, 196, 72}, kPrimary, "pill shadow");
    p.points = points;
    engine::Text& total = label(rt, &points, "puanText", Rect{0, 0, 196, 72}, "", 34, kOnDark, true);
    total.gameObject().addComponent<puanText>();

    // The ladder, the top prize first; a step's marker lights its row once it is reached.
    constexpr float rowH = 50, top = 150;
    GameObject& card = image(rt, &root, "anapanel", Rect{40, top, 640, 16 * rowH + 24}, kCard, "round:36 shadow");
    p.card = card;
    for (int step = tebrikManager::kSteps; step >= 1; --step) {
        const float y = 12 + (tebrikManager::kSteps - step) * rowH;
        GameObject& marker = image(rt, &card, "p" + std::to_string(step), Rect{12, y + 3, 616, rowH - 6},
                                   step % 5 == 0 ? kPrimary : kSecondary, "pill");
        p.markers[static_cast<std::size_t>(step - 1)] = marker;
        label(rt, &card, "step" + std::to_string(step), Rect{40, y, 120, rowH}, std::to_string(step), 28, kInkSoft,
              true, TextAlign::Left);
        label(rt, &card, "prize" + std::to_string(step), Rect{300, y, 300, rowH}, grouped(tebrikManager::prize(step)),
              30, kInk, true, TextAlign::Right);
    }

    // The next question: its number, time and prize.
    GameObject& info = image(rt, &root, "ilkPanel", Rect{40, 998, 640, 120}, kGlass, "round:30");
    p.info = info;
    engine::Text& t2 = label(rt, &info, "t2", Rect{30, 12, 330, 56}, "", 38, kOnDark, true, TextAlign::Left);
    engine::Text& tz = label(rt, &info, "tz", Rect{30, 66, 330, 44}, "", 28, kOnDarkSoft, false, TextAlign::Left);
    label(rt, &info, "prizeCaption", Rect{360, 12, 250, 40}, ac.prize, 26, kOnDarkSoft, false, TextAlign::Right);
    engine::Text& tp = label(rt, &info, "tp", Rect{360, 52, 250, 56}, "", 44, kGold, true, TextAlign::Right);
    auto& infoManager = info.addComponent<ilkYarışManager>();
    infoManager.t2 = &t2;
    infoManager.tz = &tz;
    infoManager.tp = &tp;

    GameObject& back =
        button(rt, &root, "geriButon", Rect{40, 1146, 200, 100}, "‹ " + sv(ac.menu), kGlass, kOnDark, 34, "round:30")
            .gameObject();
    p.back = back;
    p.backMark = image(rt, &back, "iptalİmage", Rect{160, -12, 48, 48}, kBad, "circle");
    label(rt, p.backMark.get(), "mark", Rect{0, 0, 48, 48}, "✖", 26, kOnDark, true);
    GameObject& play =
        button(rt, &root, "play", Rect{260, 1146, 420, 100}, ac.play, kGood, kOnDark, 44, "round:30 shadow")
            .gameObject();
    p.play = play;
    p.playMark = image(rt, &play, "kullanİmage", Rect{380, -12, 48, 48}, kGood, "icon:check");

    // ---- the ladder and the first clips
    auto& ladder = root.addComponent<tebrikManager>();
    p.ladder = &ladder;
    ladder.anapanel = card;
    ladder.kullanİmage = p.playMark;
    ladder.iptalİmage = p.backMark;
    ladder.geriButon = back;
    ladder.markers = p.markers;
    auto& first = root.addComponent<oyunTebrikBaşla>();
    first.tebrik = root;
    first.bonus = points;
    auto& opener = root.addComponent<yarışPanelManager>();
    opener.ilkPanel = info;
    return p;
}

}  // namespace screens
