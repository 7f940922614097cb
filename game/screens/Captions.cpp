#include "game/screens/Captions.hpp"

#include "engine/Runtime.hpp"
#include "game/Texts.hpp"
#include "game/screens/AdvertCaptions.hpp"
#include "game/screens/AnswerCaptions.hpp"

namespace screens {
namespace {

template <class T, std::size_t N>
T fill(engine::Runtime& rt, Lang lang, const std::pair<std::string_view, Caption T::*> (&keys)[N]) {
    const engine::Catalog& cat = rt.catalog(languageCode(lang));
    T out;
    for (const auto& [key, field] : keys) out.*field = cat.text(key);
    return out;
}

}  // namespace

std::string_view languageCode(Lang lang) { return texts::code(static_cast<int>(lang)); }

Captions captions(engine::Runtime& rt, Lang lang) { return fill(rt, lang, kCaptionsKeys); }
AdvertCaptions advertCaptions(engine::Runtime& rt, Lang lang) { return fill(rt, lang, kAdvertCaptionsKeys); }
AnswerCaptions answerCaptions(engine::Runtime& rt, Lang lang) { return fill(rt, lang, kAnswerCaptionsKeys); }

}  // namespace screens
