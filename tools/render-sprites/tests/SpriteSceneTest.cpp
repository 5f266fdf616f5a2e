// The sprite scene read back: depth order of the collection, atlas texels,
// the text line at the top, the cleared background.
#include <gtest/gtest.h>

#include <string>

#include "rendersprites/SpriteScene.h"

namespace {

TEST(SpriteScene, SortedSpritesAndATextLine) {
  kxrs::SceneImage image;
  std::string error;
  ASSERT_TRUE(kxrs::RenderSpriteScene(image, error)) << error;
  struct Probe {
    int x, y;
    uint32_t rgb;
    const char* what;
  };
  const Probe probes[] = {
      {14, 14, 0xFF0000, "red sprite only"},
      {24, 24, 0xFF0000, "both: red (depth 5) is drawn after green (depth -3)"},
      {34, 34, 0x00FF00, "green sprite only"},
      {56, 8, 0x000000, "background"},
      {5, 57, 0xFFFF00, "first bar of the text"},
      {7, 57, 0x000000, "between two bars"},
      {5, 52, 0x000000, "below the text"},
      {20, 40, 0x000000, "above the sprites"},
  };
  for (const Probe& p : probes) EXPECT_EQ(image.at(p.x, p.y), p.rgb) << p.what << " at " << p.x << "," << p.y;
  const std::string ppm = kxrs::EncodePPM(image);
  EXPECT_EQ(ppm.rfind("P6\n64 64\n255\n", 0), 0u);
  EXPECT_EQ(ppm.size(), 13u + 64 * 64 * 3);
}

}  // namespace
