#pragma once
// The main screen for component tests, made by the game's own panel builders and moves
// (game/screens/MainScreen.hpp): the player component ("GameController"), the round controller
// ("Core"), the numbers board ("HesapPanel") with its dialogs, the level map and level panel
// ("LevelManager"), the practice panel, the menu (the game panel), settings and no-lives panels,
// the start screen with its forms; plus the backend-client holder on a scripted backend, the
// house adverts, in-memory puzzle files, scripted random draws, a captured log and a fresh data
// folder. Driven in fixed frames.
//
// Two ways to start (ScreenOptions::session):
//   - signed in (the default): the board tests' player, past the start screen. The screen's
//     opening requests ("dene", "update") are answered and forgotten, the connection counts as
//     signed in and the profile as arrived, the start screen is hidden, the menu shown;
//   - at the start screen: as the player finds the screen, nothing answered yet, for the sign-in
//     and session tests.
//
// What differs from the player's screen, on purpose:
//   - a house advert plays to its end at once, without its card (ScreenOptions::advertCard
//     puts the card back: it then plays over real time and is skipped or closed with its control);
//   - after the first frame the board, the practice panel and the level map stay shown (with the
//     menu), so that a test acts on them at once; everything else hiddenAtStart lists is hidden;
//   - no lock gate: a test presses a locked level to see what the components do with it.
//
//   support::Screen s;                       // built and started (one frame)
//   s.putPuzzleFile("11");
//   s.openMapAt(1);
//   s.press(s.levelButton(1));
//   s.drive.advance(0.2);
//   EXPECT_EQ(Screen::text(s.board->mainNumber), "1100");
//   s.press("numaralar[5]");                 // a widget by its name, as scripts name it
//
// shown(ref) is the object's own switch (a mark on a page not open still counts); visible(...)
// also needs every parent shown: what the player sees.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/play/LevelData.hpp"
#include "game/play/Soal.hpp"
#include "game/play/buttonManager.hpp"
#include "game/play/cdController.hpp"
#include "game/play/gameManager.hpp"
#include "game/play/levelManager.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/MainScreen.hpp"
#include "platform/ads/HouseAdvertClient.hpp"
#include "platform/backend/Client.hpp"
#include "platform/backend/FakeTransport.hpp"
#include "tests/support/Catalogs.hpp"
#include "tests/support/ScriptedRandom.hpp"
#include "tests/support/TempDir.hpp"

namespace support {

enum class Session { kSignedIn, kAtStart };

struct ScreenOptions {
    Session session = Session::kSignedIn;
    int sceneNo = 0;            // the screen's language: 0 Turkish, 1 English, 2 Spanish
    int gameType = 0;           // RegisterPlayer::gameType before the first frame
    int levelCount = 50;        // level buttons on the map
    int puzzlesPerLevel = 3;    // soruSayısıInd of every level
    int secondsPerLevel = 90;   // süreInd of every level
    bool answerBackend = true;  // every request is answered with success at the next frame
    bool advertFill = true;     // the house adverts have a video and an interstitial to show
    bool advertCard = false;    // the house adverts play on their card, as the player's do
    bool advertsShown = true;   // false: the player chose to play without adverts
    // The statistics count every puzzle (for a signed-in player an event after each, a download
    // at the session start); left out unless asked for, so the other parts' request lists stay
    // their own. The desktop tests play them end to end.
    bool statistics = false;
    std::string dataFolder;  // empty: a fresh temporary folder
    // The UTC clock the screen's components read from their creation on (the daily boards'
    // dates); empty: the system clock.
    std::optional<std::chrono::system_clock::time_point> now;
    std::string contactEmail;  // the address a ticker tip gives (the links file's setting)
};

// The board tests' screen: a game type from the start, and the backend answered by the test.
inline ScreenOptions onBoard(int gameType = 0) {
    ScreenOptions o;
    o.gameType = gameType;
    o.answerBackend = false;
    return o;
}

// One custom event as the backend received it: key and attributes in order.
struct SentEvent {
    std::string key;
    std::vector<backend::Attribute> attributes;
};

// A puzzle file of ten entries, each solved by its first two numbers: r1 + r2 = rMain.
inline std::string sumPuzzleFile(int r1, int r2) {
    std::string out = "{\"data\":[";
    for (int i = 0; i < 10; ++i) {
        if (i) out += ",";
        out += "{\"r1\":" + std::to_string(r1) + ",\"r2\":" + std::to_string(r2) +
               ",\"r3\":4,\"r4\":5,\"r5\":6,\"r6\":20,\"rMain\":" + std::to_string(r1 + r2) + ",\"s1\":\"" +
               std::to_string(r1) + " + " + std::to_string(r2) + " = " + std::to_string(r1 + r2) +
               "\",\"s2\":\"\",\"s3\":\"\",\"s4\":\"\",\"s5\":\"\"," + "\"jawaban\":[\"" + std::to_string(r1) + " + " +
               std::to_string(r2) + "\"]}";
    }
    return out + "]}";
}

class Screen {
public:
    static constexpr double kFrame = 0.02;

    TempDir dataFolder{"screen"};  // before the runtime: it outlives every save made during the test
    engine::Runtime rt;
    engine::TestDriver drive{rt, kFrame};
    engine::MemoryLogSink* logs{nullptr};
    engine::MemoryTextResources* texts{nullptr};
    engine::FakeWebTransfer* web{nullptr};
    ScriptedRandom* random{nullptr};
    engine::FixedClock* clock{nullptr};  // set with ScreenOptions::now
    std::shared_ptr<backend::FakeTransport> backendFake = std::make_shared<backend::FakeTransport>();
    std::shared_ptr<backend::Client> client;
    std::shared_ptr<ads::HouseAdvertClient> adverts = std::make_shared<ads::HouseAdvertClient>();
    screens::Config config;
    screens::MainPanels panels;

    // The components and panels tests use most.
    RegisterPlayer* player{nullptr};
    Soal* soal{nullptr};
    gameManager* board{nullptr};
    levelManager* levels{nullptr};
    cdController* practice{nullptr};
    engine::ObjectRef boardPanel;
    engine::ObjectRef practicePanel;

    explicit Screen(ScreenOptions options = {}) {
        logs = &rt.setLogSink(std::make_unique<engine::MemoryLogSink>());
        texts = &rt.setTextResources(std::make_unique<engine::MemoryTextResources>());
        test::putShippedCatalogs(*texts);
        rt.setDataFolder(std::make_unique<engine::FixedDataFolder>(options.dataFolder.empty() ? dataFolder.path()
                                                                                              : options.dataFolder));
        web = &rt.setWebTransfer(std::make_unique<engine::FakeWebTransfer>());
        random = &rt.setRandom(std::make_unique<ScriptedRandom>());
        if (options.now) clock = &rt.setClock(std::make_unique<engine::FixedClock>(*options.now));
        for (const char* clip : {"AçılButon", "AçılButon 1", "KapanButon", "KapanButon 1", "LevelAçılKapan",
                                 "RefusedMove", "TimerWarn", "KilitSalla"})
            rt.clips().add(engine::Clip{clip, 0.2, false, {}, {}});
        backend::ClientSettings settings;
        settings.realClock = [this] { return rt.realTime(); };
        settings.log = [this](std::string_view line) { rt.log(line); };
        client = std::make_shared<backend::Client>(backendFake, settings);
        if (options.answerBackend) {
            backendFake->setResponder(
                [](const backend::AnyRequest& r) -> std::optional<backend::AnyResponse> { return succeeded(r); });
        }
        adverts->setFill(options.advertFill);
        config.adverts.shown = options.advertsShown;
        ads::setClient(adverts);
        rt.addMessagePump([a = adverts] { a->deliverEvents(); });
        config.links.contactEmail = options.contactEmail;
        for (int level = 1; level <= options.levelCount; ++level)
            config.levels.levels.push_back(
                screens::LevelRow{level, options.puzzlesPerLevel, options.secondsPerLevel, 10 + level});

        {
            engine::Runtime::BuildScope scope(rt);
            // Connected before the screen's components wake, as the player's first screen is.
            auto& holder = rt.createObject("gsmanager").addComponent<gsmanager>();
            holder.connect(client);
            panels = screens::buildMainPanels(rt, static_cast<screens::Lang>(options.sceneNo), config);
            screens::wireMoves(panels);
        }
        if (!options.advertCard) adverts->setPresenter({});
        if (!options.statistics) panels.stats.stats->gameObject().setActive(false);
        player = panels.partners.player.get();
        soal = panels.partners.soal.get();
        board = panels.board.board.get();
        levels = panels.partners.levels.get();
        practice = panels.practice.practice.get();
        boardPanel = panels.board.root;
        practicePanel = panels.practice.root;
        player->gameType = options.gameType;

        drive.frames(1);  // start() of every component
        const screens::HiddenAtStart hidden = screens::hiddenAtStart(panels);
        for (const auto& o : hidden.parts) o->setActive(false);
        for (const auto& o :
             {panels.levelPanel.root, panels.settings.root, panels.noLives.root, panels.livesAdverts.full,
              panels.rating.root, panels.rating.thanks, panels.houseAdvert.root})
            o->setActive(false);
        player->haklar();
        if (options.session == Session::kSignedIn) {
            for (const auto* r : backendFake->unanswered()) {
                if (r->eventKey() == "dene")
                    backendFake->answer(r->id, backend::LogEventResponse{{}, backend::Data{{"g", kDay}}});
                else if (r->eventKey() == "update")
                    backendFake->answer(r->id, backend::LogEventResponse{});
            }
            drive.frames(1);
            backendFake->clear();
            gsmanager::setSignedIn("oyuncu");
            player->userNameKayıt = "oyuncu";
            player->profileLoaded = true;
            panels.start.root->setActive(false);
        } else {
            panels.menu.root->setActive(false);
        }
    }

    // The server day the signed-in screen got.
    static constexpr std::int64_t kDay = 20444;

    ~Screen() { ads::setClient(std::make_shared<ads::HouseAdvertClient>()); }

    // ---- puzzle files ---------------------------------------------------------------------------
    // Entry i of a file: r1..r5 = 1..5, r6 = base + i - 1, rMain = base + i (so r6 + r1 hits),
    // s1..s5 = "<name>.<i>.<k>".
    static nlohmann::json puzzleEntry(const std::string& name, int i, int base) {
        nlohmann::json e;
        e["r1"] = 1;
        e["r2"] = 2;
        e["r3"] = 3;
        e["r4"] = 4;
        e["r5"] = 5;
        e["r6"] = base + i - 1;
        e["rMain"] = base + i;
        for (int k = 1; k <= 5; ++k) {
            std::string key = "s";
            key += std::to_string(k);
            std::string line = name;
            line += '.';
            line += std::to_string(i);
            line += '.';
            line += std::to_string(k);
            e[key] = line;
        }
        e["jawaban"] = nlohmann::json::array({base + i, base + i + 1, base + i + 2});
        return e;
    }
    static std::string puzzleFileText(const std::string& name, int entries, int base) {
        nlohmann::json f;
        f["data"] = nlohmann::json::array();
        for (int i = 0; i < entries; ++i) f["data"].push_back(puzzleEntry(name, i, base));
        return f.dump();
    }
    // A file whose target of entry i is 100 * (name as a number) + i, so a target names its source.
    void putPuzzleFile(const std::string& name, int entries = 10) {
        texts->put(name, puzzleFileText(name, entries, 100 * std::stoi(name)));
    }
    void putText(const std::string& name, std::string text) { texts->put(name, std::move(text)); }

    // Puts a puzzle on the board as the round controller does (clear, numbers, target).
    void puzzle(std::vector<int> numbers, int target) {
        int* fields[6] = {&board->r1, &board->r2, &board->r3, &board->r4, &board->r5, &board->r6};
        for (std::size_t i = 0; i < 6; ++i) *fields[i] = i < numbers.size() ? numbers[i] : 0;
        board->rMain = target;
        board->temizle();
        board->numaralarGelsin();
    }

    // ---- what a player does ---------------------------------------------------------------------
    // A player's press (nothing when the button is hidden or not interactable). A missing
    // object or one without a button fails the test.
    void press(const engine::ObjectRef& o) {
        if (!o) throw std::logic_error("no object to press");
        auto b = o->getComponent<engine::Button>();
        if (!b) throw std::logic_error(o->path() + " is not a button");
        b->click();
    }
    void press(std::string_view name) { press(engine::ObjectRef(obj(name))); }
    // An operation called as a button or an animation event calls it.
    template <class T>
    void call(T* component, void (T::*op)()) {
        engine::Runtime::CallbackScope scope(rt);
        (component->*op)();
    }

    // One move by buttons named: first number, operation code (0 + 1 - 2 x 3 /), second number.
    void move(std::string_view first, int op, std::string_view second) {
        press(first);
        press("işlemButonları[" + std::to_string(op) + "]");
        press(second);
    }
    // One move by the values shown: a usable number button showing `first`, operation `op`, a
    // number button showing `second`, then the time the pressed buttons take to close; false
    // when a number is not on the board.
    bool playMove(int first, int op, int second) {
        auto pressValue = [this](int value) {
            auto usable = [value](const engine::ObjectRef& o) {
                if (!o || !o->activeInHierarchy()) return false;
                auto b = o->getComponent<engine::Button>();
                auto bm = o->getComponent<buttonManager>();
                return b && b->interactable && bm && bm->değer == value;
            };
            auto pressFirst = [&](const auto& buttons) {
                for (const auto& n : buttons)
                    if (usable(n)) {
                        press(n);
                        return true;
                    }
                return false;
            };
            return pressFirst(board->numaralar) || pressFirst(board->yedekNumaralar);
        };
        if (!pressValue(first)) return false;
        press(board->işlemButonları[static_cast<std::size_t>(op)]);
        if (!pressValue(second)) return false;
        drive.advance(0.3);
        return true;
    }
    // The one-move solution of a puzzle from putPuzzleFile: r6 + r1.
    bool solve() { return playMove(board->r6, 0, board->r1); }

    // Opens the level map and turns to the page of `level`, as the page controls of the map do.
    void openMapAt(int level) {
        call(levels, &levelManager::levelPanelAç);
        for (auto& page : levels->levelPanels) page->setActive(false);
        levels->levelPanels.at(static_cast<std::size_t>((level - 1) / levelManager::kLevelsPerPage))->setActive(true);
    }
    engine::ObjectRef levelButton(int level) const {
        return panels.levelMap.levelButtons.at(static_cast<std::size_t>(level - 1));
    }
    engine::ObjectRef practiceButton(const char* name) const { return practicePanel->findChild(name); }

    // ---- what the player sees -------------------------------------------------------------------
    // A widget by its name or path, as scripts name it (hidden ones too); a name that no object
    // has fails the test.
    engine::GameObject* obj(std::string_view name) const {
        engine::ObjectRef r = rt.findAnywhere(name);
        if (!r) throw std::logic_error("no object " + std::string(name));
        return r.get();
    }
    static std::string text(const engine::Ref<engine::Text>& t) { return t ? t->text : "<no label>"; }
    static std::string text(const engine::ObjectRef& o) {
        if (!o) return "<no object>";
        auto t = o->getComponent<engine::Text>();
        return t ? t->text : "<no label>";
    }
    std::string text(std::string_view name) const { return text(engine::ObjectRef(obj(name))); }
    static bool shown(const engine::ObjectRef& o) { return o && o->activeSelf(); }
    static bool visible(const engine::ObjectRef& o) { return o && o->activeInHierarchy(); }
    bool visible(std::string_view name) const { return visible(engine::ObjectRef(obj(name))); }
    bool pressable(std::string_view name) const {
        engine::GameObject* o = obj(name);
        if (o == nullptr || !o->activeInHierarchy()) return false;
        auto b = o->getComponent<engine::Button>();
        return b && b->interactable;
    }
    std::string clip(std::string_view name) const {
        engine::GameObject* o = obj(name);
        return o ? o->lastClip() : "<no object>";
    }
    bool playing(std::string_view name) const {
        engine::GameObject* o = obj(name);
        if (o == nullptr) return false;
        auto a = o->getComponent<engine::AudioSource>();
        return a && a->isPlaying();
    }

    // ---- what the backend received --------------------------------------------------------------
    std::vector<SentEvent> events() const {
        std::vector<SentEvent> out;
        for (const auto& r : backendFake->requests())
            if (auto e = r.as<backend::LogEventRequest>()) out.push_back({e->eventKey, e->attributes});
        return out;
    }
    std::vector<SentEvent> events(const std::string& key) const {
        std::vector<SentEvent> out;
        for (auto& e : events())
            if (e.key == key) out.push_back(e);
        return out;
    }
    std::vector<std::string> eventKeys() const {
        std::vector<std::string> out;
        for (auto& e : events()) out.push_back(e.key);
        return out;
    }
    // The custom events received, one line each: key and typed attributes ("chalP p=int:4").
    std::vector<std::string> eventLines() const {
        std::vector<std::string> out;
        for (const auto& e : events()) {
            std::string line = e.key;
            for (const auto& a : e.attributes) {
                line += " " + a.name + "=";
                if (const auto* i = std::get_if<std::int32_t>(&a.value)) line += "int:" + std::to_string(*i);
                if (const auto* l = std::get_if<std::int64_t>(&a.value)) line += "long:" + std::to_string(*l);
                if (const auto* s = std::get_if<std::string>(&a.value)) line += "string:" + *s;
            }
            out.push_back(std::move(line));
        }
        return out;
    }
    // Answers every open leaderboard-entries query for `boardName` with `entry` (none: no entry).
    void answerEntries(std::string_view boardName, std::optional<backend::Data> entry) {
        for (const auto* r : backendFake->unanswered()) {
            const auto* q = r->as<backend::LeaderboardEntriesRequest>();
            if (q == nullptr || q->shortCodes.empty() || q->shortCodes[0] != boardName) continue;
            backend::LeaderboardEntriesResponse reply;
            if (entry) reply.entries.emplace(std::string(boardName), *entry);
            backendFake->answer(r->id, reply);
        }
    }
    const backend::LeaderboardEntriesRequest* lastEntriesQuery() const {
        const auto* r = backendFake->last(backend::RequestKind::kLeaderboardEntries);
        return r ? r->as<backend::LeaderboardEntriesRequest>() : nullptr;
    }

    static std::optional<backend::AnyResponse> succeeded(const backend::AnyRequest& r) {
        return std::visit(
            [](const auto& req) -> backend::AnyResponse { return typename std::decay_t<decltype(req)>::Response{}; },
            r);
    }
};

}  // namespace support
