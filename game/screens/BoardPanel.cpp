#include "game/screens/BoardPanel.hpp"

#include <string>

#include "game/play/Soal.hpp"
#include "game/play/buttonManager.hpp"
#include "game/play/levelManager.hpp"
#include "game/play/timerControl.hpp"
#include "game/screens/ScreenSetup.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::ObjectRef;
using engine::Rect;
using namespace style;

namespace {

// A number button shows its value with a Text on its own object (the board writes it there).
void numberFace(GameObject& o, int size) {
    auto& t = o.addComponent<engine::Text>();
    t.fontSize = size;
    t.bold = true;
    t.color = kInk;
}

}  // namespace

Dialog boardDialog(PanelContext& ctx, BoardPanel& board, std::string name, float cardY, float cardH) {
    Dialog d;
    d.card = &dialog(ctx.rt, board.root.get(), std::move(name), cardY, cardH, &d.layer);
    board.dialogs.push_back(d.layer);
    return d;
}

BoardPanel buildBoard(PanelContext& ctx, const AudioSources& audio) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    BoardPanel p;
    GameObject& root = page(rt, "HesapPanel");
    root.setTag("HesapPanel");
    p.root = root;

    // Top bar: back to the menu, solution, sound, the puzzle number, the countdown.
    p.menuButton =
        button(rt, &root, "menuButton", Rect{24, 40, 140, 80}, "‹ " + sv(cap.menu), kGlass, kOnDark, 30, "pill")
            .gameObject();
    GameObject& solutionButton =
        button(rt, &root, "çözümButton", Rect{176, 40, 170, 80}, cap.solution, kGlass, kOnDark, 28, "pill")
            .gameObject();
    p.soundButton =
        button(rt, &root, "soundButton", Rect{358, 40, 80, 80}, "♪", kGlass, kOnDark, 40, "circle").gameObject();
    GameObject& levelText = label(rt, &root, "levelText", Rect{444, 40, 120, 80}, "", 30, kOnDark, true).gameObject();
    GameObject& timer = image(rt, &root, "timer", Rect{566, 22, 130, 130}, kCard, "circle shadow");
    auto& timerText = timer.addComponent<engine::Text>();
    timerText.fontSize = 58;
    timerText.bold = true;
    timerText.color = kInk;

    // Banners and the target.
    GameObject& banner1 = image(rt, &root, "Açıl1", Rect{150, 156, 420, 62}, kViolet, "pill shadow");
    GameObject& banner1Text = label(rt, &banner1, "açılT1", Rect{0, 0, 420, 62}, "", 32, kOnDark, true).gameObject();
    GameObject& target = image(rt, &root, "target", Rect{110, 232, 500, 178}, kGold, "round:46 shadow");
    label(rt, &target, "caption", Rect{0, 6, 500, 34}, cap.target, 24, tint(kInk, 0.7f), true);
    GameObject& mainNumber = label(rt, &target, "mainNumber", Rect{0, 40, 500, 138}, "", 118, kInk, true).gameObject();
    GameObject& banner2 = image(rt, &root, "Açıl2", Rect{230, 422, 260, 56}, kSecondary, "pill shadow");
    GameObject& banner2Text = label(rt, &banner2, "açılT2", Rect{0, 0, 260, 56}, "", 30, kOnDark, true).gameObject();
    // Undo last move, left of the banner line under the target.
    p.undoButton =
        button(rt, &root, "undoButton", Rect{24, 422, 196, 56}, cap.undo, kGlass, kOnDark, 26, "pill").gameObject();
    // The hint, right of the banner line; its price is written by the BoardHint.
    p.hintButton =
        button(rt, &root, "hintButton", Rect{500, 422, 196, 56}, cap.hint, kGlass, kGold, 26, "pill").gameObject();
    GameObject& correct = image(rt, &root, "üçyüzSnDogru", Rect{230, 422, 260, 56}, kGood, "pill shadow");
    label(rt, &correct, "caption", Rect{0, 0, 260, 56}, cap.correct, 30, kOnDark, true);

    // Rows of moves: first number, sign, second number, "=", result; the spare slot of the row
    // sits on the result, so an unused result is a tile and a used one stays readable.
    std::array<std::array<GameObject*, gameManager::kCells>, gameManager::kRows> cells{};
    std::array<GameObject*, gameManager::kRows> spares{};
    const float rowY = 494, rowH = 70, rowStep = 82;
    // Faint slots where the moves will go, so the middle of the board is not empty before the first.
    for (int i = 0; i < gameManager::kRows; ++i)
        image(rt, &root, indexed("rowSlot", i), Rect{24, rowY + i * rowStep, 672, rowH}, tint(kOnDark, 0.10f),
              "round:24 ring:2");
    for (int i = 0; i < gameManager::kRows; ++i) {
        GameObject& row =
            image(rt, &root, indexed("satırlar", i), Rect{24, rowY + i * rowStep, 672, rowH}, kGlass, "round:24");
        p.rows[i] = row;
        const float xs[5] = {16, 150, 214, 348, 420};
        const float ws[5] = {130, 60, 130, 60, 236};
        const char* fixed[5] = {"", "", "", "=", ""};
        for (int k = 0; k < gameManager::kCells; ++k) {
            std::string name = indexed("satırlar", i) + "[" + std::to_string(k) + "]";
            auto& t = label(rt, &row, name, Rect{xs[k], 0, ws[k], rowH}, fixed[k], k == 1 || k == 3 ? 40 : 42,
                            k == 1 ? kGold : kOnDark, true);
            cells[i][k] = &t.gameObject();
        }
        // The spare slot: a number button over the row's result.
        auto& spare =
            button(rt, &root, indexed("yedekNumaralar", i), Rect{24 + 420, rowY + i * rowStep + 4, 236, rowH - 8}, "",
                   kSpare, kInk, 40, "round:22 shadow");
        numberFace(spare.gameObject(), 44);
        spares[i] = &spare.gameObject();
    }

    // The hint's label sits on the result end of the row its move belongs to (moved there when
    // shown): the result cell is empty while that move is being built.
    GameObject& hintLabel = label(rt, &root, "hintLabel", Rect{444, rowY, 236, rowH}, "", 30, kGold, true).gameObject();

    // The six puzzle numbers.
    std::array<GameObject*, 6> numbers{};
    const float numY = 928;
    for (int i = 0; i < 6; ++i) {
        float w = i == 5 ? 130 : 96;
        float x = 24 + i * (96 + 12);
        auto& b =
            button(rt, &root, indexed("numaralar", i), Rect{x, numY, w, 116}, "", kTile, kInk, 48, "round:26 shadow");
        numberFace(b.gameObject(), i == 5 ? 50 : 56);
        numbers[i] = &b.gameObject();
    }

    // Operations and the clear button.
    std::array<GameObject*, 4> operations{};
    const char* signs[4] = {"+", "−", "×", "÷"};
    for (int i = 0; i < 4; ++i) {
        auto& b = button(rt, &root, indexed("işlemButonları", i), Rect{24.0f + i * 138, 1084, 124, 116}, signs[i],
                         kViolet, kOnDark, 64, "round:30 shadow");
        operations[i] = &b.gameObject();
    }
    GameObject& clear =
        button(rt, &root, "temizleButton", Rect{576, 1084, 120, 116}, cap.clear, kBad, kOnDark, 30, "round:30 shadow")
            .gameObject();

    // The barrier over every number tile while an operation is awaited: a dim over the six
    // numbers; over the spare slots it only takes the touch, so the rows not played yet show no
    // dark block.
    GameObject& barrier = object(rt, &root, "tahtaEngel", Rect{0, 0, 0, 0});
    image(rt, &barrier, "spares", Rect{440, rowY - 6, 264, 5 * rowStep + 4}, tint(kBarrier, 0.0f), "round:24");
    image(rt, &barrier, "numbers", Rect{16, numY - 8, 688, 132}, kBarrier, "round:28");

    // ---- the board component and its widgets
    auto& gm = root.addComponent<gameManager>();
    p.board = &gm;
    engine::Ref<gameManager> G(&gm);
    for (int i = 0; i < 6; ++i) {
        gm.numaralar[i] = numbers[i];
        engine::Ref<buttonManager> B(&numbers[i]->addComponent<buttonManager>());
        onClick(numbers[i], [B] { B->click(); });
    }
    for (int i = 0; i < gameManager::kRows; ++i) {
        for (int k = 0; k < gameManager::kCells; ++k) gm.satırlar[i][k] = cells[i][k];
        cells[i][4]->addComponent<buttonManager>();  // carries the result; not pressable here
        gm.yedekNumaralar[i] = spares[i];
        engine::Ref<buttonManager> B(&spares[i]->addComponent<buttonManager>());
        onClick(spares[i], [B] { B->click(); });
    }
    for (int i = 0; i < 4; ++i) {
        gm.işlemButonları[i] = operations[i];
        auto& bm = operations[i]->addComponent<buttonManager>();
        bm.değer = i;
        engine::Ref<buttonManager> B(&bm);
        onClick(operations[i], [B] { B->clickOperator(); });
    }
    gm.mainNumber = textOf(&mainNumber);
    gm.temizleButton = clear.getComponent<engine::Button>();
    onClick(clear, [G] { G->temizle(); });
    gm.undoButton = p.undoButton->getComponent<engine::Button>();
    onClick(p.undoButton, [G] { G->undoMove(); });
    auto& hint = root.addComponent<BoardHint>();
    p.hint = &hint;
    hint.board = G;
    hint.player = ctx.partners.player;
    hint.hintLabel = hintLabel;
    hint.hintButton = p.hintButton;
    hint.buttonText = captionOf(p.hintButton);
    for (int i = 0; i < gameManager::kRows; ++i) hint.rowY.push_back(rowY + i * rowStep);
    hint.caption = sv(cap.hint);
    hint.starCost = sv(cap.costStar);
    hint.lifeCost = sv(cap.costLife);
    hint.noStars = sv(cap.noStars);
    hint.noLives = sv(cap.hintNoLives);
    hint.nothingCloser = sv(cap.nothingCloser);
    engine::Ref<BoardHint> H = p.hint;
    onClick(p.hintButton, [H] { H->ask(); });
    gm.tahtaEngel = barrier;
    gm.Açıl1 = banner1;
    gm.açılT1 = textOf(&banner1Text);
    gm.Açıl2 = banner2;
    gm.açılT2 = textOf(&banner2Text);
    gm.levelText = textOf(&levelText);
    onClick(solutionButton, [G] { G->çözümPanelAç(); });
    gm.timer = timer;
    auto& countdown = timer.addComponent<timerControl>();
    countdown.timer = textOf(&timer);
    countdown.normalColor = kInk;
    countdown.warningColor = kBad;
    countdown.tick = audio.tick;
    gm.leveller = ctx.partners.levelsObject;
    gm.besDone = audio.besDone;
    gm.besFail = audio.besFail;
    gm.refusedSound = audio.refused;
    gm.üçyüzSnDogru = correct;

    // The board's partners: the level selection opens it; the round controller makes its intro
    // strip at every puzzle start, on a layer of the board made before any of its dialogs, so the
    // dialogs (the solution card, the result panels) are drawn over the strip and not under it.
    ctx.partners.levels->hesapPanel = root;
    std::string go = sv(cap.start) + "!";
    ObjectRef board = object(rt, &root, "introLayer", Rect{0, 0, 720, 1280});
    ctx.partners.soal->soruPanel = engine::Template("soruPanel", [go, board](GameObject& intro) {
        intro.setTag("GirişClone");
        // On the board, so panels above the board cover it and it hides with the board.
        if (board) intro.setParent(board.get());
        intro.rect = Rect{0, 0, 720, 1280};
        engine::Runtime& r = *intro.runtime();
        GameObject& strip = image(r, &intro, "strip", Rect{190, 820, 340, 92}, kPrimary, "pill shadow");
        label(r, &strip, "caption", Rect{0, 0, 340, 92}, go, 46, kOnDark, true);
        intro.addComponent<IntroStrip>();
    });
    return p;
}

}  // namespace screens
