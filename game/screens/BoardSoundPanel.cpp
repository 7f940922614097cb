#include "game/screens/BoardSoundPanel.hpp"

#include "game/profile/RegisterPlayer.hpp"
#include "game/profile/audioManager.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/PanelKapat.hpp"
#include "game/ui/goActiveEt.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

BoardSoundPanel buildBoardSound(PanelContext& ctx, BoardPanel& board) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    BoardSoundPanel p;
    Dialog d = boardDialog(ctx, board, "boardSound", 400, 480);
    p.panel = d.layer;
    label(rt, d.card, "title", Rect{0, 30, 620, 70}, cap.sound, 48, kInk, true);
    // The sliders draw light tracks: they sit on a dark box, as on the settings card.
    image(rt, d.card, "tracks", Rect{30, 100, 560, 240}, tint(kBackTop, 0.92f), "round:30");
    label(rt, d.card, "effects", Rect{50, 110, 520, 44}, cap.effects, 30, kOnDarkSoft, true, TextAlign::Left);
    GameObject& effects = image(rt, d.card, "sliderSes2", Rect{50, 156, 520, 56}, tint(kViolet, 0.0f), "");
    auto& effectsSlider = effects.addComponent<engine::Slider>();
    label(rt, d.card, "music", Rect{50, 226, 520, 44}, cap.music, 30, kOnDarkSoft, true, TextAlign::Left);
    GameObject& music = image(rt, d.card, "sliderMus2", Rect{50, 272, 520, 56}, tint(kViolet, 0.0f), "");
    auto& musicSlider = music.addComponent<engine::Slider>();
    p.close = button(rt, d.card, "close", Rect{50, 360, 520, 90}, cap.close, kPrimary).gameObject();

    RegisterPlayer& player = *ctx.partners.player;
    player.sliderSes2 = &effectsSlider;
    player.sliderMus2 = &musicSlider;
    engine::Ref<audioManager> A = ctx.partners.volumes;
    effectsSlider.onValueChanged.addListener(A.get(), [A](float v) { A->sesler(v); });
    musicSlider.onValueChanged.addListener(A.get(), [A](float v) { A->müzik(v); });
    engine::Ref<goActiveEt> open = behaviour<goActiveEt>(board.soundButton);
    open->go = p.panel;
    onClick(board.soundButton, [open] { open->Click(); });
    engine::Ref<PanelKapat> close = behaviour<PanelKapat>(p.close);
    close->pnl = p.panel;
    onClick(p.close, [close] { close->PanelKapa(); });
    return p;
}

}  // namespace screens
