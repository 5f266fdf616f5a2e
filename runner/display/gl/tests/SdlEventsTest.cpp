// The events section over SDL's queue (dummy video): every kind the runner
// pushes comes back as it went in, SDL's own events arrive as the runner's,
// and a waiting quit is seen without being taken.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "gl/GlGraphics.h"
#include "graphics/KeySymbols.h"

namespace tarvo {
namespace {

// The layer's InitSdl is not called: SetUp starts SDL's video itself, so the event methods are
// tested without an OpenGL context.
class SdlEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        WindowEvent drop;
        // Empties the queue of whatever starting the video put there, so that the first poll in a
        // test returns that test's own event.
        while (layer.EventPoll(drop)) {
        }
    }
    void TearDown() override { SDL_Quit(); }
    SdlGlGraphicsLayer layer;
};

// Compares the fields a kind does not use as well, so a stray width on a key event also counts as
// a difference.
bool same(const WindowEvent& a, const WindowEvent& b) {
    return a.kind == b.kind && a.key == b.key && a.modifiers == b.modifiers && a.character == b.character &&
           a.x == b.x && a.y == b.y && a.button == b.button && a.gained == b.gained && a.width == b.width &&
           a.height == b.height;
}

TEST_F(SdlEventsTest, PushedEventsComeBackAsTheyWentIn) {
    WindowEvent active, resize, exposed;
    active.kind = WindowEventKind::Active;
    active.gained = true;
    resize.kind = WindowEventKind::Resize;
    resize.width = 800;
    resize.height = 600;
    exposed.kind = WindowEventKind::Exposed;
    // The values reach past one byte where it matters: character 0x0161 would come back as 0x61 if
    // cut to 8 bits, and 65535 is the largest coordinate an unsigned 16-bit field holds.
    const WindowEvent cases[] = {
        WindowEvent::Quit(),
        WindowEvent::Key(true, key_symbol::kQ, 'q', key_modifier::kLeftCtrl),
        WindowEvent::Key(false, key_symbol::kF1 + 4),
        WindowEvent::Key(true, key_symbol::kA, 0x0161),
        WindowEvent::Motion(639, 479),
        WindowEvent::Button(true, mouse_button::kRight, 10, 20),
        WindowEvent::Button(false, mouse_button::kWheelDown, 0, 65535),
        active,
        resize,
        exposed,
    };
    // All ten are queued before the first poll, so the loop below checks their order as well as
    // their contents.
    for (const WindowEvent& in : cases) ASSERT_TRUE(layer.EventPush(in)) << static_cast<int>(in.kind);
    for (const WindowEvent& in : cases) {
        WindowEvent out;
        ASSERT_TRUE(layer.EventPoll(out));
        EXPECT_TRUE(same(in, out)) << static_cast<int>(in.kind);
    }
    // An empty queue here shows that no push left a second event behind.
    WindowEvent none;
    EXPECT_FALSE(layer.EventPoll(none));
    // Kinds SDL has no event for are refused.
    for (WindowEventKind kind : {WindowEventKind::NoEvent, WindowEventKind::Joystick, WindowEventKind::Other}) {
        WindowEvent e;
        e.kind = kind;
        EXPECT_FALSE(layer.EventPush(e));
    }
}

TEST_F(SdlEventsTest, SdlsOwnEventsArriveAsTheRunnersKinds) {
    SDL_Event e {};
    e.type = SDL_JOYBUTTONDOWN;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    // SDL_PushEvent copies the event into the queue, so the same variable can be changed and
    // pushed again.
    e.type = SDL_USEREVENT;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    WindowEvent out;
    ASSERT_TRUE(layer.EventPoll(out));
    EXPECT_EQ(out.kind, WindowEventKind::Joystick);
    ASSERT_TRUE(layer.EventPoll(out));
    EXPECT_EQ(out.kind, WindowEventKind::Other);
}

TEST_F(SdlEventsTest, AWaitingQuitIsSeenAndLeftQueued) {
    EXPECT_FALSE(layer.EventQuitWaiting());
    // The key goes in ahead of the quit, so the quit must be found behind another event.
    ASSERT_TRUE(layer.EventPush(WindowEvent::Key(true, key_symbol::kSpace)));
    ASSERT_TRUE(layer.EventPush(WindowEvent::Quit()));
    EXPECT_TRUE(layer.EventQuitWaiting());
    // The second call would fail if the first had removed the quit.
    EXPECT_TRUE(layer.EventQuitWaiting());
    WindowEvent out;
    ASSERT_TRUE(layer.EventPoll(out));
    EXPECT_EQ(out.kind, WindowEventKind::KeyDown);
    ASSERT_TRUE(layer.EventPoll(out));
    EXPECT_EQ(out.kind, WindowEventKind::Quit);
    EXPECT_FALSE(layer.EventQuitWaiting());
    // Without SDL's video nothing is waiting.
    ASSERT_TRUE(layer.EventPush(WindowEvent::Quit()));
    // The quit is still queued when the video stops, so the false below comes from the missing
    // video.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_FALSE(layer.EventQuitWaiting());
}

}  // namespace
}  // namespace tarvo
