// 4,000 textured 32 x 32 quads per frame, presented, on the OpenGL layer.
// Needs a display (xvfb-run with Mesa's llvmpipe).
#include "gl/GlGraphics.h"

#include <benchmark/benchmark.h>

namespace {
using namespace tarvo;

SdlGlGraphicsLayer* layer() {
    static SdlGlGraphicsLayer* g = [] {
        auto* l = new SdlGlGraphicsLayer();
        SetGraphicsLayer(l);
        if (!l->InitSdl() || !l->D3DInit(640, 480, false)) return static_cast<SdlGlGraphicsLayer*>(nullptr);
        l->WindowInit();
        return l;
    }();
    return g;
}

void QuadsPerFrame(benchmark::State& state) {
    SdlGlGraphicsLayer* g = layer();
    if (g == nullptr) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    std::vector<uint32_t> words(32 * 32);
    for (size_t i = 0; i < words.size(); ++i) words[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    auto bitmap = CBITMAP32::CREATEFROMPIXELS(32, 32, words);
    MakeBitmapSurface(*bitmap, true);
    const int32_t texture = g->TextureCreateDirect(*bitmap);
    const int quads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        g->D3DStartFrame();
        g->DrawClear(0);
        for (int i = 0; i < quads; ++i)
            g->TextureDraw(texture, 16, 16, (i * 37) % 640, (i * 53) % 480, 1, 1, (i % 8) * 0.1, 0xFFFFFF, 1);
        g->D3DFinishFrame();
    }
    g->TextureFree(texture);
}
BENCHMARK(QuadsPerFrame)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
namespace {
// The same frame without quads: clear, copy to the window and swap.
void EmptyFrame(benchmark::State& state) {
    SdlGlGraphicsLayer* g = layer();
    if (g == nullptr) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    for (auto _ : state) {
        g->D3DStartFrame();
        g->DrawClear(0);
        g->D3DFinishFrame();
    }
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sprite frame's texture set-up: its SDL copy, the texture filled from it,
// freed again (argument: the frame's width and height).
void FrameTextureSetUp(benchmark::State& state) {
    SdlGlGraphicsLayer* g = layer();
    if (g == nullptr) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    const int32_t side = static_cast<int32_t>(state.range(0));
    std::vector<uint32_t> words(static_cast<size_t>(side) * side);
    for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint32_t>(i * 2654435761u);
    auto bitmap = CBITMAP32::CREATEFROMPIXELS(side, side, words);
    for (auto _ : state) {
        MakeBitmapSurface(*bitmap, true);
        const int32_t texture = g->TextureCreateDirect(*bitmap);
        if (texture < 0) {
            state.SkipWithError("no texture");
            return;
        }
        g->TextureFree(texture);
    }
}
BENCHMARK(FrameTextureSetUp)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond)->UseRealTime();
}  // namespace
