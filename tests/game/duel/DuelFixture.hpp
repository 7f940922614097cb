/*
 * Sets up a duel from either side and lets a test play the backend step by step. The challenger's
 * path is pick(), create(), start(); the invited player's is issue(), acceptAndAnswer(), start();
 * toRound() then carries both into the round. Requests stay open in the fake transport until
 * answer(), fail() or answerEvents() settles them, and each of these runs one frame so that the
 * game can react before the test looks.
 */
#pragma once
// The main screen signed in (tests/support/ScreenFixture.hpp) with its duel controller, every
// backend request answered by the test, and the pushed challenge messages sent by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/duel/duelloManager.hpp"
#include "game/play/GameType.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace duel_test {

using backend::RequestKind;
using support::Screen;

// The references point into `s`, so `s` has to stay declared first: members are built in the order
// of declaration, and the others are bound from it.
struct Duel {
    Screen s;
    düelloManager& d;
    backend::FakeTransport& fake;
    RegisterPlayer& p;
    gameManager& board;

    explicit Duel(int sceneNo = 0)
        : s(options(sceneNo)), d(*s.panels.duel.manager), fake(*s.backendFake), p(*s.player), board(*s.board) {
        // 300 points equal pick()'s default, so the two sides start level unless a test says
        // otherwise.
        p.hak = 5;
        p.düelloPuanı = 300;
    }
    // Static because the constructor calls it while `s` is still to be built.
    static support::ScreenOptions options(int sceneNo) {
        support::ScreenOptions o = support::onBoard();
        o.sceneNo = sceneNo;
        return o;
    }

    // ---- the backend
    const backend::RecordedRequest* open(RequestKind kind) const {
        // With several open requests of a kind the last in the list wins; null if there is none.
        const backend::RecordedRequest* found = nullptr;
        for (const auto* r : fake.unanswered())
            if (r->kind() == kind) found = r;
        return found;
    }
    int count(RequestKind kind) const {
        int n = 0;
        // Counts answered requests too, unlike open().
        for (const auto& r : fake.requests()) n += r.kind() == kind;
        return n;
    }
    void push(backend::AnyMessage m) {
        fake.push(std::move(m));
        s.drive.frames(1);
    }
    void answer(RequestKind kind, backend::AnyResponse response) {
        const auto* r = open(kind);
        // A fatal assertion leaves only this helper; the calling test runs on with the failure
        // recorded.
        ASSERT_NE(r, nullptr) << "no open " << backend::toString(kind) << " request";
        fake.answer(r->id, std::move(response));
        s.drive.frames(1);
    }
    void fail(RequestKind kind, std::string code) {
        const auto* r = open(kind);
        ASSERT_NE(r, nullptr) << "no open " << backend::toString(kind) << " request";
        fake.fail(r->id, std::move(code));
        s.drive.frames(1);
    }
    // Every open custom event, answered with success.
    void answerEvents() {
        for (const auto* r : fake.unanswered())
            if (r->kind() == RequestKind::kLogEvent) fake.answer(r->id, backend::LogEventResponse{});
        // One frame for the whole batch; events sent during it stay open.
        s.drive.frames(1);
    }

    // ---- the challenger
    // The opponent as the online list hands it over.
    void pick(std::string name = "Bora", std::string id = "u_bora", int points = 300) {
        d.opponent = std::move(name);
        d.opponentID = std::move(id);
        d.rakipPuan = points;
    }
    void create(std::string id = "ch_1") {
        s.call(&d, &düelloManager::createChallenge);
        backend::CreateChallengeResponse reply;
        reply.challengeInstanceId = std::move(id);
        answer(RequestKind::kCreateChallenge, reply);
    }

    // ---- the invited player
    void issue(std::string id = "ch_1", std::string who = "Bora", std::string from = "u_bora",
               std::int64_t points = 320) {
        push(backend::ChallengeIssuedMessage{std::move(id), std::move(who), std::move(from), points});
    }
    void acceptAndAnswer() {
        s.call(&d, &düelloManager::onayChallenge);
        backend::AcceptChallengeResponse reply;
        // The reply repeats the id the controller holds, so it fits whatever id issue() was given.
        reply.challengeInstanceId = d.challengeInstanceId;
        answer(RequestKind::kAcceptChallenge, reply);
    }

    // ---- both
    void start(std::string id = "ch_1") { push(backend::ChallengeStartedMessage{std::move(id)}); }
    // Through the countdown to the round: 0.5 s, then 5 s, then the board's 0.1 s.
    void toRound() { s.drive.advance(5.7); }

    bool shown(const engine::ObjectRef& o) const { return Screen::visible(o); }
    std::vector<std::string> eventKeys() const { return s.eventKeys(); }
};

}  // namespace duel_test
