// The message box images taken from a package's sprites and backgrounds:
// which picture becomes which button, and the errors for missing ones. The
// pictures handed to the boxes are caught at the graphics layer.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "QrbWriter.h"
#include "ZdrRun.h"
#include "core/PlatformBitmap.h"
#include "functions/tests/ShownErrors.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/RecordingGraphics.h"
#include "lang/Errors.h"

namespace {

using namespace tarvo;

qrb::Image filled(uint32_t rgba) {
    qrb::Image image;
    image.width = 4;
    image.height = 2;
    image.pixels.assign(8, rgba);
    return image;
}

qrb::Sprite sprite(const char* name, std::vector<qrb::Image> frames) {
    qrb::Sprite s;
    s.name = name;
    s.width = 4;
    s.height = 2;
    s.right = 3;
    s.bottom = 1;
    s.frames = std::move(frames);
    return s;
}

std::string packagePath() {
    qrb::Game g;
    g.sprites = {sprite("spr_two", {filled(0xFF0000FFu), filled(0xFF00FF00u)}),
                 sprite("spr_one", {filled(0xFFFF0000u)}), sprite("spr_none", {})};
    qrb::Background picture, empty;
    picture.name = "bg_picture";
    picture.width = 4;
    picture.height = 2;
    picture.transparent = true;
    picture.image = filled(0xFF808080u);
    empty.name = "bg_empty";
    g.backgrounds = {picture, empty};
    qrb::Object object;
    object.name = "obj";
    g.objects = {object};
    qrb::Room room;
    room.name = "rm";
    g.rooms = {room};
    g.room_order = {0};
    const std::string path = ::testing::TempDir() + "/dialog-resources.qrb";
    qrb::WritePackageFile(path, g);
    return path;
}

// Catches the first pixel of every picture made into a box image.
class CatchingLayer : public RecordingGraphicsLayer {
public:
    CatchingLayer() : RecordingGraphicsLayer(false) {}
    SDL_Surface* CreateSurfaceFromBitmap(const TBITMAP& bitmap) override {
        firstPixels.push_back(bitmap.pixels.empty() ? 0 : bitmap.Pixel(0, 0) & 0xFFFFFF);
        return nullptr;
    }
    std::vector<uint32_t> firstPixels;
};

TEST(DialogResources, MessageImagesFromSpritesAndBackgrounds) {
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    ::setenv("KX_DIALOG_ANSWER", "1", 1);  // reported errors are ignored
    ASSERT_TRUE(zdrrun::LoadPackage(packagePath()));
    CatchingLayer layer;
    SetGraphicsLayer(&layer);
    auto run = [&](const std::string& code) {
        layer.firstPixels.clear();
        RESET_ERROR_STATE();
        return zdrrun::RunZdr(code, false).output;
    };

    // Normal, under the mouse, pressed: the third repeats the second.
    EXPECT_EQ(run("message_button(spr_two)"), "real 0\n");
    ASSERT_EQ(layer.firstPixels.size(), 3u);
    EXPECT_NE(layer.firstPixels[0], layer.firstPixels[1]);
    EXPECT_EQ(layer.firstPixels[2], layer.firstPixels[1]);
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
    // One picture serves all three.
    run("message_button(spr_one)");
    ASSERT_EQ(layer.firstPixels.size(), 3u);
    EXPECT_EQ(layer.firstPixels[1], layer.firstPixels[0]);
    EXPECT_EQ(layer.firstPixels[2], layer.firstPixels[0]);
    run("message_background(bg_picture)");
    ASSERT_EQ(layer.firstPixels.size(), 1u);
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");

    run("message_button(spr_none)");  // a sprite without pictures changes nothing
    EXPECT_TRUE(layer.firstPixels.empty());
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
    run("message_button(7)");
    EXPECT_TRUE(layer.firstPixels.empty());
    EXPECT_EQ(test::shownCount("Trying to set a non-existing message button"), 1);
    run("message_background(bg_empty)");  // no picture to copy
    EXPECT_TRUE(layer.firstPixels.empty());
    EXPECT_EQ(test::shownCount("Trying to set a non-existing message background"), 1);

    SetGraphicsLayer(nullptr);
    zdrrun::FinishHeadlessRunner();
    ::unsetenv("KX_DIALOG_ANSWER");
}

}  // namespace
