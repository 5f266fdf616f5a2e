// The sprite scene of render-sprites: a 64 x 64 window cleared to opaque
// black, a depth-sorted collection of two 16 x 16 sprites from a 2 x 2 atlas
// (red centred at (20, 20), depth 5; green at (28, 28), depth -3) and a line
// of bitmap text at the top (rows 48 and above), recorded through the
// renderer and drawn by the render thread with effects made by the effect
// builder, then read back.
//
// The sprites are the recorded draws of the collection's quad mesh instance:
// the instance segment's three per-instance streams ("InstanceTransform0"-
// "InstanceTransform2") make it an instanced draw, one quad per uploaded
// record in depth order. The text is its own mesh instance, drawn under its
// material's technique.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kxrs {

constexpr int kSceneSize = 64;

struct SceneImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // rows from the bottom, 3 bytes a pixel
  uint32_t at(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};

// Opens the window, draws the scene, reads it back, closes everything.
// False with a message when any step fails.
bool RenderSpriteScene(SceneImage& image, std::string& error);

// Binary PPM (P6), rows from the top.
std::string EncodePPM(const SceneImage& image);

}  // namespace kxrs
