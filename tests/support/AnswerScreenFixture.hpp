#pragma once
// The answer-choice round's screen "dörtlü" for component tests, built through the game's own
// screen registry (so a reload of the screen is the player's), on a scripted backend, in-memory
// puzzle files (three choices per entry: the target and two misses), scripted random draws and a
// captured log. Driven in fixed frames.
//
//   support::AnswerScreen s;          // on the ladder page, step 1
//   s.press("tebrikPanel/play");
//   s.drive.advance(1.2);             // the choices are in
//   s.press("JawabanBenar");
//
// The house adverts play on their card (HouseAdvertPanel), as in the player: watchAdvert() plays
// the one on show to its end. The start offer comes over the ladder page as the screen opens.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Engine.hpp"
#include "game/backend/gsmanager.hpp"
#include "game/play/Soal.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/screens/AnswerScreen.hpp"
#include "game/screens/Screens.hpp"
#include "platform/ads/HouseAdvertClient.hpp"
#include "platform/backend/Client.hpp"
#include "platform/backend/FakeTransport.hpp"
#include "tests/support/Catalogs.hpp"
#include "tests/support/ScreenFixture.hpp"
#include "tests/support/ScriptedRandom.hpp"
#include "tests/support/TempDir.hpp"

namespace support {

class AnswerScreen {
public:
    TempDir dataFolder{"answer"};
    engine::Runtime rt;
    engine::TestDriver drive{rt, Screen::kFrame};
    engine::MemoryLogSink* logs{nullptr};
    engine::MemoryTextResources* texts{nullptr};
    ScriptedRandom* random{nullptr};
    std::shared_ptr<backend::FakeTransport> backendFake = std::make_shared<backend::FakeTransport>();
    std::shared_ptr<backend::Client> client;
    std::shared_ptr<ads::HouseAdvertClient> adverts = std::make_shared<ads::HouseAdvertClient>();
    screens::Config config;

    explicit AnswerScreen(screens::Lang lang = screens::Lang::Tr, bool answerBackend = true) {
        logs = &rt.setLogSink(std::make_unique<engine::MemoryLogSink>());
        texts = &rt.setTextResources(std::make_unique<engine::MemoryTextResources>());
        test::putShippedCatalogs(*texts);
        rt.setDataFolder(std::make_unique<engine::FixedDataFolder>(dataFolder.path()));
        random = &rt.setRandom(std::make_unique<ScriptedRandom>());
        backend::ClientSettings settings;
        settings.realClock = [this] { return rt.realTime(); };
        settings.log = [this](std::string_view line) { rt.log(line); };
        client = std::make_shared<backend::Client>(backendFake, settings);
        if (answerBackend)
            backendFake->setResponder([](const backend::AnyRequest& r) -> std::optional<backend::AnyResponse> {
                return Screen::succeeded(r);
            });
        ads::setClient(adverts);
        rt.addMessagePump([a = adverts] { a->deliverEvents(); });
        for (int step = 1; step <= 16; ++step) {
            const std::string name = std::to_string(screens::questionFile(step));
            texts->put(name, Screen::puzzleFileText(name, 10, 100 * std::stoi(name)));
        }
        config.links.rating = "https://tebrun.example/rate";
        screens::registerScreens(rt, config);
        {
            engine::Runtime::BuildScope scope(rt);
            rt.createObject("gsmanager").addComponent<gsmanager>().connect(client);
        }
        // The round takes the language of the main screen it is entered from.
        if (lang != screens::Lang::Tr) {
            rt.loadScreen(screens::mainScreenName(lang));
            drive.frames(1);
        }
        load();
    }
    ~AnswerScreen() { ads::setClient(std::make_shared<ads::HouseAdvertClient>()); }

    // (Re)loads the screen and runs its first frame.
    void load() {
        rt.loadScreen(screens::kAnswerScreen);
        drive.frames(1);
    }

    Soal& soal() const { return *rt.findObjectOfType<Soal>(true); }
    RegisterPlayer& player() const { return *rt.findObjectOfType<RegisterPlayer>(true); }

    engine::GameObject* obj(std::string_view name) const {
        engine::ObjectRef r = rt.findAnywhere(name);
        if (!r) throw std::logic_error("no object " + std::string(name));
        return r.get();
    }
    void press(std::string_view name) {
        auto b = obj(name)->getComponent<engine::Button>();
        if (!b) throw std::logic_error(std::string(name) + " is not a button");
        b->click();
    }
    bool visible(std::string_view name) const { return obj(name)->activeInHierarchy(); }
    std::string text(std::string_view name) const {
        auto t = obj(name)->getComponent<engine::Text>();
        return t ? t->text : "<no label>";
    }

    // From the ladder page: play, wait for the choices, press one (its name), wait for the verdict.
    void answer(std::string_view choice) {
        press("tebrikPanel/play");
        drive.advance(1.2);
        press(choice);
        drive.advance(5.05);
    }

    // A house advert on its card, played to its end and closed (the card counts real time).
    void watchAdvert() {
        if (!visible("houseAdvert")) throw std::logic_error("no house advert on the screen");
        drive.advance(screens::HouseAdvertStage::kSeconds + 0.05);
        press("houseAdvert/skip");
        drive.frames(1);  // its reward and its close, on the main thread
    }

    std::vector<SentEvent> events(const std::string& key) const {
        std::vector<SentEvent> out;
        for (const auto& r : backendFake->requests())
            if (auto e = r.as<backend::LogEventRequest>(); e && e->eventKey == key)
                out.push_back({e->eventKey, e->attributes});
        return out;
    }
    bool logged(std::string_view part) const { return logs->contains(part); }
};

// The int attribute `name` of an event as sent, or nullopt.
inline std::optional<std::int32_t> intAttribute(const SentEvent& e, std::string_view name) {
    for (const auto& a : e.attributes)
        if (a.name == name)
            if (const auto* i = std::get_if<std::int32_t>(&a.value)) return *i;
    return std::nullopt;
}

}  // namespace support
