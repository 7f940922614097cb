#pragma once
// Named animation clips: short tweens of position, scale and fade.
//
// Clip library format (assets/clips.json):
//   {"clips": [
//     {"name": "panelOpen", "duration": 0.25, "loop": false,
//      "tweens": [
//        {"property": "scale", "from": [0.8, 0.8], "to": [1, 1], "ease": "outQuad"},
//        {"property": "fade", "from": 0, "to": 1, "delay": 0, "duration": 0.2},
//        {"property": "position", "from": [0, -40], "to": [0, 0]}],
//      "events": [{"time": 0.25, "name": "opened"}]}]}
// position is an offset from the object's rect, scale multiplies its size, fade is alpha 0..1.
// A tween's delay and duration default to 0 and the rest of the clip; ease is "linear" (default),
// "inQuad", "outQuad" or "inOutQuad". The engine advances the playing clip in game time; the
// desktop renderer applies Animator::pose().

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "engine/Types.hpp"

namespace engine {

enum class TweenProperty { Position, Scale, Fade };
enum class Ease { Linear, InQuad, OutQuad, InOutQuad };

struct Tween {
    TweenProperty property{TweenProperty::Fade};
    Vec2 from;  // fade uses x only
    Vec2 to;
    double delay{0};
    double duration{0};  // 0: until the end of the clip
    Ease ease{Ease::Linear};
};

struct ClipEvent {
    double time{0};
    std::string name;
};

struct Clip {
    std::string name;
    double duration{0};
    bool loop{false};
    std::vector<Tween> tweens;
    std::vector<ClipEvent> events;
};

// What the renderer applies to an object this frame.
struct Pose {
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
    float alpha{1};
    friend bool operator==(const Pose&, const Pose&) = default;
};

class ClipLibrary {
public:
    struct LoadResult {
        std::size_t loaded{0};
        std::vector<std::string> errors;  // one line per rejected clip or a broken document
        [[nodiscard]] bool ok() const { return errors.empty(); }
    };

    // Adds the clips of a JSON document; a malformed clip is reported and skipped.
    LoadResult load(std::string_view json);
    LoadResult loadFile(const std::string& path);
    void add(Clip clip);

    [[nodiscard]] const Clip* find(std::string_view name) const;
    [[nodiscard]] std::size_t size() const { return clips_.size(); }
    // True the first time an unknown name is reported (the caller logs then).
    bool firstReportOfUnknown(std::string_view name);

private:
    std::vector<Clip> clips_;
    std::set<std::string, std::less<>> reportedUnknown_;
};

// Plays clips on its object. GameObject::play() adds one when missing.
class Animator : public Component {
public:
    Event<const std::string&> onEvent;     // a clip event was passed
    Event<const std::string&> onFinished;  // a non-looping clip reached its end

    void update() override;

    // Starts the named clip from the beginning; an unknown name is logged once, recorded as
    // the last clip and plays nothing.
    void play(const std::string& clip);
    void stop();

    [[nodiscard]] const std::string& lastClip() const { return lastClip_; }
    [[nodiscard]] bool isPlaying() const { return playing_; }
    [[nodiscard]] double elapsed() const { return elapsed_; }
    // 0..1 through the current clip (1 once finished).
    [[nodiscard]] double progress() const;
    [[nodiscard]] Pose pose() const;
    [[nodiscard]] std::uint64_t playCount() const { return playCount_; }

    // Advances by dt seconds (update() does this with the frame's game delta).
    void advance(double dt);

private:
    Clip clip_;  // a copy: reloading the library never leaves a dangling clip
    bool hasClip_{false};
    std::string lastClip_;
    bool playing_{false};
    double elapsed_{0};
    std::uint64_t playCount_{0};
};

Pose samplePose(const Clip& clip, double elapsed);

}  // namespace engine
