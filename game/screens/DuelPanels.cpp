#include "game/screens/DuelPanels.hpp"

#include <string>

#include "game/duel/duelloGOdb.hpp"
#include "game/duel/duelloManager.hpp"
#include "game/duel/geriDonHesapPanel.hpp"
#include "game/duel/panelAcDuello.hpp"
#include "game/play/DailySet.hpp"
#include "game/play/GameType.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/goKapat.hpp"

namespace screens {

using engine::GameObject;
using engine::ObjectRef;
using engine::Rect;
using engine::TextAlign;
using namespace style;

namespace {

// The opponent's bar on the board shows in a duel only, where the solution button does not: the
// puzzle is drawn for the duel and has no stored solution, and a duel is played unaided. Today's
// daily set, played for points, has no solution either.
class DuelBoardBar : public engine::Component {
public:
    engine::Ref<RegisterPlayer> player;
    ObjectRef bar;
    ObjectRef solutionButton;
    void update() override {
        const bool duel = player && player->gameType == GameType::kDuel;
        if (bar && bar->activeSelf() != duel) bar->setActive(duel);
        const DailySet* daily = gameObject().getComponent<DailySet>().get();
        const bool solution = !duel && !(daily && daily->scored());
        if (solutionButton && solutionButton->activeSelf() != solution) solutionButton->setActive(solution);
    }
};

// Lets a label be created and stored in a Ref field in one expression.
engine::Ref<engine::Text> textRef(engine::Text& t) { return engine::Ref<engine::Text>(&t); }

}  // namespace

// The array is taken by value because its duel slot is overwritten below; the caller's copy stays
// as it was.
DuelPanels buildDuel(PanelContext& ctx, BoardPanel& board, std::array<ObjectRef, 5> panels) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    DuelPanels p;
    // The board must already have its gameManager, which is dereferenced at once; its waiting
    // panel and one text of the lost card are filled in below.
    gameManager& gm = *board.board;

    // ---- the duel controller, on its own object
    GameObject& holder = object(rt, nullptr, "DüelloManager", Rect{});
    holder.setTag("DüelloManager");
    auto& dm = holder.addComponent<düelloManager>();
    p.manager = &dm;
    // Click handlers capture this Ref by value, since the reference dm is a local of this
    // function.
    engine::Ref<düelloManager> D = p.manager;
    dm.hesapPanel = board.root;

    // ---- on the board: the opponent's bar, waiting, results, leaving
    GameObject& bar = image(rt, board.root.get(), "duelBar", Rect{110, 156, 500, 62}, kBad, "pill shadow");
    label(rt, &bar, "icon", Rect{14, 0, 50, 62}, "⚔", 32, kOnDark, true);
    // Pushed first but named with index 1: the countdown's text is inserted in front of it later,
    // which moves this one to its final place. The points below follow the same pattern.
    dm.duelOppNames.push_back(textRef(
        label(rt, &bar, indexed("duelOppNames", 1), Rect{64, 0, 250, 62}, "", 30, kOnDark, true, TextAlign::Left)));
    dm.duelOppPoints.push_back(textRef(
        label(rt, &bar, indexed("duelOppPoints", 1), Rect{314, 0, 170, 62}, "", 28, kOnDark, false, TextAlign::Right)));
    auto& barSwitch = board.root->addComponent<DuelBoardBar>();
    barSwitch.player = ctx.partners.player;
    barSwitch.bar = bar;
    // Found by name, so renaming that child of the board means changing this string too.
    barSwitch.solutionButton = board.root->findChild("çözümButton");

    Dialog waiting = boardDialog(ctx, board, "rakipBeklePanel", 470, 300);
    label(rt, waiting.card, "title", Rect{0, 60, 620, 70}, cap.waitingOpponent, 42, kInk, true);
    label(rt, waiting.card, "line", Rect{0, 160, 620, 50}, cap.waitingOpponentLine, 30, kInkSoft);
    gm.rakipBeklePanel = waiting.layer;

    struct Result {
        const char* name;
        std::string_view title;
        engine::Color color;
        const char* badge;
    };
    // The order won, lost, drawn is relied on below: results, resultDone and cards share these
    // indices, and the later lines address them as 0, 1 and 2.
    const Result results[3] = {{"düelloKazan", cap.duelWon, kGood, "icon:star"},
                               {"düelloKaybet", cap.duelLost, kBad, "circle"},
                               {"düelloBer", cap.duelDrawn, kViolet, "circle"}};
    std::array<GameObject*, 3> cards{};
    for (int i = 0; i < 3; ++i) {
        Dialog d = boardDialog(ctx, board, results[i].name, 320, 620);
        p.results[i] = d.layer;
        cards[i] = d.card;
        image(rt, d.card, "badge", Rect{260, 36, 100, 100}, results[i].color, results[i].badge);
        label(rt, d.card, "title", Rect{0, 146, 620, 70}, results[i].title, 50, results[i].color, true);
        p.resultDone[i] = button(rt, d.card, "done", Rect{50, 500, 520, 96}, cap.ok, kPrimary).gameObject();
    }
    // The won card's badge is already an icon; the other two are plain circles, so each gets a
    // mark on the same rectangle.
    label(rt, cards[1], "mark", Rect{260, 36, 100, 100}, "✖", 56, kOnDark, true);
    label(rt, cards[2], "mark", Rect{260, 36, 100, 100}, "=", 60, kOnDark, true);
    dm.düelloKazan = p.results[0];
    dm.düelloKaybet = p.results[1];
    dm.düelloBer = p.results[2];
    dm.düelloSonuçTexts[0] =
        textRef(label(rt, cards[0], indexed("düelloSonuçTexts", 0), Rect{20, 240, 580, 70}, "", 30, kInk, false));
    // The indices cross here: düelloSonuçTexts uses 0 for won and 1 for lost, while ekpuanlar uses
    // 1 for won and 0 for lost. Swapping them would put the points on the wrong card.
    dm.ekpuanlar[1] =
        textRef(label(rt, cards[0], indexed("ekpuanlar", 1), Rect{0, 330, 620, 110}, "", 76, kGood, true));
    // This text belongs to the gameManager, although it sits on a card whose other texts go to the
    // düelloManager.
    gm.açılT3 = textRef(label(rt, cards[1], "açılT3", Rect{0, 226, 620, 50}, "", 32, kInkSoft, true));
    dm.düelloSonuçTexts[1] =
        textRef(label(rt, cards[1], indexed("düelloSonuçTexts", 1), Rect{20, 286, 580, 60}, "", 28, kInk, false));
    dm.ekpuanlar[0] = textRef(label(rt, cards[1], indexed("ekpuanlar", 0), Rect{0, 360, 620, 110}, "", 76, kBad, true));
    // The drawn card has a fixed line and no points, so neither text array has an entry for it.
    label(rt, cards[2], "line", Rect{20, 260, 580, 60}, cap.duelDrawnLine, 32, kInkSoft);

    Dialog confirm = boardDialog(ctx, board, "düelÇıkış", 400, 460);
    p.leaveConfirm = confirm.layer;
    label(rt, confirm.card, "title", Rect{0, 40, 620, 70}, cap.leaveTitle, 48, kInk, true);
    // Both lines occupy the same rectangle and would overlap if shown together; the two objects go
    // to geriDönHesapPanel below as separate fields.
    GameObject& duelLine =
        label(rt, confirm.card, "düelText", Rect{20, 130, 580, 90}, cap.leaveDuel, 30, kInkSoft).gameObject();
    GameObject& otherLine =
        label(rt, confirm.card, "otherText", Rect{20, 130, 580, 90}, cap.leaveOther, 30, kInkSoft).gameObject();
    p.leaveButton = button(rt, confirm.card, "leave", Rect{50, 240, 520, 96}, cap.leave, kBad).gameObject();
    p.stayButton =
        button(rt, confirm.card, "stay", Rect{50, 350, 520, 80}, cap.stay, kSoft, kInk, 32, "round:26").gameObject();

    // ---- the duel panel: the list, the invitation pages, the countdown
    GameObject& panel = page(rt, "düelloPanel");
    p.root = panel;
    p.back = backButton(rt, &panel, cap.back).gameObject();
    label(rt, &panel, "title", Rect{190, 40, 340, 80}, cap.duel, 46, kGold, true);
    GameObject& points = image(rt, &panel, "points", Rect{536, 44, 160, 72}, kGlass, "pill");
    dm.dpText = textRef(label(rt, &points, "dpText", Rect{10, 0, 92, 72}, "", 32, kOnDark, true, TextAlign::Right));
    label(rt, &points, "unit", Rect{106, 0, 50, 72}, "DP", 24, kOnDarkSoft, true, TextAlign::Left);

    GameObject& main = object(rt, &panel, "düelloDavetMain", Rect{0, 0, 720, 1280});
    p.main = main;
    label(rt, &main, "caption", Rect{0, 140, 720, 50}, cap.onlinePlayers, 32, kOnDarkSoft, true);
    auto& list = main.addComponent<panelAçDüello>();
    p.list = &list;
    // Kept until the wiring at the end, because the invitation page that each of them needs does
    // not exist yet.
    std::vector<engine::Ref<düelloGOdb>> picks;
    for (int i = 0; i < panelAçDüello::kRows; ++i) {
        // Rows are 50 high with a step of 56, which leaves gaps of 6. Row 15 starts at 1040 and
        // ends at 1090, above the refresh button at 1116; a row 16 would end at 1146 and overlap
        // it, so 16 rows are the most that fit.
        const float y = 200 + i * 56;
        GameObject& row =
            button(rt, &main, indexed("onlineListGO", i), Rect{60, y, 600, 50}, "", kGlass, kOnDark, 28, "round:20")
                .gameObject();
        label(rt, &row, "name", Rect{20, 0, 390, 50}, "", 28, kOnDark, true, TextAlign::Left);
        label(rt, &row, "points", Rect{410, 0, 170, 50}, "", 26, kGold, false, TextAlign::Right);
        list.onlineListGO[static_cast<std::size_t>(i)] = row;
        picks.push_back(&row.addComponent<düelloGOdb>());
    }
    GameObject& refresh =
        button(rt, &main, "yenileButon", Rect{210, 1116, 300, 90}, cap.refresh, kSecondary, kOnDark, 34, "pill shadow")
            .gameObject();
    // The list takes the Button component here, not the object as it does for the rows.
    list.yenileButon = refresh.getComponent<engine::Button>();
    engine::Ref<panelAçDüello> L = p.list;
    onClick(refresh, [L] { L->yenile(); });

    GameObject* invitationLayer = nullptr;
    // The parent is the duel page and not main, so this layer can stay visible while the list is
    // hidden. The same holds for the waiting and declined layers.
    GameObject& invitation = dialog(rt, &panel, "düelloDavetp1", 380, 520, &invitationLayer);
    p.invitation = invitationLayer;
    label(rt, &invitation, "title", Rect{0, 36, 620, 60}, cap.inviteTitle, 40, kInkSoft, true);
    dm.düelloDavetİsim = textRef(label(rt, &invitation, "düelloDavetİsim", Rect{20, 110, 580, 80}, "", 48, kInk, true));
    dm.düelloDavetPuan =
        textRef(label(rt, &invitation, "düelloDavetPuan", Rect{0, 190, 620, 50}, "", 32, kPrimary, true));
    GameObject& invite = button(rt, &invitation, "invite", Rect{50, 290, 520, 96}, cap.invite, kPrimary).gameObject();
    GameObject& invitationBack =
        button(rt, &invitation, "back", Rect{50, 400, 520, 80}, cap.back, kSoft, kInk, 32, "round:26").gameObject();

    GameObject* waitingLayer = nullptr;
    GameObject& waitingCard = dialog(rt, &panel, "düelloDavetYanıt", 480, 280, &waitingLayer);
    p.waiting = waitingLayer;
    label(rt, &waitingCard, "title", Rect{0, 70, 620, 70}, cap.waitingAnswer, 40, kInk, true);
    label(rt, &waitingCard, "dots", Rect{0, 150, 620, 60}, "• • •", 40, kPrimary, true);

    GameObject* declinedLayer = nullptr;
    GameObject& declinedCard = dialog(rt, &panel, "düelloDavetRed", 440, 380, &declinedLayer);
    p.declined = declinedLayer;
    label(rt, &declinedCard, "title", Rect{0, 50, 620, 70}, cap.declined, 42, kBad, true);
    label(rt, &declinedCard, "line", Rect{20, 130, 580, 60}, cap.declinedLine, 30, kInkSoft);
    GameObject& declinedOk = button(rt, &declinedCard, "ok", Rect{50, 250, 520, 96}, cap.ok, kPrimary).gameObject();

    // The countdown takes the whole screen: the invitation page stays open beneath it for after
    // the duel, and its pulse (never below full size) keeps covering it.
    GameObject& countdown = image(rt, &panel, "düelloKabulBaşlıyor", Rect{0, 0, 720, 1280}, kBackTop,
                                  std::string("gradient:") + kBackBottom);
    p.countdown = countdown;
    GameObject& countdownCard = image(rt, &countdown, "card", Rect{90, 420, 540, 420}, kCard, "round:44 shadow");
    label(rt, &countdownCard, "title", Rect{0, 50, 540, 70}, cap.duelStarts, 44, kPrimary, true);
    label(rt, &countdownCard, "against", Rect{0, 150, 540, 50}, cap.against, 30, kInkSoft, true);
    // Inserting at the front gives the countdown index 0 and shifts the board bar's text to 1, in
    // line with the names given by indexed(). This has to stay after the bar's push_back, or the
    // two would trade places.
    dm.duelOppNames.insert(dm.duelOppNames.begin(), textRef(label(rt, &countdownCard, indexed("duelOppNames", 0),
                                                                  Rect{20, 210, 500, 80}, "", 48, kInk, true)));
    dm.duelOppPoints.insert(dm.duelOppPoints.begin(), textRef(label(rt, &countdownCard, indexed("duelOppPoints", 0),
                                                                    Rect{0, 300, 540, 60}, "", 32, kPrimary, true)));

    dm.düelloPanel = panel;
    dm.düelloDavetMain = main;
    // The manager gets the layers, the same objects that the returned struct holds, rather than
    // the cards inside them.
    dm.düelloDavetp1 = p.invitation;
    dm.düelloDavetYanıt = p.waiting;
    dm.düelloDavetRed = p.declined;
    dm.düelloKabulBaşlıyor = countdown;

    // ---- the invited player's decision, over every panel
    Dialog decision = screenDialog(ctx, "düelloKarar", 380, 520);
    p.decision = decision.layer;
    label(rt, decision.card, "title", Rect{0, 36, 620, 60}, cap.inviteTitle, 36, kInkSoft, true);
    dm.düelloText = textRef(label(rt, decision.card, "düelloText", Rect{20, 100, 580, 80}, "", 48, kInk, true));
    dm.düelloTextPuan =
        textRef(label(rt, decision.card, "düelloTextPuan", Rect{0, 176, 620, 44}, "", 30, kPrimary, true));
    label(rt, decision.card, "line", Rect{20, 224, 580, 50}, cap.invitedLine, 32, kInk);
    GameObject& accept = button(rt, decision.card, "accept", Rect{50, 300, 520, 96}, cap.accept, kGood).gameObject();
    GameObject& decline =
        button(rt, decision.card, "decline", Rect{50, 410, 520, 80}, cap.decline, kSoft, kInk, 32, "round:26")
            .gameObject();
    dm.düelloKarar = p.decision;

    // ---- wiring
    for (int i = 0; i < panelAçDüello::kRows; ++i) {
        engine::Ref<düelloGOdb> pick = picks[static_cast<std::size_t>(i)];
        pick->düelloPAnel = p.invitation;
        // The row's click runs first, and the manager is called only if the invitation page is
        // active afterwards. A tap that leaves the page closed therefore goes no further.
        onClick(list.onlineListGO[static_cast<std::size_t>(i)], [pick, D, page = p.invitation] {
            pick->click();
            if (page && page->activeSelf()) D->düelloDavetPanel();
        });
    }
    onClick(invite, [D] { D->createChallenge(); });
    engine::Ref<goKapat> closeInvitation = behaviour<goKapat>(invitationBack);
    closeInvitation->go = p.invitation;
    // Closes the invitation, makes the list page visible in case it was hidden, and only then
    // calls the list's click.
    onClick(invitationBack, [closeInvitation, L, main = p.main] {
        closeInvitation->Click();
        show(main, true);
        L->click();
    });
    engine::Ref<goKapat> closeDeclined = behaviour<goKapat>(declinedOk);
    closeDeclined->go = p.declined;
    // Leads back to the invitation page, not to the list, so the player can invite again or use
    // that page's back button.
    onClick(declinedOk, [closeDeclined, page = p.invitation] {
        closeDeclined->Click();
        show(page, true);
    });
    // Unlike the decline handler, this one does not close the decision dialog itself; it only
    // calls the manager.
    onClick(accept, [D] { D->onayChallenge(); });
    engine::Ref<goKapat> closeDecision = behaviour<goKapat>(decline);
    closeDecision->go = p.decision;
    // The manager handles the refusal before the dialog is closed.
    onClick(decline, [D, closeDecision] {
        D->declineChallenge();
        closeDecision->Click();
    });

    auto& leave = board.root->addComponent<geriDönHesapPanel>();
    p.leave = &leave;
    // Element 1 belongs to game type 2, as the array counts from 0 and the types from 1. Whatever
    // was passed there is replaced, and this must happen before the array is copied into leave.
    panels[1] = panel.ref();
    leave.paneller = panels;
    leave.düelÇıkış = p.leaveConfirm;
    leave.düelText = duelLine;
    leave.otherText = otherLine;

    // Nothing is hidden here; the list is for the caller. The main page is left out because it
    // lies inside the root, and the board's result and leave dialogs are not in it either.
    p.hiddenAtStart = {p.root, p.invitation, p.waiting, p.declined, p.countdown, p.decision};
    return p;
}

}  // namespace screens
