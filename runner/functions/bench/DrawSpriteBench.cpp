// 5,000 "draw_sprite" calls from one ZDR program in one frame, on the
// OpenGL layer (needs a display: xvfb-run, Mesa's llvmpipe) and on the
// headless layer (the interpreter and the calls alone). The frame is
// finished (presented) inside the timing.
#include <benchmark/benchmark.h>

#include <vector>

#include "ZdrRun.h"
#include "graphics/GlGraphics.h"
#include "graphics/GraphicsLayer.h"
#include "world/Sprite.h"

namespace {
using namespace tarvo;

const char* const kCode =
    "for (i = 0; i < 5000; i += 1) draw_sprite(0, i mod 3, (i mod 80) * 8, (i div 80) * 7);";

SdlGlGraphicsLayer* layer() {
    static SdlGlGraphicsLayer* g = [] {
        auto* l = new SdlGlGraphicsLayer();
        SetGraphicsLayer(l);
        if (!l->InitSdl()) return static_cast<SdlGlGraphicsLayer*>(nullptr);
        l->WindowInit();
        if (!l->D3DInit(640, 480, false)) return static_cast<SdlGlGraphicsLayer*>(nullptr);
        return l;
    }();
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

void DrawSpriteFrameGl(benchmark::State& state) {
    SdlGlGraphicsLayer* g = layer();
    if (g == nullptr) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    makeSprite();
    for (auto _ : state) {
        g->D3DStartFrame();
        g->DrawClear(0x202020);
        benchmark::DoNotOptimize(zdrrun::RunZdr(kCode, false));
        g->D3DFinishFrame();
    }
    SPRITE_INIT();
}
BENCHMARK(DrawSpriteFrameGl)->Unit(benchmark::kMillisecond);

void DrawSpriteFrameHeadless(benchmark::State& state) {
    SetGraphicsLayer(nullptr);
    makeSprite();
    for (auto _ : state) benchmark::DoNotOptimize(zdrrun::RunZdr(kCode, false));
    SPRITE_INIT();
}
BENCHMARK(DrawSpriteFrameHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
