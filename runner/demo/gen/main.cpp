// demo-gen OUT_DIR: draws the demo game's pictures and makes its sounds
// into OUT_DIR (images/ and sounds/ below it), so that the game's sources
// hold no binary file. Everything is made from code and fixed numbers: two
// runs write the same bytes.
//
//   images/loading.bmp, bar_back.bmp, bar_front.bmp   the loading screen
//   images/player.bmp     2 frames of 24 x 24: a green ship, its flame flickering
//   images/bouncer.bmp    2 frames of 20 x 20: a red ball, pulsing
//   images/chaser.bmp     2 frames of 24 x 24: a magenta diamond with an eye
//   images/pickup.bmp     4 frames of 16 x 16: a yellow gem turning round
//   images/wall.bmp       16 x 16 grey block (opaque)
//   images/space.bmp      64 x 64 tile of night sky (opaque)
//   images/font.bmp       the font atlas: 96 cells of 12 x 16 (" " to DEL),
//                         16 a row; the red channel is the glyph's alpha
//   sounds/hit.wav        a short low tone
//   sounds/pickup.ogg     a short high tone (Ogg Vorbis)
#include "Glyphs.h"
#include "Pictures.h"
#include "SoundFixtures.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

namespace fs = std::filesystem;
using tarvo::TBITMAP;

namespace {

constexpr uint32_t kClear = 0;  // fully transparent

// Font atlas layout (the manifest's font element repeats these numbers).
constexpr int32_t kCellW = 12, kCellH = 16, kCellsPerRow = 16, kFirst = 32, kLast = 127;

void Put(TBITMAP& p, int32_t x, int32_t y, uint32_t word) {
    if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.pixels[static_cast<size_t>(y) * p.width + x] = word;
}

// A strip of `frames` frames of w x h; `shade(frame, x, y)` gives each
// pixel's word.
TBITMAP Strip(int32_t frames, int32_t w, int32_t h, const std::function<uint32_t(int, int, int)>& shade) {
    TBITMAP p = kxpic::Filled(w * frames, h, kClear);
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Put(p, f * w + x, y, shade(f, x, y));
    return p;
}

// A glyph of the demo font at (x, y), `sx` x `sy` pixels per dot (lower
// case: a small capital, the glyph squeezed into the lower 5 of 7 rows).
void Glyph(TBITMAP& p, int32_t x, int32_t y, char c, int32_t sx, int32_t sy, uint32_t word) {
    const bool small = c >= 'a' && c <= 'z';
    const uint8_t* rows = demogen::GlyphRows(small ? static_cast<char>(c - 'a' + 'A') : c);
    const int32_t height = 7 * sy, top = small ? 2 * sy : 0, drawn = height - top;
    for (int32_t py = 0; py < drawn; ++py) {
        const int32_t row = py * 7 / drawn;
        for (int32_t col = 0; col < 5; ++col)
            if ((rows[row] >> (4 - col)) & 1)
                for (int32_t dx = 0; dx < sx; ++dx) Put(p, x + col * sx + dx, y + top + py, word);
    }
}

void Text(TBITMAP& p, int32_t x, int32_t y, const std::string& text, int32_t scale, uint32_t word) {
    for (char c : text) {
        Glyph(p, x, y, c, scale, scale, word);
        x += 6 * scale;
    }
}

TBITMAP FontAtlas() {
    const int32_t cells = kLast - kFirst + 1;
    const int32_t rows = (cells + kCellsPerRow - 1) / kCellsPerRow;
    TBITMAP p = kxpic::Filled(kCellW * kCellsPerRow, kCellH * rows, kxpic::Word(0x000000));
    for (int32_t k = 0; k < cells; ++k)
        Glyph(p, (k % kCellsPerRow) * kCellW + 1, (k / kCellsPerRow) * kCellH + 1, static_cast<char>(kFirst + k), 2, 2,
              kxpic::Word(0xFFFFFF));
    return p;
}

uint32_t Player(int f, int x, int y) {
    // A ship pointing up: a triangle from (12, 1) to the corners (2, 19) and
    // (21, 19), a cockpit, and a flame below that flickers between frames.
    const double cx = 11.5, half = (y - 1) * 0.5;
    if (y >= 1 && y <= 19 && std::abs(x - cx) <= half) {
        if (y >= 8 && y <= 12 && std::abs(x - cx) <= 1.5) return kxpic::Word(0xC0F0FF);
        return kxpic::Word(y >= 17 ? 0x208020 : 0x30D040);
    }
    const int flame = f == 0 ? 23 : 21;
    if (y >= 20 && y <= flame && std::abs(x - cx) <= 3.0 - (y - 20)) return kxpic::Word(0xFFA020);
    return kClear;
}

uint32_t Bouncer(int f, int x, int y) {
    const double dx = x - 9.5, dy = y - 9.5, r = f == 0 ? 9.5 : 8.5;
    if (dx * dx + dy * dy > r * r) return kClear;
    if ((dx + 3) * (dx + 3) + (dy + 3) * (dy + 3) < 6) return kxpic::Word(0xFFC0C0);
    return kxpic::Word(0xE02020);
}

uint32_t Chaser(int f, int x, int y) {
    const int d = std::abs(x - 12) + std::abs(y - 12);
    if (d > 11) return kClear;
    const int eye = f == 0 ? 9 : 15;
    if (std::abs(x - eye) <= 1 && std::abs(y - 11) <= 1) return kxpic::Word(0xFFFFFF);
    return kxpic::Word(d > 9 ? 0x801080 : 0xE040E0);
}

uint32_t Pickup(int f, int x, int y) {
    static const double kHalfWidth[] = {7.0, 5.0, 1.5, 5.0};
    const double dx = std::abs(x - 7.5) / kHalfWidth[f], dy = std::abs(y - 7.5) / 7.0;
    if (dx + dy > 1.0) return kClear;
    return kxpic::Word(dx + dy > 0.6 ? 0xC09000 : 0xFFE040);
}

TBITMAP Wall() {
    TBITMAP p = kxpic::Filled(16, 16, kxpic::Word(0x505860));
    kxpic::FillRect(p, 1, 1, 14, 14, kxpic::Word(0x8890A0));
    kxpic::FillRect(p, 3, 3, 10, 10, kxpic::Word(0x6C7480));
    return p;
}

TBITMAP Space() {
    TBITMAP p = kxpic::Filled(64, 64, kxpic::Word(0x0C1430));
    const int32_t stars[][3] = {{5, 9, 0xFFFFFF}, {40, 4, 0x9090C0}, {22, 30, 0xC0C0FF}, {55, 41, 0xFFFFFF},
                                {12, 52, 0x8080A0}, {33, 58, 0xFFFFC0}, {60, 20, 0x707090}};
    for (const auto& s : stars) Put(p, s[0], s[1], kxpic::Word(static_cast<uint32_t>(s[2])));
    return p;
}

TBITMAP Loading() {
    TBITMAP p = kxpic::Filled(320, 120, kxpic::Word(0x0C1430));
    Text(p, 100, 30, "STAR DODGE", 2, kxpic::Word(0xFFE040));
    Text(p, 118, 70, "loading...", 2, kxpic::Word(0xFFFFFF));
    return p;
}

void Write(const fs::path& path, const TBITMAP& picture, bool alpha) {
    std::string error;
    if (!kxpic::WriteBmpFile(path.string(), picture, alpha, &error)) throw std::runtime_error(error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: demo-gen OUT_DIR\n";
        return 2;
    }
    try {
        const fs::path out = argv[1], images = out / "images", sounds = out / "sounds";
        fs::create_directories(images);
        fs::create_directories(sounds);
        Write(images / "loading.bmp", Loading(), false);
        Write(images / "bar_back.bmp", kxpic::Filled(200, 12, kxpic::Word(0x303850)), false);
        Write(images / "bar_front.bmp", kxpic::Filled(200, 12, kxpic::Word(0x30D040)), false);
        Write(images / "player.bmp", Strip(2, 24, 24, Player), true);
        Write(images / "bouncer.bmp", Strip(2, 20, 20, Bouncer), true);
        Write(images / "chaser.bmp", Strip(2, 24, 24, Chaser), true);
        Write(images / "pickup.bmp", Strip(4, 16, 16, Pickup), true);
        Write(images / "wall.bmp", Wall(), false);
        Write(images / "space.bmp", Space(), false);
        Write(images / "font.bmp", FontAtlas(), false);
        soundtest::WriteWav((sounds / "hit.wav").string(), 0.25, 22050, 1, 196.0);
        soundtest::WriteOgg((sounds / "pickup.ogg").string(), 0.3, 22050, 1, 880.0);
    } catch (const std::exception& e) {
        std::cerr << "demo-gen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
