// render-sprites OUT.ppm: draws the sprite scene (see SpriteScene.h), writes
// it as a PPM (atomically) and prints "x y r g b" for four probe pixels.
#include <cstdio>
#include <string>

#include "kxplat/QuotedInput.h"
#include "kxplat/AtomicFile.h"
#include "rendersprites/SpriteScene.h"
#include "kxtool/Usage.h"

constexpr const char* kUsage = "usage: render-sprites OUT.ppm\n";

int main(int argc, char** argv) {
  kxtool::Arguments args(argc, argv);
  if (args.Help(kUsage)) return 0;
  if (argc != 2 || args.SwitchAmong({1})) return kxtool::WrongCall(kUsage);
  kxrs::SceneImage image;
  std::string error;
  if (!kxrs::RenderSpriteScene(image, error)) {
    std::fprintf(stderr, "render-sprites: %s\n", error.c_str());
    return 1;
  }
  if (!kxplat::WriteFileAtomically(argv[1], kxrs::EncodePPM(image), &error)) {
    std::fprintf(stderr, "render-sprites: %s\n", error.c_str());  // "cannot write FILE: why"
    return 1;
  }
  const int probes[4][2] = {{14, 14}, {24, 24}, {34, 34}, {56, 8}};
  for (const auto& p : probes) {
    const uint32_t c = image.at(p[0], p[1]);
    std::printf("%d %d %u %u %u\n", p[0], p[1], c >> 16, (c >> 8) & 0xFF, c & 0xFF);
  }
  return 0;
}
