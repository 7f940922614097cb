/*
 * Reads animation clips from JSON into a library, computes the pose of a clip at a given time, and
 * plays clips frame by frame. Loading checks each clip on its own, so one bad clip yields an error
 * text while the others are still added. An Animator takes its clip from the runtime's library by
 * name, copies it, and moves its elapsed time on with each update, firing the clip's events on the
 * way. Poses are computed on request from that elapsed time and are not stored. Listeners may
 * start another clip from within an event, and the playing code watches for this through a play
 * counter.
 */
#include "engine/Animation.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Runtime.hpp"

namespace engine {

// [SECTION] clip library -----------------------------------------------------------------------

namespace {

using json = nlohmann::json;

// The accepted shape depends on the property, so the caller must have settled prop first. A fade
// lives in x alone, with y left at 0, and samplePose reads only x for it. On failure why holds the
// reason.
bool readVec(const json& v, TweenProperty prop, Vec2& out, std::string& why) {
    if (prop == TweenProperty::Fade) {
        if (!v.is_number()) {
            why = "fade values are numbers";
            return false;
        }
        out = {v.get<float>(), 0};
        return true;
    }
    if (prop == TweenProperty::Scale && v.is_number()) {  // uniform scale
        out = {v.get<float>(), v.get<float>()};
        return true;
    }
    // The size test comes before v[0] and v[1], since indexing a const JSON array past its end is
    // undefined.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        why = "position and scale values are [x, y]";
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

bool readTween(const json& t, double clipDuration, Tween& out, std::string& why) {
    if (!t.is_object()) {
        why = "a tween is an object";
        return false;
    }
    const std::string prop = t.value("property", std::string{});
    if (prop == "position")
        out.property = TweenProperty::Position;
    else if (prop == "scale")
        out.property = TweenProperty::Scale;
    else if (prop == "fade")
        out.property = TweenProperty::Fade;
    else {
        why = "unknown tween property \"" + prop + "\"";
        return false;
    }
    if (!t.contains("from") || !t.contains("to")) {
        why = "a tween needs from and to";
        return false;
    }
    if (!readVec(t["from"], out.property, out.from, why) || !readVec(t["to"], out.property, out.to, why)) return false;
    // Both keys may be left out and then count as 0. A duration of 0 means the tween lasts from
    // its delay to the end of the clip, as samplePose works it out.
    for (const char* key : {"delay", "duration"}) {
        if (!t.contains(key)) continue;
        if (!t[key].is_number() || t[key].get<double>() < 0) {
            why = std::string(key) + " is a number >= 0";
            return false;
        }
    }
    out.delay = t.value("delay", 0.0);
    out.duration = t.value("duration", 0.0);
    // A delay equal to the clip's duration is accepted. Delay plus duration may also pass the end:
    // in a 1 s clip, a tween with delay 0.5 and duration 1 gets only halfway.
    if (out.delay > clipDuration) {
        why = "tween delay beyond the clip's duration";
        return false;
    }
    const std::string ease = t.value("ease", std::string("linear"));
    if (ease == "linear")
        out.ease = Ease::Linear;
    else if (ease == "inQuad")
        out.ease = Ease::InQuad;
    else if (ease == "outQuad")
        out.ease = Ease::OutQuad;
    else if (ease == "inOutQuad")
        out.ease = Ease::InOutQuad;
    else {
        why = "unknown ease \"" + ease + "\"";
        return false;
    }
    return true;
}

bool readClip(const json& c, Clip& out, std::string& why) {
    if (!c.is_object()) {
        why = "a clip is an object";
        return false;
    }
    if (!c.contains("name") || !c["name"].is_string() || c["name"].get<std::string>().empty()) {
        why = "a clip needs a name";
        return false;
    }
    // Stored before the remaining checks, so that load can name the clip in its error when one of
    // them fails.
    out.name = c["name"].get<std::string>();
    if (!c.contains("duration") || !c["duration"].is_number()) {
        why = "duration missing";
        return false;
    }
    out.duration = c["duration"].get<double>();
    // The lower bound matters beyond tidiness: progress divides by the duration and advance takes
    // a remainder by it.
    if (!(out.duration > 0) || out.duration > 600) {
        why = "duration must be in (0, 600] seconds";
        return false;
    }
    if (c.contains("loop")) {
        if (!c["loop"].is_boolean()) {
            why = "loop is true or false";
            return false;
        }
        out.loop = c["loop"].get<bool>();
    }
    if (c.contains("tweens")) {
        if (!c["tweens"].is_array()) {
            why = "tweens is an array";
            return false;
        }
        for (const json& t : c["tweens"]) {
            Tween tween;
            if (!readTween(t, out.duration, tween, why)) return false;
            out.tweens.push_back(tween);
        }
    }
    if (c.contains("events")) {
        if (!c["events"].is_array()) {
            why = "events is an array";
            return false;
        }
        for (const json& e : c["events"]) {
            if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("name") ||
                !e["name"].is_string()) {
                why = "an event is {\"time\": seconds, \"name\": text}";
                return false;
            }
            const double time = e["time"].get<double>();
            // Both ends are allowed. An event at 0 fires when play starts, one at the full
            // duration fires as the clip reaches its end.
            if (time < 0 || time > out.duration) {
                why = "event time outside the clip";
                return false;
            }
            out.events.push_back({time, e["name"].get<std::string>()});
        }
        // Playback fires events in list order, so they must be in time order. The stable sort
        // keeps events with equal times in the order of the file.
        std::stable_sort(out.events.begin(), out.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    return true;
}

}  // namespace

ClipLibrary::LoadResult ClipLibrary::load(std::string_view text) {
    LoadResult result;
    // With exceptions turned off, malformed text gives a discarded value instead of a throw, which
    // the next test turns into an error entry.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        result.errors.push_back("clip library is not valid JSON");
        return result;
    }
    if (!doc.is_object() || !doc.contains("clips") || !doc["clips"].is_array()) {
        result.errors.push_back("clip library needs {\"clips\": [...]}");
        return result;
    }
    std::size_t index = 0;
    for (const json& c : doc["clips"]) {
        Clip clip;
        std::string why;
        if (readClip(c, clip, why)) {
            add(std::move(clip));
            ++result.loaded;
        } else {
            // The index is the zero-based position in the array, with refused clips counted too,
            // so it finds the entry even if the clip has no name.
            result.errors.push_back("clip " + std::to_string(index) +
                                    (clip.name.empty() ? std::string() : " \"" + clip.name + "\"") + ": " + why);
        }
        ++index;
    }
    return result;
}

ClipLibrary::LoadResult ClipLibrary::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LoadResult r;
        r.errors.push_back("clip library " + path + " cannot be opened");
        return r;
    }
    std::ostringstream body;
    body << in.rdbuf();
    return load(body.str());
}

// Names stay unique: a clip whose name is already present replaces the old one in its place, so
// the last one loaded wins.
void ClipLibrary::add(Clip clip) {
    for (Clip& c : clips_)
        if (c.name == clip.name) {
            c = std::move(clip);
            return;
        }
    clips_.push_back(std::move(clip));
}

// The pointer refers to the library's own storage, and a later add under the same name overwrites
// what it points to. Returns null for an unknown name.
const Clip* ClipLibrary::find(std::string_view name) const {
    for (const Clip& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

// The insertion succeeds only if the name was not yet in the set, so a repeated name returns false
// and its warning is not logged again.
bool ClipLibrary::firstReportOfUnknown(std::string_view name) { return reportedUnknown_.emplace(name).second; }

// [SECTION] sampling ---------------------------------------------------------------------------

namespace {
// Each curve maps 0 to 0 and 1 to 1. At t = 0.5 inQuad gives 0.25 and outQuad 0.75; inOutQuad
// gives 0.125 at 0.25 and 0.875 at 0.75, its halves meeting at 0.5.
double eased(Ease e, double t) {
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    }
    return t;
}
}  // namespace

// Tweens of the same property combine instead of replacing each other: offsets add up, scales and
// fades multiply, so scales of 2 and 0.5 cancel out.
Pose samplePose(const Clip& clip, double elapsed) {
    Pose pose;
    for (const Tween& tw : clip.tweens) {
        // In a 2 s clip, a tween with delay 0.5 and no duration gets length 1.5, so at 1.25 s it
        // is at t = 0.5.
        const double length = tw.duration > 0 ? tw.duration : clip.duration - tw.delay;
        // A length of 0 arises when the delay equals the clip's duration; the tween then jumps
        // from start to end value at that moment, without a division by zero.
        double t = length > 0 ? (elapsed - tw.delay) / length : (elapsed >= tw.delay ? 1.0 : 0.0);
        // The clamp makes a tween show its from value already during the delay and hold its to
        // value once it is over.
        t = std::clamp(t, 0.0, 1.0);
        const double k = eased(tw.ease, t);
        const Vec2 v{static_cast<float>(tw.from.x + (tw.to.x - tw.from.x) * k),
                     static_cast<float>(tw.from.y + (tw.to.y - tw.from.y) * k)};
        switch (tw.property) {
            case TweenProperty::Position:
                pose.offset.x += v.x;
                pose.offset.y += v.y;
                break;
            case TweenProperty::Scale:
                pose.scale.x *= v.x;
                pose.scale.y *= v.y;
                break;
            case TweenProperty::Fade:
                pose.alpha *= v.x;
                break;
        }
    }
    return pose;
}

// [SECTION] animator ---------------------------------------------------------------------------

void Animator::play(const std::string& clip) {
    lastClip_ = clip;
    // Counted for every call, even for the same or an unknown clip, because advance compares this
    // number to notice that a listener called play.
    ++playCount_;
    elapsed_ = 0;
    const Clip* found = runtime().clips().find(clip);
    if (found == nullptr) {
        if (runtime().clips().firstReportOfUnknown(clip)) runtime().logWarning("unknown clip \"" + clip + "\"");
        // Without a clip, pose returns the default pose and progress returns 0, so nothing of the
        // previous clip stays visible.
        hasClip_ = false;
        playing_ = false;
        return;
    }
    // A copy, so replacing the clip in the library does not change one that is already playing.
    clip_ = *found;
    hasClip_ = true;
    playing_ = true;
    for (const ClipEvent& e : clip_.events)  // events at time 0 fire on play
        if (e.time <= 0) onEvent.invoke(e.name);
}

// The clip and its elapsed time are kept, so pose stays frozen where it was.
void Animator::stop() { playing_ = false; }

void Animator::update() { advance(runtime().deltaTime()); }

double Animator::progress() const {
    if (!hasClip_) return 0;
    return std::clamp(elapsed_ / clip_.duration, 0.0, 1.0);
}

Pose Animator::pose() const { return hasClip_ ? samplePose(clip_, elapsed_) : Pose{}; }

void Animator::advance(double dt) {
    // Written as a negated comparison so that a NaN step is refused along with zero and negative
    // ones.
    if (!playing_ || !(dt > 0)) return;
    const std::string name = clip_.name;  // a listener may play another clip
    const std::uint64_t serial = playCount_;
    // The open start keeps an event on a frame boundary from firing twice: with frames ending at
    // 0.1 and 0.2, an event at 0.1 fires only in the first. Returns false once a listener has
    // called play, as the event list being walked may then be another clip's.
    auto fireBetween = [&](double from, double to) {  // events in (from, to]
        for (const ClipEvent& e : clip_.events) {
            if (e.time > from && e.time <= to) {
                onEvent.invoke(e.name);
                if (playCount_ != serial) return false;
            }
        }
        return true;
    };
    const double before = elapsed_;
    // Moved on before events fire, so listeners that ask for progress or pose see the new time.
    elapsed_ += dt;
    if (elapsed_ < clip_.duration) {
        fireBetween(before, elapsed_);
        return;
    }
    // After a listener's play, elapsed_ and playing_ belong to the new clip and must not be
    // changed below.
    if (!fireBetween(before, clip_.duration)) return;
    if (clip_.loop) {
        // With duration 1, going from 0.95 by 0.1 fires the events in (0.95, 1], wraps to 0.05,
        // then fires those at 0 and in (0, 0.05]. Time 0 needs its own pass because the interval
        // leaves its start out.
        elapsed_ = std::fmod(elapsed_, clip_.duration);
        for (const ClipEvent& e : clip_.events)
            if (e.time <= 0) onEvent.invoke(e.name);
        fireBetween(0, elapsed_);
        return;
    }
    // Set to the exact end so that the last pose holds without overshoot. State is settled before
    // onFinished runs, so a listener can start the next clip there without it being switched off
    // again.
    elapsed_ = clip_.duration;
    playing_ = false;
    onFinished.invoke(name);
}

}  // namespace engine
