#include "app/tebrun-web/WebPlayer.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "app/scene/ObjectLookup.hpp"
#include "game/online/oyundanCik.hpp"
#include "game/play/KeyboardPlay.hpp"
#include "platform/ads/HouseAdvertClient.hpp"
#include "platform/backend/BrowserWebSocket.hpp"
#include "platform/http/BrowserFetch.hpp"
#include "platform/save/Files.hpp"

namespace {

// What the page (index.js) offers the game; every call is answered on the one browser thread.
// clang-format off
EM_JS(char*, tb_page_language, (), { return allocateUTF8(tebrunPage.language()); });
EM_JS(char*, tb_page_server, (), { return allocateUTF8(tebrunPage.serverUrl()); });
EM_JS(int, tb_page_storage_kept, (), { return tebrunPage.storageKept() ? 1 : 0; });
EM_JS(void, tb_page_sync, (), { tebrunPage.syncStorage(); });
EM_JS(void, tb_page_text_entry, (int on), { tebrunPage.textEntry(!!on); });
EM_JS(void, tb_page_clipboard, (const char* text), { tebrunPage.copy(UTF8ToString(text)); });
EM_JS(void, tb_page_open, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
EM_JS(void, tb_page_ready, (), { tebrunPage.started(); });
EM_JS(void, tb_page_quit, (), { tebrunPage.quit(); });
EM_JS(void, tb_page_log, (int warning, const char* line), {
    (warning ? console.warn : console.log)("tebrun: " + UTF8ToString(line));
});
// clang-format on

std::string take(char* s) {
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Log lines go to the browser's console as well as to the runtime's memory.
class ConsoleLogSink : public engine::MemoryLogSink {
public:
    void write(engine::LogLevel level, std::string_view line) override {
        engine::MemoryLogSink::write(level, line);
        tb_page_log(level == engine::LogLevel::Info ? 0 : 1, std::string(line).c_str());
    }
};

class PageClipboard : public engine::Clipboard {
public:
    explicit PageClipboard(engine::Runtime& rt) : rt_(rt) {}
    void setText(const std::string& text) override {
        tb_page_clipboard(text.c_str());
        rt_.log("clipboard: " + text);
    }

private:
    engine::Runtime& rt_;
};

// Opens http(s) links in a new tab; anything else is refused.
class PageLinkOpener : public engine::LinkOpener {
public:
    explicit PageLinkOpener(engine::Runtime& rt) : rt_(rt) {}
    void open(const std::string& url) override {
        const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
        if (!web || url.find_first_of(" \t\r\n\"'`") != std::string::npos) {
            rt_.logWarning("link refused (not a web address): " + url);
            return;
        }
        tb_page_open(url.c_str());
        rt_.log("link opened: " + url);
    }

private:
    engine::Runtime& rt_;
};

engine::Language languageOf(const std::string& tag) {
    const std::string two = tag.substr(0, 2);
    if (two == "tr") return engine::Language::Turkish;
    if (two == "es") return engine::Language::Spanish;
    if (two == "en") return engine::Language::English;
    return engine::Language::Other;
}

}  // namespace

namespace tebrun {

WebPlayer::WebPlayer() = default;

WebPlayer::~WebPlayer() {
    ads::setClient(std::make_shared<ads::HouseAdvertClient>());
    audioSync_.clear();
    input_.reset();
    drawer_.reset();
    binding_.reset();
    rt_.reset();
    client_.reset();
}

bool WebPlayer::setUp() {
    // The key of protected values (save::KeyStore) is kept in the browser's storage too.
    setenv("XDG_CONFIG_HOME", kConfigDir, 1);
    rt_ = std::make_unique<engine::Runtime>();
    engine::Runtime& rt = *rt_;
    log_ = &rt.setLogSink(std::make_unique<ConsoleLogSink>());
    drawer_ = std::make_unique<SceneDrawer>(painter_);
    input_ = std::make_unique<PointerInput>(rt, painter_, *drawer_);
    input_->onTextEntry = [](bool on) { tb_page_text_entry(on ? 1 : 0); };

    rt.setTextResources(std::make_unique<engine::FileTextResources>(kAssets));
    rt.setDataFolder(std::make_unique<engine::FixedDataFolder>(kDataDir));
    rt.setSystemLanguage(std::make_unique<engine::FixedLanguage>(languageOf(take(tb_page_language()))));
    rt.setRandom(std::make_unique<engine::SeededRandom>(std::random_device{}()));
    app_ = &rt.setAppControl(std::make_unique<engine::RecordingAppControl>());
    rt.setLinkOpener(std::make_unique<PageLinkOpener>(rt));
    rt.setClipboard(std::make_unique<PageClipboard>(rt));
    rt.setWebTransfer(std::make_unique<http::BrowserFetch>());

    // The save files: every one written is flushed to the browser's storage at once.
    save::writeObserver() = [](const std::string&) { tb_page_sync(); };
    if (!tb_page_storage_kept())
        rt.logWarning("this browser keeps no storage for the page: progress is not kept on this device");

    auto clips = rt.clips().loadFile(std::string(kAssets) + "/clips.json");
    for (const auto& e : clips.errors) rt.logWarning("clips: " + e);

    screens::Config config;
    bool ok = false;
    std::string table = readFile(std::string(kAssets) + "/levels.json", ok);
    config.levels = ok ? screens::parseLevelTable(table) : screens::LevelTable{{}, "cannot read levels.json"};
    if (!config.levels.error.empty()) {
        rt.logWarning("level table: " + config.levels.error + "; using the built-in table");
        config.levels = screens::builtInLevelTable();
    }
    std::string links = readFile(std::string(kAssets) + "/links.json", ok);
    std::string linksError;
    if (ok) config.links = screens::parseStoreLinks(links, &linksError);
    if (!ok || !linksError.empty()) rt.logWarning("store links: cannot be read; the link buttons open nothing");

    auto house = std::make_shared<ads::HouseAdvertClient>();
    house->setClock([&rt] { return rt.realTime(); });
    ads::setClient(house);
    rt.addMessagePump([] { ads::client().deliverEvents(); });

    // The game service of the page's own host; without it the game plays offline practice.
    const std::string url = take(tb_page_server());
    backend::BrowserWebSocketSettings ws;
    ws.url = url;
    client_ = std::make_shared<backend::Client>(std::make_shared<backend::BrowserWebSocket>(ws));
    binding_ = std::make_unique<backend::EngineBinding>(*client_, rt);
    config.client = client_;
    config.serverUrl = url;
    rt.log("tebrun-web: game service " + url + ", data " + std::string(kDataDir));

    screens::registerScreens(rt, std::move(config));
    if (!rt.loadScreen(screens::kFirstScreen)) {
        rt.logError(std::string("the first screen is not registered: ") + screens::kFirstScreen);
        return false;
    }
    lastNow_ = emscripten_get_now();
    return true;
}

void WebPlayer::frame() {
    const double now = emscripten_get_now();
    const double dt = std::max(0.0, (now - lastNow_) / 1000.0);
    lastNow_ = now;
    const double t0 = emscripten_get_now();
    rt_->frame(dt);  // the runtime caps a long frame
    audioSync_.sync(*rt_);
    render();
    const double ms = emscripten_get_now() - t0;
    ++frames_;
    frameMsTotal_ += ms;
    if (!ready_) {
        // The start panel is up once its play button has been drawn.
        Lookup play = lookUp(*rt_, "oyunaGir");
        if (play.object && play.object->activeInHierarchy() && drawer_->drawnRect(play.object).w > 0) {
            ready_ = true;
            rt_->log("start panel up after " + std::to_string(frames_) + " frames");
            tb_page_ready();
        }
    }
    if (app_->quitRequested() && !quitShown_) {
        quitShown_ = true;
        tb_page_quit();
    }
}

void WebPlayer::render() {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    painter_.setOutputSize(w, h);
    painter_.beginFrame(Rgba{12, 14, 38, 255});
    PointerState& pointer = input_->pointer();
    pointer.caretOn = (rt_->realTime() - std::floor(rt_->realTime())) < 0.55;
    drawer_->draw(*rt_, pointer);
    painter_.endFrame();
}

void WebPlayer::pointer(int kind, int x, int y) {
    switch (kind) {
        case 0:
            input_->pointerDown(x, y);
            break;
        case 1:
            input_->pointerMove(x, y);
            break;
        case 2:
            input_->pointerUp(x, y);
            break;
        default:
            input_->pointerLeft();
            break;
    }
}

bool WebPlayer::key(const std::string& name) {
    if (input_->editing()) {
        if (name == "Backspace")
            input_->backspace();
        else if (name == "Enter" || name == "Escape" || name == "Tab")
            input_->commitEdit();
        return true;
    }
    return keyboard::press(*rt_, name);
}

void WebPlayer::typed(const std::string& text) { input_->typed(text); }

void WebPlayer::setHidden(bool hidden) {
    if (hidden != rt_->paused()) rt_->setPaused(hidden);
}

void WebPlayer::pageClosing() {
    // A signed-in player is reported offline; the page may be gone before the answer.
    oyundanÇık::quitWithReport(*rt_);
}

// [SECTION] the page's test hook ---------------------------------------------------------------

bool WebPlayer::rect(const std::string& path, PixelRect& out) const {
    Lookup found = lookUp(*rt_, path);
    if (!found.object) return false;
    const FRect r = drawer_->drawnRect(found.object);
    if (r.w <= 0 || r.h <= 0 || !found.object->activeInHierarchy()) return false;
    out = painter_.toPixels(r);
    return true;
}

std::optional<std::string> WebPlayer::text(const std::string& path) const {
    Lookup found = lookUp(*rt_, path);
    std::string shown;
    if (!found.object || !shownText(*found.object, shown)) return std::nullopt;
    return shown;
}

std::optional<bool> WebPlayer::active(const std::string& path) const {
    Lookup found = lookUp(*rt_, path);
    if (!found.object) return std::nullopt;
    return found.object->activeInHierarchy();
}

std::string WebPlayer::dump() const {
    std::string out;
    for (engine::GameObject* r : rt_->roots())
        if (r)
            for (const std::string& line : dumpLines(*r)) out += line + "\n";
    return out;
}

std::string WebPlayer::screen() const { return rt_->currentScreen(); }

std::vector<std::string> WebPlayer::labelFaults() const { return drawer_->labelFaults(); }

std::string WebPlayer::figures() const {
    std::ostringstream out;
    out << "{\"frames\":" << frames_ << ",\"painted\":" << painter_.painted()
        << ",\"frameMsMean\":" << (frames_ ? frameMsTotal_ / double(frames_) : 0.0) << "}";
    return out.str();
}

}  // namespace tebrun
