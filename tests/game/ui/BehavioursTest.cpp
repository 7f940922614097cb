// The small screen behaviours, one case each in one table: what an operation does at once and what
// it does after its delay (measured in game time, so a stopped clock holds it).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "game/play/Soal.hpp"
#include "game/profile/RegisterPlayer.hpp"
#include "game/ui/GameControl.hpp"
#include "game/ui/LoadScene.hpp"
#include "game/ui/PanelKapat.hpp"
#include "game/ui/buttons.hpp"
#include "game/ui/geriDon.hpp"
#include "game/ui/geriDonAnim.hpp"
#include "game/ui/goActiveEt.hpp"
#include "game/ui/goActiveEtS.hpp"
#include "game/ui/goDeactiveS.hpp"
#include "game/ui/goDeaktive.hpp"
#include "game/ui/goDeaktive2.hpp"
#include "game/ui/goKapat.hpp"
#include "game/ui/guncelle.hpp"
#include "game/ui/ilkOyun.hpp"
#include "game/ui/linkAc.hpp"
#include "game/ui/linkAc2.hpp"
#include "game/ui/loadSlider.hpp"
#include "game/ui/moverNew.hpp"
#include "game/ui/playAnim.hpp"
#include "game/ui/playAnimKapa.hpp"
#include "game/ui/playAnimStart.hpp"
#include "game/ui/playAnimTek.hpp"
#include "game/ui/puanText.hpp"
#include "game/ui/sonPuan.hpp"
#include "tests/support/Catalogs.hpp"

namespace {

constexpr double kFrame = 0.02;

// A few objects ("a", "b", "c", "d") under one holder that carries the behaviour.
struct Bench {
    engine::Runtime rt;
    engine::TestDriver drive{rt, kFrame};
    engine::GameObject* holder{nullptr};
    engine::ObjectRef a, b, c, d;

    Bench() {
        rt.setLogSink(std::make_unique<engine::MemoryLogSink>());
        test::putShippedCatalogs(rt.setTextResources(std::make_unique<engine::MemoryTextResources>()));
        rt.screens().add("next", [](engine::Runtime& r) { r.createObject("nextRoot"); });
        rt.screens().add("üçlü", [](engine::Runtime& r) { r.createObject("threeRoot"); });
        for (const char* clip : {"GirişGeriAnim", "SolDış", "Sağİç", "clip1", "clip2"})
            rt.clips().add(engine::Clip{clip, 0.3, false, {}, {}});
        engine::Runtime::BuildScope scope(rt);
        holder = &rt.createObject("holder");
        a = rt.createObject("a");
        b = rt.createObject("b");
        c = rt.createObject("c");
        d = rt.createObject("d");
    }
    template <class T>
    T& add() {
        return holder->addComponent<T>();
    }
    const std::vector<std::string>& links() {
        return dynamic_cast<engine::RecordingLinkOpener&>(rt.linkOpener()).opened();
    }
};

bool on(const engine::ObjectRef& o) { return o && o->activeSelf(); }

struct Case {
    const char* name;
    // Wires the behaviour and returns its operation.
    std::function<std::function<void()>(Bench&)> wire;
    // Checked right after the operation, and after `later` seconds of game time.
    std::function<void(Bench&)> atOnce;
    double later;
    std::function<void(Bench&)> afterwards;
};

const Case kCases[] = {
    {"goActiveEt shows its object",
     [](Bench& t) {
         t.a->setActive(false);
         auto& x = t.add<goActiveEt>();
         x.go = t.a;
         return [&x] { x.Click(); };
     },
     [](Bench& t) { EXPECT_TRUE(on(t.a)); }, 0, nullptr},
    {"goActiveEtS shows all its objects",
     [](Bench& t) {
         t.a->setActive(false);
         t.b->setActive(false);
         auto& x = t.add<goActiveEtS>();
         x.gos = {t.a, t.b};
         return [&x] { x.Click(); };
     },
     [](Bench& t) { EXPECT_TRUE(on(t.a) && on(t.b)); }, 0, nullptr},
    {"goKapat hides at once",
     [](Bench& t) {
         auto& x = t.add<goKapat>();
         x.go = t.a;
         return [&x] { x.Click(); };
     },
     [](Bench& t) { EXPECT_FALSE(on(t.a)); }, 0, nullptr},
    {"PanelKapat hides at once",
     [](Bench& t) {
         auto& x = t.add<PanelKapat>();
         x.pnl = t.a;
         return [&x] { x.PanelKapa(); };
     },
     [](Bench& t) { EXPECT_FALSE(on(t.a)); }, 0, nullptr},
    {"goDeaktive hides 0.5 s later",
     [](Bench& t) {
         auto& x = t.add<goDeaktive>();
         x.go = t.a;
         return [&x, &t] {
             x.Click();
             t.drive.advance(0.48);
         };
     },
     [](Bench& t) { EXPECT_TRUE(on(t.a)); }, 0.02, [](Bench& t) { EXPECT_FALSE(on(t.a)); }},
    {"goDeactiveS hides all 0.5 s later",
     [](Bench& t) {
         auto& x = t.add<goDeactiveS>();
         x.gos = {t.a, t.b};
         return [&x, &t] {
             x.Click();
             t.drive.advance(0.48);
         };
     },
     [](Bench& t) { EXPECT_TRUE(on(t.a) && on(t.b)); }, 0.02, [](Bench& t) { EXPECT_FALSE(on(t.a) || on(t.b)); }},
    {"goDeaktive2 hides all 0.1 s later",
     [](Bench& t) {
         auto& x = t.add<goDeaktive2>();
         x.gos = {t.a, t.b};
         return [&x, &t] {
             x.Click();
             t.drive.advance(0.08);
         };
     },
     [](Bench& t) { EXPECT_TRUE(on(t.a) && on(t.b)); }, 0.02, [](Bench& t) { EXPECT_FALSE(on(t.a) || on(t.b)); }},
    {"geriDön hides p1, then shows p2",
     [](Bench& t) {
         t.b->setActive(false);
         auto& x = t.add<geriDön>();
         x.p1 = t.a;
         x.p2 = t.b;
         return [&x] { x.Kapa(); };
     },
     [](Bench& t) { EXPECT_TRUE(!on(t.a) && on(t.b)); }, 0, nullptr},
    {"geriDönAnim plays its clip, then swaps the panels after animTime",
     [](Bench& t) {
         t.b->setActive(false);
         auto& x = t.add<geriDönAnim>();
         x.kapatılacakPanel = t.a;
         x.açılacakPanel = t.b;
         x.animTime = 0.3f;
         return [&x] { x.geriAnim(); };
     },
     [](Bench& t) {
         EXPECT_EQ(t.holder->lastClip(), "GirişGeriAnim");
         EXPECT_TRUE(on(t.a) && !on(t.b));
     },
     0.32, [](Bench& t) { EXPECT_TRUE(!on(t.a) && on(t.b)); }},
    {"playAnimTek plays one clip",
     [](Bench& t) {
         auto& x = t.add<playAnimTek>();
         x.animObje1 = t.a;
         x.animasyon1 = "clip1";
         return [&x] { x.Click(); };
     },
     [](Bench& t) { EXPECT_EQ(t.a->lastClip(), "clip1"); }, 0, nullptr},
    {"playAnim plays two clips",
     [](Bench& t) {
         auto& x = t.add<playAnim>();
         x.animObje1 = t.a;
         x.animasyon1 = "clip1";
         x.animObje2 = t.b;
         x.animasyon2 = "clip2";
         return [&x] { x.Click(); };
     },
     [](Bench& t) { EXPECT_TRUE(t.a->lastClip() == "clip1" && t.b->lastClip() == "clip2"); }, 0, nullptr},
    {"playAnimStart plays two clips when its screen starts",
     [](Bench& t) {
         auto& x = t.add<playAnimStart>();
         x.animObje1 = t.a;
         x.animasyon1 = "clip1";
         x.animObje2 = t.b;
         x.animasyon2 = "clip2";
         EXPECT_EQ(t.a->lastClip(), "");
         return [&t] { t.drive.frames(1); };
     },
     [](Bench& t) { EXPECT_TRUE(t.a->lastClip() == "clip1" && t.b->lastClip() == "clip2"); }, 0, nullptr},
    {"playAnimKapa hides one object and plays a clip on another",
     [](Bench& t) {
         auto& x = t.add<playAnimKapa>();
         x.kapatılacak = t.a;
         x.animObje2 = t.b;
         x.animasyon2 = "clip2";
         return [&x] { x.Click(); };
     },
     [](Bench& t) { EXPECT_TRUE(!on(t.a) && t.b->lastClip() == "clip2"); }, 0, nullptr},
    {"ilkOyun hides tebrik and shows core and panel",
     [](Bench& t) {
         t.b->setActive(false);
         t.c->setActive(false);
         auto& x = t.add<ilkOyun>();
         x.tebrik = t.a;
         x.core = t.b;
         x.panel = t.c;
         return [&x] { x.click(); };
     },
     [](Bench& t) { EXPECT_TRUE(!on(t.a) && on(t.b) && on(t.c)); }, 0, nullptr},
    {"buttons stops the clock (a pending hide waits) and runs it again",
     [](Bench& t) {
         t.b->setActive(false);
         auto& hide = t.add<goDeaktive>();
         hide.go = t.a;
         auto& x = t.add<buttons>();
         x.panel = t.b;
         return [&x, &hide, &t] {
             hide.Click();
             x.OyunuDurdur();
             t.drive.advance(5);
         };
     },
     [](Bench& t) {
         EXPECT_EQ(t.rt.timeScale(), 0.0);
         EXPECT_TRUE(on(t.b));
         EXPECT_TRUE(on(t.a)) << "the hide is held";
         t.holder->getComponent<buttons>()->OyunuBaşlat();
         EXPECT_EQ(t.rt.timeScale(), 1.0);
         EXPECT_FALSE(on(t.b));
     },
     0.52, [](Bench& t) { EXPECT_FALSE(on(t.a)); }},
    {"LoadScene destroys its object, even its own button, and loads the screen",
     [](Bench& t) {
         auto& x = t.add<LoadScene>();
         x.sceneToLoad = "next";
         x.toDestroy = engine::ObjectRef(t.holder);
         return [&x, &t] {
             engine::Runtime::CallbackScope scope(t.rt);
             x.click();
         };
     },
     [](Bench& t) { EXPECT_EQ(t.rt.pendingScreen(), std::optional<std::string>("next")); }, 0.02,
     [](Bench& t) {
         EXPECT_EQ(t.rt.currentScreen(), "next");
         EXPECT_FALSE(t.rt.findAnywhere("holder"));
     }},
    {"GameControl survives a load and loads \"üçlü\"",
     [](Bench& t) {
         auto& x = t.add<GameControl>();
         return [&x, &t] {
             engine::Runtime::CallbackScope scope(t.rt);
             x.oyunaBaşla();
         };
     },
     [](Bench&) {}, 0.02,
     [](Bench& t) {
         EXPECT_EQ(t.rt.currentScreen(), "üçlü");
         EXPECT_TRUE(t.rt.findAnywhere("holder"));
         EXPECT_FALSE(t.rt.findAnywhere("a"));
     }},
    {"linkAç2 opens the screen's address",
     [](Bench& t) {
         auto& x = t.add<linkAç2>();
         x.link = "https://tebrun.example/a";
         return [&x] { x.Click(); };
     },
     [](Bench& t) { EXPECT_EQ(t.links(), std::vector<std::string>{"https://tebrun.example/a"}); }, 0, nullptr},
    {"linkAç opens the configured sibling page",
     [](Bench& t) {
         auto& x = t.add<linkAç>();
         x.address = "https://tebrun.example/b";
         return [&x] { x.OnClick(); };
     },
     [](Bench& t) { EXPECT_EQ(t.links(), std::vector<std::string>{"https://tebrun.example/b"}); }, 0, nullptr},
    {"güncelle opens the configured update page",
     [](Bench& t) {
         auto& x = t.add<güncelle>();
         x.address = "https://tebrun.example/c";
         return [&x] { x.Güncelle(); };
     },
     [](Bench& t) { EXPECT_EQ(t.links(), std::vector<std::string>{"https://tebrun.example/c"}); }, 0, nullptr},
    {"loadSlider grows by one a frame; oyunAç destroys the loading panel",
     [](Bench& t) {
         auto& s = t.holder->addComponent<engine::Slider>();
         s.setRange(0, 1000);
         auto& x = t.add<loadSlider>();
         x.loadPanel = t.a;
         return [&x, &t] {
             t.drive.frames(5);
             x.oyunAç();
         };
     },
     // The screen's first frame and five more.
     [](Bench& t) { EXPECT_EQ(t.holder->getComponent<engine::Slider>()->value(), 6.0f); }, 0.02,
     [](Bench& t) { EXPECT_FALSE(t.rt.findAnywhere("a")); }},
    {"moverNew slides left 100 units a second from its start offset",
     [](Bench& t) {
         auto& x = t.add<moverNew>();
         x.aa = 5;
         return [] {};
     },
     [](Bench& t) { EXPECT_FLOAT_EQ(t.holder->rect.x, 500 - 100 * kFrame); }, 5.0,
     [](Bench& t) { EXPECT_LT(t.holder->rect.x, 0.0f); }},
};

class SmallBehaviour : public ::testing::TestWithParam<Case> {};

TEST_P(SmallBehaviour, DoesWhatItSays) {
    const Case& c = GetParam();
    Bench t;
    std::function<void()> op = c.wire(t);
    t.drive.frames(1);  // the screen starts
    op();
    c.atOnce(t);
    if (c.afterwards) {
        t.drive.advance(c.later);
        c.afterwards(t);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SmallBehaviour, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n;
    for (char ch : std::string(info.param.name)) n += (std::isalnum(static_cast<unsigned char>(ch)) != 0) ? ch : '_';
    return n;
});

// The two that read the player and the round controller: the points texts and the points panel's
// way to the game panel, at once below the twentieth step and after the advert strip from it on.
TEST(SmallBehaviour, ThePointsLabelsAndTheEndPanelsWayToTheGamePanel) {
    for (int step : {19, 20}) {
        SCOPED_TRACE(step);
        Bench t;
        engine::Ref<Soal> soal;
        engine::Ref<RegisterPlayer> player;
        sonPuan* end = nullptr;
        engine::Text* points = nullptr;
        engine::Text* label = nullptr;
        std::vector<engine::ObjectRef> adverts;
        {
            engine::Runtime::BuildScope scope(t.rt);
            engine::GameObject& p = t.rt.createObject("GameController");
            p.setTag("GameController");
            player = &p.addComponent<RegisterPlayer>();
            engine::GameObject& core = t.rt.createObject("Core");
            core.setTag("Core");
            soal = &core.addComponent<Soal>();
            engine::GameObject& pt = t.rt.createObject("puanText");
            label = &pt.addComponent<engine::Text>();
            pt.addComponent<puanText>();
            end = &t.add<sonPuan>();
            points = &t.a->addComponent<engine::Text>();
            end->sonP = points;
            end->loadPanel = t.b;
            end->oyunPanel = t.c;
            for (int i = 0; i < 6; ++i) adverts.push_back(t.rt.createObject("rek" + std::to_string(i + 1)));
            end->rek1 = adverts[0];
            end->rek2 = adverts[1];
            end->rek3 = adverts[2];
            end->rek4 = adverts[3];
            end->rek5 = adverts[4];
            end->rek6 = adverts[5];
            end->s1 = &t.d->addComponent<engine::Slider>();
        }
        t.c->setActive(false);
        adverts[0]->setActive(false);
        player->puan = 430;
        soal->levelNo = step;
        t.drive.frames(1);
        EXPECT_EQ(points->text, "Puanın: <color=cyan>430</color>");
        EXPECT_EQ(label->text, "P:430");
        end->slide();
        if (step == 20) {
            EXPECT_TRUE(on(adverts[0]));
            EXPECT_FALSE(on(t.c));
            t.drive.advance(2.98);
            EXPECT_FALSE(on(t.c));
            t.drive.advance(0.04);
        }
        EXPECT_TRUE(on(t.c));
        EXPECT_FALSE(on(t.b));
        EXPECT_FALSE(on(adverts[0]));
        EXPECT_EQ(t.b->lastClip(), "SolDış");
        EXPECT_EQ(t.c->lastClip(), "Sağİç");
    }
}

}  // namespace
