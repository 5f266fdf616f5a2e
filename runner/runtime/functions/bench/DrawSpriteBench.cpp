// 5,000 "draw_sprite" calls from one ZDR program in one frame, on the
// OpenGL layer (needs a display: xvfb-run, Mesa's llvmpipe) and on the
// headless layer (the interpreter and the calls alone). The frame is
// finished (presented) inside the timing.
#include <benchmark/benchmark.h>

#include <vector>

#include "ZdrRun.h"
#include "gl/GlGraphics.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/tests/GlTestLayer.h"
#include "resources/Sprite.h"

namespace {
using namespace tarvo;

// One frame throughout, and the three frames in turn (a texture change at
// every call).
const char* const kOneFrame =
    "for (i = 0; i < 5000; i += 1) draw_sprite(0, 0, (i mod 80) * 8, (i div 80) * 7);";
const char* const kFramesInTurn =
    "for (i = 0; i < 5000; i += 1) draw_sprite(0, i mod 3, (i mod 80) * 8, (i div 80) * 7);";

SdlGlGraphicsLayer* layer() {
    SdlGlGraphicsLayer* g = test::StartGlTestLayer(640, 480);
    if (g != nullptr) SetGraphicsLayer(g);
    return g;
}

// A 16 x 16 sprite of three frames, made on the current layer.
void makeSprite() {
    zdrrun::PrepareHeadlessRunner();
    SPRITE_INIT();
    CSPRITE* s = SPRITE_DATA(SPRITE_ADDEMPTY());
    s->width = s->height = 16;
    for (uint32_t f = 0; f < 3; ++f) {
        std::vector<uint32_t> words(256);
        for (size_t i = 0; i < words.size(); ++i) words[i] = (i % 5 == 0 ? 0u : 0xFF000000u) | (f * 0x405060u + i);
        s->frames.push_back(CBITMAP32::CREATEFROMPIXELS(16, 16, words));
    }
    s->frame_count = 3;
    s->INITTEXTURE();
}

void DrawSpriteFrameGl(benchmark::State& state, const char* code) {
    SdlGlGraphicsLayer* g = layer();
    if (g == nullptr) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    makeSprite();
    for (auto _ : state) {
        g->D3DStartFrame();
        g->DrawClear(0x202020);
        benchmark::DoNotOptimize(zdrrun::RunZdr(code, false));
        g->D3DFinishFrame();
    }
    SPRITE_INIT();
}
BENCHMARK_CAPTURE(DrawSpriteFrameGl, one_frame, kOneFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DrawSpriteFrameGl, frames_in_turn, kFramesInTurn)->Unit(benchmark::kMillisecond);

void DrawSpriteFrameHeadless(benchmark::State& state) {
    SetGraphicsLayer(nullptr);
    makeSprite();
    for (auto _ : state) benchmark::DoNotOptimize(zdrrun::RunZdr(kFramesInTurn, false));
    SPRITE_INIT();
}
BENCHMARK(DrawSpriteFrameHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
