// The two-sprite precise test over a 64 x 64 overlap where no pixel pair is
// solid in both (the whole area is visited: the first sprite is solid left
// of column 28, the second right of column 36): unscaled, scaled and rotated.
#include "resources/Sprite.h"

#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<tarvo::CSPRITE> Half(bool left) {
    auto s = std::make_unique<tarvo::CSPRITE>();
    s->width = s->height = 64;
    std::vector<uint32_t> px(64 * 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) px[size_t(y) * 64 + x] = (left ? x < 28 : x > 36) ? 0xFF000000u : 0u;
    s->frames.push_back(tarvo::CBITMAP32::CREATEFROMPIXELS(64, 64, std::move(px)));
    s->frame_count = 1;
    s->CREATEMASK();
    return s;
}

void BM_TwoSprites(benchmark::State& state) {
    const auto a = Half(true), b = Half(false);
    tarvo::TSPRITEPLACE p;
    p.xscale = p.yscale = state.range(0) == 0 ? 1.0 : 1.0001;
    p.angle = state.range(0) == 2 ? 0.0001 : 0;
    const tarvo::TRECT box {0, 0, 63, 63};
    for (auto _ : state) benchmark::DoNotOptimize(a->PRECISECOLLISION(p, box, b.get(), p, box));
}
BENCHMARK(BM_TwoSprites)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"path"});

}  // namespace
