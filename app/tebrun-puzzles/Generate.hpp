#pragma once
// The generator of the shipped puzzle data: puzzle files 1-9 (practice and the timed series:
// 1-3 easy, 4-6 normal, 7-9 hard), 11-60 (level L uses file 10 + L, rising in difficulty) and
// the level table. Everything is drawn from one fixed seed, so a run reproduces the files
// byte for byte.
#include "solver/Draw.hpp"
#include "solver/Solver.hpp"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace puzzles {

inline constexpr std::uint64_t kGeneratorSeed = 20261222;
inline constexpr std::size_t kEntriesPerFile = 20;
inline constexpr int kLevels = 50;

// Difficulty of an exactly solvable puzzle, from three measured properties:
//   moves     fewest moves needed (2..5)                                  4 points each
//   solutions distinct solutions up to operand order (capped at 256)     2 x log2(256 / s)
//   largest   largest number in the shortest solution (operands, results) 2 x log10(largest)
// More moves, fewer ways to the target and larger numbers to handle make a puzzle harder.
struct Measure {
    int moves = 0;
    std::size_t solutions = 0;
    std::int32_t largest = 0;
    double score = 0;
};
inline constexpr std::size_t kSolutionCap = 256;
double difficulty(int moves, std::size_t solutions, std::int32_t largest);

struct Entry {
    solver::Puzzle puzzle;
    std::vector<solver::Move> moves;   // the shortest solution, as the solution panel shows it
    std::vector<std::string> jawaban;  // element 0 reaches the target, the others miss it
    Measure measure;
};

// An entry for a drawn puzzle; none when the puzzle has no exact solution, needs fewer than
// two moves, or has too few plausible wrong choices.
std::optional<Entry> makeEntry(const solver::Puzzle& p, solver::Solver& solver);

// Up to `n` wrong calculations close to the correct one: one operation changed, the operands
// of - or / swapped, or one number replaced by an unused puzzle number. Each is a valid board
// calculation on the puzzle's numbers (each used at most once) whose value is neither the
// target nor 0; the closest to the target first, with distinct values.
std::vector<std::string> wrongChoices(const solver::Tree& correct, const solver::Puzzle& p, std::size_t n);

// The text of a puzzle file and of the level table.
std::string puzzleFileJson(const std::vector<Entry>& entries);
struct Level {
    int index = 0, puzzles = 0, seconds = 0, file = 0;
};
std::vector<Level> levelTable();
std::string levelTableJson(const std::vector<Level>& levels);

// Writes outDir/text/N.json for N in 1..9 and 11..60 and outDir/levels.json; prints a summary
// of the measured difficulty per file to `log`. Returns false (with a message) on a write error.
bool generate(const std::string& outDir, unsigned threads, std::ostream& log);

}  // namespace puzzles
