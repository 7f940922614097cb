#include "game/screens/DailyPanel.hpp"

#include "game/leaderboards/DailyBoard.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

DailyPanel buildDaily(PanelContext& ctx, BoardPanel& board, const MenuPanel& menu) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    DailyPanel p;
    GameObject& root = page(rt, "dailyPanel");
    p.root = root;
    p.back = backButton(rt, &root, cap.back).gameObject();
    label(rt, &root, "title", Rect{0, 170, 720, 90}, cap.daily, 64, kGold, true);
    label(rt, &root, "todayCaption", Rect{90, 290, 540, 50}, cap.dailyToday, 34, kOnDarkSoft, true, TextAlign::Left);
    engine::Text& today = label(rt, &root, "todayText", Rect{90, 340, 540, 60}, "", 40, kOnDark, true, TextAlign::Left);
    p.playToday =
        button(rt, &root, "playToday", Rect{90, 420, 540, 130}, cap.dailyPlay, kPrimary, kOnDark, 52, "round:40 shadow")
            .gameObject();
    label(rt, &root, "archiveCaption", Rect{90, 610, 540, 50}, cap.dailyArchive, 34, kOnDarkSoft, true,
          TextAlign::Left);
    std::array<engine::Ref<engine::Text>, DailySet::kArchiveDays> archiveTexts;
    for (int i = 0; i < DailySet::kArchiveDays; ++i) {
        const float x = i % 2 == 0 ? 90.0f : 370.0f, y = 670.0f + static_cast<float>(i / 2) * 130.0f;
        auto& b =
            button(rt, &root, indexed("archive", i), Rect{x, y, 260, 110}, "", kViolet, kOnDark, 34, "round:32 shadow");
        archiveTexts[static_cast<std::size_t>(i)] =
            &label(rt, &b.gameObject(), "caption", Rect{0, 0, 260, 110}, "", 34, kOnDark, true);
        p.archive[static_cast<std::size_t>(i)] = b.gameObject();
    }
    // Today's daily board under the archive: the top three and the player's own line.
    auto boardLines = [&](GameObject* parent, const char* name, float x, float y, float w, float lineH,
                          engine::Color heading, engine::Color line) {
        GameObject& box = object(rt, parent, name, Rect{x, y, w, lineH * (DailySet::kBoardLines + 1)});
        label(rt, &box, "heading", Rect{0, 0, w, lineH}, cap.dailyBoard, 28, heading, true, TextAlign::Left);
        DailySet::BoardLines lines;
        for (int i = 0; i < DailySet::kBoardLines; ++i)
            lines[static_cast<std::size_t>(i)] =
                &label(rt, &box, indexed("line", i), Rect{0, lineH * static_cast<float>(i + 1), w, lineH}, "", 28, line,
                       i == DailySet::kBoardLines - 1, TextAlign::Left);
        return lines;
    };
    const DailySet::BoardLines panelBoard = boardLines(&root, "dailyBoard", 90, 1056, 540, 38, kGold, kOnDark);

    // The end of a set, over the board.
    Dialog end = boardDialog(ctx, board, "dailyEnd", 110, 1060);
    p.end = end.layer;
    GameObject* card = end.card;
    engine::Text& title = label(rt, card, "title", Rect{20, 24, 580, 50}, "", 36, kInk, true);
    engine::Text& date = label(rt, card, "date", Rect{20, 74, 580, 40}, "", 28, kInkSoft, true);
    engine::Text& points = label(rt, card, "points", Rect{0, 112, 620, 118}, "", 96, kPrimary, true);
    engine::Text& status = label(rt, card, "status", Rect{20, 232, 580, 46}, "", 28, kInkSoft, true);
    image(rt, card, "shareBox", Rect{60, 290, 500, 330}, tint(kBackTop, 0.92f), "round:30");
    engine::Text& share = label(rt, card, "share", Rect{60, 300, 500, 310}, "", 34, kOnDark, true);
    const DailySet::BoardLines endBoard = boardLines(card, "dailyBoard", 60, 632, 500, 38, kInk, kInkSoft);
    p.copy = button(rt, card, "copy", Rect{50, 840, 520, 96}, cap.copy, kPrimary).gameObject();
    p.toMenu = button(rt, card, "toMenu", Rect{50, 956, 520, 84}, cap.menu, kSoft, kInk, 34, "round:26").gameObject();

    // ---- the set, on the board
    auto& d = board.root->addComponent<DailySet>();
    p.daily = &d;
    d.soal = ctx.partners.soal;
    d.board = board.board;
    d.player = ctx.partners.player;
    d.todayText = &today;
    d.playToday = p.playToday;
    d.archiveTexts = archiveTexts;
    d.panelBoard = panelBoard;
    d.endBoard = endBoard;
    d.noRank = sv(cap.dailyNoRank);
    d.boardEmpty = sv(cap.dailyBoardEmpty);
    d.boardReader = [&d](const std::string& code, const DailySet::BoardLines& lines) {
        boards::showDailyBoard(d, code,
                               {.lines = lines,
                                .ownName = d.player ? d.player->userNameKayıt : std::string(),
                                .noRank = d.noRank,
                                .empty = d.boardEmpty});
    };
    d.endPanel = p.end;
    d.endTitle = &title;
    d.endDate = &date;
    d.endPoints = &points;
    d.endStatus = &status;
    d.shareLabel = &share;
    d.playedToday = sv(cap.dailyPlayed);
    d.sent = sv(cap.dailySent);
    d.alreadyIn = sv(cap.dailyAlreadyIn);
    d.notSent = sv(cap.dailyNotSent);
    d.archiveNoPoints = sv(cap.dailyNoPoints);
    d.titleToday = sv(cap.daily);
    d.titleArchive = sv(cap.dailyEndArchive);
    d.copy = sv(cap.copy);
    d.copied = sv(cap.copied);
    d.copyText = captionOf(p.copy);

    // ---- moves: the menu's entry, back, and each set onto the board
    engine::Ref<DailySet> D = p.daily;
    const engine::ObjectRef menuRoot = menu.root, panel = p.root, boardRoot = board.root;
    onClick(menu.daily, [=] {
        show(menuRoot, false);
        show(panel, true);
        D->openPanel();
    });
    onClick(p.back, [=] {
        show(panel, false);
        show(menuRoot, true);
    });
    auto toBoard = [=](int daysAgo) {
        show(panel, false);
        show(boardRoot, true);
        daysAgo == 0 ? D->play(D->today()) : D->playArchive(daysAgo);
    };
    onClick(p.playToday, [=] { toBoard(0); });
    onClick(p.copy, [D] { D->copyShare(); });
    for (int i = 0; i < DailySet::kArchiveDays; ++i)
        onClick(p.archive[static_cast<std::size_t>(i)], [=] { toBoard(i + 1); });
    return p;
}

}  // namespace screens
