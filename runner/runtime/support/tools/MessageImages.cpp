// Writes the message boxes' five default images (BMP) into a folder: a
// background, three button images (normal, mouse over, pressed) and the text
// field. Run at build time; the pictures are this program's own.
#include <cstdio>
#include <fstream>
#include <string>

#include "core/PlatformBitmap.h"

namespace {

using tarvo::TBITMAP;

uint32_t rgb(int r, int g, int b) {
    return 0xFF000000u | static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
}

// A vertical gradient from `top` to `bottom` with a one-pixel frame.
TBITMAP panel(int w, int h, const int top[3], const int bottom[3], const int frame[3]) {
    TBITMAP b;
    b.width = w;
    b.height = h;
    b.bitsPerPixel = 32;
    b.pixels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            int c[3];
            for (int i = 0; i < 3; ++i) c[i] = edge ? frame[i] : top[i] + (bottom[i] - top[i]) * y / (h > 1 ? h - 1 : 1);
            b.pixels[static_cast<size_t>(y) * w + x] = rgb(c[0], c[1], c[2]);
        }
    return b;
}

bool write(const std::string& path, const TBITMAP& bitmap) {
    const auto bytes = tarvo::EncodeBmp(bitmap);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int paper[3] = {250, 246, 236}, paperLow[3] = {226, 218, 200}, ink[3] = {90, 80, 70};
    const int grey[3] = {225, 225, 225}, greyLow[3] = {175, 175, 175};
    const int crimson[3] = {235, 70, 90}, crimsonLow[3] = {170, 20, 50};
    const int red[3] = {200, 30, 30}, redLow[3] = {130, 10, 10};
    const int white[3] = {255, 255, 255};
    bool ok = write(folder + "/message_background.bmp", panel(320, 100, paper, paperLow, ink));
    ok = write(folder + "/grey_button.bmp", panel(80, 24, grey, greyLow, ink)) && ok;
    ok = write(folder + "/crimson_button.bmp", panel(80, 24, crimson, crimsonLow, ink)) && ok;
    ok = write(folder + "/red_button.bmp", panel(80, 24, red, redLow, ink)) && ok;
    ok = write(folder + "/text_edit.bmp", panel(272, 21, white, white, ink)) && ok;
    return ok ? 0 : 1;
}
