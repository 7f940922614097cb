#pragma once
// Log lines: every line the runtime or the game writes goes to one replaceable sink.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view line) = 0;
};

// Keeps the most recent lines in memory so tests and scripts can read them; optionally echoes
// each line to stderr (the desktop player turns that on).
class MemoryLogSink : public LogSink {
public:
    explicit MemoryLogSink(bool echoToStderr = false, std::size_t maxLines = 20000);

    void write(LogLevel level, std::string_view line) override;

    [[nodiscard]] std::vector<std::string> lines() const;
    [[nodiscard]] bool contains(std::string_view text) const;      // some line contains text
    [[nodiscard]] std::size_t count(std::string_view text) const;  // lines containing text
    [[nodiscard]] std::size_t size() const { return lines_.size(); }
    void clear() { lines_.clear(); }

private:
    bool echo_{false};
    std::size_t maxLines_{20000};
    std::deque<std::string> lines_;
};

// Writes every line to stderr with a level prefix for warnings and errors.
class StderrLogSink : public LogSink {
public:
    void write(LogLevel level, std::string_view line) override;
};

}  // namespace engine
