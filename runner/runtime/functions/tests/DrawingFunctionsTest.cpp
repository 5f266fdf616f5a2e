// The texture, text, sprite, tile and surface built-ins through zdr-run's
// engine, on the recording graphics layer, in the first room of a
// writer-made package: a sprite of three frames, a background, a font, and
// two tiles (one at depth 0, one at depth 1000) with the package's tile id
// counter at 10000. Each case starts from a freshly loaded package.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "QrbWriter.h"
#include "ZdrRun.h"
#include "functions/tests/ShownErrors.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/RecordingGraphics.h"
#include "resources/Text.h"
#include "lang/Errors.h"
#include "lang/NameTables.h"
#include "resources/Background.h"
#include "resources/Sprite.h"

namespace {

using namespace tarvo;

// Loads a small written package, runs short pieces of ZDR code against it and checks the printed
// result, the error messages shown and the calls that reached the graphics layer. game() describes
// the package, packagePath() writes it, and the fixture loads it before each test and finishes the
// runner afterwards. Table rows go through run() and then expectReported(), in that order, because
// the second counts the messages left by the first. The later tests read recorded draw calls or a
// text hook instead. Many expected numbers follow from the sizes, ids and frame count set in
// game().
qrb::Image picture(int32_t w, int32_t h, uint32_t word) {
    qrb::Image image;
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<size_t>(w * h), word);
    return image;
}

// Each kind of resource has a single entry, number 0. The rows count on backgrounds 3, 5, 7 and 77
// and sprites 5 and 9 being absent, so resources added here must not reach those numbers.
qrb::Game game() {
    qrb::Game g;
    qrb::Sprite three;
    three.name = "spr_three";
    three.width = three.height = 4;
    // Three frames is the number that frame arguments wrap around: frame 4 is frame 1, and so is
    // frame 7.
    three.frames = {picture(4, 4, 0xFF0000FFu), picture(4, 4, 0xFF00FF00u), picture(4, 4, 0xFFFF0000u)};
    g.sprites = {three};
    qrb::Background tiles;
    tiles.name = "bk_tiles";
    tiles.width = tiles.height = 64;
    tiles.image = picture(64, 64, 0xFF808080u);
    g.backgrounds = {tiles};
    qrb::Font font;
    font.name = "fnt_digits";
    font.fontname = "Digits";
    font.first = 48;
    font.last = 57;
    // The 7 in each glyph is what makes '55' come out 14 wide in the text rows.
    for (int c = 48; c <= 57; ++c) font.glyphs[static_cast<size_t>(c)] = {0, 0, 6, 9, 7, 0};
    font.atlas_width = font.atlas_height = 8;
    font.atlas.assign(64, 255);
    g.fonts = {font};
    qrb::Object drawer;
    drawer.name = "obj_drawer";
    g.objects = {drawer};
    qrb::Room room;
    room.name = "rm_first";
    // The tiled draws are expected to cover exactly this 300 by 200 area.
    room.width = 300;
    room.height = 200;
    room.instances = {{10, 10, 0, 100001, ""}};
    // Tile 500 covers x and y from 0 up to 32 at depth 0; tile 501 covers x from 100 up to 132 at
    // depth 1000. The rows use both ids and these edges as literals.
    room.tiles = {{0, 0, 0, 0, 0, 32, 32, 0, 500}, {100, 0, 0, 32, 0, 32, 32, 1000, 501}};
    g.rooms = {room};
    g.room_order = {0};
    g.room_maxid = 100001;
    // Added tiles count up from here, so the first tile_add after a load gives 10001.
    g.room_maxtileid = 10000;
    return g;
}

std::string packagePath() {
    // The static is set by the first call, so the file is written once per process and later loads
    // read the same one. A test must therefore leave the file as it is.
    static const std::string path = [] {
        const std::string p = ::testing::TempDir() + "/drawing-functions.qrb";
        qrb::WritePackageFile(p, game());
        return p;
    }();
    return path;
}

// expectReported looks for these texts and no others. A row that expects a message has to use one
// from this list, spelled the same, or its presence is not checked.
const char* const kMessages[] = {
    "Trying to get texture from non-existing sprite.", "Trying to get texture from non-existing background.",
    "Trying to draw non-existing sprite.",             "Trying to draw non-existing background.",
    "Tile does not exist.",                            "Background does not exist.",
    "Trying to use non-existing surface.",             "Trying to save surface to empty image file name.",
};

class DrawingFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        // The layer is attached before the load, so that textures made from here on go through the
        // recorder.
        SetGraphicsLayer(&layer_);
        ASSERT_TRUE(zdrrun::LoadPackage(packagePath()));
        // The textures the game start makes, here on the recording layer.
        BACKGROUND_INITTEXTURES();
        SPRITE_INITTEXTURES();
        // Drops what loading and texture creation recorded, so a test that expects one draw call
        // finds only its own.
        layer_.calls.clear();
    }
    void TearDown() override {
        // The runner finishes while the layer is still attached. The layer is detached after that,
        // and before layer_ is destroyed with the fixture, so no pointer to it stays behind.
        zdrrun::FinishHeadlessRunner();
        SetGraphicsLayer(nullptr);
    }
    // Gives the printed result as type and value, such as "real 10", without its line end.
    // Recorded graphics calls are not cleared here; a test that runs code several times has to
    // clear them itself.
    std::string run(const std::string& code) {
        // Messages of an earlier run would otherwise be counted for this one.
        ERROR_MEMO_CLEAR();
        std::string out = zdrrun::RunZdr(code, false).output;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    // Exactly the one message (once), or none at all.
    void expectReported(const std::string& message, const std::string& code) {
        // Going through the whole list catches a second, unwanted message as well as a missing
        // one. The count must be exactly 1, so reporting the same error twice also fails.
        for (const char* m : kMessages)
            EXPECT_EQ(test::shownCount(m), m == message ? 1 : 0) << m << " after " << code;
    }
    RecordingGraphicsLayer layer_;
};

struct Row {
    const char* code;
    const char* output;
    const char* reported;  // the one message shown, or ""
};

// The fixture already brings in ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DrawingRows : public DrawingFunctions, public ::testing::WithParamInterface<Row> {};

TEST_P(DrawingRows, Row) {
    const Row& row = GetParam();
    EXPECT_EQ(run(row.code), row.output) << row.code;
    expectReported(row.reported, row.code);
}

// Edges differ between calls: tile_find at x 32 misses the tile that covers 0 to 32, yet
// tile_delete_at(32, 32, 0) removes it. Depths match exactly, so hiding layer 1000 leaves the tile
// at 1000.5 visible. Ids are not reused after a delete: 10001 is removed and the next is 10002.
// With both tile and background missing, only the missing tile is reported.
INSTANTIATE_TEST_SUITE_P(
    Tiles, DrawingRows,
    ::testing::Values(
        Row {"a = tile_add(bk_tiles, 0, 0, 8, 8, 0, 0, 5); return string(a) + ' ' + "
             "string(tile_add(bk_tiles, 0, 0, 8, 8, 0, 0, 5))",
             "string 10001 10002", ""},
        Row {"tile_delete(tile_add(bk_tiles, 0, 0, 8, 8, 0, 0, 5)); return tile_add(bk_tiles, 0, 0, 8, 8, 0, 0, 5)",
             "real 10002", ""},
        Row {"a = tile_add(bk_tiles, 8, 16, 24, 12, 40, 50, -3); return string(tile_get_x(a)) + ' ' + "
             "string(tile_get_top(a)) + ' ' + string(tile_get_height(a)) + ' ' + string(tile_get_depth(a)) + ' ' + "
             "string(tile_get_blend(a)) + ' ' + string(tile_get_alpha(a)) + ' ' + string(tile_get_visible(a))",
             "string 40 16 12 -3 16777215 1 1", ""},
        Row {"return tile_add(7, 0, 0, 8, 8, 0, 0, 0)", "real -1", "Background does not exist."},
        Row {"return string(tile_find(31, 31, 0)) + ' ' + string(tile_find(32, 0, 0))", "string 500 -1", ""},
        Row {"tile_delete_at(32, 32, 0); return tile_exists(500)", "real 0", ""},
        Row {"return tile_find(5, 5, 1)", "real -1", ""},
        Row {"tile_delete_at(5, 5, 1); return tile_exists(500)", "real 0", ""},
        Row {"tile_set_depth(500, -1); return string(tile_find(5, 5, 1)) + ' ' + string(tile_find(5, 5, 0))",
             "string 500 -1", ""},
        Row {"tile_set_position(500, 10.5, 0); return string(tile_find(10.5, 0, 0)) + ' ' + "
             "string(tile_layer_find(0, 10.5, 0))",
             "string -1 500", ""},
        Row {"b = tile_add(bk_tiles, 0, 0, 8, 8, 200, 0, 1000.5); tile_layer_hide(1000); "
             "return string(tile_get_visible(501)) + string(tile_get_visible(b))",
             "string 01", ""},
        Row {"tile_layer_depth(1000, 2000); return tile_layer_find(2000, 110, 10)", "real 501", ""},
        Row {"tile_layer_shift(1000, 5, 6); return string(tile_get_x(501)) + ' ' + string(tile_get_y(501))",
             "string 105 6", ""},
        Row {"tile_layer_delete_at(1000, 131.9, 31.9); return tile_exists(501)", "real 0", ""},
        Row {"return tile_get_background(9999)", "real -1", "Tile does not exist."},
        Row {"return tile_get_x(9999)", "real 0", "Tile does not exist."},
        Row {"tile_set_background(9999, 77); return 0", "real 0", "Tile does not exist."},
        Row {"tile_set_background(500, 77); return tile_get_background(500)", "real 0",
             "Background does not exist."},
        Row {"tile_find(5, 5, 0); tile_delete(500); return tile_get_depth(501)", "real 1000", ""},
        Row {"tile_delete(9999); return tile_exists(500) + tile_exists(501)", "real 2", "Tile does not exist."}));

// Results are packed into one value: "1106" is a valid id, an existing surface, width 0 and height
// 6, so a zero size is accepted while -1 gives -1. A copy with both surfaces missing reports once.
// Saving checks the surface before the file name, so surface 7 with an empty name gives only the
// surface message.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, DrawingRows,
    ::testing::Values(
        Row {"s = surface_create(8, 6); return string(surface_get_width(s)) + string(surface_get_height(s)) + "
             "string(surface_exists(s))",
             "string 861", ""},
        Row {"s = surface_create(0, 6); return string(s >= 0) + string(surface_exists(s)) + "
             "string(surface_get_width(s)) + string(surface_get_height(s))",
             "string 1106", ""},
        Row {"return surface_create(-1, 6) + surface_create(6, -1)", "real -2", ""},
        Row {"s = surface_create(8, 8); surface_free(s); draw_surface(s, 0, 0); return surface_exists(s)", "real 0",
             "Trying to use non-existing surface."},
        Row {"surface_copy(5, 0, 0, 6); return 0", "real 0", "Trying to use non-existing surface."},
        Row {"surface_copy_part(5, 0, 0, 6, 0, 0, 1, 1); return 0", "real 0", "Trying to use non-existing surface."},
        Row {"s = surface_create(4, 4); surface_copy(s, 0, 0, 9); return 0", "real 0",
             "Trying to use non-existing surface."},
        Row {"surface_save(7, ''); return 0", "real 0", "Trying to use non-existing surface."},
        Row {"s = surface_create(4, 4); surface_save_part(s, '', 0, 0, 1, 1); return 0", "real 0",
             "Trying to save surface to empty image file name."},
        Row {"return surface_set_target(9)", "real 0", ""},
        Row {"s = surface_create(4, 4); return surface_set_target(s) * 10 + surface_reset_target()", "real 11", ""},
        Row {"return surface_getpixel(3, 0, 0)", "real 0", "Trying to use non-existing surface."}));

// Sizes of unknown textures are 1 each, hence 1 + 1 = 2 without a message. A number given to
// string_width measures like the empty string, while the string '55' measures 14.
INSTANTIATE_TEST_SUITE_P(
    TexturesAndText, DrawingRows,
    ::testing::Values(
        Row {"return sprite_get_texture(spr_three, 4) == sprite_get_texture(spr_three, 1)", "real 1", ""},
        Row {"return sprite_get_texture(5, 0)", "real 0", "Trying to get texture from non-existing sprite."},
        Row {"return background_get_texture(5)", "real 0", "Trying to get texture from non-existing background."},
        Row {"return texture_exists(background_get_texture(bk_tiles)) * 10 + texture_exists(-1)", "real 10", ""},
        Row {"return texture_get_width(12345) + texture_get_height(-1)", "real 2", ""},
        Row {"draw_sprite(9, 0, 0, 0); return 0", "real 0", "Trying to draw non-existing sprite."},
        Row {"draw_background_tiled(3, 0, 0); return 0", "real 0", "Trying to draw non-existing background."},
        Row {"draw_set_font(fnt_digits); return string(string_width(55) == string_width('')) + ' ' + "
             "string(string_width('55'))",
             "string 1 14", ""}));

// Sprite frames: the texture of the frame drawn, by the frame argument and
// the caller's image_index.
TEST_F(DrawingFunctions, FrameChoice) {
    const CSPRITE* sprite = SPRITE_DATA(0);
    ASSERT_NE(sprite, nullptr);
    ASSERT_GE(sprite->GETTEXTURE(0), 0);
    // If these two frames shared a texture, the cases below could not tell them apart.
    ASSERT_NE(sprite->GETTEXTURE(1), sprite->GETTEXTURE(2));
    const struct {
        const char* code;
        int32_t frame;
    } cases[] = {
        {"image_index = 2.7; draw_sprite(spr_three, -1, 10, 20)", 2},
        {"image_index = 4.2; draw_sprite(spr_three, -1, 10, 20)", 1},
        {"image_index = 2.7; draw_sprite(spr_three, -0.4, 10, 20)", 0},
        {"draw_sprite(spr_three, 7, 10, 20)", 1},
        {"draw_sprite(spr_three, 2.5, 10, 20)", 2},
    };
    for (const auto& c : cases) {
        // All cases run in one loaded package, so the calls of the previous case have to go before
        // the next draw is counted.
        layer_.calls.clear();
        run(c.code);
        const auto draws = layer_.CallsNamed("GR_TEXTURE_DRAW_SIMPLE");
        ASSERT_EQ(draws.size(), 1u) << c.code;
        // The fraction is dropped before wrapping: 2.7 gives 2, where rounding to 3 would wrap to
        // 0, and 4.2 gives 4, which wraps to 1. The argument -0.4 gives frame 0 and does not fall
        // back to image_index.
        EXPECT_EQ(draws[0].args, std::to_string(sprite->GETTEXTURE(c.frame)) + ", 10, 20") << c.code;
    }
    // Without a calling instance a negative frame is frame 0.
    int32_t id = -1;
    ASSERT_TRUE(CODE_FUNCTION_FIND("draw_sprite", id));
    RVALUE args[16] = {RVALUE::Real(0), RVALUE::Real(-1), RVALUE::Real(1), RVALUE::Real(2)};
    layer_.calls.clear();
    // Called directly, because code started by run() has a caller. Both instance pointers are
    // null, and only the first four slots of args are counted.
    FUNCTION_ENTRY(id).routine(nullptr, nullptr, 4, args);
    const auto draws = layer_.CallsNamed("GR_TEXTURE_DRAW_SIMPLE");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args, std::to_string(sprite->GETTEXTURE(0)) + ", 1, 2");
}

// The tiled forms cover the room from (0, 0) to its size; the plain forms
// pass scale 1, white and alpha 1.
TEST_F(DrawingFunctions, TiledRegionAndPlainForms) {
    run("draw_sprite_tiled(spr_three, 0, 5, 6); draw_background_stretched(bk_tiles, 1, 2, 128, 32); "
        "s = surface_create(4, 4); draw_surface_tiled_ext(s, 7, 8, 2, 3, 255, 0.5); draw_surface_part(s, 1, 1, 2, 2, 9, 9)");
    const auto tiled = layer_.CallsNamed("GR_TEXTURE_DRAW_TILED");
    ASSERT_EQ(tiled.size(), 1u);
    // The region 0, 0, 300, 200 is the room's size; 5 and 6 are the offsets passed in.
    EXPECT_EQ(tiled[0].args, std::to_string(SPRITE_DATA(0)->GETTEXTURE(0)) +
                                 ", true, true, 0, 0, 5, 6, 1, 1, 0, 0, 300, 200, 16777215, 1");
    const auto stretched = layer_.CallsNamed("GR_TEXTURE_DRAW");
    ASSERT_EQ(stretched.size(), 1u);
    // The scales come from the wanted size over the background's 64 by 64: 128 / 64 = 2 and 32 /
    // 64 = 0.5. Only this part of the arguments is compared.
    EXPECT_NE(stretched[0].args.find("1, 2, 2, 0.5, 0, 16777215, 1"), std::string::npos) << stretched[0].args;
    const auto surfaceTiled = layer_.CallsNamed("GR_SURFACE_DRAWTILED");
    ASSERT_EQ(surfaceTiled.size(), 1u);
    // The leading 0 is the surface id, the first one handed out after a fresh load.
    EXPECT_EQ(surfaceTiled[0].args, "0, true, true, 7, 8, 2, 3, 0, 0, 300, 200, 255, 0.5");
    const auto part = layer_.CallsNamed("GR_SURFACE_DRAWPART");
    ASSERT_EQ(part.size(), 1u);
    EXPECT_EQ(part[0].args, "0, 1, 1, 2, 2, 9, 9, 1, 1, 16777215, 1");
}

// "draw_text" writes whole reals without a point and other reals with two
// decimals at precision 10; strings pass unchanged.
TEST_F(DrawingFunctions, TextOfReals) {
    std::vector<std::string> lines;
    const auto saved = TEXT_HOOKS().drawString;
    // The hook keeps the finished line in place of drawing it. It refers to the local vector, so
    // it must be removed before the test ends.
    TEXT_HOOKS().drawString = [&](CFONT&, double, double, const std::string& line, TGRAPHICSCOLOR, double) {
        lines.push_back(line);
    };
    // The two long numbers differ in being whole: 12345678901 is written out in full, while
    // 12345678901.5 takes the exponent form. 123456789.125 keeps ten digits, 123456789.1, and is
    // then filled to two decimals as 123456789.10.
    EXPECT_EQ(run("draw_set_font(fnt_digits); draw_text(0, 0, 5); draw_text(0, 0, 2.5); draw_text(0, 0, -3); "
                  "draw_text(0, 0, -0.5); draw_text(0, 0, 3.14159); draw_text(0, 0, '7.0'); "
                  "draw_text_ext(0, 0, 1000000000, -1, -1); draw_text(0, 0, 12345678901.5); "
                  "draw_text(0, 0, 123456789.125); draw_text(0, 0, 12345678901); return 0"),
              "real 0");
    // Nothing between setting the hook and this line returns early, so a failed expectation still
    // restores it.
    TEXT_HOOKS().drawString = saved;
    // Precision 10, as "action_draw_variable" writes them: ten significant
    // digits, and past ten whole digits the exponent form.
    EXPECT_EQ(lines, (std::vector<std::string> {"5", "2.50", "-3", "-0.50", "3.14", "7.0", "1000000000",
                                                "1.234567890E+10", "123456789.10", "12345678901"}));
}

}  // namespace
