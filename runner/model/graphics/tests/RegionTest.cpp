// Window size rules, region conversions, views and mouse warping.
#include "graphics/Region.h"

#include "graphics/RecordingGraphics.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
using namespace tarvo;

// The window section of a headless layer, answered by the test.
class WindowLayer : public RecordingGraphicsLayer {
public:
    WindowLayer() : RecordingGraphicsLayer(false) {}
    std::function<void(bool)> adaptSize;
    std::function<void(int16_t, int16_t)> warpMouse;
    std::function<void(int32_t&, int32_t&)> mouseState;
    bool WindowAdaptSize(bool force) override {
        if (!adaptSize) return false;
        adaptSize(force);
        return true;
    }
    void WindowWarpMouse(int16_t x, int16_t y) override { warpMouse(x, y); }
    void WindowMouseState(int32_t& x, int32_t& y) override { mouseState(x, y); }
};

class Region : public ::testing::Test {
protected:
    void SetUp() override {
        WINDOW_STATE_RESET();
        layer.warpMouse = [this](int16_t x, int16_t y) { warped = {x, y}; };
        layer.mouseState = [this](int32_t& x, int32_t& y) { x = mouse.first, y = mouse.second; };
        SetGraphicsLayer(&layer);
    }
    void TearDown() override {
        SetGraphicsLayer(nullptr);
        WINDOW_STATE_RESET();
    }
    WindowLayer layer;
    void screen(int32_t w, int32_t h) {
        G_SCREENINFO.w = w, G_SCREENINFO.h = h;
        G_SCREENINFO.clipW = static_cast<uint16_t>(w), G_SCREENINFO.clipH = static_cast<uint16_t>(h);
    }
    std::pair<int32_t, int32_t> convert(int32_t x, int32_t y) {
        int32_t rx, ry;
        GR_WINDOW_REGION_CONVERT(x, y, rx, ry);
        return {rx, ry};
    }
    std::pair<int16_t, int16_t> warped {-1, -1};
    std::pair<int32_t, int32_t> mouse {0, 0};
};

TEST_F(Region, RegionConversionsBothWays) {
    struct Row {
        double scale;
        int32_t rw, rh, sw, sh;
        std::pair<int32_t, int32_t> window, region, warpTo;
        std::pair<int16_t, int16_t> warpedAt;
    };
    const Row rows[] = {
        {1, 640, 480, 640, 480, {100, 50}, {100, 50}, {100, 50}, {100, 50}},
        {0, 320, 240, 640, 480, {101, 51}, {50, 26}, {50, 25}, {100, 50}},  // 50.5 to 50, 25.5 to 26
        {-1, 320, 200, 640, 480, {0, 40}, {0, 0}, {0, 0}, {0, 40}},         // s = 2, offsets (0, 40)
        {0, 320, 240, 0, 0, {101, 51}, {0, 0}, {50, 25}, {0, 0}},            // a screen of no size
    };
    for (const Row& r : rows) {
        WIND_REGIONSCALE = r.scale, WIND_REGIONWIDTH = r.rw, WIND_REGIONHEIGHT = r.rh;
        screen(r.sw, r.sh);
        EXPECT_EQ(convert(r.window.first, r.window.second), r.region) << r.scale;
        GR_WINDOW_REGION_MOUSE_SET(r.warpTo.first, r.warpTo.second);
        EXPECT_EQ(warped, r.warpedAt) << r.scale;
    }
}

TEST_F(Region, ViewsConvertAndWarp) {
    // Port (0, 0, 320, 240) showing the room area (100, 100, 640, 480).
    GR_WINDOW_VIEW_DEFINE(0, 0, 0, 320, 240, 100, 100, 640, 480, 0);
    mouse = {160, 120};
    EXPECT_EQ(GR_WINDOW_VIEW_MOUSE_GET_X(0), 420);
    EXPECT_EQ(GR_WINDOW_VIEW_MOUSE_GET_Y(0), 340);
    GR_WINDOW_VIEW_MOUSE_SET(0, 420, 340);
    EXPECT_EQ(warped, (std::pair<int16_t, int16_t> {160, 120}));

    // Overlapping views: the higher one whose area holds the point wins.
    GR_WINDOW_VIEW_DEFINE(3, 0, 0, 320, 240, 0, 0, 320, 240, 0);
    EXPECT_EQ(GR_WINDOW_VIEWS_MOUSE_GET_X(), 160);
    mouse = {400, 300};  // outside view 3's port mapping area: falls to view 0
    EXPECT_EQ(GR_WINDOW_VIEWS_MOUSE_GET_X(), 100 + 800);
    GR_WINDOW_VIEWS_MOUSE_SET(420, 340);  // through the lowest defined view
    EXPECT_EQ(warped, (std::pair<int16_t, int16_t> {160, 120}));

    // A rotated view turns the conversion about the area's centre.
    GR_WINDOW_VIEW_DEFINE(0, 0, 0, 640, 480, 0, 0, 640, 480, 90);
    mouse = {320, 0};
    int32_t x, y;
    GR_WINDOW_VIEW_CONVERT(0, 320, 0, x, y);
    GR_WINDOW_VIEW_MOUSE_SET(0, x, y);
    EXPECT_EQ(warped, (std::pair<int16_t, int16_t> {320, 0}));  // the two directions agree
}

TEST_F(Region, ViewTableEdges) {
    GR_WINDOW_VIEW_DEFINE(32, 0, 0, 1, 1, 0, 0, 1, 1, 0);
    GR_WINDOW_VIEW_DEFINE(-1, 0, 0, 1, 1, 0, 0, 1, 1, 0);
    EXPECT_EQ(_VIEWS_COUNT, 0);
    GR_WINDOW_VIEW_UNDEFINE(4);
    EXPECT_EQ(_VIEWS_COUNT, 0);
    GR_WINDOW_VIEW_DEFINE(2, 0, 0, 0, 100, 50, 50, 100, 100, 0);  // port width 0
    GR_WINDOW_VIEW_DEFINE(2, 0, 0, 0, 100, 50, 50, 100, 100, 0);  // redefined: counted once
    EXPECT_EQ(_VIEWS_COUNT, 1);
    int32_t x, y;
    GR_WINDOW_VIEW_CONVERT(2, 30, 40, x, y);
    EXPECT_EQ(std::make_pair(x, y), (std::pair<int32_t, int32_t> {30, 40}));
    GR_VIEW_UNDEFINE_ALL();
    GR_WINDOW_VIEWS_CONVERT(30, 40, x, y);  // no views: the region conversion
    EXPECT_EQ(std::make_pair(x, y), (std::pair<int32_t, int32_t> {30, 40}));
}

TEST_F(Region, WindowSizeRules) {
    std::vector<bool> adapts;
    layer.adaptSize = [&](bool force) { adapts.push_back(force); };
    WIND_REGIONWIDTH = 320, WIND_REGIONHEIGHT = 240, WIND_REGIONSCALE = 2;
    GR_WINDOW_SET_SIZE(200, 600);
    EXPECT_EQ(WIND_WIDTH, 640);
    EXPECT_EQ(WIND_HEIGHT, 600);
    G_RESOLUTION_WIDTH = 1025;
    screen(640, 480);
    GR_WINDOW_CENTER();
    EXPECT_EQ(WIND_X, 192);  // (1025 - 640) div 2
    G_SCREENINFO.clipX = 7;
    EXPECT_EQ(GR_WINDOW_GET_X(), 7);  // the surface's clip position, not the stored one
    GR_WINDOW_DEFAULT();
    EXPECT_EQ(WIND_WIDTH, 640);
    EXPECT_EQ(WIND_X, (1025 - 640) / 2);
    EXPECT_EQ(adapts, (std::vector<bool> {false, false, false}));
    // The region scale sets the window size: adapt forces it, otherwise it only grows.
    WIND_REGIONSCALE = 1;
    GR_WINDOW_SET_REGION_SIZE(100, -1, false);
    EXPECT_EQ(WIND_WIDTH, 640);
    GR_WINDOW_SET_REGION_SIZE(100, 0, true);
    EXPECT_EQ(WIND_WIDTH, 100);
    EXPECT_EQ(WIND_HEIGHT, 240);
    GR_WINDOW_SET_REGION_SCALE(0, true);  // a scale of 0 never changes the window
    EXPECT_EQ(WIND_WIDTH, 100);
}

TEST_F(Region, PlacementMatchesTheMouseMapping) {
    WIND_REGIONWIDTH = 320, WIND_REGIONHEIGHT = 200, WIND_REGIONSCALE = -1;
    const TRegionPlacement p = GR_WINDOW_REGION_PLACEMENT(640, 480);
    EXPECT_EQ(p.offsetY, 40);
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 400);
    WIND_REGIONSCALE = 0;
    EXPECT_DOUBLE_EQ(GR_WINDOW_REGION_PLACEMENT(640, 480).sy, 2.4);
}

}  // namespace
