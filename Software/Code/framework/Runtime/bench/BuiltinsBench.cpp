// The built-ins a frame calls most, for 2,048 instances: a random draw,
// lengthdir_x and lengthdir_y, point_direction and one draw_sprite_ext
// recorded by a sprite manager that keeps the last item. Target: 0.2 ms per
// frame (a tenth of the frame budget).
#include <benchmark/benchmark.h>

#include "vrtkit/FakeGame.h"

using namespace vrt;

namespace {

class RecordingSprites : public StandInSprites {
public:
    RecordingSprites() {
        slot_.spriteIndex = 5;
        slot_.record.width = 32;
        slot_.record.height = 32;
        slot_.record.originX = 16;
        slot_.record.originY = 16;
        slot_.frameCount = 4;
    }
    const SpriteSlot* GetSprite(int index, bool) override { return index == 5 ? &slot_ : nullptr; }
    void DrawItem(const SpriteSlot&, const SpriteItem& item) override {
        last = item;
        ++count;
    }
    SpriteItem last;
    int64_t count = 0;

private:
    SpriteSlot slot_;
};

void FrameOfBuiltins(benchmark::State& state) {
    vrtkit::FakeGame game;
    RecordingSprites sprites;
    SpriteService* previous = Install(&sprites);
    SpriteHandle sprite(5);
    const ColorValue white(1, 1, 1);
    for (auto _ : state) {
        for (int i = 0; i < 2048; ++i) {
            const double r = Builtin_random(360);
            const double dx = Builtin_lengthdir_x(4, r);
            const double dy = Builtin_lengthdir_y(4, r);
            const double d = Builtin_point_direction(i, i, i + dx, i + dy);
            Builtin_draw_sprite_ext(&sprite, i, i + dx, i + dy, 1, 1, d, white, 1);
        }
        benchmark::DoNotOptimize(sprites.last);
    }
    state.SetItemsProcessed(state.iterations() * 2048);
    Install(previous);
}
BENCHMARK(FrameOfBuiltins)->Unit(benchmark::kMicrosecond);

}  // namespace
