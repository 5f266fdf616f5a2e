// The graphics layer factory: the headless layer (recording off, SDL 1.2
// with its dummy video driver) or the SDL 1.2/OpenGL layer.
#include "core/RunGlobals.h"
#include "gl/GlGraphics.h"
#include "gl/GraphicsFactory.h"
#include "graphics/RecordingGraphics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace tarvo;

// Checks how the argument and KXRUN_HEADLESS combine. A true argument wins even over "0"; with a
// false one, "1" selects the headless layer, while "0", an empty value and an unset variable
// select the OpenGL layer.
TEST(GraphicsFactoryTest, ChoiceByArgumentAndEnvironment) {
    struct Row {
        bool headless;
        const char* env;  // KXRUN_HEADLESS, nullptr: unset
        bool expectHeadless;
    };
    const Row rows[] = {
        {true, nullptr, true}, {false, nullptr, false}, {false, "1", true},
        {false, "0", false},   {false, "", false},      {true, "0", true},
    };
    for (const Row& r : rows) {
        if (r.env == nullptr)
            ::unsetenv("KXRUN_HEADLESS");
        else
            ::setenv("KXRUN_HEADLESS", r.env, 1);
        std::unique_ptr<GraphicsLayer> layer = MakeGraphicsLayer(r.headless);
        // Both casts are tested, so a layer of some third type would fail the row too.
        EXPECT_EQ(dynamic_cast<RecordingGraphicsLayer*>(layer.get()) != nullptr, r.expectHeadless);
        EXPECT_EQ(dynamic_cast<SdlGlGraphicsLayer*>(layer.get()) != nullptr, !r.expectHeadless);
    }
    ::unsetenv("KXRUN_HEADLESS");
}

TEST(GraphicsFactoryTest, HeadlessLayerStartsSdlWithRealEventsAndTicks) {
    std::unique_ptr<GraphicsLayer> layer = MakeGraphicsLayer(true);
    auto* recording = dynamic_cast<RecordingGraphicsLayer*>(layer.get());
    ASSERT_NE(recording, nullptr);
    // Only a raw pointer is handed over; the unique_ptr above remains the owner, so the layer has
    // to be unset before this test returns.
    SetGraphicsLayer(layer.get());
    ASSERT_TRUE(GRAPHICS_INIT_SDL());
    ASSERT_NE(G_SCREEN, nullptr);
    EXPECT_EQ(G_SCREEN->w, 640);
    EXPECT_EQ(G_SCREEN->h, 480);
    GR_D3D_INIT(640, 480, false);
    GRAPHICS_FLIP_SDL();
    EXPECT_TRUE(recording->calls.empty());  // recording is off

    SDL_Event e {};
    // Empties the queue of whatever the video start put there, so that the next poll returns the
    // key pushed below.
    while (SDL_PollEvent(&e)) {
    }
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_b;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    SDL_Event got {};
    ASSERT_EQ(SDL_PollEvent(&got), 1);
    EXPECT_EQ(got.type, SDL_KEYDOWN);
    EXPECT_EQ(got.key.keysym.sym, SDLK_b);
    const Uint32 before = SDL_GetTicks();
    SDL_Delay(20);
    // Allows 5 ms less than the 20 ms delay for coarse ticks; the unsigned difference stays right
    // if the counter wraps.
    EXPECT_GE(SDL_GetTicks() - before, 15u);

    SetGraphicsLayer(nullptr);
    SDL_Quit();
    // SDL_Quit frees the screen surface, so the global is cleared to keep later code from reading
    // it.
    G_SCREEN = nullptr;
}
