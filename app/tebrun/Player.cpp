#include "app/tebrun/Player.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "app/tebrun/RichText.hpp"
#include "game/screens/Screens.hpp"
#include "platform/backend/WebSocketClient.hpp"

extern char** environ;

namespace tebrun {
namespace {

constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::int64_t monoNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t cpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

long peakRssKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tebrun";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tebrun";
    return ".tebrun";
}

// Opens http(s) links with the desktop's opener, without a shell; anything else is refused.
class DesktopLinkOpener : public engine::LinkOpener {
public:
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
        std::string u = url;
        char prog[] = "xdg-open";
        char* argv[] = {prog, u.data(), nullptr};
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

std::string describeActive(const engine::GameObject& o) {
    if (o.activeInHierarchy()) return "active";
    return o.activeSelf() ? "inactive (a parent is hidden)" : "inactive";
}

}  // namespace

Player::Player(Options options) : opt_(std::move(options)) {}

Player::~Player() {
    voices_.clear();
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
        server_ = std::make_unique<server::Server>(sc);
        auto port = server_->start("127.0.0.1", 0);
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
    client_ = std::make_shared<backend::Client>(std::make_shared<backend::WebSocketClient>(*settings));
    binding_ = std::make_unique<backend::EngineBinding>(*client_, rt);
    config.client = client_;
    config.serverUrl = url;
    return true;
}

int Player::run() {
    startNs_ = monoNs();
    if (!setUp()) return 1;
    int rc = 0;
    if (!opt_.script.empty()) {
        rc = runScript();
    } else if (opt_.headless) {
        int n = std::max(1, opt_.frames);
        for (int i = 0; i < n; ++i) step(kFixedFrame);
    } else {
        runWindow();
    }
    if (rc == 0 && !opt_.screenshot.empty() && !screenshot(opt_.screenshot)) rc = 1;
    figures_.rssMaxKiB = peakRssKiB();
    if (opt_.stats) {
        std::vector<double> v = figures_.cpuMs;
        std::sort(v.begin(), v.end());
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
    if (!opt_.assetsDir.empty())
        assets_ = opt_.assetsDir;
    else if (const char* a = std::getenv("TEBRUN_ASSETS"); a && *a)
        assets_ = a;
    else
        assets_ = std::string(TEBRUN_SOURCE_DIR) + "/assets";
    dataDir_ = opt_.dataDir.empty() ? defaultDataDir() : opt_.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (ec) {
        std::fprintf(stderr, "tebrun: cannot create the data folder %s: %s\n", dataDir_.c_str(), ec.message().c_str());
        return false;
    }

    rt_ = std::make_unique<engine::Runtime>();
    engine::Runtime& rt = *rt_;
    log_ = &rt.setLogSink(std::make_unique<engine::MemoryLogSink>(true));
    const std::string puzzles = opt_.puzzlesDir.empty() ? assets_ : opt_.puzzlesDir;
    rt.setTextResources(std::make_unique<engine::FileTextResources>(puzzles));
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
    app_ = &rt.setAppControl(std::make_unique<engine::RecordingAppControl>());
    rt.setLinkOpener(std::make_unique<DesktopLinkOpener>(rt, opt_.headless));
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
    connectBackend(config);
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

void Player::step(double dt) {
    std::int64_t c0 = cpuNs();
    rt_->frame(dt);
    syncAudio();
    drawnSinceStep_ = false;
    if (renderEveryFrame_) render();
    double ms = double(cpuNs() - c0) / 1e6;
    ++figures_.frames;
    figures_.cpuTotalMs += ms;
    figures_.cpuMaxMs = std::max(figures_.cpuMaxMs, ms);
    if (opt_.stats) figures_.cpuMs.push_back(ms);
}

void Player::render() {
    int w = 0, h = 0;
    video_.outputSize(w, h);
    painter_->setOutputSize(w, h);
    painter_->beginFrame(Rgba{12, 14, 38, 255});
    pointer_.caretOn = (rt_->realTime() - std::floor(rt_->realTime())) < 0.55;
    drawer_->draw(*rt_, pointer_);
    painter_->endFrame();
    drawnSinceStep_ = true;
}

bool Player::screenshot(const std::string& path) {
    if (!drawnSinceStep_) render();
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
    std::uint64_t freq = SDL_GetPerformanceFrequency();
    std::uint64_t last = SDL_GetPerformanceCounter();
    bool quit = false;
    while (!quit) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            int w = 0, h = 0;
            video_.outputSize(w, h);
            int ww = 0, wh = 0;
            SDL_GetWindowSize(video_.window(), &ww, &wh);
            // Window coordinates -> output pixels (they differ on high-density displays).
            auto px = [&](int x) { return ww > 0 ? x * w / ww : x; };
            auto py = [&](int y) { return wh > 0 ? y * h / wh : y; };
            switch (e.type) {
                case SDL_QUIT:
                    quit = true;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                        pointerDown(px(e.button.x), py(e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID) pointerMove(px(e.motion.x), py(e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                        pointerUp(px(e.button.x), py(e.button.y));
                    break;
                case SDL_FINGERDOWN:
                    pointerDown(int(e.tfinger.x * w), int(e.tfinger.y * h));
                    break;
                case SDL_FINGERMOTION:
                    pointerMove(int(e.tfinger.x * w), int(e.tfinger.y * h));
                    break;
                case SDL_FINGERUP:
                    pointerUp(int(e.tfinger.x * w), int(e.tfinger.y * h));
                    break;
                case SDL_TEXTINPUT:
                    if (pointer_.focused) pointer_.editText += e.text.text;
                    break;
                case SDL_KEYDOWN:
                    if (pointer_.focused) {
                        if (e.key.keysym.sym == SDLK_BACKSPACE && !pointer_.editText.empty()) {
                            std::string& s = pointer_.editText;
                            std::size_t i = s.size() - 1;
                            while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
                            s.erase(i);
                        } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER ||
                                   e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_TAB) {
                            commitEdit();
                        } else if (e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL)) {
                            if (char* clip = SDL_GetClipboardText()) {
                                pointer_.editText += clip;
                                SDL_free(clip);
                            }
                        }
                    } else if (e.key.keysym.sym == SDLK_F12) {
                        std::string name = "tebrun-" + std::to_string(rt_->frameCount()) + ".png";
                        if (screenshot(name)) rt_->log("screenshot " + name);
                    }
                    break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                            painter_->setOutputSize(w, h);
                            break;
                        case SDL_WINDOWEVENT_MINIMIZED:
                        case SDL_WINDOWEVENT_HIDDEN:
                            if (!rt_->paused()) rt_->setPaused(true);
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_SHOWN:
                            if (rt_->paused()) rt_->setPaused(false);
                            break;
                        case SDL_WINDOWEVENT_LEAVE:
                            pointer_.hovered.reset();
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
        std::uint64_t now = SDL_GetPerformanceCounter();
        double dt = double(now - last) / double(freq);
        last = now;
        step(dt);  // the runtime caps a long frame
        video_.present();
        if (app_->quitRequested()) quit = true;
        if (rt_->paused()) SDL_Delay(50);  // minimised: no need to spin
        double spent = double(SDL_GetPerformanceCounter() - now) / double(freq);
        if (spent < 1.0 / 120) SDL_Delay(static_cast<Uint32>((1.0 / 120 - spent) * 1000));
    }
}

// [SECTION] pointer and text input ----------------------------------------------------------------

namespace {

// The widget that takes a press on `hit`: the object itself or its nearest ancestor with one.
engine::GameObject* handlerFor(engine::GameObject* hit) {
    for (engine::GameObject* o = hit; o; o = o->parent())
        if (o->getComponent<engine::Button>() || o->getComponent<engine::Slider>() ||
            o->getComponent<engine::Toggle>() || o->getComponent<engine::InputField>())
            return o;
    return nullptr;
}

}  // namespace

void Player::pointerDown(int px, int py) {
    float x = 0, y = 0;
    painter_->toCanvas(px, py, x, y);
    engine::GameObject* target = handlerFor(drawer_->hitTest(x, y).get());
    if (pointer_.focused && target != pointer_.focused.get()) commitEdit();
    if (!target) return;
    if (auto s = target->getComponent<engine::Slider>()) {
        dragging_ = target;
        sliderTo(*s, x);
    } else if (target->getComponent<engine::InputField>()) {
        focus(target);
    } else {
        pointer_.pressed = target;
        pointer_.pressedInside = true;
    }
}

void Player::pointerMove(int px, int py) {
    float x = 0, y = 0;
    painter_->toCanvas(px, py, x, y);
    if (engine::GameObject* d = dragging_.get()) {
        if (auto s = d->getComponent<engine::Slider>()) sliderTo(*s, x);
        return;
    }
    engine::GameObject* under = handlerFor(drawer_->hitTest(x, y).get());
    pointer_.hovered = under && under->getComponent<engine::Button>() ? under : nullptr;
    if (pointer_.pressed) pointer_.pressedInside = under == pointer_.pressed.get();
}

void Player::pointerUp(int px, int py) {
    float x = 0, y = 0;
    painter_->toCanvas(px, py, x, y);
    dragging_.reset();
    engine::GameObject* pressed = pointer_.pressed.get();
    pointer_.pressed.reset();
    if (!pressed) return;
    engine::GameObject* under = handlerFor(drawer_->hitTest(x, y).get());
    if (under != pressed) return;  // released elsewhere: no click
    engine::Runtime::CallbackScope scope(*rt_);
    if (auto b = pressed->getComponent<engine::Button>())
        b->click();
    else if (auto t = pressed->getComponent<engine::Toggle>())
        t->click();
}

void Player::sliderTo(engine::Slider& s, float canvasX) {
    FRect r = drawer_->drawnRect(&s.gameObject());
    if (r.w <= r.h) return;
    float t = std::clamp((canvasX - (r.x + r.h / 2)) / (r.w - r.h), 0.0f, 1.0f);
    engine::Runtime::CallbackScope scope(*rt_);
    s.drag(s.minValue() + t * (s.maxValue() - s.minValue()));
}

void Player::focus(engine::ObjectRef field) {
    auto in = field->getComponent<engine::InputField>();
    if (!in || !in->interactable) return;
    pointer_.focused = field;
    pointer_.editText = in->text;
    SDL_StartTextInput();
}

void Player::commitEdit() {
    engine::GameObject* f = pointer_.focused.get();
    pointer_.focused.reset();
    SDL_StopTextInput();
    if (!f) return;
    if (auto in = f->getComponent<engine::InputField>()) {
        engine::Runtime::CallbackScope scope(*rt_);
        in->enter(pointer_.editText);
    }
    pointer_.editText.clear();
}

// [SECTION] audio -----------------------------------------------------------------------------------

void Player::syncAudio() {
    if (!audio_.ready()) return;
    engine::Runtime& rt = *rt_;
    const engine::AudioListener& listener = rt.audioListener();
    auto gain = [&](const engine::AudioSource& s) {
        float g = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f);
        if (!s.mixerGroup.empty()) {
            if (auto v = rt.audioMixer().getFloat(s.mixerGroup)) {
                // Linear gains 0..1; a negative value is read as decibels.
                g *= *v < 0 ? std::pow(10.0f, *v / 20.0f) : std::min(*v, 1.0f);
            }
        }
        return g * std::clamp(listener.volume, 0.0f, 1.0f);
    };
    std::map<const engine::AudioSource*, Voice> next;
    for (const auto& ref : rt.findObjectsOfType<engine::AudioSource>(true)) {
        engine::AudioSource* s = ref.get();
        if (!s) continue;
        Voice v;
        if (auto it = voices_.find(s); it != voices_.end() && it->second.source.get() == s)
            v = it->second;
        else
            v.source = ref;
        float g = gain(*s);
        if (s->playSerial() != v.playSerial) {
            v.playSerial = s->playSerial();
            audio_.stop(v.channel);
            v.channel = s->isPlaying() ? audio_.play(s->clip, s->loop, g) : -1;
            if (v.channel < 0 && s->isPlaying() && !s->loop) s->markFinished();
        } else if (!s->isPlaying() && v.channel >= 0) {
            audio_.stop(v.channel);
            v.channel = -1;
        } else if (v.channel >= 0 && !audio_.playing(v.channel)) {
            v.channel = -1;
            if (!s->loop) s->markFinished();
        }
        if (s->oneShotSerial() != v.oneShotSerial) {
            v.oneShotSerial = s->oneShotSerial();
            audio_.play(s->lastOneShot(), false, g);
        }
        audio_.setVolume(v.channel, g);
        next[s] = v;
    }
    for (auto& [p, v] : voices_)
        if (!next.count(p)) audio_.stop(v.channel);  // its source is gone
    voices_ = std::move(next);
    if (listener.paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

// [SECTION] scripts ---------------------------------------------------------------------------------

void Player::fail(int line, const std::string& why) {
    std::fprintf(stderr, "%s:%d: %s\n", opt_.script.c_str(), line, why.c_str());
}

int Player::runScript() {
    bool ok = false;
    std::string src = readFile(opt_.script, ok);
    if (!ok) {
        std::fprintf(stderr, "tebrun: cannot read the script %s\n", opt_.script.c_str());
        return 1;
    }
    ParsedScript parsed = parseScript(src);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s:%s\n", opt_.script.c_str(), parsed.error.substr(4).c_str());
        return 1;
    }
    for (const Command& c : parsed.commands)
        if (!execute(c)) return 1;
    return 0;
}

namespace {

void collectByName(engine::GameObject& o, const std::string& name, std::vector<engine::GameObject*>& out) {
    if (o.destroyed()) return;
    if (o.name() == name) out.push_back(&o);
    for (engine::GameObject* ch : o.children())
        if (ch) collectByName(*ch, name, out);
}

}  // namespace

bool Player::execute(const Command& c) {
    engine::Runtime& rt = *rt_;
    // Objects by path, or by a bare name that only one object has.
    auto resolve = [&](const std::string& name) -> engine::GameObject* {
        if (name.find('/') != std::string::npos) {
            engine::GameObject* o = rt.findAnywhere(name).get();
            if (!o) fail(c.line, "no object at \"" + name + "\"");
            return o;
        }
        std::vector<engine::GameObject*> found;
        for (engine::GameObject* r : rt.roots())
            if (r) collectByName(*r, name, found);
        if (found.empty()) {
            fail(c.line, "no object named \"" + name + "\"");
            return nullptr;
        }
        if (found.size() > 1) {
            fail(c.line, std::to_string(found.size()) + " objects are named \"" + name + "\" (" + found[0]->path() +
                             ", " + found[1]->path() + "...); use a path");
            return nullptr;
        }
        return found[0];
    };

    switch (c.kind) {
        case CommandKind::Click: {
            engine::GameObject* o = resolve(c.object);
            if (!o) return false;
            engine::Runtime::CallbackScope scope(rt);
            if (auto b = o->getComponent<engine::Button>())
                b->click();
            else if (auto t = o->getComponent<engine::Toggle>())
                t->click();
            else {
                fail(c.line, "\"" + c.object + "\" is not a button or a toggle");
                return false;
            }
            return true;
        }
        case CommandKind::Type: {
            engine::GameObject* o = resolve(c.object);
            if (!o) return false;
            engine::Runtime::CallbackScope scope(rt);
            if (auto in = o->getComponent<engine::InputField>()) {
                in->enter(c.text);
            } else if (auto s = o->getComponent<engine::Slider>()) {
                char* end = nullptr;
                float v = std::strtof(c.text.c_str(), &end);
                if (end == c.text.c_str() || *end != '\0' || !std::isfinite(v)) {
                    fail(c.line, "a slider takes a number, not \"" + c.text + "\"");
                    return false;
                }
                s->drag(v);
            } else {
                fail(c.line, "\"" + c.object + "\" is not an input field or a slider");
                return false;
            }
            return true;
        }
        case CommandKind::Wait: {
            auto n = static_cast<long long>(std::ceil(c.number / kFixedFrame - 1e-9));
            for (long long i = 0; i < n; ++i) step(kFixedFrame);
            return true;
        }
        case CommandKind::Frames:
            for (long long i = 0; i < static_cast<long long>(c.number); ++i) step(kFixedFrame);
            return true;
        case CommandKind::ExpectText: {
            engine::GameObject* o = resolve(c.object);
            if (!o) return false;
            std::string shown;
            if (auto t = o->getComponent<engine::Text>())
                shown = t->text;
            else if (auto in = o->getComponent<engine::InputField>())
                shown = in->text;
            else if (auto ct = o->getComponentInChildren<engine::Text>(true))
                shown = ct->text;
            else {
                fail(c.line, "\"" + c.object + "\" has no text");
                return false;
            }
            if (shown != c.text && plainText(shown) != c.text) {
                fail(c.line, "expected \"" + c.object + "\" to show \"" + c.text + "\", it shows \"" + shown + "\"");
                return false;
            }
            return true;
        }
        case CommandKind::ExpectActive: {
            engine::GameObject* o = resolve(c.object);
            if (!o) return false;
            if (o->activeInHierarchy() != c.flag) {
                fail(c.line, "expected \"" + c.object + "\" to be " + (c.flag ? "active" : "inactive") + ", it is " +
                                 describeActive(*o));
                return false;
            }
            return true;
        }
        case CommandKind::ExpectLog:
            if (!log_->contains(c.text)) {
                fail(c.line, "no log line contains \"" + c.text + "\"");
                return false;
            }
            return true;
        case CommandKind::Screenshot:
            if (!screenshot(c.text)) {
                fail(c.line, "cannot write the screenshot " + c.text);
                return false;
            }
            return true;
        case CommandKind::Load:
            if (!rt.screens().contains(c.text)) {
                fail(c.line, "no screen named \"" + c.text + "\"");
                return false;
            }
            rt.loadScreen(c.text);
            return true;
        case CommandKind::Dump: {
            if (c.object.empty()) {
                for (engine::GameObject* r : rt.roots())
                    if (r) dump(*r, 0);
                return true;
            }
            engine::GameObject* o = resolve(c.object);
            if (!o) return false;
            dump(*o, 0);
            return true;
        }
    }
    return false;
}

void Player::dump(engine::GameObject& o, int depth) {
    std::string line(std::size_t(depth) * 2, ' ');
    line += o.path();
    line += o.activeInHierarchy() ? " [active]" : (o.activeSelf() ? " [inactive: parent hidden]" : " [inactive]");
    if (auto t = o.getComponent<engine::Text>()) line += " text=\"" + t->text + "\"";
    if (auto b = o.getComponent<engine::Button>()) line += b->interactable ? " button" : " button(disabled)";
    if (auto s = o.getComponent<engine::Slider>()) {
        std::ostringstream v;
        v << s->value();
        line += " slider=" + v.str();
    }
    if (auto t = o.getComponent<engine::Toggle>()) line += std::string(" toggle=") + (t->isOn() ? "on" : "off");
    if (auto in = o.getComponent<engine::InputField>()) line += " input=\"" + in->displayText() + "\"";
    if (auto a = o.getComponent<engine::Animator>(); a && !a->lastClip().empty())
        line += " clip=\"" + a->lastClip() + "\"";
    std::printf("%s\n", line.c_str());
    for (engine::GameObject* ch : o.children())
        if (ch) dump(*ch, depth + 1);
}

}  // namespace tebrun
