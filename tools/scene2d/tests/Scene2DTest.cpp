// The drawing managers' scene drawn by the engine's renderer under Xvfb and
// read back: every drawer's pixels where the scene places them, the layers'
// order, and the tool's output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "scene2d/Scene2D.h"

namespace {

// Each channel within 8 of the expected value (blending and filtering on
// llvmpipe round).
bool Near(uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) return false;
    return true;
}

TEST(Scene2D, EveryDrawerLandsWhereTheSceneSaysThroughTheRenderer) {
    kxscene::SceneImage image;
    std::string error;
    ASSERT_TRUE(kxscene::RenderScene2D(image, error)) << error;
    ASSERT_EQ(image.width, kxscene::kSceneWidth);
    for (const kxscene::ScenePoint& p : kxscene::ScenePoints()) {
        const uint32_t got = image.at(p.x, p.y);
        EXPECT_TRUE(Near(got, p.rgb)) << p.what << " at " << p.x << "," << p.y << ": got " << std::hex << got
                                      << ", expected " << p.rgb;
    }
    const std::string ppm = kxscene::EncodePPM(image);
    EXPECT_EQ(ppm.rfind("P6\n128 96\n255\n", 0), 0u);
    EXPECT_EQ(ppm.size(), 14u + 128 * 96 * 3);
}

TEST(Scene2D, TheDemoContentDrawsWithTheManagersOwnLoaders) {
    kxscene::SceneImage image;
    std::string error;
    ASSERT_TRUE(kxscene::RenderScene2D(image, error, kxscene::SceneSource::Demo)) << error;
    for (const kxscene::ScenePoint& p : kxscene::DemoScenePoints()) {
        const uint32_t got = image.at(p.x, p.y);
        EXPECT_TRUE(Near(got, p.rgb)) << p.what << " at " << p.x << "," << p.y << ": got " << std::hex << got
                                      << ", expected " << p.rgb;
    }
    // "Hi" rasterised by FreeType: yellow pixels inside its box, none left of it.
    auto yellow = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Near(image.at(x, y), 0xFFFF00);
        return n;
    };
    EXPECT_GT(yellow(80, 40, 112, 60), 20);
    EXPECT_EQ(yellow(60, 40, 80, 60), 0);
}

}  // namespace
