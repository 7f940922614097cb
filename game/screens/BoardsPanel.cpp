#include "game/screens/BoardsPanel.hpp"

#include "game/leaderboards/BoardRows.hpp"
#include "game/leaderboards/LeaderboardPanel.hpp"
#include "game/leaderboards/panelAcBasari.hpp"
#include "game/play/Soal.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

namespace {

constexpr float kRowTop = 452, kRowH = 66;
constexpr float kTabW = 128, kTabStep = 136;

}  // namespace

BoardsPanel buildBoards(PanelContext& ctx) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    Soal& soal = *ctx.partners.soal;
    BoardsPanel p;
    GameObject& page = style::page(rt, "sıralamaPanel");
    p.root = page;
    p.back = backButton(rt, &page, cap.back).gameObject();

    engine::Text& title = label(rt, &page, "başlık", Rect{20, 124, 680, 64}, "", 38, kGold, true);
    engine::Text& heading = label(rt, &page, "boardHeading", Rect{20, 124, 680, 64}, "", 38, kGold, true);
    heading.gameObject().setTag("title");
    p.heading = heading.gameObject();

    // Two rows of controls: the five tab boards, then the other boards.
    auto control = [&](const char* name, std::string_view caption, float x, float y, engine::Color c) {
        return button(rt, &page, name, Rect{x, y, kTabW, 72}, caption, c, kOnDark, 22, "round:20").gameObject().ref();
    };
    struct Tab {
        const char* name;
        std::string_view caption;
        engine::Ref<engine::Button> Soal::*field;
    };
    const Tab tabs[] = {{"levelButon", cap.tabLevels, &Soal::levelButon},
                        {"başarıButon", cap.tabBest, &Soal::başarıButon},
                        {"düelloButon", cap.tabDuels, &Soal::düelloButon},
                        {"buton300", cap.tabTimed, &Soal::buton300},
                        {"buton5s", cap.tabFive, &Soal::buton5s}};
    for (std::size_t i = 0; i < std::size(tabs); ++i) {
        engine::ObjectRef t =
            control(tabs[i].name, tabs[i].caption, 24 + kTabStep * static_cast<float>(i), 204, kViolet);
        soal.*(tabs[i].field) = t->getComponent<engine::Button>();
        p.tabs.push_back(t);
    }
    const std::string_view otherCaptions[] = {cap.allTime, cap.today, cap.yesterday, cap.titles, cap.points};
    const char* otherNames[] = {"genel", "bugün", "dün", "unvan", "puant"};
    for (std::size_t i = 0; i < 5; ++i)
        p.others.push_back(
            control(otherNames[i], otherCaptions[i], 24 + kTabStep * static_cast<float>(i), 288, kSecondary));

    // The daily puzzles' board of today, a row of its own: not the answer round's day boards.
    p.dailySet = button(rt, &page, "günlükSet", Rect{24, 372, 672, 64}, cap.dailyBoard, kGood, kOnDark, 24, "round:20")
                     .gameObject();

    // Ten rows: rank and name on the left, the value on the right.
    for (int r = 1; r <= boards::kRows; ++r) {
        const float y = kRowTop + static_cast<float>(r - 1) * kRowH;
        GameObject& band = image(rt, &page, indexed("row", r), Rect{24, y + 4, 672, kRowH - 8},
                                 tint(kOnDark, r % 2 ? 0.10f : 0.05f), "round:18");
        boards::leftRow(soal, r) = &label(rt, &band, "Text" + std::to_string(r), Rect{20, 0, 440, kRowH - 8}, "", 28,
                                          kOnDark, true, TextAlign::Left);
        boards::rightRow(soal, r) = &label(rt, &band, "Text" + std::to_string(r + 10), Rect{464, 0, 188, kRowH - 8}, "",
                                           28, kGold, true, TextAlign::Right);
    }
    GameObject& own = image(rt, &page, "ownLine", Rect{24, 1120, 672, 84}, tint(kPrimary, 0.9f), "round:24 shadow");
    p.ownLine = own;
    soal.Text21 = &label(rt, &own, "Text21", Rect{20, 0, 460, 84}, "", 28, kOnDark, true, TextAlign::Left);
    soal.Text22 = &label(rt, &own, "Text22", Rect{480, 0, 172, 84}, "", 30, kOnDark, true, TextAlign::Right);
    soal.başlık = &title;

    // ---- components: each board's panel on the control that opens it
    std::vector<engine::Ref<engine::Button>> otherButtons;
    for (const auto& o : p.others) otherButtons.push_back(o->getComponent<engine::Button>());
    std::vector<engine::Ref<engine::Button>> tabButtons;
    for (const auto& t : p.tabs) tabButtons.push_back(t->getComponent<engine::Button>());
    const engine::ObjectRef titleObject = title.gameObject(), ownLine = p.ownLine;
    engine::Ref<engine::Text> headingText = &heading;
    engine::Ref<Soal> S = ctx.partners.soal;

    // A tab board: its title and the own line show; every other board's control can be pressed.
    auto tabBoard = [=](engine::Ref<LeaderboardPanel> panel) {
        return [=] {
            show(titleObject, true);
            show(ownLine, true);
            for (const auto& b : otherButtons) b->interactable = true;
            panel->Click();
        };
    };
    // Another board: its heading instead of the tab title, no own line; the tabs can be pressed.
    auto otherBoard = [=](std::size_t index, std::string_view headingCaption, std::function<void()> open) {
        return [=, headingCaption = std::string(headingCaption)] {
            show(titleObject, false);
            show(ownLine, false);
            for (const auto& b : tabButtons) b->interactable = true;
            // The titles and points controls are the views' own (unvan, puant): they set them.
            for (std::size_t i = 0; i < otherButtons.size(); ++i)
                if (index < 3 || i < 3) otherButtons[i]->interactable = i != index;
            open();
            headingText->text = headingCaption;
        };
    };

    engine::Ref<LeaderboardPanel> tabPanels[] = {
        &p.tabs[0]->addComponent<panelAçLevel>(), &p.tabs[1]->addComponent<panelAçBp>(),
        &p.tabs[2]->addComponent<panelAçDp>(), &p.tabs[3]->addComponent<panelAç300Sn>(),
        &p.tabs[4]->addComponent<panelAç5s>()};
    for (std::size_t i = 0; i < p.tabs.size(); ++i) onClick(p.tabs[i], tabBoard(tabPanels[i]));
    p.open = tabBoard(tabPanels[1]);

    engine::Ref<LeaderboardPanel> allTime = &p.others[0]->addComponent<PanelAç>();
    engine::Ref<LeaderboardPanel> today = &p.others[1]->addComponent<panelAçBugün>();
    engine::Ref<LeaderboardPanel> yesterday = &p.others[2]->addComponent<panelAçDün>();
    // The all-time board fills only the rows its reply brings: the rows of the board shown
    // before are emptied first, so they never stand under its heading.
    onClick(p.others[0], otherBoard(0, cap.headingAllTime, [=] {
                boards::clearRows(*S);
                allTime->Click();
            }));
    onClick(p.others[1], otherBoard(1, cap.headingToday, [=] { today->Click(); }));
    onClick(p.others[2], otherBoard(2, cap.headingYesterday, [=] { yesterday->Click(); }));

    // The daily puzzles' board: its title and the own line, as a tab board, every control pressable.
    engine::Ref<LeaderboardPanel> dailySet = &p.dailySet->addComponent<DailySetBoard>();
    engine::Ref<engine::Button> dailySetButton = p.dailySet->getComponent<engine::Button>();
    onClick(p.dailySet, [=] {
        show(titleObject, true);
        show(ownLine, true);
        for (const auto& b : otherButtons) b->interactable = true;
        for (const auto& b : tabButtons) b->interactable = true;
        dailySet->Click();
        dailySetButton->interactable = false;
    });
    for (const auto& control : p.tabs) onClick(control, [dailySetButton] { dailySetButton->interactable = true; });
    for (const auto& control : p.others) onClick(control, [dailySetButton] { dailySetButton->interactable = true; });

    auto& views = page.addComponent<panelAçBaşarı>();
    views.unvan = otherButtons[3];
    views.puant = otherButtons[4];
    engine::Ref<panelAçBaşarı> V(&views);
    onClick(p.others[3], otherBoard(3, cap.headingTitles, [=] { V->Click(); }));
    onClick(p.others[4], otherBoard(4, cap.headingPoints, [=] { V->puanGoster(); }));
    return p;
}

}  // namespace screens
