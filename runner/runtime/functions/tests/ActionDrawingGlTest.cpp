// The drawing actions through the SDL/OpenGL layer under Xvfb, pixels read
// back: filled and outline rectangles, gradient corners, the health bar at
// 0, 50 and 100, the life images and a sprite drawn at self's image.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/RunGlobals.h"
#include "functions/FunctionLibraries.h"
#include "gl/GlGraphics.h"
#include "graphics/Primitives.h"
#include "graphics/tests/BatchRecordingLayer.h"
#include "graphics/tests/GlTestLayer.h"
#include "instances/Instance.h"
#include "lang/Code.h"
#include "lang/NameTables.h"
#include "resources/Sprite.h"

namespace tarvo {
namespace {

constexpr TGRAPHICSCOLOR kBack = 0x202020;

class ActionDrawingGl : public ::testing::Test {
protected:
    void SetUp() override {
        g_ = test::StartGlTestLayer(320, 240);
        ASSERT_NE(g_, nullptr);
        g_->D3DSetRegion(320, 240);
        RESET_FUNCTION_TABLE();
        ACTION_ADD_QUESTION_FUNCTIONS();
        ACTION_ADD_DRAWING_FUNCTIONS();
        SPRITE_INIT();
        ARGUMENT_RELATIVE = false;
        GR_DRAW_SET_COLOR(0x0000FF);
        GR_DRAW_SET_ALPHA(1);
        g_->D3DStartFrame();
        g_->DrawClear(kBack);
    }
    void TearDown() override {
        if (g_ != nullptr) g_->D3DFinishFrame();
        ARGUMENT_RELATIVE = false;
        SPRITE_INIT();
    }
    // Calls the action by name with real arguments, self at (100, 100).
    void act(const std::string& name, std::vector<double> values) {
        int32_t id = -1;
        ASSERT_TRUE(CODE_FUNCTION_FIND(name, id)) << name;
        std::array<RVALUE, 16> args {};
        for (size_t i = 0; i < values.size(); ++i) args[i] = RVALUE::Real(values[i]);
        FUNCTION_ENTRY(id).routine(&self_, &self_, static_cast<int32_t>(values.size()), args.data());
    }
    // A sprite of `frames` frames, w x h, frame k in colour words[k].
    static int32_t addSprite(int32_t w, int32_t h, const std::vector<uint32_t>& words) {
        const int32_t i = SPRITE_ADDEMPTY();
        CSPRITE* s = SPRITE_DATA(i);
        s->width = w;
        s->height = h;
        for (uint32_t word : words)
            s->frames.push_back(
                CBITMAP32::CREATEFROMPIXELS(w, h, std::vector<uint32_t>(static_cast<size_t>(w * h), word)));
        s->frame_count = static_cast<int32_t>(words.size());
        s->INITTEXTURE();
        return i;
    }
    static TGRAPHICSCOLOR at(int32_t x, int32_t y) { return GR_D3D_GETPIXEL(x, y); }
    // Near enough for interpolated colours: each channel within 24.
    static bool near(TGRAPHICSCOLOR got, TGRAPHICSCOLOR want) {
        for (int shift : {0, 8, 16})
            if (std::abs(((got >> shift) & 0xFF) - ((want >> shift) & 0xFF)) > 24) return false;
        return true;
    }

    SdlGlGraphicsLayer* g_ = nullptr;
    CINSTANCE self_ {100, 100, 100001, 0};
};

TEST_F(ActionDrawingGl, FilledAndOutlineRectangles) {
    act("action_draw_rectangle", {10, 10, 50, 30, 0});
    EXPECT_EQ(at(30, 20), 0x0000FF);
    EXPECT_EQ(at(60, 20), kBack);
    // 0.5 already counts as an outline: a closed line strip through the
    // corners that leaves the inside, read as the batch a layer gets and then
    // as pixels (the region is shown at twice its size in the window).
    test::BatchRecordingLayer kept;
    SetGraphicsLayer(&kept);
    act("action_draw_rectangle", {110.5, 10.5, 150.5, 30.5, 0.5});
    SetGraphicsLayer(g_);
    act("action_draw_rectangle", {110.5, 10.5, 150.5, 30.5, 0.5});
    ASSERT_EQ(kept.batches.size(), 1u);
    EXPECT_EQ(kept.batches[0].mode, PRIM_LINE_STRIP);
    const std::vector<TPRIMVERTEX>& strip = kept.batches[0].v;
    ASSERT_EQ(strip.size(), 5u);
    EXPECT_FLOAT_EQ(strip[0].x, 110.5f);
    EXPECT_FLOAT_EQ(strip[2].x, 150.5f);
    EXPECT_FLOAT_EQ(strip[2].y, 30.5f);
    EXPECT_FLOAT_EQ(strip[4].x, strip[0].x);
    for (auto [x, y] : {std::pair {110, 20}, {150, 20}, {130, 10}, {130, 30}})
        EXPECT_EQ(at(x, y), 0x0000FF) << x << "," << y;
    EXPECT_EQ(at(130, 20), kBack);
    EXPECT_EQ(at(109, 20), kBack);
    EXPECT_EQ(at(151, 20), kBack);
    EXPECT_EQ(at(130, 31), kBack);
    EXPECT_EQ(at(130, 9), kBack);
    // Relative: every corner moves by self's position.
    ARGUMENT_RELATIVE = true;
    act("action_draw_rectangle", {0, 0, 20, 20, 0});
    EXPECT_EQ(at(110, 110), 0x0000FF);
    EXPECT_EQ(at(95, 110), kBack);
}

TEST_F(ActionDrawingGl, GradientCorners) {
    constexpr TGRAPHICSCOLOR kRed = 0x0000FF, kBlue = 0xFF0000;
    act("action_draw_gradient_hor", {10, 10, 110, 60, kRed, kBlue});
    EXPECT_TRUE(near(at(11, 11), kRed)) << std::hex << at(11, 11);
    EXPECT_TRUE(near(at(11, 59), kRed)) << std::hex << at(11, 59);
    EXPECT_TRUE(near(at(109, 11), kBlue)) << std::hex << at(109, 11);
    EXPECT_TRUE(near(at(109, 59), kBlue)) << std::hex << at(109, 59);
    act("action_draw_gradient_vert", {150, 10, 250, 110, kRed, kBlue});
    EXPECT_TRUE(near(at(151, 11), kRed)) << std::hex << at(151, 11);
    EXPECT_TRUE(near(at(249, 11), kRed)) << std::hex << at(249, 11);
    EXPECT_TRUE(near(at(151, 109), kBlue)) << std::hex << at(151, 109);
    EXPECT_TRUE(near(at(249, 109), kBlue)) << std::hex << at(249, 109);
}

TEST_F(ActionDrawingGl, HealthBarAtZeroHalfAndFull) {
    constexpr TGRAPHICSCOLOR kWhite = 0xFFFFFF;
    struct Case {
        double health;
        double y;
        TGRAPHICSCOLOR left, right;  // at x 20 and x 100
    } cases[] = {
        {0, 20, kWhite, kWhite},
        {50, 60, 0x00FFFF, kWhite},  // half way: yellow up to x 60
        {100, 100, 0x00FF00, 0x00FF00},
        {-50, 140, kWhite, kWhite},  // below 0 draws as empty
    };
    for (const Case& c : cases) {
        HEALTH = c.health;
        // Back index 4 (white), bar index 0 (red, yellow, lime).
        act("action_draw_health", {10, c.y, 110, c.y + 20, 4, 0});
        EXPECT_TRUE(near(at(20, static_cast<int32_t>(c.y) + 10), c.left)) << c.health;
        EXPECT_TRUE(near(at(100, static_cast<int32_t>(c.y) + 10), c.right)) << c.health;
    }
    // Back 0: no back; bar index 3 is the table's index 2 (gray) all along;
    // an index beyond the table draws as bar 0.
    HEALTH = 100;
    act("action_draw_health", {150, 20, 250, 40, 0, 3});
    EXPECT_EQ(at(200, 30), 0x808080);
    act("action_draw_health", {150, 60, 250, 80, 99, 40});
    EXPECT_EQ(at(200, 70), 0x00FF00);
    HEALTH = 0;
    act("action_draw_health", {150, 100, 250, 120, 99, 0});
    EXPECT_EQ(at(200, 110), 0x000000);  // back outside the table: black
}

TEST_F(ActionDrawingGl, LifeImages) {
    const int32_t sprite = addSprite(10, 10, {0xFF00FF00u});
    LIVES = 3;
    act("action_draw_life_images", {20, 20, static_cast<double>(sprite)});
    EXPECT_EQ(at(22, 25), 0x00FF00);
    EXPECT_EQ(at(45, 25), 0x00FF00);
    EXPECT_EQ(at(52, 25), kBack);
    LIVES = 0;
    act("action_draw_life_images", {20, 60, static_cast<double>(sprite)});
    EXPECT_EQ(at(22, 65), kBack);
    LIVES = 1;
    act("action_draw_life_images", {20, 100, 7});  // no such sprite: nothing, no report
    EXPECT_EQ(at(22, 105), kBack);
}

TEST_F(ActionDrawingGl, SpriteFrameFromSelfImageIndexTakenDown) {
    const int32_t sprite = addSprite(10, 10, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    self_.image_index = 2.7;
    act("action_draw_sprite", {static_cast<double>(sprite), 20, 20, -1});
    EXPECT_EQ(at(25, 25), 0xFF0000);  // frame 2 (blue)
    act("action_draw_sprite", {static_cast<double>(sprite), 40, 20, 1});
    EXPECT_EQ(at(45, 25), 0x00FF00);
}

}  // namespace
}  // namespace tarvo
