#include "TestCard.h"

#include "graphics/Bitmap32.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/Primitives.h"
#include "graphics/Transform3D.h"

#include <cstdlib>

namespace testcard {

using namespace tarvo;

namespace {
constexpr TGRAPHICSCOLOR kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kYellow = 0x00FFFF,
                         kMagenta = 0xFF00FF, kCyan = 0xFFFF00, kOrange = 0x0080FF, kBack = 0x202020;

void fill(double x1, double y1, double x2, double y2, TGRAPHICSCOLOR c) {
    GR_DRAW_SET_COLOR(c);
    GR_DRAW_RECTANGLE(x1, y1, x2, y2, false);
}

// The region view port (x, y from the top) and its area.
void view(int32_t x, int32_t y, int32_t w, int32_t h, double angle) {
    GR_D3D_SET_VIEW_PORT(x, 480 - (y + h), w, h);
    GR_D3D_SET_VIEW_AREA(0, 0, w, h, angle);
}
}  // namespace

const std::vector<Sample>& Samples() {
    static const std::vector<Sample> samples = {
        {5, 5, kBack, "background"},
        {50, 40, kRed, "filled rectangle"},
        {130, 40, kGreen, "filled circle"},
        {148, 22, kBack, "outside the circle"},
        {230, 40, 0x6464C8, "additive blend of red over grey"},
        {280, 40, 0x323296, "normal blend of red over grey"},
        {321, 21, kYellow, "texture, top-left checker cell"},
        {337, 21, kBlue, "texture, top-right checker cell"},
        {337, 37, kYellow, "texture, bottom-right checker cell"},
        {390, 22, kCyan, "surface, its top rows"},
        {390, 45, kMagenta, "surface, below its top rows"},
        {30, 250, kOrange, "rotated view: the room's top strip on the port's left"},
        {200, 250, kBack, "rotated view: the right side of the port"},
        {370, 190, kRed, "3D block: the front face over the back face"},
        {400, 160, kBlue, "3D block: the back face, made smaller by the distance"},
        {310, 250, kRed, "3D block: the front face"},
    };
    return samples;
}

void Draw() {
    // Switching the 3D mode resets the drawing layer (and clears): the card
    // is drawn in the 3D mode, whose camera shows depth 0 as 2D drawing does.
    GR_3D_SET_MODE(true);
    GR_3D_SET_DEPTH(0);
    GR_DRAW_CLEAR(kBack);
    view(0, 0, 640, 480, 0);
    // Shapes.
    fill(20, 20, 80, 60, kRed);
    GR_DRAW_SET_COLOR(kGreen);
    GR_DRAW_CIRCLE(130, 40, 20, false);
    GR_DRAW_SET_COLOR(0xFFFFFF);
    GR_DRAW_TRIANGLE(160, 20, 190, 20, 160, 60, true);
    // Blending: grey squares with red at alpha 0.5 over them.
    fill(210, 20, 250, 60, 0x646464);
    fill(260, 20, 300, 60, 0x646464);
    GR_DRAW_SET_ALPHA(0.5);
    GR_D3D_SET_BLEND(1);
    fill(210, 20, 250, 60, 0x0000C8);
    GR_D3D_SET_BLEND(0);
    fill(260, 20, 300, 60, 0x0000C8);
    GR_DRAW_SET_ALPHA(1);
    // A 32 x 32 texture of 16-pixel checker cells.
    std::vector<uint32_t> words(32 * 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            words[static_cast<size_t>(y * 32 + x)] = PixelFromColor(((x / 16) + (y / 16)) % 2 == 0 ? kYellow : kBlue);
    auto bitmap = CBITMAP32::CREATEFROMPIXELS(32, 32, words);
    MakeBitmapSurface(*bitmap, true);
    const int32_t texture = GR_TEXTURE_CREATE_DIRECT(*bitmap);
    GR_TEXTURE_DRAW(texture, 0, 0, 320, 20, 1, 1, 0, 0xFFFFFF, 1);
    // A surface: magenta with a cyan band at its top, drawn back.
    const int32_t surface = GR_SURFACE_CREATE(64, 32);
    if (GR_SURFACE_SET_TARGET(surface)) {
        GR_DRAW_CLEAR(kMagenta);
        fill(0, 0, 63, 5, kCyan);
        GR_SURFACE_RESET_TARGET();
        view(0, 0, 640, 480, 0);
        GR_SURFACE_DRAW(surface, 380, 20, 1, 1, 0, 0xFFFFFF, 1);
    }
    // A view turned by 90 degrees: port (20, 100, 200, 200) showing the
    // room area (0, 0, 200, 200); an orange strip along the room's top.
    view(20, 100, 200, 200, 90);
    fill(0, 0, 100, 20, kOrange);
    // A 3D block: the front face at depth 0, the back face at depth 200
    // drawn afterwards and hidden where the front face covers it.
    view(260, 100, 200, 200, 0);
    fill(20, 80, 120, 180, kRed);
    GR_3D_SET_DEPTH(200);
    fill(100, 0, 200, 100, kBlue);
    GR_3D_SET_DEPTH(0);
    view(0, 0, 640, 480, 0);
    GR_TEXTURE_FREE(texture);
}

std::vector<std::string> Check(const TBITMAP& card) {
    std::vector<std::string> wrong;
    if (card.width != 640 || card.height != 480) return {"the card is not 640 x 480"};
    for (const Sample& s : Samples()) {
        const uint32_t got = card.Pixel(s.x, s.y) & 0xFFFFFFu;
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((got >> shift) & 0xFF) - int((s.colour >> shift) & 0xFF)) > 3) {
                char line[160];
                std::snprintf(line, sizeof line, "(%d, %d) %s: got %06X, expected %06X", s.x, s.y, s.what, got, s.colour);
                wrong.emplace_back(line);
                break;
            }
    }
    return wrong;
}

}  // namespace testcard
