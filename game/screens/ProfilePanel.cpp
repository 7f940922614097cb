#include "game/screens/ProfilePanel.hpp"

#include "game/profile/profilManager.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

ProfilePanel buildProfile(PanelContext& ctx) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    ProfilePanel p;
    Dialog d = screenDialog(ctx, "profilPanel", 230, 820);
    p.root = d.layer;
    GameObject& card = *d.card;
    label(rt, &card, "title", Rect{0, 30, 620, 70}, cap.profile, 48, kInk, true);
    engine::Text& name = label(rt, &card, "username", Rect{0, 100, 620, 70}, "", 42, kPrimary, true);

    // Star rank k is the image with k stars.
    std::vector<engine::ObjectRef> stars;
    for (int rank = 1; rank <= 5; ++rank) {
        GameObject& row = object(rt, &card, indexed("yıldızlar", rank - 1), Rect{0, 180, 620, 80});
        const float size = 64, gap = 12, width = rank * size + (rank - 1) * gap;
        for (int k = 0; k < rank; ++k)
            image(rt, &row, "star", Rect{(620 - width) / 2 + k * (size + gap), 8, size, size}, kGold, "icon:star");
        stars.push_back(row.ref());
    }

    struct Row {
        const char* name;
        std::string_view caption;
    };
    const Row rows[] = {{"bp", cap.overallPoints},
                        {"lp", cap.levelPoints},
                        {"dp", cap.duelPoints},
                        {"beşp", cap.fiveSeries},
                        {"üçp", cap.timedSeries}};
    std::vector<engine::Text*> values;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const float y = 290 + static_cast<float>(i) * 84;
        GameObject& band = image(rt, &card, std::string(rows[i].name) + "Row", Rect{40, y, 540, 72}, kSoft, "round:24");
        label(rt, &band, "caption", Rect{24, 0, 330, 72}, rows[i].caption, 30, kInkSoft, true, TextAlign::Left);
        values.push_back(&label(rt, &band, rows[i].name, Rect{330, 0, 186, 72}, "", 34, kInk, true, TextAlign::Right));
    }
    p.close = button(rt, &card, "close", Rect{50, 720, 520, 84}, cap.close, kPrimary, kOnDark, 36).gameObject();
    onClick(p.close, [root = p.root] { show(root, false); });

    auto& pm = card.addComponent<profilManager>();
    p.profile = &pm;
    pm.username = &name;
    pm.bp = values[0];
    pm.lp = values[1];
    pm.dp = values[2];
    pm.beşp = values[3];
    pm.üçp = values[4];
    pm.yıldızlar = stars;
    return p;
}

}  // namespace screens
