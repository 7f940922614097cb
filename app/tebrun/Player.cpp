#include "app/tebrun/Player.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/tebrun/ScriptRunner.hpp"
#include "game/online/Version.hpp"
#include "game/online/oyundanCik.hpp"
#include "game/play/KeyboardPlay.hpp"
#include "game/screens/Screens.hpp"
#include "platform/ads/HouseAdvertClient.hpp"
#include "platform/backend/WebSocketClient.hpp"
#include "platform/http/CurlWebTransfer.hpp"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that xdg-open
// inherits the session's environment.
extern char** environ;

namespace tebrun {
namespace {

// Absolute paths with no fallback: when the painter reports that its fonts are not usable, setUp()
// fails and run() returns 1.
constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Monotonic time, so a change of the system date cannot disturb the start-up figure or the
// real-time pacing. A reading of 2 s and 500 ns gives 2000000500.
std::int64_t monoNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// CPU time of the calling thread only: sleeping and work done on other threads do not count
// towards a frame's cost.
std::int64_t cpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Peak resident memory as the Linux kernel reports it, or 0 when the file or the field is absent.
long peakRssKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    // The offset 6 skips the label "VmHWM:"; strtol then passes over the blanks and stops at the
    // unit after the number.
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// ok tells only whether the file could be opened, so an existing empty file gives an empty string
// with ok true. Callers need the flag to tell that from a missing file.
std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The assets beside the executable: installed, PREFIX/bin/tebrun finds PREFIX/share/tebrun/assets;
// in a build tree, BUILD/app/tebrun/tebrun finds BUILD/share/tebrun/assets (a link to the
// source tree's, made by the build). Empty when neither is there.
std::string installedAssets() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    for (const char* up : {"..", "../.."}) {
        const fs::path candidate = exe.parent_path() / up / "share/tebrun/assets";
        if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    }
    return {};
}

// "screenshots/tebrun-20270105-043929-123.png" in the data folder, UTC.
std::string screenshotName(const std::string& dataDir, std::uint64_t frame) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return dataDir + "/screenshots/tebrun-" + stamp + "-" + std::to_string(frame) + ".png";
}

// An environment variable that is set but empty counts as unset. The last resort is relative, so
// it depends on the folder the program was started in.
std::string defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tebrun";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tebrun";
    return ".tebrun";
}

// SDL's clipboard; headless (no video, no clipboard) the text goes to the log, where a script's
// expect-log finds it.
// --puzzles DIR: the puzzle files from DIR, every other text (the translation catalogs) from the
// assets.
class PuzzlesFirst : public engine::TextResources {
public:
    PuzzlesFirst(const std::string& puzzles, const std::string& assets) : puzzles_(puzzles), assets_(assets) {}
    std::optional<std::string> load(std::string_view name, std::string* error) override {
        if (auto t = puzzles_.load(name, error)) return t;
        return assets_.load(name, error);
    }

private:
    engine::FileTextResources puzzles_, assets_;
};

// SDL's clipboard; headless (no video, no clipboard) the text goes to the log, where a script's
// expect-log finds it.
class DesktopClipboard : public engine::Clipboard {
public:
    DesktopClipboard(engine::Runtime& rt, bool headless) : rt_(rt), headless_(headless) {}
    void setText(const std::string& text) override {
        if (headless_) {
            rt_.log("clipboard: " + text);
            return;
        }
        if (SDL_SetClipboardText(text.c_str()) != 0) rt_.logWarning(std::string("clipboard: ") + SDL_GetError());
    }

private:
    // The runtime owns this object through setClipboard(), so the reference points back at the
    // owner.
    engine::Runtime& rt_;
    bool headless_;
};

// Opens http(s) links with the desktop's opener, without a shell; anything else is refused.
class DesktopLinkOpener : public engine::LinkOpener {
public:
    // With record set, an accepted link is only logged, which keeps headless runs from starting a
    // browser. The address check comes first in both modes, so a script sees the same refusals as
    // a player.
    DesktopLinkOpener(engine::Runtime& rt, bool record) : rt_(rt), record_(record) {}
    void open(const std::string& url) override {
        bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
        if (!web || url.find_first_of(" \t\r\n\"'`") != std::string::npos) {
            rt_.logWarning("link refused (not a web address): " + url);
            return;
        }
        if (record_) {
            rt_.log("link opened: " + url);
            return;
        }
        pid_t pid = 0;
        // argv takes writable char pointers, hence the local copies of the address and the program
        // name. The address travels as one argument, so characters such as & or ; have no special
        // meaning.
        std::string u = url;
        char prog[] = "xdg-open";
        char* argv[] = {prog, u.data(), nullptr};
        // posix_spawnp returns the error number itself instead of -1, so any non-zero result means
        // that no process was started.
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
            rt_.logWarning("cannot start xdg-open for " + url);
            return;
        }
        // Reap it in the background; xdg-open returns quickly.
        int status = 0;
        waitpid(pid, &status, WNOHANG);
        rt_.log("link opened: " + url);
    }

private:
    engine::Runtime& rt_;
    bool record_;
};

}  // namespace

Player::Player(Options options) : opt_(std::move(options)) {}

// The order follows the references: the input holds the drawer and painter, the drawer holds the
// painter, and the binding holds both client and runtime. The server stops last, after this side
// has let go of its client. video_ is a plain member, so it outlives this body and with it the
// painter that uses its renderer.
Player::~Player() {
    ads::setClient(std::make_shared<ads::HouseAdvertClient>());  // the old one reads this runtime's clock
    audioSync_.clear();
    input_.reset();
    drawer_.reset();
    binding_.reset();
    rt_.reset();
    painter_.reset();
    client_.reset();  // stops the transport's I/O thread
    if (server_) server_->stop();
}

bool Player::connectBackend(screens::Config& config) {
    engine::Runtime& rt = *rt_;
    std::string url = opt_.server;
    if (url.empty()) {
        server::ServerConfig sc;
        sc.dbPath = dataDir_ + "/tebrun-server.sqlite";
        sc.service.versionCode = online::kGameVersion;  // its own version: no update panel
        if (opt_.day) {
            const std::int64_t ms = (*opt_.day * 86400 + 12 * 3600) * 1000;
            sc.service.clock = [ms] { return ms; };
        }
        server_ = std::make_unique<server::Server>(sc);
        auto port = server_->start("127.0.0.1", 0);
        if (!port.ok() && server::databaseHolder(sc.dbPath)) {
            // Two games on one data folder would each run a server on its database and diverge.
            dataFolderInUse_ = *server::databaseHolder(sc.dbPath);
            server_.reset();
            return false;
        }
        if (!port.ok()) {
            // The game stays playable offline; requests are then dropped with a log line.
            rt.logWarning("embedded server did not start: " + port.error().message);
            server_.reset();
            return false;
        }
        url = "ws://127.0.0.1:" + std::to_string(port.value()) + "/ws";
        rt.log("embedded server on " + url + ", database " + sc.dbPath);
    }
    auto settings = backend::WebSocketSettings::fromUrl(url);
    if (!settings) {
        rt.logWarning("not a backend address: " + url);
        return false;
    }
    settings->caFile = opt_.caFile;
    client_ = std::make_shared<backend::Client>(std::make_shared<backend::WebSocketClient>(*settings));
    binding_ = std::make_unique<backend::EngineBinding>(*client_, rt);
    config.client = client_;
    config.serverUrl = url;
    return true;
}

// Returns 0 on success, 1 when setup or the final screenshot fails, and otherwise the script's own
// result. A failed script keeps its code and skips the screenshot.
int Player::run() {
    startNs_ = monoNs();
    if (!setUp()) return 1;
    int rc = 0;
    if (!opt_.script.empty()) {
        rc = runScript();
    } else if (opt_.headless) {
        // At least one step runs even for zero or negative counts. These come on top of the frame
        // that setUp() steps, so a count of 10 makes 11 frames in the statistics.
        int n = std::max(1, opt_.frames);
        for (int i = 0; i < n; ++i) step(kFixedFrame);
    } else {
        runWindow();
    }
    if (rc == 0 && !opt_.screenshot.empty() && !screenshot(opt_.screenshot)) rc = 1;
    figures_.rssMaxKiB = peakRssKiB();
    if (opt_.headless && opt_.realtime)
        std::fprintf(stderr, "realtime: game time fell at most %.0f ms behind the wall clock\n",
                     figures_.realtimeLagMaxMs);
    if (opt_.stats) {
        std::vector<double> v = figures_.cpuMs;
        std::sort(v.begin(), v.end());
        // Takes the sorted value at index p * size, rounded down. For 50 frames p99 is 49.5, so
        // index 49, the largest; for 10 frames the median is index 5, the upper of the two middle
        // values. The min keeps the index in range, and an empty list gives 0.
        auto pct = [&](double p) { return v.empty() ? 0.0 : v[std::min(v.size() - 1, std::size_t(p * v.size()))]; };
        std::printf("start to first frame: %.1f ms\n", figures_.startToFirstFrameMs);
        std::printf(
            "frames: %llu, cpu per frame (runtime + drawing): mean %.3f ms, median %.3f ms, p99 %.3f ms, "
            "max %.3f ms\n",
            static_cast<unsigned long long>(figures_.frames),
            figures_.frames ? figures_.cpuTotalMs / double(figures_.frames) : 0.0, pct(0.5), pct(0.99),
            figures_.cpuMaxMs);
        std::printf("peak resident memory: %.1f MiB\n", figures_.rssMaxKiB / 1024.0);
    }
    return rc;
}

bool Player::setUp() {
    namespace fs = std::filesystem;
    if (opt_.headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches are handled as touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tebrun: SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    if (!video_.open(opt_.headless, opt_.width, opt_.height)) {
        std::fprintf(stderr, "tebrun: %s\n", video_.error().c_str());
        return false;
    }
    painter_ = std::make_unique<Painter>(video_.renderer(), kFontRegular, kFontBold);
    if (!painter_->fontsOk()) {
        std::fprintf(stderr, "tebrun: %s (install fonts-dejavu-core)\n", painter_->error().c_str());
        return false;
    }
    int w = 0, h = 0;
    video_.outputSize(w, h);
    painter_->setOutputSize(w, h);
    painter_->setRetained(video_.headless());  // the surface keeps its pixels; a window's buffers do not
    drawer_ = std::make_unique<SceneDrawer>(*painter_);
    renderEveryFrame_ = !opt_.headless || opt_.stats;

    // Where things are.
    assets_ = opt_.assetsDir.empty() ? installedAssets() : opt_.assetsDir;  // --assets or $TEBRUN_ASSETS
    if (assets_.empty()) {
        std::fprintf(stderr, "tebrun: no assets folder beside the game; name one with --assets DIR\n");
        return false;
    }
    dataDir_ = opt_.dataDir.empty() ? defaultDataDir() : opt_.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (ec) {
        std::fprintf(stderr, "tebrun: cannot create the data folder %s: %s\n", dataDir_.c_str(), ec.message().c_str());
        return false;
    }

    // One game per data folder: the embedded server's database takes one writer.
    if (opt_.server.empty())
        if (auto holder = server::databaseHolder(dataDir_ + "/tebrun-server.sqlite")) return dataFolderInUse(*holder);

    rt_ = std::make_unique<engine::Runtime>();
    engine::Runtime& rt = *rt_;
    input_ = std::make_unique<Input>(rt, video_, *painter_, *drawer_);
    log_ = &rt.setLogSink(std::make_unique<engine::MemoryLogSink>(true));
    const std::string puzzles = opt_.puzzlesDir.empty() ? assets_ : opt_.puzzlesDir;
    if (opt_.puzzlesDir.empty())
        rt.setTextResources(std::make_unique<engine::FileTextResources>(assets_));
    else
        rt.setTextResources(std::make_unique<PuzzlesFirst>(opt_.puzzlesDir, assets_));
    rt.setDataFolder(std::make_unique<engine::FixedDataFolder>(dataDir_));
    if (opt_.lang == "tr")
        rt.setSystemLanguage(std::make_unique<engine::FixedLanguage>(engine::Language::Turkish));
    else if (opt_.lang == "en")
        rt.setSystemLanguage(std::make_unique<engine::FixedLanguage>(engine::Language::English));
    else if (opt_.lang == "es")
        rt.setSystemLanguage(std::make_unique<engine::FixedLanguage>(engine::Language::Spanish));
    else
        rt.setSystemLanguage(std::make_unique<engine::EnvironmentLanguage>());
    std::uint64_t seed = opt_.seed ? *opt_.seed : std::random_device{}();
    rt.setRandom(std::make_unique<engine::SeededRandom>(seed));
    if (opt_.day)
        rt.setClock(std::make_unique<engine::FixedClock>(
            std::chrono::system_clock::time_point(std::chrono::hours(*opt_.day * 24 + 12))));
    app_ = &rt.setAppControl(std::make_unique<engine::RecordingAppControl>());
    rt.setLinkOpener(std::make_unique<DesktopLinkOpener>(rt, opt_.headless));
    rt.setClipboard(std::make_unique<DesktopClipboard>(rt, opt_.headless));
    // Headless runs wait for each transfer so that their fixed frames stay reproducible.
    rt.setWebTransfer(std::make_unique<http::CurlWebTransfer>(
        http::Options{},
        opt_.headless ? http::CurlWebTransfer::Polling::Wait : http::CurlWebTransfer::Polling::Background));
    rt.log("tebrun: assets " + assets_ + ", data " + dataDir_ + ", seed " + std::to_string(seed));

    auto clips = rt.clips().loadFile(assets_ + "/clips.json");
    for (const auto& e : clips.errors) rt.logWarning("clips: " + e);

    if (!opt_.headless) rt.log(audio_.open(assets_ + "/sounds"));

    screens::Config config;
    bool ok = false;
    std::string table = readFile(puzzles + "/levels.json", ok);
    config.levels =
        ok ? screens::parseLevelTable(table) : screens::LevelTable{{}, "cannot read " + puzzles + "/levels.json"};
    if (!config.levels.error.empty()) {
        rt.logWarning("level table: " + config.levels.error + "; using the built-in table");
        config.levels = screens::builtInLevelTable();
    }
    // The store pages of the link buttons are settings, kept beside the other assets.
    std::string links = readFile(assets_ + "/links.json", ok);
    std::string linksError;
    if (ok) config.links = screens::parseStoreLinks(links, &linksError);
    if (!ok || !linksError.empty())
        rt.logWarning("store links: " + (ok ? linksError : "cannot read " + assets_ + "/links.json") +
                      "; the link buttons open nothing");
    // The house adverts: loads take a moment of real time, or never fill for a player who wants
    // no adverts; their events come at frame step 2 like the backend's replies.
    auto house = std::make_shared<ads::HouseAdvertClient>();
    house->setClock([&rt] { return rt.realTime(); });
    house->setLoadSeconds(opt_.advertLoadSeconds);
    house->setFill(opt_.adverts);
    ads::setClient(house);
    rt.addMessagePump([] { ads::client().deliverEvents(); });
    config.adverts.interstitialEveryLevels = opt_.adverts ? opt_.interstitialEvery : 0;
    config.adverts.shown = opt_.adverts;
    if (!opt_.adverts) rt.log("adverts off: nothing to show, none between levels");
    connectBackend(config);
    if (dataFolderInUse_) return dataFolderInUse(*dataFolderInUse_);
    if (!opt_.puzzleUrl.empty()) {
        config.puzzleFileUrl = opt_.puzzleUrl;
        rt.log("puzzle files from " + opt_.puzzleUrl);
    }
    screens::registerScreens(rt, std::move(config));
    firstScreen_ = screens::kFirstScreen;
    if (!rt.loadScreen(firstScreen_)) {
        std::fprintf(stderr, "tebrun: the first screen \"%s\" is not registered\n", firstScreen_.c_str());
        return false;
    }
    // The first frame, drawn.
    step(opt_.headless ? kFixedFrame : 1.0 / 60);
    render();
    video_.present();
    figures_.startToFirstFrameMs = double(monoNs() - startNs_) / 1e6;
    return true;
}

bool Player::dataFolderInUse(long pid) {
    const std::string message = "The data folder " + dataDir_ + " is in use by another Tebrun game (process " +
                                (pid > 0 ? std::to_string(pid) : std::string("?")) +
                                "). Close that one first, or start this one with --data-dir and another folder.";
    std::fprintf(stderr, "tebrun: %s\n", message.c_str());
    if (!opt_.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tebrun", message.c_str(), nullptr);
    return false;
}

void Player::step(double dt) {
    // Headless frames are fixed steps: each waits for the backend's replies in flight (up to the
    // request time-out, once per request), so a run's frames do not depend on how fast the
    // server answers, as the web transfers wait in the same runs.
    if (opt_.headless && client_) client_->awaitReplies(client_->requestTimeout());
    // Two headless players against one server keep their frames to the wall clock, so that each
    // one's game time passes as the other's and the server's does (the expiries of a duel are 9
    // and 10 s apart). Frames are due on a fixed schedule from the first one: a late frame (a
    // busy machine, a slow reply) is caught up by the ones after it, which run without waiting,
    // so game time never runs ahead of the wall clock and never falls behind it for good either.
    if (opt_.headless && opt_.realtime) {
        const std::int64_t now = monoNs();
        // Zero means the schedule has not begun. The first paced frame is therefore due at once,
        // with a lag of 0.
        if (paceNs_ == 0) paceNs_ = now;
        if (paceNs_ > now) {
            const std::int64_t ns = paceNs_ - now;
            timespec wait{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
            nanosleep(&wait, nullptr);
        } else {
            // With 20 ms steps, a frame due at 100 ms that starts at 135 ms records a lag of 35.
            // The next is due at 120, already past, so it runs without sleeping, and so on until
            // the schedule is met.
            figures_.realtimeLagMaxMs = std::max(figures_.realtimeLagMaxMs, double(now - paceNs_) / 1e6);
        }
        // Advances from the due time, not from now; using now would turn each delay into a
        // permanent one.
        paceNs_ += static_cast<std::int64_t>(dt * 1e9);
    }
    // Read after the waits above, so the figure covers only the runtime frame, the audio sync and
    // any drawing.
    std::int64_t c0 = cpuNs();
    rt_->frame(dt);
    audioSync_.sync(*rt_);
    // Cleared after the runtime has moved on and before the optional render, which sets it again.
    // The other order would mark a fresh picture as stale.
    drawnSinceStep_ = false;
    if (renderEveryFrame_) render();
    double ms = double(cpuNs() - c0) / 1e6;
    ++figures_.frames;
    figures_.cpuTotalMs += ms;
    figures_.cpuMaxMs = std::max(figures_.cpuMaxMs, ms);
    if (opt_.stats) figures_.cpuMs.push_back(ms);
}

// Draws the current state without advancing it, so it can be called repeatedly between steps. The
// output size is read again each time, so the canvas mapping fits even if no resize event has been
// handled yet.
void Player::render() {
    int w = 0, h = 0;
    video_.outputSize(w, h);
    painter_->setOutputSize(w, h);
    painter_->beginFrame(Rgba{12, 14, 38, 255});
    PointerState& pointer = input_->pointer();
    // The caret blinks once a second, on for the first 0.55 s: at 12.30 it shows, at 12.70 it is
    // hidden.
    pointer.caretOn = (rt_->realTime() - std::floor(rt_->realTime())) < 0.55;
    drawer_->draw(*rt_, pointer);
    painter_->endFrame();
    drawnSinceStep_ = true;
}

bool Player::screenshot(const std::string& path) {
    if (!drawnSinceStep_) render();
    // The folder error is not checked here: if the folder could not be made, saving the image
    // fails and reports the problem. A bare file name has no parent and needs no folder.
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!video_.savePng(path)) {
        std::fprintf(stderr, "tebrun: %s\n", video_.error().c_str());
        return false;
    }
    return true;
}

// [SECTION] window loop ---------------------------------------------------------------------------

void Player::runWindow() {
    // Each pass handles all waiting events, steps by the time measured since the last pass,
    // presents, and then looks at the quit conditions. Stepping continues while a quit is pending,
    // so the runtime can still process the reply it waits for.
    std::uint64_t freq = SDL_GetPerformanceFrequency();
    std::uint64_t last = SDL_GetPerformanceCounter();
    bool quit = false;
    while (!quit) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (!input_->handle(e)) windowEvent(e, quit);
        std::uint64_t now = SDL_GetPerformanceCounter();
        double dt = double(now - last) / double(freq);
        last = now;
        step(dt);  // the runtime caps a long frame
        video_.present();
        if (app_->quitRequested()) quit = true;
        if (quitting_ && SDL_GetPerformanceCounter() >= quitDeadline_) quit = true;  // never longer than that
        if (rt_->paused()) SDL_Delay(50);                                            // minimised: no need to spin
        double spent = double(SDL_GetPerformanceCounter() - now) / double(freq);
        // Caps the loop at about 120 passes a second. A pass that took 3 ms leaves 5.33 ms, cut to
        // a 5 ms delay. After the 50 ms pause above, the time spent is already over the limit and
        // no second delay is added.
        if (spent < 1.0 / 120) SDL_Delay(static_cast<Uint32>((1.0 / 120 - spent) * 1000));
    }
}

void Player::windowEvent(const SDL_Event& e, bool& quit) {
    switch (e.type) {
        case SDL_QUIT:
            // A signed-in player is reported offline first; the game quits when the report is
            // answered or the client gives up on it (its time-out, with a second to spare). A
            // second close quits at once.
            if (!quitting_ && oyundanÇık::quitWithReport(*rt_)) {
                quitting_ = true;
                const double wait = (client_ ? client_->requestTimeout() : 0.0) + 1.0;
                quitDeadline_ = SDL_GetPerformanceCounter() +
                                static_cast<std::uint64_t>(wait * double(SDL_GetPerformanceFrequency()));
            } else {
                quit = true;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F12) {
                const std::string name = screenshotName(dataDir_, rt_->frameCount());
                std::error_code ec;
                std::filesystem::create_directories(std::filesystem::path(name).parent_path(), ec);
                if (screenshot(name))
                    rt_->log("screenshot " + name);
                else
                    rt_->logWarning("screenshot not written: " + name);
            } else if (const std::string key = playKeyName(e.key.keysym); !key.empty() && !e.key.repeat) {
                keyboard::press(*rt_, key);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    int w = 0, h = 0;
                    video_.outputSize(w, h);
                    painter_->setOutputSize(w, h);
                    break;
                }
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    if (!rt_->paused()) rt_->setPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (rt_->paused()) rt_->setPaused(false);
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    input_->pointerLeft();
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (!rt_->paused()) rt_->setPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (rt_->paused()) rt_->setPaused(false);
            break;
        default:
            break;
    }
}

// [SECTION] scripts ---------------------------------------------------------------------------------

int Player::runScript() {
    // The runner drives the game only through these callbacks. Its frames go through step() with
    // the same fixed length it is given, so script time and game time agree, and pacing and
    // statistics apply as in other runs.
    ScriptRunner runner(*rt_, *log_, kFixedFrame,
                        {[this] { step(kFixedFrame); }, [this](const std::string& path) { return screenshot(path); },
                         [this] {
                             // Label faults are read from the drawer, and headless steps may not
                             // have drawn, so a stale picture is rendered first.
                             if (!drawnSinceStep_) render();
                             return drawer_->labelFaults();
                         },
                         [this] { return app_->quitRequested(); }});
    return runner.run(opt_.script);
}

}  // namespace tebrun
