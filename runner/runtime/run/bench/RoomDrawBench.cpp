// One frame of a room with 2,000 sprite instances and 2,000 tiles at mixed
// depths: on the OpenGL layer (needs a display: xvfb-run, Mesa's llvmpipe),
// and on the headless layer (the walk and the calls alone).
#include "gl/GlGraphics.h"
#include "graphics/RecordingGraphics.h"
#include "instances/Instance.h"
#include "resources/Background.h"
#include "world/Room.h"
#include "run/RoomDraw.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"

#include <benchmark/benchmark.h>

namespace {
using namespace tarvo;

// The layer is made once, on the first call, and is never deleted. A failed start is remembered as
// null, so later calls return null again without a second try, and each caller has to test for it.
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

// The room, its sprite and its background (textures made on the current layer).
CROOM& world() {
    // Built on the first call and kept for the rest of the process, so the OpenGL and the headless
    // room benchmarks walk the same instances and tiles.
    static CROOM* room = [] {
        SPRITE_INIT();
        BACKGROUND_INIT();
        const int32_t s = SPRITE_ADDEMPTY();
        CSPRITE* sp = SPRITE_DATA(s);
        std::vector<uint32_t> words(32 * 32);
        for (size_t i = 0; i < words.size(); ++i) words[i] = (i % 7 == 0 ? 0u : 0xFF000000u) | uint32_t(i * 2654435761u >> 8);
        sp->width = sp->height = 32;
        sp->xorigin = sp->yorigin = 16;
        sp->frames.push_back(CBITMAP32::CREATEFROMPIXELS(32, 32, words));
        sp->frame_count = 1;
        sp->INITTEXTURE();
        const int32_t b = BACKGROUND_ADDEMPTY();
        CBACKGROUND* bg = BACKGROUND_DATA(b);
        bg->width = bg->height = 64;
        bg->bitmap = CBITMAP32::CREATECOLOR(64, 64, 0x336699);
        bg->INITTEXTURE();
        auto* r = new CROOM();
        r->width = 640;
        r->height = 480;
        ROOM_MAXID = 100000;
        uint32_t seed = 12345;
        // A generator with a fixed start value: unsigned arithmetic wraps at 32 bits, and each
        // call advances the captured seed. Adding, removing or moving a call changes every value
        // drawn after it, and so the scene being timed.
        auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
        for (int i = 0; i < 2000; ++i) {
            CINSTANCE* in = r->ADDINSTANCE(double(next() % 640), double(next() % 480), -1);
            in->sprite_index = s;
            in->visible = true;
            // The conversion to double comes before the subtraction, so a remainder of 30 gives
            // -70 instead of wrapping as unsigned. Depths run from -100 to 99.
            in->depth = double(next() % 200) - 100;
            if (i % 4 == 0) in->image_angle = double(next() % 360);
        }
        for (int i = 0; i < 2000; ++i) {
            RTILE t;
            t.x = double(next() % 640);
            t.y = double(next() % 480);
            t.background = b;
            // An offset of at most 31 plus the 32-pixel size ends at 63 or less, so each tile
            // stays inside the 64 x 64 background.
            t.left = int32_t(next() % 32);
            t.top = int32_t(next() % 32);
            t.width = t.height = 32;
            t.depth = double(next() % 200) - 100;
            r->ADDTILE(t);
        }
        return r;
    }();
    return *room;
}

// Times start, drawing and finish of a frame together. The empty-room benchmark below pays the
// same fixed costs, so the difference between the two is roughly the price of the room's contents.
void RoomFrameGl(benchmark::State& state) {
    SdlGlGraphicsLayer* g = layer();
    if (g == nullptr) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    // A first call of world() builds the room here, ahead of the timed loop, so the set-up is not
    // measured.
    RUN_ROOM = &world();
    for (auto _ : state) {
        g->D3DStartFrame();
        DRAW_ROOM();
        g->D3DFinishFrame();
    }
    RUN_ROOM = nullptr;
}
// Wall-clock time is reported because work in the driver's own threads, and waiting for the swap,
// would not show in this thread's CPU time.
BENCHMARK(RoomFrameGl)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with an empty room: clear, copy to the window and swap.
void EmptyRoomFrameGl(benchmark::State& state) {
    SdlGlGraphicsLayer* g = layer();
    if (g == nullptr) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    CROOM empty;
    RUN_ROOM = &empty;
    for (auto _ : state) {
        g->D3DStartFrame();
        DRAW_ROOM();
        g->D3DFinishFrame();
    }
    // The global points at a local room, so it has to be cleared before that room is destroyed on
    // return.
    RUN_ROOM = nullptr;
}
BENCHMARK(EmptyRoomFrameGl)->Unit(benchmark::kMillisecond)->UseRealTime();

void RoomFrameHeadless(benchmark::State& state) {
    static RecordingGraphicsLayer headless(false);
    // The layer in use is remembered and put back at the end, so this benchmark does not change
    // the layer for whatever runs after it.
    GraphicsLayer* previous = &GRAPHICS();
    SetGraphicsLayer(&headless);
    RUN_ROOM = &world();
    for (auto _ : state) DRAW_ROOM();
    RUN_ROOM = nullptr;
    SetGraphicsLayer(previous);
}
BENCHMARK(RoomFrameHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
