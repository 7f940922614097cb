#include "engine/Services.hpp"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/Log.hpp"
#include "engine/Runtime.hpp"
#include "engine/Screens.hpp"
#include "engine/WebTransfer.hpp"

namespace engine {

// [SECTION] log sinks ----------------------------------------------------------------------------

MemoryLogSink::MemoryLogSink(bool echoToStderr, std::size_t maxLines)
    : echo_(echoToStderr), maxLines_(maxLines == 0 ? 1 : maxLines) {}

// Appends first and trims from the front afterwards, so the newest lines survive. With a limit of
// 2, a third write drops the first line. The constructor raises a limit of 0 to 1, so the line
// just written is still there on return. The level isn't stored with the line; it only affects the
// echo.
void MemoryLogSink::write(LogLevel level, std::string_view line) {
    lines_.emplace_back(line);
    while (lines_.size() > maxLines_) lines_.pop_front();
    if (echo_) StderrLogSink{}.write(level, line);
}

std::vector<std::string> MemoryLogSink::lines() const { return {lines_.begin(), lines_.end()}; }

bool MemoryLogSink::contains(std::string_view text) const { return count(text) > 0; }

// Counts matching lines, not occurrences: a line holding the text twice adds one. An empty text
// matches each stored line.
std::size_t MemoryLogSink::count(std::string_view text) const {
    std::size_t n = 0;
    for (const std::string& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

void StderrLogSink::write(LogLevel level, std::string_view line) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::cerr << prefix << line << '\n';
}

// [SECTION] text resources -----------------------------------------------------------------------

FileTextResources::FileTextResources(std::filesystem::path assetsRoot) : root_(std::move(assetsRoot)) {}

// The name becomes one file name under the text folder, so separators are refused in both styles
// on every platform. The ".." test looks anywhere in the name, so "a..b" is refused too.
bool FileTextResources::acceptableName(std::string_view name) {
    if (name.empty()) return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    if (name.find("..") != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    return true;
}

std::optional<std::string> FileTextResources::load(std::string_view name, std::string* error) {
    if (!acceptableName(name)) {
        if (error) *error = "text resource name refused: \"" + std::string(name) + "\"";
        return std::nullopt;
    }
    for (const char* ext : {".json", ".txt", ".po"}) {
        const std::filesystem::path file = root_ / "text" / (std::string(name) + ext);
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        std::ostringstream body;
        body << in.rdbuf();
        if (in.bad()) {
            if (error) *error = "text resource \"" + std::string(name) + "\" could not be read";
            return std::nullopt;
        }
        return body.str();
    }
    if (error) *error = "text resource \"" + std::string(name) + "\" not found in " + (root_ / "text").string();
    return std::nullopt;
}

void MemoryTextResources::put(std::string name, std::string text) {
    for (auto& [n, t] : texts_)
        if (n == name) {
            t = std::move(text);
            return;
        }
    texts_.emplace_back(std::move(name), std::move(text));
}

// Returns a copy, so a later put() under the same name doesn't change text already handed out.
std::optional<std::string> MemoryTextResources::load(std::string_view name, std::string* error) {
    for (const auto& [n, t] : texts_)
        if (n == name) return t;
    if (error) *error = "text resource \"" + std::string(name) + "\" not found";
    return std::nullopt;
}

// [SECTION] language, random ---------------------------------------------------------------------

Language EnvironmentLanguage::fromLocaleName(std::string_view locale) {
    // Plain "C" is caught by the length test, "C.UTF-8" by the prefix test.
    if (locale.size() < 2 || locale.starts_with("C.") || locale == "POSIX") return Language::Unknown;
    std::string two;
    for (char ch : locale.substr(0, 2)) two += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // A third letter means a longer language code, which must not be judged by its first two
    // letters: "est" would otherwise pass as Spanish. In "es_ES" the third character is '_', so
    // the comparison goes on.
    if (locale.size() > 2 && std::isalpha(static_cast<unsigned char>(locale[2]))) return Language::Other;
    if (two == "tr") return Language::Turkish;
    if (two == "en") return Language::English;
    if (two == "es") return Language::Spanish;
    if (two == "ca") return Language::Catalan;
    if (two == "eu") return Language::Basque;
    return Language::Other;
}

Language EnvironmentLanguage::language() const {
    // The first non-empty variable decides, even when it maps to Unknown: LC_ALL=C hides
    // LANG=es_ES.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v != nullptr && *v != '\0') return fromLocaleName(v);
    }
    return Language::Unknown;
}

int SeededRandom::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The distribution includes both ends, hence the - 1: range(0, 3) yields 0, 1 or 2. The check
    // above guarantees maxExclusive > min, so the subtraction can't overflow.
    std::uniform_int_distribution<int> dist(min, maxExclusive - 1);
    return dist(engine_);
}

float SeededRandom::range(float min, float max) {
    // Written as a negation so that a NaN bound also returns min; max <= min would be false for
    // NaN and let it through.
    if (!(max > min)) return min;
    std::uniform_real_distribution<float> dist(min, max);
    float v = dist(engine_);
    return v < max ? v : min;  // float rounding may reach max
}

// [SECTION] web transfers ------------------------------------------------------------------------

FetchId NoWebTransfer::start(const std::string& url) {
    const FetchId id = ++next_;
    pending_[id] = url;
    return id;
}

// Never returns an empty optional, so a waiting caller gets its failure at the first poll. The
// entry is then gone, and another poll with that id reports "?" as the URL.
std::optional<FetchResult> NoWebTransfer::poll(FetchId id) {
    auto it = pending_.find(id);
    const std::string url = it != pending_.end() ? it->second : std::string("?");
    if (it != pending_.end()) pending_.erase(it);
    return FetchResult{false, {}, "no web transfer configured; cannot fetch " + url};
}

FetchId FakeWebTransfer::start(const std::string& url) {
    const FetchId id = ++next_;
    requests_.push_back({id, url, false, false});
    return id;
}

// A result is handed out once. An empty return can mean still pending, already collected,
// cancelled or unknown id.
std::optional<FetchResult> FakeWebTransfer::poll(FetchId id) {
    auto it = done_.find(id);
    if (it == done_.end()) return std::nullopt;
    FetchResult r = std::move(it->second);
    done_.erase(it);
    return r;
}

// Marking the request finished keeps succeed() and fail() from answering it later. A result that
// arrived but wasn't polled is dropped as well; that request keeps cancelled as it was.
void FakeWebTransfer::cancel(FetchId id) {
    for (Request& r : requests_)
        if (r.id == id && !r.finished) {
            r.finished = true;
            r.cancelled = true;
        }
    done_.erase(id);
}

// Requests are appended by start(), so the first match is the oldest: two fetches of one URL are
// answered in the order they began.
FakeWebTransfer::Request* FakeWebTransfer::oldestPending(const std::string& url) {
    for (Request& r : requests_)
        if (!r.finished && r.url == url) return &r;
    return nullptr;
}

bool FakeWebTransfer::succeed(const std::string& url, std::string body) {
    Request* r = oldestPending(url);
    return r != nullptr && finish(r->id, {true, std::move(body), {}});
}

bool FakeWebTransfer::fail(const std::string& url, std::string error) {
    Request* r = oldestPending(url);
    return r != nullptr && finish(r->id, {false, {}, std::move(error)});
}

// Stores the result for poll() to collect; a request is finished at most once, and a second
// attempt returns false.
bool FakeWebTransfer::finish(FetchId id, FetchResult result) {
    for (Request& r : requests_)
        if (r.id == id && !r.finished) {
            r.finished = true;
            done_[id] = std::move(result);
            return true;
        }
    return false;
}

std::size_t FakeWebTransfer::pendingCount() const {
    std::size_t n = 0;
    for (const Request& r : requests_)
        if (!r.finished) ++n;
    return n;
}

// [SECTION] screens and templates ----------------------------------------------------------------

void ScreenRegistry::add(std::string name, ScreenBuilder builder) {
    builders_.insert_or_assign(std::move(name), std::move(builder));
}

const ScreenBuilder* ScreenRegistry::find(std::string_view name) const {
    auto it = builders_.find(name);
    return it == builders_.end() ? nullptr : &it->second;
}

// Names come out in the map's sorted order, not in the order of registration.
std::vector<std::string> ScreenRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, builder] : builders_) out.push_back(name);
    return out;
}

ObjectRef Template::instantiate(Runtime& runtime, GameObject* parent, Vec2 position) const {
    ObjectRef result;
    {
        // The inner braces close this scope before the return. If it's the outermost one, awake()
        // has run by the time the caller gets the handle; inside another build, awake() waits for
        // that outer scope.
        Runtime::BuildScope build(runtime);
        GameObject& root = runtime.createObject(name_.empty() ? std::string("template") : name_, parent);
        root.rect.x = position.x;
        root.rect.y = position.y;
        result = ObjectRef(&root);
        if (build_) {
            // A throwing build function is logged and goes no further. The root and whatever was
            // added before the throw stay in the tree, and the caller still receives the root's
            // handle.
            try {
                build_(root);
            } catch (const std::exception& e) {
                runtime.logError("template \"" + name_ + "\" failed to build: " + e.what());
            } catch (...) {
                runtime.logError("template \"" + name_ + "\" failed to build");
            }
        }
    }  // awake() of the whole new tree here
    return result;
}

}  // namespace engine
