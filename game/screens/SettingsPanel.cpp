/*
 * Builds the settings dialog in two passes: first the widgets on the card, then the components and
 * listeners that make them work. The sliders go to both the player and the volume component, while
 * the sound switch, the invitations and the close button each get a component of their own. A
 * language button stores its choice first and then loads that language's screen. The handles the
 * main screen needs come back in the returned struct.
 */
#include "game/screens/SettingsPanel.hpp"

#include "game/duel/ayarlarDuel.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/profile/SesiAcKapa.hpp"
#include "game/profile/audioManager.hpp"
#include "game/profile/languageHolder.hpp"
#include "game/screens/Style.hpp"
#include "game/ui/LoadScene.hpp"
#include "game/ui/PanelKapat.hpp"

namespace screens {

using engine::GameObject;
using engine::Rect;
using engine::TextAlign;
using namespace style;

SettingsPanel buildSettings(PanelContext& ctx) {
    auto& rt = ctx.rt;
    const Captions& cap = ctx.cap;
    SettingsPanel p;
    Dialog d = screenDialog(ctx, "settings", 95, 1090);
    p.root = d.layer;
    GameObject& card = *d.card;
    label(rt, &card, "title", Rect{0, 30, 620, 80}, cap.settings, 56, kInk, true);
    // Builds one caption with its slider 56 units below it and returns the slider component, which
    // belongs to the object just made. The range is 0 to 1, so the volume methods receive a
    // fraction. With y = 140 the caption starts at 140 and the slider covers 196 to 256.
    auto slider = [&](const char* name, std::string_view caption, float y) {
        label(rt, &card, std::string(name) + "Caption", Rect{50, y, 520, 50}, caption, 34, kInkSoft, true,
              TextAlign::Left);
        GameObject& s = image(rt, &card, name, Rect{50, y + 56, 520, 60}, tint(kViolet, 0.0f), "");
        auto& sl = s.addComponent<engine::Slider>();
        sl.setRange(0.0f, 1.0f);
        return &sl;
    };
    // Made before the sliders so that they lie on top of it. It spans 120 to 420, which holds both
    // rows: the music slider, the lower one, ends at 386.
    image(rt, &card, "tracks", Rect{30, 120, 560, 300}, tint(kBackTop, 0.92f), "round:30");
    engine::Slider* effects = slider("sliderSes", cap.effects, 140);
    engine::Slider* music = slider("sliderMus", cap.music, 270);
    // The two captions sit on the dark track box.
    for (GameObject* c : card.children())
        if (c && (c->name() == "sliderSesCaption" || c->name() == "sliderMusCaption"))
            c->getComponent<engine::Text>()->color = kOnDarkSoft;

    label(rt, &card, "soundCaption", Rect{50, 450, 300, 90}, cap.sound, 40, kInk, true, TextAlign::Left);
    GameObject& sound =
        button(rt, &card, "soundSwitch", Rect{370, 455, 200, 80}, "", kGlass, kInk, 32, "pill").gameObject();
    p.soundSwitch = sound;
    // The on and off faces fill the same 200 by 80 area of the switch, so one of them has to be
    // hidden at a time; SesiAçKapa gets both below.
    GameObject& on = image(rt, &sound, "ses1", Rect{0, 0, 200, 80}, kGood, "pill");
    label(rt, &on, "t", Rect{0, 0, 200, 80}, "♪ " + sv(cap.soundOn), 32, kOnDark, true);
    GameObject& off = image(rt, &sound, "ses2", Rect{0, 0, 200, 80}, kInkSoft, "pill");
    label(rt, &off, "t", Rect{0, 0, 200, 80}, sv(cap.soundOff), 32, kOnDark, true);
    GameObject& imageA = image(rt, &sound, "imageA", Rect{-44, 26, 28, 28}, kGood, "circle");
    GameObject& imageK = image(rt, &sound, "imageK", Rect{-44, 26, 28, 28}, kInkSoft, "circle");

    label(rt, &card, "languageCaption", Rect{50, 570, 520, 60}, cap.language, 40, kInk, true, TextAlign::Left);
    // One row per language, with a pointer to the field of p that receives the button, so a single
    // loop fills the three handles. The buttons are 172 wide and start 184 apart, which leaves
    // gaps of 12.
    const struct {
        const char* name;
        const char* caption;
        Lang lang;
        float x;
        engine::ObjectRef* handle;
    } langs[] = {{"tr", "Türkçe", Lang::Tr, 40, &p.tr},
                 {"en", "English", Lang::En, 224, &p.en},
                 {"es", "Español", Lang::Es, 408, &p.es}};
    for (const auto& l : langs) {
        // The language of this screen is drawn highlighted. This is fixed at build time, which is
        // enough because choosing another language loads another screen.
        bool current = l.lang == ctx.lang;
        *l.handle = button(rt, &card, l.name, Rect{l.x, 640, 172, 84}, l.caption, current ? kViolet : kSoft,
                           current ? kOnDark : kInk, 30, current ? "round:26 shadow" : "round:26")
                        .gameObject();
    }
    // Duel invitations (ayarlarDuel writes the line and the captions; only the button that
    // changes the setting shows).
    engine::Text& duelLine = label(rt, &card, "duelText", Rect{50, 760, 380, 84}, "", 28, kInk, true, TextAlign::Left);
    // Takes the same place as the button for turning invitations off, since one of the two shows
    // at a time. Both start without a caption; the text objects are handed to ayarlarDuel, which
    // writes them.
    GameObject& invitationsOn =
        button(rt, &card, "bAç", Rect{430, 766, 140, 72}, "", kGood, kOnDark, 28, "pill").gameObject();
    engine::Text& onCaption = label(rt, &invitationsOn, "bAçText", Rect{0, 0, 140, 72}, "", 28, kOnDark, true);
    GameObject& invitationsOff =
        button(rt, &card, "bKapat", Rect{430, 766, 140, 72}, "", kSoft, kInk, 28, "pill").gameObject();
    engine::Text& offCaption = label(rt, &invitationsOff, "bKapatText", Rect{0, 0, 140, 72}, "", 28, kInk, true);
    label(rt, &card, "hintCostCaption", Rect{50, 856, 310, 90}, cap.hintCost, 36, kInk, true, TextAlign::Left);
    p.hintCost =
        button(rt, &card, "hintCost", Rect{370, 861, 200, 80}, cap.costStar, kSoft, kInk, 30, "pill").gameObject();
    p.close = button(rt, &card, "close", Rect{50, 966, 520, 96}, cap.close, kPrimary).gameObject();

    // ---- volumes, the sound switch, the language choice
    RegisterPlayer& player = *ctx.partners.player;
    // The player must already be in ctx.partners, because it is dereferenced without a check. It
    // gets the same slider objects that drive the volume listeners below.
    player.sliderSes = effects;
    player.sliderMus = music;
    engine::Ref<audioManager> A = ctx.partners.volumes;
    effects->onValueChanged.addListener(A.get(), [A](float v) { A->sesler(v); });
    music->onValueChanged.addListener(A.get(), [A](float v) { A->müzik(v); });

    // Sits on the card and not on one of its two buttons, since those are shown and hidden in
    // turn.
    auto& invitations = card.addComponent<ayarlarDuel>();
    invitations.duelText = &duelLine;
    invitations.bAç = invitationsOn;
    invitations.bKapat = invitationsOff;
    invitations.bAçText = &onCaption;
    invitations.bKapatText = &offCaption;
    engine::Ref<ayarlarDuel> I(&invitations);
    onClick(invitationsOn, [I] { I->davetAç(); });
    onClick(invitationsOff, [I] { I->davetKapat(); });

    auto& sw = sound.addComponent<SesiAçKapa>();
    // The faces are passed as objects, to be shown or hidden whole, while the two small marks
    // beside the switch are passed as their Image components.
    sw.ses1 = on;
    sw.ses2 = off;
    sw.imageA = imageA.getComponent<engine::Image>();
    sw.imageK = imageK.getComponent<engine::Image>();
    engine::Ref<SesiAçKapa> SW(&sw);
    onClick(p.soundSwitch, [SW] { SW->Click(); });

    for (const auto& l : langs) {
        engine::Runtime* rtp = &rt;
        // Declared inside the loop so that each listener captures its own reference, and filled
        // before the lambda copies it. For the current language it stays empty, and the click then
        // just stores the choice.
        engine::Ref<LoadScene> load;  // the current language's button loads nothing
        if (l.lang != ctx.lang) {
            load = behaviour<LoadScene>(*l.handle);
            load->sceneToLoad = mainScreenName(l.lang);
        }
        // Storing comes before loading, so the choice is saved before the screen change is asked
        // for. If no languageHolder is found, nothing is stored but the load still goes ahead.
        onClick(*l.handle, [rtp, chosen = l.lang, load] {
            // The stored choice, whatever the system language (see languageHolder).
            if (auto holder = rtp->findObjectOfType<languageHolder>(true)) {
                // Maps the language to the holder's own constants. Spanish is the fall-through
                // case, so a fourth language would be stored as Spanish unless it gets a branch
                // here.
                holder->langIndex = chosen == Lang::Tr   ? languageHolder::kTurkishChosen
                                    : chosen == Lang::En ? languageHolder::kEnglishChosen
                                                         : languageHolder::kSpanishChosen;
                holder->SaveİlkGiriş();
            }
            if (load) load->click();
        });
    }
    engine::Ref<PanelKapat> close = behaviour<PanelKapat>(p.close);
    // The component closes whatever pnl names; here that is the dialog's whole layer, not just the
    // card.
    close->pnl = p.root;
    onClick(p.close, [close] { close->PanelKapa(); });
    return p;
}

}  // namespace screens
