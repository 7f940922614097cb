#include "app/tebrun/Clips.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace tebrun {

float Track::sample(float t, Ease ease) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().first) return keys.front().second;
    if (t >= keys.back().first) return keys.back().second;
    auto hi = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const std::pair<float, float>& k) { return v < k.first; });
    auto lo = hi - 1;
    float span = hi->first - lo->first;
    float u = span > 0 ? (t - lo->first) / span : 1.0f;
    if (ease == Ease::In) u = u * u;
    if (ease == Ease::Out) u = 1 - (1 - u) * (1 - u);
    return lo->second + (hi->second - lo->second) * u;
}

Pose Clip::sample(float t) const {
    Pose p;
    if (!x.keys.empty()) p.dx = x.sample(t, ease);
    if (!y.keys.empty()) p.dy = y.sample(t, ease);
    if (!scale.keys.empty()) p.scale = scale.sample(t, ease);
    if (!alpha.keys.empty()) p.alpha = std::clamp(alpha.sample(t, ease), 0.0f, 1.0f);
    return p;
}

std::string ClipLibrary::load(std::string_view text) {
    clips_.clear();
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("clips") || !doc["clips"].is_object())
        return "the clip library is not a JSON object with \"clips\"";
    std::string error;
    for (const auto& [name, c] : doc["clips"].items()) {
        auto bad = [&](const std::string& why) {
            if (error.empty()) error = "clip \"" + name + "\": " + why;
        };
        if (!c.is_object() || !c.contains("duration") || !c["duration"].is_number() || c["duration"].get<double>() < 0 ||
            c["duration"].get<double>() > 60) {
            bad("needs a duration from 0 to 60 seconds");
            continue;
        }
        Clip clip;
        clip.duration = c["duration"].get<float>();
        std::string ease = c.value("ease", std::string("linear"));
        clip.ease = ease == "in" ? Ease::In : ease == "out" ? Ease::Out : Ease::Linear;
        bool ok = true;
        if (c.contains("tracks") && c["tracks"].is_object()) {
            for (const auto& [tname, keys] : c["tracks"].items()) {
                Track* tr = tname == "x" ? &clip.x : tname == "y" ? &clip.y : tname == "scale" ? &clip.scale
                            : tname == "alpha" ? &clip.alpha : nullptr;
                if (!tr || !keys.is_array()) {
                    bad("unknown track \"" + tname + "\"");
                    ok = false;
                    break;
                }
                for (const auto& k : keys) {
                    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
                        bad("track \"" + tname + "\" needs [time, value] keys");
                        ok = false;
                        break;
                    }
                    float kt = k[0].get<float>();
                    if (!tr->keys.empty() && kt < tr->keys.back().first) {
                        bad("track \"" + tname + "\" keys go back in time");
                        ok = false;
                        break;
                    }
                    tr->keys.emplace_back(kt, k[1].get<float>());
                }
                if (!ok) break;
            }
        }
        if (ok) clips_[name] = std::move(clip);
    }
    return error;
}

const Clip* ClipLibrary::find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

}  // namespace tebrun
