// Loading speed: a writer-made package with every section, read whole and
// loaded (descrambling, inflating and every section reader), per iteration.
#include "QrbWriter.h"
#include "SampleGame.h"
#include "world/Loader.h"
#include "core/Support.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LoadFullPackage(benchmark::State& state) {
    tarvo::MAKETEMPDIR();
    qrb::Game game = qrb::FullGame();
    // A heavier sprite section: 64 frames of 64 x 64.
    qrb::Sprite big;
    big.name = "spr_big";
    big.width = big.height = 64;
    for (int f = 0; f < 64; ++f) big.frames.push_back(qrb::SolidImage(64, 64, 0xFF000000u | static_cast<uint32_t>(f)));
    game.sprites.push_back(big);
    const std::vector<uint8_t> bytes = qrb::BuildPackage(game);
    for (auto _ : state) {
        tarvo::CSTREAM package(bytes);
        benchmark::DoNotOptimize(tarvo::LOADGAMEDATA(package));
        tarvo::CLEAR_LOADED_GAME();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    tarvo::DESTROYTEMPDIR();
}
BENCHMARK(BM_LoadFullPackage);

void BM_Descramble(benchmark::State& state) {
    tarvo::CSTREAM s(std::vector<uint8_t>(1 << 20, 0x5A));
    for (auto _ : state) {
        s.DECRYPT2(12345, 13, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) << 20);
}
BENCHMARK(BM_Descramble);

}  // namespace
