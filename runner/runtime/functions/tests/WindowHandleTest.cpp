// "window_handle" under a display: the game window's X11 id, which the X
// server knows as a window of the game window's size; 0 without a window.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "core/RunGlobals.h"
#include "functions/Registration.h"
#include "functions/tests/BuiltinCall.h"
#include "graphics/WindowHandle.h"
#include "graphics/tests/GlTestLayer.h"
#include "lang/NameTables.h"

namespace tarvo {
namespace {

TEST(WindowHandle, IsTheX11IdOfTheGameWindow) {
    if (THE_NUMB() == 0) REGISTER_RUNNER_FUNCTIONS();
    SDL_Surface* const before = G_SCREEN;
    G_SCREEN = nullptr;
    EXPECT_EQ(GR_WINDOW_GET_HANDLE(), 0u);
    G_SCREEN = before;

    if (test::StartGlTestLayer(320, 200) == nullptr) GTEST_SKIP() << "no display";
    ASSERT_NE(G_SCREEN, nullptr);
    const double handle = test::CallBuiltin("window_handle", {}).real;
    ASSERT_GT(handle, 0);
    EXPECT_EQ(handle, static_cast<double>(GR_WINDOW_GET_HANDLE()));

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XWindowAttributes attributes {};
    ASSERT_NE(XGetWindowAttributes(display, static_cast<Window>(handle), &attributes), 0);
    EXPECT_EQ(attributes.width, G_SCREEN->w);
    EXPECT_EQ(attributes.height, G_SCREEN->h);
    XCloseDisplay(display);
}

}  // namespace
}  // namespace tarvo
