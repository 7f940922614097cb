#include "game/play/BoardHint.hpp"

#include <array>

#include "game/backend/gsmanager.hpp"
#include "game/play/GameType.hpp"
#include "game/play/buttonManager.hpp"
#include "game/play/gameManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/profile/SaveFiles.hpp"

namespace {

constexpr std::string_view kRecord = "HintData";
constexpr std::array<save::MemberShape, 1> kMembers{{{"life", save::MemberType::Boolean}}};

// A number button the player can still press: shown, not used.
bool open(const engine::ObjectRef& o) {
    engine::GameObject* g = o.get();
    if (g == nullptr || !g->activeInHierarchy()) return false;
    auto b = g->getComponent<engine::Button>();
    return b && b->interactable;
}

int valueOf(const engine::ObjectRef& o) {
    auto bm = o->getComponent<buttonManager>();
    return bm ? bm->değer : 0;
}

}  // namespace

void BoardHint::start() {
    if (!player)
        if (auto o = findWithTag("GameController")) player = o->getComponent<RegisterPlayer>();
    load();
    showCost();
    if (hintLabel) hintLabel->setActive(false);
}

std::vector<std::int32_t> BoardHint::boardNumbers(const gameManager& board) {
    std::vector<std::int32_t> out;
    if (board.seçim1) out.push_back(board.upRakam1);
    for (const auto& n : board.numaralar)
        if (open(n)) out.push_back(valueOf(n));
    for (const auto& s : board.yedekNumaralar)
        if (open(s)) out.push_back(valueOf(s));
    return out;
}

BoardHint::Shown BoardHint::current() const {
    Shown s;
    if (const gameManager* b = board.get()) {
        s.row = b->satırIndex;
        s.numbers = boardNumbers(*b);
        s.target = b->rMain;
    }
    return s;
}

void BoardHint::update() {
    // Duels have no hints.
    if (hintButton && player) {
        const bool duel = player->gameType == GameType::kDuel;
        if (hintButton->activeSelf() == duel) hintButton->setActive(!duel);
    }
    // The label stands for one board: a move, an undo, a clear or a new puzzle takes it away.
    if (shown_ && !(*shown_ == current())) {
        shown_.reset();
        if (hintLabel) hintLabel->setActive(false);
    }
}

void BoardHint::ask() {
    gameManager* b = board.get();
    if (b == nullptr) return;
    if (player && player->gameType == GameType::kDuel) return;
    const Shown now = current();
    if (now.row < 0 || now.row >= gameManager::kRows) return;
    if (paid_ && *paid_ == now) {  // this board's hint is paid for
        showText(paidText_, now.row);
        shown_ = now;
        return;
    }
    const auto hint = solver::nextMove(solver_, now.numbers, now.target);
    if (!hint) {  // free: there is nothing to sell
        showText(nothingCloser, now.row);
        shown_ = now;
        return;
    }
    if (!pay()) {
        shown_ = now;
        return;
    }
    ++hintsPaid;
    paid_ = now;
    paidText_ = "? " + std::to_string(hint->move.a) + " " + std::string(solver::sign(hint->move.op)) + " " +
                std::to_string(hint->move.b);
    log("Hint: " + solver::moveText(hint->move.a, hint->move.op, hint->move.b, hint->move.result) + ", " +
        std::to_string(hint->movesLeft) + " move(s) to " + std::to_string(hint->closest));
    showText(paidText_, now.row);
    shown_ = now;
}

bool BoardHint::pay() {
    RegisterPlayer* p = player.get();
    if (p == nullptr || gsmanager::signedIn().empty()) return true;  // offline practice: no wallet
    if (payWithLife) {
        if (p->hak < 1) {
            showText(noLives, current().row);
            return false;
        }
        p->hakGötür();
        log("Hint paid with a life");
        return true;
    }
    if (p->stars < 1) {
        showText(noStars, current().row);
        return false;
    }
    // Taken here at once, so a second hint before the server's answer sees the star gone.
    p->stars -= 1;
    gsmanager::event("addS1").intAttr("s1", -1).send(
        [player = engine::Ref<RegisterPlayer>(p)](const gsmanager::Reply& reply) {
            if (reply.error && player) player->stars += 1;  // refused: the star is still there
        },
        this);
    log("Hint paid with a star");
    return true;
}

void BoardHint::showText(const std::string& text, int row) {
    engine::GameObject* l = hintLabel.get();
    if (l == nullptr) return;
    if (row >= 0 && static_cast<std::size_t>(row) < rowY.size()) l->rect.y = rowY[static_cast<std::size_t>(row)];
    if (auto t = l->getComponent<engine::Text>()) t->text = text;
    l->setActive(true);
}

void BoardHint::toggleCost() {
    payWithLife = !payWithLife;
    save();
    showCost();
}

void BoardHint::showCost() {
    const std::string& price = payWithLife ? lifeCost : starCost;
    if (costText) costText->text = price;
    if (buttonText) buttonText->text = caption + " " + (payWithLife ? "♥" : "★");
}

void BoardHint::save() {
    save::Record r = saves::fresh(kRecord, kMembers);
    save::setMember(r, "life", payWithLife);
    saves::store(*this, kFile, r);
}

void BoardHint::load() {
    auto r = saves::load(*this, kFile, kRecord, kMembers);
    if (!r) return;
    payWithLife = saves::flag(*r, "life");
}
