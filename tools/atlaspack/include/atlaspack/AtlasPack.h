// Atlas packer: engine cluster files made from pictures with the engine's
// own classes, written by the object writer (see clusterwriter/ObjectWriter.h):
//   - an atlas cluster: one RGBA8 texture holding every frame, a
//     PTextureAtlasInfo with one sub-texture per frame ("Sprites/<name>_<n>")
//     and one PSpriteAnimationInfo per sprite over its frames;
//   - a single-image cluster: one RGBA8 texture (backgrounds "<name>.png",
//     splash images, font pages "Fonts/<name>_0.png");
//   - a font: a face found by fontconfig, rasterised by FreeType into a page
//     texture (white, the glyph coverage in alpha) and its description, the
//     XML the font manager reads ("Fonts/<name>.fnt").
// Texture coordinates count v from the bottom row (the GL convention the
// drawers use); the texture data is stored bottom row first.
//
// The engine's texture formats must be registered (RegisterTextureFormats)
// and the sprite classes bound (PUtilitySprite::initialize) before packing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace atlaspack {

// The largest texture side the packer makes, and so the largest picture it
// takes.
constexpr uint32_t kMaxSide = 4096;
// The largest font size in pixels.
constexpr uint32_t kMaxFontPixels = 512;

// RGBA8 pixels, rows from the top, one word per pixel (bytes R, G, B, A).
struct Image {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// A sprite: its frames side by side in one strip of `frames` equal frames.
struct SpriteSource {
    std::string name;
    Image strip;
    uint32_t frames = 1;
};

// Where each frame went (pixels from the atlas's top-left corner).
struct PackedFrame {
    std::string name;  // "Sprites/<sprite>_<n>"
    uint32_t x = 0, y = 0, width = 0, height = 0;
};

// The atlas: frames placed on shelves, left to right, in the order given
// (its width the widest frame or the power of two of about the square root
// of the area, whichever is larger, capped at 4096). False with a message for a sprite
// without name or pixels, a strip that does not split into its frames, or a
// texture past 4096 x 4096.
bool PackAtlas(const std::vector<SpriteSource>& sprites, std::vector<uint8_t>& cluster, std::string& error,
               std::vector<PackedFrame>* placed = nullptr, Image* atlasImage = nullptr);

// Many sprites in as many atlases as they need: sprites taken in the order
// given, each atlas at most `maxSide` pixels a side (a power of two up to
// 4096), a new one begun when the next sprite would not fit. `atlasOfSprite`
// gets each sprite's atlas. False with a message for a sprite the packer
// refuses or one that alone passes `maxSide`.
struct PackedAtlas {
    std::vector<uint8_t> cluster;
    uint32_t width = 0, height = 0;
    uint32_t frames = 0;
};
bool PackAtlases(const std::vector<SpriteSource>& sprites, uint32_t maxSide, std::vector<PackedAtlas>& atlases,
                 std::vector<uint32_t>& atlasOfSprite, std::string& error);

// A placeholder strip: `frames` frames of width x height side by side, each
// filled with a colour picked from `seed` (a lighter shade every other
// frame), framed by a dark border, its frame number drawn in dark digits as
// large as the frame allows (at least one pixel a stroke; digits that do not
// fit are left out).
Image NumberedFrames(uint32_t width, uint32_t height, uint32_t frames, uint32_t seed);

// What a placeholder sprite shows, named by the objects that show it.
enum class Look { Numbered, Figure, Actor, Block, Item, Panel, Backdrop, Grain };
// The look's name in a looks file ("figure", "actor", "block", "item",
// "panel", "backdrop", "grain", "numbered"); false for another word.
bool LookNamed(const std::string& name, Look& look);

// A placeholder strip that says what the sprite is: `frames` frames of
// width x height side by side, each with the sprite's number small in its
// top-left corner (where it fits):
//   - Figure: an outlined figure of a colour of the sprite's own (never red
//     or grey) with a white facing mark on its right (angle 0), clear around;
//   - Actor: the same figure in a red of the sprite's own;
//   - Block: a solid grey block, lit on its top and left edges;
//   - Item: a small bright diamond in the middle, clear around;
//   - Panel: a dark box in a light frame;
//   - Backdrop: a quiet dark pattern of faint diagonals;
//   - Grain: a faint noise to be subtracted from the screen (one opaque
//     pixel in eight at 6 to 13 grey, the rest black), without the number;
//   - Numbered: NumberedFrames.
// Frames differ by a mark that moves one step a frame along the bottom row.
Image LookFrames(uint32_t width, uint32_t height, uint32_t frames, uint32_t sprite, Look look);

// A cluster of one texture. False with "WHAT: why" for an image without
// pixels or past kMaxSide a side (`what` names the image in the message).
bool PackImage(const Image& image, std::vector<uint8_t>& cluster, std::string& error,
               const std::string& what = "the image");

struct FontSource {
    std::string family;        // a fontconfig pattern ("DejaVu Sans", "monospace:bold")
    uint32_t pixelSize = 16;   // the em size in pixels
    std::u32string characters; // the glyphs to rasterise ('%' is added: the drawers' fallback)
    std::string name;          // the font's name: the description's page file is "<name>_0.png"
    bool outlined = false;     // each glyph in white within a one-pixel black outline (legible over any colour)
};
struct PackedFont {
    std::vector<uint8_t> pageCluster;  // "Fonts/<name>_0.png"
    std::string description;           // "Fonts/<name>.fnt"
    std::string faceFile;              // the file fontconfig chose
};
// False with a message when no face matches, FreeType cannot load it, or the
// page would pass 4096 x 4096.
bool PackFont(const FontSource& source, PackedFont& font, std::string& error);

// The pictures of the demo content, matching `tablewriter sample`: the
// atlases "main" (spr_player, 32 x 32) and "coins" (spr_coin, four 16 x 16
// frames), the "bg_sky" image, the tile atlas "level1" (bg_tiles), the saving
// icon "savingAnimation" (four frames) and the font "fnt_main" (fontconfig's
// "DejaVu Sans" at 16 pixels). Written under
// DIR as the archive holds them: "GL/<cluster>.kavex" and
// "Fonts/fnt_main.fnt", each atomically. False with a message.
bool WriteSampleContent(const std::string& dir, std::string& error);

}  // namespace atlaspack
