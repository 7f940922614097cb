// One puzzle start from a puzzle file already among the text resources: load the resource, parse
// and check it, draw the entry, then (the delayed call of 0.1 s) clear the board, put the numbers,
// the target and the five solution lines up and make the intro object. Goal: under 50 us.
#include <benchmark/benchmark.h>

#include "tests/support/ScreenFixture.hpp"

namespace {

// The start as the game runs it: SoalBegin, then the frame in which the drawn puzzle appears.
// The frame also runs every component's update on the screen; BM_FrameOnly measures that alone.
void BM_PuzzleStartFromLoadedFile(benchmark::State& state) {
    support::Screen s;
    s.putPuzzleFile("11");
    s.player->gameType = 1;
    s.soal->levelNo = 11;
    for (auto _ : state) {
        s.soal->SoalBegin();
        s.rt.frame(0.1);
        benchmark::DoNotOptimize(s.board->rMain);
    }
    if (s.logs->contains("Puzzle file")) state.SkipWithError("the puzzle file was refused");
}
BENCHMARK(BM_PuzzleStartFromLoadedFile);

// The same with a different file each time (the timed series walks through files 1 to 9), so
// every start parses and checks its file.
void BM_PuzzleStartFromAnotherFile(benchmark::State& state) {
    support::Screen s;
    s.putPuzzleFile("1");
    s.putPuzzleFile("2");
    s.player->gameType = 4;
    int next = 1;
    for (auto _ : state) {
        s.soal->levelNo = next;
        next = 3 - next;
        s.soal->SoalBegin();
        s.rt.frame(0.1);
        benchmark::DoNotOptimize(s.board->rMain);
    }
    if (s.logs->contains("Puzzle file")) state.SkipWithError("a puzzle file was refused");
}
BENCHMARK(BM_PuzzleStartFromAnotherFile);

void BM_FrameOnly(benchmark::State& state) {
    support::Screen s;
    for (auto _ : state) s.rt.frame(0.1);
}
BENCHMARK(BM_FrameOnly);

}  // namespace
