#include "game/leaderboards/BoardRows.hpp"

#include <array>

#include "game/play/Soal.hpp"
#include "game/ui/OthersText.hpp"

namespace boards {
namespace {

// A name in a row: the row's own size at most, and no wider than the name column.
constexpr others::Limits kRowName{.maxSize = 30, .maxChars = 16};

}  // namespace

engine::Ref<engine::Text>& leftRow(Soal& s, int rank) {
    std::array<engine::Ref<engine::Text>*, kRows> left{&s.Text1, &s.Text2, &s.Text3, &s.Text4, &s.Text5,
                                                       &s.Text6, &s.Text7, &s.Text8, &s.Text9, &s.Text10};
    return *left.at(static_cast<std::size_t>(rank - 1));
}

engine::Ref<engine::Text>& rightRow(Soal& s, int rank) {
    std::array<engine::Ref<engine::Text>*, kRows> right{&s.Text11, &s.Text12, &s.Text13, &s.Text14, &s.Text15,
                                                        &s.Text16, &s.Text17, &s.Text18, &s.Text19, &s.Text20};
    return *right.at(static_cast<std::size_t>(rank - 1));
}

void clearRows(Soal& s) {
    for (int rank = 1; rank <= kRows; ++rank) {
        leftRow(s, rank)->text.clear();
        rightRow(s, rank)->text.clear();
    }
}

std::string valueText(const protocol::Values& values, std::string_view name) {
    auto it = values.find(name);
    if (it == values.end()) return {};
    if (const auto* n = std::get_if<std::int64_t>(&it->second)) return std::to_string(*n);
    return std::get<std::string>(it->second);
}

std::string rowName(std::string_view displayName) { return others::othersText(displayName, kRowName); }

}  // namespace boards
