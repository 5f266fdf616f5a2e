// Loading speed: a writer-made package with every section, read whole and
// loaded (descrambling, inflating and every section reader), per iteration;
// against it, zlib inflating the same compressed streams and nothing else.
// The program is linked with zlib's inflate wrapped (-Wl,--wrap=inflate):
// one load records every stream the loader inflates.
#include "QrbWriter.h"
#include "SampleGame.h"
#include "world/Loader.h"
#include "core/Support.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>

extern "C" int __real_inflate(z_streamp strm, int flush);

namespace {

struct RecordedStream {
    std::vector<uint8_t> in;
    size_t outSize = 0;
};
bool g_recording = false;
z_streamp g_current = nullptr;
std::vector<RecordedStream> g_streams;

}  // namespace

// Every call of inflate from the loader: what it consumed is appended to the
// stream it belongs to.
extern "C" int __wrap_inflate(z_streamp strm, int flush) {
    const Bytef* in = strm->next_in;
    const uInt before = strm->avail_in;
    const uLong outBefore = strm->total_out;
    const int rc = __real_inflate(strm, flush);
    if (g_recording) {
        if (strm != g_current || g_streams.empty() || strm->total_in == before - strm->avail_in) {
            g_streams.emplace_back();
            g_current = strm;
        }
        g_streams.back().in.insert(g_streams.back().in.end(), in, in + (before - strm->avail_in));
        g_streams.back().outSize += strm->total_out - outBefore;
    }
    return rc;
}

namespace {

std::vector<uint8_t> BenchPackage() {
    qrb::Game game = qrb::FullGame();
    // A heavier sprite section: 64 frames of 64 x 64.
    qrb::Sprite big;
    big.name = "spr_big";
    big.width = big.height = 64;
    for (int f = 0; f < 64; ++f) big.frames.push_back(qrb::SolidImage(64, 64, 0xFF000000u | static_cast<uint32_t>(f)));
    game.sprites.push_back(big);
    return qrb::BuildPackage(game);
}

void BM_LoadFullPackage(benchmark::State& state) {
    tarvo::MAKETEMPDIR();
    const std::vector<uint8_t> bytes = BenchPackage();
    for (auto _ : state) {
        tarvo::CSTREAM package(bytes);
        benchmark::DoNotOptimize(tarvo::LOADGAMEDATA(package));
        tarvo::CLEAR_LOADED_GAME();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    tarvo::DESTROYTEMPDIR();
}
BENCHMARK(BM_LoadFullPackage)->UseRealTime();

// zlib alone: each stream the load inflates, into a buffer of its size.
void BM_InflateSameStreams(benchmark::State& state) {
    tarvo::MAKETEMPDIR();
    const std::vector<uint8_t> bytes = BenchPackage();
    g_streams.clear();
    g_recording = true;
    {
        tarvo::CSTREAM package(bytes);
        if (!tarvo::LOADGAMEDATA(package)) state.SkipWithError("the package did not load");
        tarvo::CLEAR_LOADED_GAME();
    }
    g_recording = false;
    tarvo::DESTROYTEMPDIR();
    for (auto _ : state) {
        for (const RecordedStream& s : g_streams) {
            std::unique_ptr<uint8_t[]> out(new uint8_t[s.outSize + 1]);
            z_stream zs{};
            inflateInit(&zs);
            zs.next_in = const_cast<Bytef*>(s.in.data());
            zs.avail_in = uInt(s.in.size());
            zs.next_out = out.get();
            zs.avail_out = uInt(s.outSize + 1);
            benchmark::DoNotOptimize(__real_inflate(&zs, Z_FINISH));
            inflateEnd(&zs);
            benchmark::DoNotOptimize(out.get());
        }
    }
    state.counters["streams"] = double(g_streams.size());
}
BENCHMARK(BM_InflateSameStreams)->UseRealTime();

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
