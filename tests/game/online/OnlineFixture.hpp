#pragma once
// The main screen as the player finds it (tests/support/ScreenFixture.hpp, at the start screen),
// every backend request answered by the test, the stored password's key in the test's folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/backend/gsmanager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/profile/SaveFiles.hpp"
#include "tests/support/ScreenFixture.hpp"

namespace online_test {

using support::Screen;

inline support::ScreenOptions atStart(int sceneNo = 0) {
    support::ScreenOptions o;
    o.session = support::Session::kAtStart;
    o.sceneNo = sceneNo;
    o.answerBackend = false;
    return o;
}

// Keeps the protected-password key of every test in a folder of its own.
class KeyFolder {
public:
    explicit KeyFolder(const std::string& folder) {
        if (const char* xdg = std::getenv("XDG_CONFIG_HOME")) saved_ = xdg;
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~KeyFolder() { saved_ ? ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME"); }

private:
    std::optional<std::string> saved_;
};

struct Online {
    support::TempDir keys{"keys"};
    KeyFolder keyFolder{keys.path()};
    Screen s;
    backend::FakeTransport& fake;
    RegisterPlayer& p;

    explicit Online(support::ScreenOptions o = atStart()) : s(o), fake(*s.backendFake), p(*s.player) {}

    // The open requests of a kind, oldest first.
    std::vector<const backend::RecordedRequest*> open(backend::RequestKind kind) const {
        std::vector<const backend::RecordedRequest*> out;
        for (const auto* r : fake.unanswered())
            if (r->kind() == kind) out.push_back(r);
        return out;
    }
    const backend::RecordedRequest* openEvent(std::string_view key) const {
        for (const auto* r : fake.unanswered())
            if (r->eventKey() == key) return r;
        return nullptr;
    }
    // Answers the screen's opening requests: the server day and the version.
    void answerOpening(std::int64_t day = 20444) {
        if (const auto* d = openEvent("dene"))
            fake.answer(d->id, backend::LogEventResponse{{}, backend::Data{{"g", day}}});
        if (const auto* u = openEvent("update")) fake.answer(u->id, backend::LogEventResponse{});
        s.drive.frames(1);
    }
    void succeed(const backend::RecordedRequest* r) {
        ASSERT_NE(r, nullptr);
        fake.answer(r->id, Screen::succeeded(r->request).value());
    }
    // The boards of the open own-entry queries, in the order they were sent.
    std::vector<std::string> openBoards() const {
        std::vector<std::string> out;
        for (const auto* r : open(backend::RequestKind::kLeaderboardEntries))
            out.push_back(r->as<backend::LeaderboardEntriesRequest>()->shortCodes.at(0));
        return out;
    }
    bool shown(std::string_view name) const { return s.visible(name); }
    bool fileExists(std::string_view file) const {
        return std::filesystem::exists(s.dataFolder.path() + std::string(file));
    }
};

// An own entry as the server sends it: "rank" and the board's values.
inline backend::Data entry(std::initializer_list<std::pair<const std::string, backend::Value>> values) {
    backend::Data d{{"rank", std::int64_t{4}}};
    for (const auto& [k, v] : values) d.set(k, v);
    return d;
}

}  // namespace online_test
