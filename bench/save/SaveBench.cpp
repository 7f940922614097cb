// Cost of one save file: writing and reading a full SaveKull record, and protecting and
// revealing a password.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "game/profile/SaveRecords.hpp"
#include "platform/save/KeyStore.hpp"
#include "platform/save/Nrbf.hpp"

namespace {

// Its lengths are fixed so that the encode and decode figures can be compared: a name with
// multi-byte UTF-8 letters, a 65-character password value (5 of prefix, 60 of filler) and a
// 200-character text.
save::Record fullRecord() {
    save::Record r = save::makeRecord(saves::kLibraryName, saves::kSaveKull, saves::kSaveKullMembers);
    save::setMember(r, "kullaniciAdi", std::optional<std::string>("gökçe_ışık"));
    save::setMember(r, "sifre", std::optional<std::string>(std::string("enc1:") + std::string(60, 'A')));
    save::setMember(r, "sonBaşarıs", std::optional<std::string>(std::string(200, 'x')));
    return r;
}

void EncodeSaveKull(benchmark::State& state) {
    const save::Record r = fullRecord();
    for (auto _ : state) benchmark::DoNotOptimize(save::encode(r));
}
BENCHMARK(EncodeSaveKull);

void DecodeSaveKull(benchmark::State& state) {
    // Encoding happens once, outside the loop, so only decode is timed.
    const auto bytes = save::encode(fullRecord()).value();
    for (auto _ : state) benchmark::DoNotOptimize(save::decode(bytes));
    // Iterations times the size of one encoded record, which lets the library report bytes per
    // second beside the time.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(DecodeSaveKull);

void ProtectAndReveal(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "tebrun-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the string must be writable, and folder holds the
    // real path afterwards.
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const save::KeyStore keys(folder);
    for (auto _ : state) {
        // Both directions run in each iteration, so the reported time is their sum.
        auto stored = keys.protect("parola-ğüş");
        benchmark::DoNotOptimize(keys.reveal(stored.value()));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(ProtectAndReveal);

}  // namespace
