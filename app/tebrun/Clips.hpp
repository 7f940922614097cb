#pragma once
// The clip library (assets/clips.json): named short tweens of an object's offset, scale and
// alpha. The runtime only records which clip an object played; the player samples it here.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tebrun {

struct Pose {
    float dx{0}, dy{0};  // offset on the canvas
    float scale{1};      // about the object's centre
    float alpha{1};
    friend bool operator==(const Pose&, const Pose&) = default;
};

enum class Ease { Linear, In, Out };

struct Track {
    std::vector<std::pair<float, float>> keys;  // (time, value), time ascending
    float sample(float t, Ease ease) const;
};

struct Clip {
    float duration{0};
    Ease ease{Ease::Linear};
    Track x, y, scale, alpha;  // an empty track leaves that part of the pose alone
    Pose sample(float t) const;
};

class ClipLibrary {
public:
    // Replaces the library; returns an error text (empty when every clip was read).
    std::string load(std::string_view json);
    const Clip* find(const std::string& name) const;
    std::size_t size() const { return clips_.size(); }

private:
    std::map<std::string, Clip> clips_;
};

}  // namespace tebrun
