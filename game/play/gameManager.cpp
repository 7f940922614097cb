#include "game/play/gameManager.hpp"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "game/Widgets.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/play/DailySet.hpp"
#include "game/play/GameType.hpp"
#include "game/play/ModeSteps.hpp"
#include "game/play/Soal.hpp"
#include "game/play/buttonManager.hpp"
#include "game/play/levelManager.hpp"
#include "game/profile/PlayStats.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "solver/Arithmetic.hpp"

// [SECTION] widget helpers
// [SECTION] widget parts
// [SECTION] start and puzzle
// [SECTION] moves
// [SECTION] clearing, solution panel, banner
// [SECTION] undo
// [SECTION] countdown
// [SECTION] hit and time-up by game type
// [SECTION] five-puzzle series
// [SECTION] timed series

namespace {

constexpr float kNextPanelSeconds = 5.5f;     // panel between two puzzles
constexpr float kStartDelay = 0.1f;           // timerBegin -> timerBegin2
constexpr float kCorrectFlashSeconds = 0.5f;  // hit flash of the timed series
constexpr float kExtensionSeconds = 30.0f;    // the one extension of the timed series
constexpr int kDuelSeconds = 60;

// [SECTION] widget helpers

using widgets::show;

using widgets::setText;

using widgets::play;

// A row has no field of its own: it is reached as the parent of its first cell, and an empty cell
// gives an empty row, which the part helpers ignore.
engine::ObjectRef rowObject(const engine::ObjectRef& cell0) {
    if (!cell0) return {};
    return cell0->parent();
}

// Label of the next puzzle of the level path (n) or of the five-puzzle series (k).
std::string nextPuzzleLabel(int language, int n, const char* turkishSuffix) {
    if (language == 1) return "Question " + std::to_string(n);
    if (language == 2) return "Pregunta " + std::to_string(n);
    // Any other language puts the number first: 3 with the suffix ". soru" gives "3. soru".
    return std::to_string(n) + turkishSuffix;
}

// The player's rank on a board as shown: "12." or "0" without an entry.
std::string rankText(const backend::LeaderboardEntriesResponse& reply, std::string_view board) {
    const backend::Data* entry = reply.entry(board);
    const auto rank = entry ? entry->getLong("rank") : std::nullopt;
    if (!rank) return "0";
    return std::to_string(*rank) + ".";
}

// A best-score event's reply is only logged.
std::function<void(const gsmanager::Reply&)> logScorePosted(const engine::Component* sender) {
    return [sender](const gsmanager::Reply& reply) {
        if (!reply.error) sender->log("Score Posted Successfully...");
    };
}

}  // namespace

int gameManager::shownSeconds(float seconds) {
    const double x = seconds;
    const double whole = std::floor(x);
    const double fraction = x - whole;
    double r;
    if (fraction < 0.5)
        r = whole;
    else if (fraction > 0.5)
        r = whole + 1.0;
    else
        r = (std::fmod(whole, 2.0) == 0.0) ? whole : whole + 1.0;  // ties to even
    return static_cast<int>(r);
}

// [SECTION] widget parts

gameManager::Part& gameManager::part(Part& p, const engine::ObjectRef& field) {
    // The components are looked up once and kept until the field points at another object. The
    // second test covers a pointer that still matches while the kept reference has gone empty, so
    // a match of addresses alone is not enough. An empty field leaves the part without object or
    // components, which is why the callers below test what they get.
    engine::GameObject* n = field.get();
    if (n != p.object || (n != nullptr && !p.o)) {
        p = Part{};
        p.object = n;
        if (n != nullptr) {
            p.o = field;
            p.text = n->getComponent<engine::Text>();
            p.button = n->getComponent<engine::Button>();
            p.bm = n->getComponent<buttonManager>();
            p.anim = n->getComponent<engine::Animator>();
        }
    }
    return p;
}

void gameManager::showPart(Part& p, const engine::ObjectRef& field, bool on) {
    if (engine::GameObject* n = part(p, field).object) n->setActive(on);
}

void gameManager::writePart(Part& p, const engine::ObjectRef& field, const std::string& s) {
    if (engine::Text* t = part(p, field).text.get()) t->text = s;
}

void gameManager::playPart(Part& p, const engine::ObjectRef& field, const char* clip) {
    Part& q = part(p, field);
    if (q.object == nullptr) return;
    if (engine::Animator* a = q.anim.get()) {
        a->play(clip);
        return;
    }
    q.object->play(clip);  // adds the object's animator
    // The animator exists only after the play call above, so it is fetched here and the next clip
    // takes the short path.
    q.anim = q.object->getComponent<engine::Animator>();
}

void gameManager::setPartPressable(Part& p, const engine::ObjectRef& field, bool on) {
    if (engine::Button* b = part(p, field).button.get()) b->interactable = on;
}

// A number button (puzzle number, spare slot or result cell) shows a value and stands for it;
// a freshly shown value is unused, so the button is pressable again.
void gameManager::setPartNumber(Part& p, const engine::ObjectRef& field, int value) {
    Part& q = part(p, field);
    if (q.object == nullptr) return;
    if (engine::Text* t = q.text.get()) t->text = std::to_string(value);
    // The label is only what the player sees; buttonManager::click() passes on değer, so the two
    // have to change together.
    if (buttonManager* bm = q.bm.get()) bm->değer = value;
    if (engine::Button* b = q.button.get()) b->interactable = true;
}

// [SECTION] start and puzzle

void gameManager::start() {
    if (auto o = findWithTag("GameController")) gameController = o->getComponent<RegisterPlayer>();
    if (auto o = findWithTag("Core")) gameController2 = o->getComponent<Soal>();
    sayıDeğerIndex = 0;
    if (temizleButton) temizleButton->interactable = false;
    refreshUndo();
    // No operation can be pressed before birinciRakam() has placed a first number.
    for (int i = 0; i < 4; ++i) setPartPressable(operationParts_[i], işlemButonları[i], false);
}

void gameManager::numaralarGelsin() {
    const int numbers[6] = {r1, r2, r3, r4, r5, r6};
    for (int i = 0; i < 6; ++i) setPartNumber(numberParts_[i], numaralar[i], numbers[i]);
    setText(mainNumber, std::to_string(rMain));
    // -1 stands for a puzzle without a result so far; ikinciRakam() replaces it with the smallest
    // distance to rMain.
    closest_ = -1;
}

// [SECTION] moves

void gameManager::birinciRakam() {
    // click() sets seçim1 before it calls this method, so clearing it is the way to report a
    // refusal: click() then returns without disabling or hiding the pressed button.
    if (satırIndex < 0 || satırIndex >= kRows) {
        // Five moves fill the board; the last number left has no row to start one on.
        seçim1 = false;
        return;
    }
    auto& row = satırlar[satırIndex];
    auto& cells = cellParts_[satırIndex];
    showPart(rowParts_[satırIndex], rowObject(row[0]), true);
    showPart(cells[0], row[0], true);
    writePart(cells[0], row[0], std::to_string(satırRakamDeğeri));
    upRakam1 = satırRakamDeğeri;
    // The pressed button itself is remembered, not its value, so undo can show the same button
    // again, whether it was a puzzle number or an earlier result.
    picks_[satırIndex] = Picks{pressedNumber, {}};
    operationPicked_ = false;
    // While the barrier is active and seçim1 is set, click() ignores number buttons, so a second
    // number cannot arrive before an operation. birinciİşlem() lifts it.
    show(tahtaEngel, true);
    for (int i = 0; i < 4; ++i) setPartPressable(operationParts_[i], işlemButonları[i], true);
    if (temizleButton) temizleButton->interactable = true;
    refreshUndo();
}

void gameManager::birinciİşlem() {
    if (satırIndex < 0 || satırIndex >= kRows) return;
    auto& row = satırlar[satırIndex];
    auto& cells = cellParts_[satırIndex];
    showPart(cells[1], row[1], true);
    showPart(cells[2], row[2], true);
    // For an operation button satırRakamDeğeri holds the code 0 to 3 instead of a number. It is
    // copied here because the second number will overwrite that field.
    upİşlemIndex = satırRakamDeğeri;
    const auto op = solver::opFromCode(upİşlemIndex);
    writePart(cells[1], row[1], op ? std::string(solver::sign(*op)) : std::string());
    writePart(cells[2], row[2], std::string());
    // undoPick() reads this flag to know whether the sign or the first number is the next thing to
    // take back.
    operationPicked_ = true;
    show(tahtaEngel, false);
    for (int i = 0; i < 4; ++i) setPartPressable(operationParts_[i], işlemButonları[i], false);
}

void gameManager::ikinciRakam() {
    if (satırIndex < 0 || satırIndex >= kRows) return;
    auto& row = satırlar[satırIndex];
    auto& cells = cellParts_[satırIndex];

    // A move the rule refuses (division by 0, or a result beyond 32 bits) is not made: the row
    // keeps its first number and sign, the second cell stays empty, the pressed number stays on
    // the board, and the move still waits for its second number.
    int result = upÇıkanSonuç;
    if (const auto op = solver::opFromCode(upİşlemIndex)) {
        const auto r = solver::apply(*op, upRakam1, satırRakamDeğeri);
        if (!r) {
            log("Board: move " + std::to_string(upRakam1) + " " + std::string(solver::sign(*op)) + " " +
                std::to_string(satırRakamDeğeri) + " refused");
            // The player sees and hears it: the row shakes, a short buzz plays.
            playPart(rowParts_[satırIndex], rowObject(row[0]), "RefusedMove");
            if (refusedSound) refusedSound->play();
            // seçim1 is still true here, which tells click() that the move was refused.
            return;
        }
        result = *r;
    }

    // From here on the move is accepted; nothing above has changed the row or the move's state, so
    // a refusal needs no rollback.
    showPart(cells[3], row[3], true);
    showPart(cells[4], row[4], true);
    writePart(cells[2], row[2], std::to_string(satırRakamDeğeri));
    upRakam2 = satırRakamDeğeri;
    picks_[satırIndex].second = pressedNumber;
    operationPicked_ = false;

    // A negative result counts as 0 from here on: -2 is shown, stored and measured against rMain
    // as 0.
    if (result < 0) result = 0;
    upÇıkanSonuç = result;
    // The subtraction is done in 64 bits and capped so that it fits an int: with rMain 100 and a
    // result of 2000000000 the distance 1999999900 becomes 1073741824.
    const int distance = static_cast<int>(std::min<std::int64_t>(std::llabs(std::int64_t{rMain} - result), 1 << 30));
    if (closest_ < 0 || distance < closest_) closest_ = distance;
    // The result is written twice, to the row's last cell and to the next spare slot. undoMove()
    // later reads the cell's value back to restore the previous result.
    setPartNumber(cells[4], row[4], result);

    if (sayıDeğerIndex >= 0 && sayıDeğerIndex < kRows) {
        auto& spare = spareParts_[sayıDeğerIndex];
        const auto& field = yedekNumaralar[sayıDeğerIndex];
        setPartNumber(spare, field, result);
        showPart(spare, field, true);
        playPart(spare, field, result == rMain ? "AçılButon 1" : "AçılButon");
    }

    // Clearing seçim1 tells click() that the move was made. A finished move uses up one row and
    // one spare slot, so both indexes go up together, and refreshUndo() must follow because it
    // reads the new values.
    seçim1 = false;
    ++satırIndex;
    ++sayıDeğerIndex;
    refreshUndo();

    RegisterPlayer* player = gameController.get();
    const int type = player ? player->gameType : 0;
    if (player && (type == GameType::kDuel || type == GameType::kFiveSeries)) {
        yaklaşıkSonuç = std::abs(rMain - result);
        if (yaklaşıkSonuç >= 1 && yaklaşıkSonuç <= 9) {
            // Keeps the smallest distance from 1 to 9, with 0 meaning none yet: 7 and then 4
            // leaves 4, and a later 6 changes nothing, though 4 is shown again.
            if (player->kaçYaklaşık == 0 || player->kaçYaklaşık > yaklaşıkSonuç) player->kaçYaklaşık = yaklaşıkSonuç;
            // Only a duel sends the distance, because duelTimeUp() compares it with the opponent's
            // "p" on the "chalP" board.
            if (type == GameType::kDuel) gsmanager::event("chalP").intAttr("p", player->kaçYaklaşık).send({}, this);
            setText(açılT2, std::to_string(player->kaçYaklaşık) + " y.");
            play(Açıl2, "LevelAçılKapan");
        }
    }

    // This has to stay last: for several game types hit() calls temizle(), which resets the
    // indexes and picks that the lines above still use.
    if (result == rMain) hit();
}

// [SECTION] clearing, solution panel, banner

void gameManager::temizle() {
    for (int r = 0; r < kRows; ++r) showPart(cellParts_[r][3], satırlar[r][3], false);
    for (int r = 0; r < kRows; ++r) showPart(rowParts_[r], rowObject(satırlar[r][0]), false);
    for (int i = 0; i < 6; ++i) {
        // The six numbers come back with the values they had, since only numaralarGelsin() writes
        // new ones; a clear therefore restarts the same puzzle.
        showPart(numberParts_[i], numaralar[i], true);
        // A butonKapat() still waiting from an earlier press checks this flag and leaves the
        // button shown.
        setPartPressable(numberParts_[i], numaralar[i], true);
        playPart(numberParts_[i], numaralar[i], "AçılButon");
    }
    for (int i = 0; i < 4; ++i) setPartPressable(operationParts_[i], işlemButonları[i], false);
    for (int i = 0; i < kRows; ++i) {
        showPart(spareParts_[i], yedekNumaralar[i], false);
        playPart(spareParts_[i], yedekNumaralar[i], "KapanButon 1");
    }
    for (int r = 0; r < kRows; ++r)
        for (int h : {0, 1, 2, 4}) showPart(cellParts_[r][h], satırlar[r][h], false);
    seçim1 = false;
    if (temizleButton) temizleButton->interactable = false;
    show(tahtaEngel, false);
    // The indexes go back to the first row and slot, but closest_ is kept here and in undo, so a
    // result that was cleared away still counts as the puzzle's nearest.
    sayıDeğerIndex = 0;
    satırIndex = 0;
    picks_ = {};
    operationPicked_ = false;
    refreshUndo();
}

// [SECTION] undo

// A used number button shows again, pressable, with the value it had.
void gameManager::giveBack(const engine::ObjectRef& number) {
    engine::GameObject* o = number.get();
    if (o == nullptr) return;
    o->setActive(true);
    if (auto b = o->getComponent<engine::Button>()) b->interactable = true;
    o->play("AçılButon");
}

void gameManager::refreshUndo() {
    if (undoButton) undoButton->interactable = seçim1 || satırIndex > 0;
}

// Takes back one half step of the move under way and returns whether there was one: first the
// operation, then the first number.
bool gameManager::undoPick() {
    if (!seçim1 || satırIndex < 0 || satırIndex >= kRows) return false;
    auto& row = satırlar[satırIndex];
    auto& cells = cellParts_[satırIndex];
    if (operationPicked_) {
        // Back to choosing the operation: the first number stays, the barrier comes back.
        showPart(cells[1], row[1], false);
        showPart(cells[2], row[2], false);
        operationPicked_ = false;
        show(tahtaEngel, true);
        for (int i = 0; i < 4; ++i) setPartPressable(operationParts_[i], işlemButonları[i], true);
        return true;
    }
    showPart(cells[0], row[0], false);
    showPart(rowParts_[satırIndex], rowObject(row[0]), false);
    giveBack(picks_[satırIndex].first);
    picks_[satırIndex] = {};
    seçim1 = false;
    show(tahtaEngel, false);
    for (int i = 0; i < 4; ++i) setPartPressable(operationParts_[i], işlemButonları[i], false);
    // Finished rows above can still be cleared, so the button goes off only when the undone pick
    // was on the first row.
    if (temizleButton) temizleButton->interactable = satırIndex > 0;
    refreshUndo();
    return true;
}

void gameManager::undoMove() {
    if (seçim1) {
        // The loop ends after both halves: with an operation picked, the first pass removes it,
        // the second gives the number back and clears seçim1, and the third returns false.
        while (undoPick()) {
        }
        return;
    }
    // satırIndex is one past the last finished row, so on a full board it equals kRows. That value
    // is valid here, although the move steps refuse it.
    if (satırIndex <= 0 || satırIndex > kRows) return;
    const int r = satırIndex - 1;
    auto& row = satırlar[r];
    for (int h = 0; h < kCells; ++h) showPart(cellParts_[r][h], row[h], false);
    showPart(rowParts_[r], rowObject(row[0]), false);
    // The move's result also sits in the latest spare slot, which must go too, or the player could
    // use a number whose move no longer exists.
    if (sayıDeğerIndex > 0 && sayıDeğerIndex <= kRows) {
        --sayıDeğerIndex;
        showPart(spareParts_[sayıDeğerIndex], yedekNumaralar[sayıDeğerIndex], false);
    }
    giveBack(picks_[r].first);
    giveBack(picks_[r].second);
    picks_[r] = {};
    satırIndex = r;
    upÇıkanSonuç = 0;
    // The last result becomes that of the row before: after undoing the third move r is 2 and the
    // value comes from row index 1. With no row left it stays 0.
    if (r > 0)
        if (buttonManager* bm = part(cellParts_[r - 1][4], satırlar[r - 1][4]).bm.get()) upÇıkanSonuç = bm->değer;
    if (temizleButton) temizleButton->interactable = satırIndex > 0;
    refreshUndo();
}

void gameManager::çözümPanelAç() {
    // Today's daily set is played for points: no solution (the button is hidden; a key is not).
    if (auto daily = gameObject().getComponent<DailySet>(); daily && daily->scored()) return;
    if (RegisterPlayer* player = gameController.get()) {
        for (auto& row : player->çözümTexts) {
            if (!row) continue;
            auto t = row->getComponent<engine::Text>();
            show(row, t && !t->text.empty());
        }
    }
    show(çözümPanel, true);
}

void gameManager::levelAçılText() {
    RegisterPlayer* player = gameController.get();
    if (!player) return;
    show(Açıl1, true);
    show(Açıl2, false);
    setText(açılT1, (player->sceneNo == 2 ? "Nivel " : "Level ") + std::to_string(player->currentLevel));
    setText(levelText, "");  // the five-puzzle series' puzzle number is not the level's
    play(Açıl1, "LevelAçılKapan");
}

// Queues a board step on the mode's own steps, or on this component when there is no Soal to ask.
void gameManager::later(void (gameManager::*op)(), double seconds) {
    if (!gameController2) {
        invoke(op, seconds);
        return;
    }
    gameController2->modeSteps().invoke(
        [board = engine::Ref<gameManager>(this), op] {
            // The step holds a reference, not a bare pointer, and does nothing if the board is
            // gone when the delay ends.
            if (board) (board.get()->*op)();
        },
        seconds);
}

// [SECTION] countdown

void gameManager::timerBegin() {
    // countdown() returns at once while this flag is set, so it has to be lowered before a new
    // routine starts.
    zamanıdurdur = false;
    // Only the level path and the duel load their time from the player here. The other types run
    // on the timeLimit set beforehand, as cdController::begin() does for practice and üçyüzSnDev()
    // for the extension.
    if (RegisterPlayer* player = gameController.get())
        if (player->gameType == GameType::kLevelPath || player->gameType == GameType::kDuel)
            timeLimit = player->lvlTime;
    later(&gameManager::timerBegin2, kStartDelay);
}

void gameManager::timerBegin2() {
    // Two routines at once would each subtract the frame time and run the clock at double speed.
    if (countdown_.valid()) stopRoutine(countdown_);
    countdown_ = startRoutine(countdown());
    show(timer, true);
    zamansayaç = shownSeconds(timeLimit);
}

// Nothing clears countdown_ when the routine returns by itself, so the runtime is asked as well.
bool gameManager::counting() const { return countdown_.valid() && runtime().routineRunning(countdown_); }

void gameManager::timerStop() {
    stopAllRoutines();
    countdown_ = {};
}

void gameManager::tebrikDevam() {
    show(tebrikDevamPanel, false);
    // Unlike timerBegin(), this does not load timeLimit again: the clock goes on from the time
    // left. The flag goes down first, or the new routine would end immediately.
    zamanıdurdur = false;
    if (countdown_.valid()) stopRoutine(countdown_);
    countdown_ = startRoutine(countdown());
}

engine::Routine gameManager::countdown() {
    for (;;) {
        // Tested before the time, so a puzzle that has stopped the clock cannot also run into
        // timeUp().
        if (zamanıdurdur) co_return;
        if (timeLimit > 0.0f) {
            timeLimit -= static_cast<float>(deltaTime());
            zamansayaç = shownSeconds(timeLimit);
            co_await engine::nextFrame();
            continue;
        }
        // A long frame can jump past zero: 0.2 s left minus 1.5 s is -1.3, shown as -1, hence the
        // <=. If timeLimit is set to 0 from elsewhere while zamansayaç still reads 12, the routine
        // ends without a time-up.
        if (zamansayaç <= 0) timeUp();
        co_return;
    }
}

// [SECTION] hit and time-up by game type

void gameManager::countPuzzle(int distance) {
    // distance is 0 for a hit; otherwise it is closest_, where -1 means that the puzzle had no
    // result.
    auto stats = runtime().findObjectOfType<PlayStats>();
    RegisterPlayer* player = gameController.get();
    if (!stats || !player) return;
    auto daily = gameObject().getComponent<DailySet>();
    // While a daily set is active its puzzles are counted under type 0, whatever the player's
    // gameType says.
    stats->puzzle(daily && daily->active() ? 0 : player->gameType, distance);
}

void gameManager::hit() {
    RegisterPlayer* player = gameController.get();
    if (!player) return;
    countPuzzle(0);
    switch (player->gameType) {
        case GameType::kLevelPath:
            // soruSayıInd counts the level's puzzles still to solve, this one included, so 1 means
            // the level is complete.
            if (player->soruSayıInd == 1) {
                show(tebrikPanel, true);
                timeLimit = 0.0f;
                zamanıdurdur = true;
                player->hak += 1;
                player->haklar();
                player->ekk = 1;
                player->reklamsızOyna();
                player->currentLevel += 1;
                player->levelGönder();
            } else {
                temizle();
                zamanıdurdur = true;
                player->soruSayıInd -= 1;
                if (leveller)
                    if (auto lm = leveller->getComponent<levelManager>()) lm->leveliAçDevam();
                // The label is worked out after the count went down: with 3 puzzles in the level,
                // the first hit leaves 2, and 3 - 2 + 1 names puzzle 2.
                setText(tebrikDevamText,
                        nextPuzzleLabel(player->sceneNo, player->soruSayıIndM - player->soruSayıInd + 1, ". soru"));
                show(tebrikDevamPanel, true);
                later(&gameManager::tebrikDevam, kNextPanelSeconds);
            }
            break;
        case GameType::kDuel: {
            zamanıdurdur = true;
            // The time used, not the time left: with 42 on the clock it is 18. An exact hit sends
            // this with kacY 0, while a duel decided by distance sends kacY with kacS 0.
            player->kaçSaniye = kDuelSeconds - zamansayaç;
            const std::string id = gameController2 ? gameController2->challengeid : std::string();
            gsmanager::event("chalEv")
                .stringAttr("challengeid", id)
                .intAttr("kacS", player->kaçSaniye)
                .intAttr("kacY", 0)
                .send({}, this);
            break;
        }
        case GameType::kFiveSeries:
            zamanıdurdur = true;
            fiveSeriesHit();
            break;
        case GameType::kTimedSeries:
            // The one game type whose hit does not raise zamanıdurdur, since the whole series runs
            // against one clock.
            timedSeriesHit();
            break;
        case GameType::kPractice:
            zamanıdurdur = true;
            show(çdKaybet, false);
            show(çdKazan, true);
            show(çdSonPanel, true);
            break;
        default:
            break;
    }
}

void gameManager::timeUp() {
    RegisterPlayer* player = gameController.get();
    if (!player) return;
    // The timed series' last puzzle counts when the series ends (an extension plays it on).
    if (player->gameType != GameType::kTimedSeries) countPuzzle(closest_);
    switch (player->gameType) {
        case GameType::kLevelPath:
            // The count of puzzles goes back to the level's full number, so those already solved
            // have to be solved again.
            player->soruSayıInd = player->soruSayıIndM;
            show(süreDolduPanel, true);
            break;
        case GameType::kDuel:
            duelTimeUp();
            break;
        case GameType::kFiveSeries:
            fiveSeriesTimeUp();
            break;
        case GameType::kTimedSeries:
            timedSeriesTimeUp();
            break;
        case GameType::kPractice:
            show(çdKaybet, true);
            show(çdKazan, false);
            show(çdSonPanel, true);
            break;
        default:
            break;
    }
}

void gameManager::duelTimeUp() {
    gsmanager::leaderboardEntries(
        {"chalP"}, opponentid,
        [this](const backend::LeaderboardEntriesResponse& reply) {
            RegisterPlayer* player = gameController.get();
            const backend::Data* opponent = reply.entry("chalP");
            if (!player || !opponent || !opponent->has("rank")) return;  // the opponent has no entry
            // An entry without "p" is read as 0, which on both sides means that no result came
            // within 9.
            const std::int64_t P = opponent->getLong("p").value_or(0);
            const std::int64_t Y = player->kaçYaklaşık;
            const std::string id = gameController2 ? gameController2->challengeid : std::string();
            // Equal distances are a draw, 0 against 0 included. Otherwise this side sends its
            // event only when it is nearer: P 6 and Y 4 or P 0 and Y 4 send it, while P 3 and Y 5
            // or P 3 and Y 0 send nothing.
            if (P == Y) {
                ChSüreDoldu = false;
                gsmanager::event("chalDraw").stringAttr("challengeID", id).send({}, this);
            } else if ((P == 0 && Y != 0) || (Y != 0 && Y < P)) {
                gsmanager::event("chalEv")
                    .stringAttr("challengeid", id)
                    .intAttr("kacY", player->kaçYaklaşık)
                    .intAttr("kacS", 0)
                    .send({}, this);
            }
        },
        this);
}

// [SECTION] five-puzzle series

void gameManager::fiveSeriesHit() {
    RegisterPlayer* player = gameController.get();
    // Whole seconds left count ten points each on top of 100: 42.7 s gives 42 * 10 + 100 = 520.
    const int points = static_cast<int>(std::trunc(timeLimit)) * 10 + 100;
    if (auto daily = gameObject().getComponent<DailySet>(); daily && daily->active())
        daily->record(0, DailySet::kSeconds - static_cast<int>(std::trunc(timeLimit)));
    beşSoruPuan += points;
    // kaçıncıSoru already names the next puzzle here, as the label below shows, so 6 means that
    // the fifth was just solved.
    if (player->kaçıncıSoru == 6) {
        beşSoruSonn();
        return;
    }
    setText(beşSoruTexts[0], std::to_string(points));
    setText(beşSoruTexts[1], std::to_string(beşSoruPuan));
    setText(beşSoruTexts[2], nextPuzzleLabel(player->sceneNo, player->kaçıncıSoru, ". Soru"));
    for (auto& g : beşSoruGos) show(g, false);
    show(beşSoruGos[0], true);
    showDistanceRow(false);
    show(beşSoruDevam, true);
    if (besDone) besDone->play();
    temizle();
    later(&gameManager::beşSoruDevamm, kNextPanelSeconds);
}

void gameManager::fiveSeriesTimeUp() {
    RegisterPlayer* player = gameController.get();
    if (auto daily = gameObject().getComponent<DailySet>(); daily && daily->active())
        daily->record(player->kaçYaklaşık == 0 ? -1 : player->kaçYaklaşık, DailySet::kSeconds);
    for (auto& g : beşSoruGos) show(g, false);
    if (player->kaçYaklaşık != 0) {
        // A distance of 3 gives 70 points and 9 gives 10; ikinciRakam() stores only 1 to 9, so the
        // points stay above zero.
        const int points = 100 - 10 * player->kaçYaklaşık;
        beşSoruPuan += points;
        setText(beşSoruTexts[3], std::to_string(player->kaçYaklaşık));
        showDistanceRow(true);
        show(beşSoruGos[2], true);
        setText(beşSoruTexts[0], std::to_string(points));
    } else {
        showDistanceRow(false);
        show(beşSoruGos[1], true);
        setText(beşSoruTexts[0], "0");
    }
    setText(beşSoruTexts[1], std::to_string(beşSoruPuan));
    if (player->kaçıncıSoru == 6) {
        beşSoruSonn();
    } else {
        setText(beşSoruTexts[2], nextPuzzleLabel(player->sceneNo, player->kaçıncıSoru, ". Soru"));
        show(beşSoruDevam, true);
        temizle();
        later(&gameManager::beşSoruDevamm, kNextPanelSeconds);
    }
    if (besFail) besFail->play();
}

// The distance row (its value label carries its caption) shows only after a close result: an
// exact hit or no result has no distance, and the one of the puzzle before is not this one's.
void gameManager::showDistanceRow(bool on) {
    if (beşSoruTexts[3]) beşSoruTexts[3]->gameObject().setActive(on);
}

void gameManager::beşSoruSonn() {
    // The daily set ends on its own panel, with its own board.
    if (auto daily = gameObject().getComponent<DailySet>(); daily && daily->active()) {
        // Returning here keeps a daily total out of the player's best score, the series statistics
        // and the "5soru" board.
        daily->finish(beşSoruPuan);
        return;
    }
    RegisterPlayer* player = gameController.get();
    if (auto stats = runtime().findObjectOfType<PlayStats>()) stats->seriesEnd(GameType::kFiveSeries, beşSoruPuan);
    // Only a total above the player's best is stored and posted. The field is raised first because
    // the event sends it.
    if (player && player->beşSoruPuan < beşSoruPuan) {
        player->beşSoruPuan = beşSoruPuan;
        player->başarıPuanıGönder();
        gsmanager::event("5soru").intAttr("p", player->beşSoruPuan).send(logScorePosted(this), this);
    }
    setText(beşSoruTexts[4], std::to_string(beşSoruPuan));
    gsmanager::leaderboardEntries(
        {"5soru"}, std::nullopt,
        [this](const backend::LeaderboardEntriesResponse& reply) {
            setText(beşSoruTexts[5], rankText(reply, "5soru"));
        },
        this);
    show(beşSoruSon, true);
}

void gameManager::beşSoruDevamm() {
    show(beşSoruDevam, false);
    if (gameController2) gameController2->beşSoruSoal();
}

// [SECTION] timed series

void gameManager::timedSeriesHit() {
    RegisterPlayer* player = gameController.get();
    show(üçyüzSnDogru, true);
    invoke(&gameManager::üçyüzSnKapat, kCorrectFlashSeconds);
    temizle();
    player->kaçıncıSoru += 1;
    // Steps by two and wraps so that all nine values come up before one repeats: 1, 3, 5, 7, 9,
    // then 9 - 7 = 2, 4, 6, 8, and 8 - 7 = 1 again.
    int n = üçyüzSnSayaç + 2;
    if (n >= 10) n = üçyüzSnSayaç - 7;
    üçyüzSnSayaç = n;
    play(Açıl1, "LevelAçılKapan");
    setText(açılT1, std::to_string(player->kaçıncıSoru) + ". soru");
    if (gameController2) {
        gameController2->levelNo = üçyüzSnSayaç;
        gameController2->SoalBegin();
    }
}

void gameManager::timedSeriesTimeUp() {
    // The first time-up only offers the extension; once üçyüzSnDev() has set the flag, the next
    // one ends the series.
    if (üçyüzSnKullanildi) {
        üçyüzSnSo();
        return;
    }
    if (RegisterPlayer* player = gameController.get()) player->haklar();
    show(üçyüzSnDevam, true);
}

void gameManager::üçyüzSnDev() {
    RegisterPlayer* player = gameController.get();
    if (!player || üçyüzSnKullanildi) return;  // one extension per series
    player->haklar();
    if (player->hak <= 0) {
        show(player->hakYokPanel, true);
        return;
    }
    // A hak is taken only after the checks above, so a refused extension costs nothing and leaves
    // the offer open.
    player->hakGötür();
    show(üçyüzSnDevam, false);
    stopAllRoutines();
    countdown_ = {};
    üçyüzSnKullanildi = true;
    temizle();
    // Has to be set before timerBegin(), which does not load a time for this game type.
    timeLimit = kExtensionSeconds;
    // timerBegin2() sets the shown seconds only after the start delay; until then this keeps the
    // display from staying at zero.
    zamansayaç = static_cast<int>(kExtensionSeconds);
    timerBegin();
}

void gameManager::üçyüzSnSo() {
    RegisterPlayer* player = gameController.get();
    if (!player) return;
    // kaçıncıSoru is the puzzle in progress, which was not solved: stopping at puzzle 8 means 7
    // solved and 350 points.
    const int solved = player->kaçıncıSoru - 1;
    // timeUp() leaves this game type out, so the unfinished last puzzle is counted here, once.
    countPuzzle(closest_);
    if (auto stats = runtime().findObjectOfType<PlayStats>()) stats->seriesEnd(GameType::kTimedSeries, solved);
    setText(üçyüzSnTexts[0], std::to_string(solved));
    üçyüzSnPuan = solved * 50;
    if (player->üçyüzSnPuan < üçyüzSnPuan) {
        player->üçyüzSnPuan = üçyüzSnPuan;
        player->başarıPuanıGönder();
        // The event carries the number solved, 7 in that example, and not the points kept as the
        // player's best.
        gsmanager::event("300sn").intAttr("p", solved).send(logScorePosted(this), this);
    }
    gsmanager::leaderboardEntries(
        {"300sn"}, std::nullopt,
        [this](const backend::LeaderboardEntriesResponse& reply) {
            setText(üçyüzSnTexts[1], rankText(reply, "300sn"));
        },
        this);
    show(üçyüzSnSon, true);
}

void gameManager::üçyüzSnKapat() { show(üçyüzSnDogru, false); }
