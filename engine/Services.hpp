#pragma once
// Services the game reaches through the runtime. Each is an interface with a default
// implementation; tests and the desktop player replace them (Runtime::setTextResources etc.).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LogSink;

// Text resources by name: NAME is the file text/NAME.json, else text/NAME.txt, else text/NAME.po
// (a translation catalog), under a root.
class TextResources {
public:
    virtual ~TextResources() = default;
    // The text, or nullopt (with the reason in *error) when it is missing or the name is refused.
    virtual std::optional<std::string> load(std::string_view name, std::string* error = nullptr) = 0;
};

class FileTextResources : public TextResources {
public:
    explicit FileTextResources(std::filesystem::path assetsRoot);
    std::optional<std::string> load(std::string_view name, std::string* error = nullptr) override;
    [[nodiscard]] const std::filesystem::path& root() const { return root_; }

    // Names with '/', '\\', "..", NUL or empty are refused: a resource name never leaves text/.
    static bool acceptableName(std::string_view name);

private:
    std::filesystem::path root_;
};

// Texts held in memory, for tests.
class MemoryTextResources : public TextResources {
public:
    void put(std::string name, std::string text);
    std::optional<std::string> load(std::string_view name, std::string* error = nullptr) override;

private:
    std::vector<std::pair<std::string, std::string>> texts_;
};

// The persistent data folder (save files live here). The game appends "/file" to path().
class DataFolder {
public:
    virtual ~DataFolder() = default;
    [[nodiscard]] virtual std::string path() const = 0;
};

class FixedDataFolder : public DataFolder {
public:
    explicit FixedDataFolder(std::string path) : path_(std::move(path)) {}
    [[nodiscard]] std::string path() const override { return path_; }

private:
    std::string path_;
};

enum class Language { Unknown, English, Turkish, Spanish, Catalan, Basque, Other };

class SystemLanguage {
public:
    virtual ~SystemLanguage() = default;
    [[nodiscard]] virtual Language language() const = 0;
};

// Reads LC_ALL, LC_MESSAGES, LANG ("tr_TR.UTF-8" -> Turkish, "C"/unset -> Unknown).
class EnvironmentLanguage : public SystemLanguage {
public:
    [[nodiscard]] Language language() const override;
    static Language fromLocaleName(std::string_view locale);
};

class FixedLanguage : public SystemLanguage {
public:
    explicit FixedLanguage(Language language) : language_(language) {}
    [[nodiscard]] Language language() const override { return language_; }
    void set(Language language) { language_ = language; }

private:
    Language language_;
};

// Opening a web link in the system's browser or store.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual void open(const std::string& url) = 0;
};

// Records the links instead of opening them (the default; the desktop player replaces it).
class RecordingLinkOpener : public LinkOpener {
public:
    void open(const std::string& url) override { opened_.push_back(url); }
    [[nodiscard]] const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

// The system clipboard: the game puts a text there for the player to paste elsewhere.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const std::string& text) = 0;
};

// Keeps the last text (tests and headless runs read it).
class RecordingClipboard : public Clipboard {
public:
    void setText(const std::string& text) override { text_ = text; }
    [[nodiscard]] const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Quitting the application.
class AppControl {
public:
    virtual ~AppControl() = default;
    virtual void quit() = 0;
};

// Records the request; the app's loop reads quitRequested() and ends.
class RecordingAppControl : public AppControl {
public:
    void quit() override { quitRequested_ = true; }
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }

private:
    bool quitRequested_{false};
};

// Uniform random numbers; every draw of a run is reproducible from the seed.
class Random {
public:
    virtual ~Random() = default;
    // A whole number in [min, maxExclusive); min when the range is empty.
    virtual int range(int min, int maxExclusive) = 0;
    // A float in [min, max); min when the range is empty.
    virtual float range(float min, float max) = 0;
};

class SeededRandom : public Random {
public:
    explicit SeededRandom(std::uint64_t seed = 0x7eb2u) : engine_(seed) {}
    int range(int min, int maxExclusive) override;
    float range(float min, float max) override;
    void reseed(std::uint64_t seed) { engine_.seed(seed); }

private:
    std::mt19937_64 engine_;
};

// The current UTC date and time.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual std::chrono::system_clock::time_point nowUtc() const = 0;
};

class SystemClock : public Clock {
public:
    [[nodiscard]] std::chrono::system_clock::time_point nowUtc() const override {
        return std::chrono::system_clock::now();
    }
};

class FixedClock : public Clock {
public:
    explicit FixedClock(std::chrono::system_clock::time_point now = {}) : now_(now) {}
    [[nodiscard]] std::chrono::system_clock::time_point nowUtc() const override { return now_; }
    void set(std::chrono::system_clock::time_point now) { now_ = now; }
    void advance(std::chrono::system_clock::duration d) { now_ += d; }

private:
    std::chrono::system_clock::time_point now_;
};

}  // namespace engine
