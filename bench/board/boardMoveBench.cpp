// One move on the numbers board as a player makes it: press a number, an operation and a
// second number; the result is computed and shown in its row and spare slot. Printed per move.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Engine.hpp"
#include "game/play/buttonManager.hpp"
#include "game/play/gameManager.hpp"

namespace {

struct Board {
    engine::Runtime rt;
    gameManager* tahta{nullptr};
    engine::Button* sayı[6]{};
    engine::Button* işlem[4]{};

    Board() {
        rt.setLogSink(std::make_unique<engine::MemoryLogSink>());
        for (const char* clip : {"AçılButon", "AçılButon 1", "KapanButon", "KapanButon 1"})
            rt.clips().add(engine::Clip{clip, 0.2, false, {}, {}});
        {
            engine::Runtime::BuildScope scope(rt);
            engine::GameObject& hp = rt.createObject("HesapPanel");
            hp.setTag("HesapPanel");
            tahta = &hp.addComponent<gameManager>();
            auto numberButton = [&](const std::string& name, bool active) {
                engine::GameObject& o = rt.createObject(name, &hp);
                o.setActive(active);
                o.addComponent<engine::Text>();
                auto& b = o.addComponent<engine::Button>();
                auto& bm = o.addComponent<buttonManager>();
                b.onClick.addListener(&bm, &buttonManager::click);
                return std::pair<engine::ObjectRef, engine::Button*>(o.ref(), &b);
            };
            for (int i = 0; i < 6; ++i) {
                auto [ref, b] = numberButton("numaralar[" + std::to_string(i) + "]", true);
                tahta->numaralar[i] = ref;
                sayı[i] = b;
            }
            for (int r = 0; r < gameManager::kSatırSayısı; ++r) {
                engine::GameObject& satır = rt.createObject("satırlar[" + std::to_string(r) + "]", &hp);
                satır.setActive(false);
                for (int c = 0; c < gameManager::kHücreSayısı; ++c) {
                    engine::GameObject& hücre =
                        rt.createObject("satırlar[" + std::to_string(r) + "][" + std::to_string(c) + "]", &satır);
                    hücre.addComponent<engine::Text>();
                    if (c == 4) hücre.addComponent<buttonManager>();
                    tahta->satırlar[r][c] = hücre.ref();
                }
                tahta->yedekNumaralar[r] = numberButton("yedekNumaralar[" + std::to_string(r) + "]", false).first;
            }
            for (int i = 0; i < 4; ++i) {
                engine::GameObject& o = rt.createObject("işlemButonları[" + std::to_string(i) + "]", &hp);
                auto& b = o.addComponent<engine::Button>();
                auto& bm = o.addComponent<buttonManager>();
                bm.değer = i;
                b.onClick.addListener(&bm, &buttonManager::clickOperator);
                tahta->işlemButonları[i] = o.ref();
                işlem[i] = &b;
            }
            engine::GameObject& engel = rt.createObject("tahtaEngel", &hp);
            engel.setActive(false);
            tahta->tahtaEngel = engel.ref();
            engine::GameObject& temizle = rt.createObject("temizleButton", &hp);
            tahta->temizleButton = engine::Ref<engine::Button>(&temizle.addComponent<engine::Button>());
        }
        rt.frame(0.02);
        tahta->r1 = 8;
        tahta->r2 = 7;
        tahta->r3 = 3;
        tahta->r4 = 2;
        tahta->r5 = 9;
        tahta->r6 = 75;
        tahta->rMain = 812;
        tahta->temizle();
        tahta->numaralarGelsin();
    }
};

// Press, press, press, result; the clear that brings the numbers back and the delayed hides of
// the pressed buttons (a frame every 64 moves) are counted in.
void BM_BoardMove(benchmark::State& state) {
    Board b;
    int n = 0;
    for (auto _ : state) {
        b.sayı[0]->click();
        b.işlem[2]->click();
        b.sayı[1]->click();
        benchmark::DoNotOptimize(b.tahta->upÇıkanSonuç);
        b.tahta->temizle();
        if (++n % 64 == 0) b.rt.frame(0.25);
    }
    if (b.tahta->upÇıkanSonuç != 56) state.SkipWithError("the move gave a wrong result");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoardMove);

// The clear alone, to tell its share in the move above.
void BM_BoardClear(benchmark::State& state) {
    Board b;
    for (auto _ : state) {
        b.tahta->temizle();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoardClear);

}  // namespace
