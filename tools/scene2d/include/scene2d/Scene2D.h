// The 2D scene of scene2d: the game's drawing managers (sprites, shapes,
// surfaces, fonts, room backgrounds and tile layers, the saving icon) drawing
// one frame through the real renderer (EngineRenderPort) in a 128 x 96
// window. The content is packed as the game's: atlases, images and the font
// page by atlaspack into an archive ("GL/<cluster>.kavex", loaded by the
// cluster manager through the engine's reader and its GL hooks) with the
// font description; the effects are the game's, written into the archive as
// the content pack holds them ("GL/Shaders/<Name>.cgfx.kavex"). The frame is
// read back.
//
// What the frame holds (pixels from the top-left corner, as the game
// places them; `ScenePoints` names the probes):
//   - the background strip: a dark blue texture repeated across the room;
//   - a tile layer (depth 1000): two brown 16 x 16 tiles at (0, 80), (16, 80),
//     drawn into a room-sized surface and the surface onto the view;
//   - sprites of two atlases: red 16 x 16 at (24, 24), green at (32, 32)
//     drawn after it, gold 8 x 8 at (48, 24);
//   - shapes: a cyan rectangle (72, 8, 16, 8), a magenta circle of radius 8
//     at (104, 20), a white line of width 2 from (64, 48) to (120, 48) (rows
//     46 and 47);
//   - text "AB" in yellow at (8, 60) (each glyph a 4 x 8 bar);
//   - a 32 x 32 surface (left half blue, right half white over red) drawn
//     in part: its top 16 x 16 pixels from (8, 0) at (80, 60);
//   - the saving icon: frame 0 of its animation (orange), 8 x 8 centred on
//     (112, 84), through the screen camera.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kxscene {

constexpr int kSceneWidth = 128;
constexpr int kSceneHeight = 96;

struct SceneImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // rows from the bottom, 3 bytes a pixel
    // The pixel at (x, y) counted from the top-left corner, as 0xRRGGBB.
    uint32_t at(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(height - 1 - y) * width + x) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

struct ScenePoint {
    int x, y;            // from the top-left corner
    uint32_t rgb;        // what the scene shows there
    const char* what;
};
// The five probes the tool prints, then further points the test checks.
const std::vector<ScenePoint>& ScenePoints();
constexpr size_t kPrintedPoints = 5;

// The demo scene draws the game's demo content instead: the sample tables of
// `tablewriter sample` and the pictures of `atlaspack sample` (what the
// bundle's archive holds), loaded with the managers' own loaders:
//   - the sky strip (a blue gradient 64 pixels high), two 32 x 32 tiles of
//     bg_tiles (grass on brown) at (0, 64) and (32, 64);
//   - spr_player (atlas "main") at (8, 8), frame 0 of spr_coin (atlas
//     "coins") at (56, 8);
//   - the same shapes and surface part as above; "Hi" in fnt_main (DejaVu
//     Sans, 16 pixels) in yellow at (80, 40);
//   - frame 0 of "savingAnimation" (an orange disc, 16 x 16) centred on
//     (112, 84).
enum class SceneSource { Own, Demo };
const std::vector<ScenePoint>& DemoScenePoints();

// Opens the window, draws the frame, reads it back, closes everything.
// False with a message when any step fails.
bool RenderScene2D(SceneImage& image, std::string& error, SceneSource source = SceneSource::Own);

// Binary PPM (P6), rows from the top.
std::string EncodePPM(const SceneImage& image);

}  // namespace kxscene
