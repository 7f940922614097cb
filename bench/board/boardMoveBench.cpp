// One move on the numbers board as a player makes it: press a number, an operation and a
// second number; the result is computed and shown in its row and spare slot. Printed per move.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Engine.hpp"
#include "game/play/buttonManager.hpp"
#include "game/play/gameManager.hpp"

namespace {

// Times moves on a board built in code, without a screen file. The constructor creates the objects
// gameManager refers to, runs one frame, sets the numbers and lets the board show them; the
// benchmarks then click the buttons it kept as pointers. Those pointers lead into rt, so they are
// good only as long as the Board lives. Each benchmark builds its own Board outside the timed
// loop.
struct Board {
    engine::Runtime rt;
    gameManager* board{nullptr};
    engine::Button* numbers[6]{};
    engine::Button* operations[4]{};

    Board() {
        rt.setLogSink(std::make_unique<engine::MemoryLogSink>());
        for (const char* clip : {"AçılButon", "AçılButon 1", "KapanButon", "KapanButon 1"})
            rt.clips().add(engine::Clip{clip, 0.2, false, {}, {}});
        {
            // The scope closes before the first frame below, so the whole board is wired by the
            // time that frame runs.
            engine::Runtime::BuildScope scope(rt);
            engine::GameObject& hp = rt.createObject("HesapPanel");
            hp.setTag("HesapPanel");
            board = &hp.addComponent<gameManager>();
            // Gives back both a reference, for the fields of gameManager, and the plain pointer
            // that the benchmark clicks.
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
                board->numaralar[i] = ref;
                numbers[i] = b;
            }
            for (int r = 0; r < gameManager::kRows; ++r) {
                engine::GameObject& row = rt.createObject("satırlar[" + std::to_string(r) + "]", &hp);
                row.setActive(false);
                for (int c = 0; c < gameManager::kCells; ++c) {
                    engine::GameObject& cell =
                        rt.createObject("satırlar[" + std::to_string(r) + "][" + std::to_string(c) + "]", &row);
                    cell.addComponent<engine::Text>();
                    if (c == 4) cell.addComponent<buttonManager>();
                    board->satırlar[r][c] = cell.ref();
                }
                // The spare buttons hang under the panel and not under their row, so hiding a row
                // does not hide them. They start hidden, and only the reference is kept.
                board->yedekNumaralar[r] = numberButton("yedekNumaralar[" + std::to_string(r) + "]", false).first;
            }
            for (int i = 0; i < 4; ++i) {
                engine::GameObject& o = rt.createObject("işlemButonları[" + std::to_string(i) + "]", &hp);
                auto& b = o.addComponent<engine::Button>();
                auto& bm = o.addComponent<buttonManager>();
                // The button's index is its operation, so operations[2] clicks with değer 2.
                bm.değer = i;
                b.onClick.addListener(&bm, &buttonManager::clickOperator);
                board->işlemButonları[i] = o.ref();
                operations[i] = &b;
            }
            engine::GameObject& barrier = rt.createObject("tahtaEngel", &hp);
            barrier.setActive(false);
            board->tahtaEngel = barrier.ref();
            engine::GameObject& temizle = rt.createObject("temizleButton", &hp);
            board->temizleButton = engine::Ref<engine::Button>(&temizle.addComponent<engine::Button>());
        }
        // The numbers are set after this frame, so nothing that runs in it can overwrite them.
        // temizle() and numaralarGelsin() follow once they are all in place.
        rt.frame(0.02);
        board->r1 = 8;
        board->r2 = 7;
        board->r3 = 3;
        board->r4 = 2;
        board->r5 = 9;
        board->r6 = 75;
        board->rMain = 812;
        board->temizle();
        board->numaralarGelsin();
    }
};

// Press, press, press, result; the clear that brings the numbers back and the delayed hides of
// the pressed buttons (a frame every 64 moves) are counted in.
void BM_BoardMove(benchmark::State& state) {
    Board b;
    int n = 0;
    for (auto _ : state) {
        b.numbers[0]->click();
        b.operations[2]->click();
        b.numbers[1]->click();
        benchmark::DoNotOptimize(b.board->upÇıkanSonuç);
        b.board->temizle();
        // The count goes up before the test, so the first frame comes after 64 moves and its cost
        // is spread over them; the moves between run with no time passing.
        if (++n % 64 == 0) b.rt.frame(0.25);
    }
    // The first two numbers are 8 and 7, and 8 x 7 = 56, where adding would give 15. The value is
    // read after the last temizle(), so the check relies on the clear leaving it alone.
    if (b.board->upÇıkanSonuç != 56) state.SkipWithError("the move gave a wrong result");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoardMove);

// The clear alone, to tell its share in the move above.
void BM_BoardClear(benchmark::State& state) {
    Board b;
    for (auto _ : state) {
        // Nothing is pressed between the clears, so each one after the first meets a board that is
        // already clear.
        b.board->temizle();
        // Makes the compiler treat the writes of the clear as seen, so it cannot drop them.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoardClear);

}  // namespace
