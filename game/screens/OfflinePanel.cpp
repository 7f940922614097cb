#include "game/screens/OfflinePanel.hpp"

#include "game/online/kayitPanelManager.hpp"
#include "game/screens/Style.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using namespace style;

OfflinePanel buildOffline(PanelContext& ctx, const StartPanel& start) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    OfflinePanel p;
    GameObject& root = object(rt, start.kayıtPanel.get(), "çevrimdışı", Rect{0, 0, 720, 1280});
    p.root = root;
    GameObject& back = backButton(rt, &root, cap.back).gameObject();
    label(rt, &root, "heading", Rect{0, 400, 720, 80}, cap.offlineTitle, 56, kOnDark, true);
    label(rt, &root, "line", Rect{80, 490, 560, 110}, cap.offlineLine, 34, kOnDarkSoft);
    GameObject& unreachable = image(rt, &root, "unreachable", Rect{80, 610, 560, 110}, tint(kBad, 0.85f), "round:28");
    label(rt, &unreachable, "t", Rect{20, 0, 520, 110}, cap.unreachable, 32, kOnDark, true);
    p.unreachable = unreachable;
    p.practice =
        button(rt, &root, "çdBaşla", Rect{90, 770, 540, 124}, cap.practice, kSecondary, kOnDark, 48, "round:40 shadow")
            .gameObject();

    engine::Ref<kayıtPanelManager> M = start.manager;
    onClick(p.practice, [M] { M->çdBaşla(); });
    onClick(back.ref(), [M] { M->geriDön(); });
    M->çevrimdışı = root;
    M->unreachable = unreachable;
    return p;
}

}  // namespace screens
