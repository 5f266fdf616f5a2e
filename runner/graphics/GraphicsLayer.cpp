/*
 * Forwards drawing and texture calls to the current graphics layer, and does the colour
 * arithmetic, which needs no layer. Each forwarder asks GRAPHICS() afresh, so a newly set layer
 * serves the very next call. While none is set, a recording layer made on first use takes the
 * calls, so callers need no null check.
 */
#include "graphics/GraphicsLayer.h"

#include "graphics/RecordingGraphics.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {
// Not owned; null selects the headless layer.
GraphicsLayer* g_layer = nullptr;

// Never destroyed: resources freed during the program's exit may still call it.
GraphicsLayer& headless() {
    static RecordingGraphicsLayer* layer = new RecordingGraphicsLayer(false);
    return *layer;
}

uint8_t clampByte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
}  // namespace

GraphicsLayer& GRAPHICS() { return g_layer != nullptr ? *g_layer : headless(); }
// The former layer is not deleted, and nothing made on it is carried over to the new one.
void SetGraphicsLayer(GraphicsLayer* layer) { g_layer = layer; }

bool GRAPHICS_INIT_SDL() { return GRAPHICS().InitSdl(); }
SDL_Surface* GRAPHICS_CREATESDLSURFACEFROMBITMAP(const TBITMAP& bitmap) {
    return GRAPHICS().CreateSurfaceFromBitmap(bitmap);
}
SDL_Surface* GRAPHICS_CREATESDLSURFACEFROMWORDARRAY(const uint32_t* words, int32_t width, int32_t height,
                                                     bool keepAlpha) {
    return GRAPHICS().CreateSurfaceFromWordArray(words, width, height, keepAlpha);
}
void GRAPHICS_FLIP_SDL() { GRAPHICS().Flip(); }
bool GR_D3D_INIT(int32_t width, int32_t height, bool vsync) { return GRAPHICS().D3DInit(width, height, vsync); }
void GR_D3D_START_FRAME() { GRAPHICS().D3DStartFrame(); }
void GR_D3D_SET_TEXTURE_INTERPOLATION(bool on) { GRAPHICS().D3DSetTextureInterpolation(on); }
void GR_D3D_RESET_BLENDMODE() { GRAPHICS().D3DResetBlendMode(); }
void GR_DRAW_CLEAR(TGRAPHICSCOLOR color) { GRAPHICS().DrawClear(color); }
int32_t GR_TEXTURE_CREATE_DIRECT(const CBITMAP32& bitmap) { return GRAPHICS().TextureCreateDirect(bitmap); }
int32_t GR_TEXTURE_CREATE_BYTES(int32_t width, int32_t height, const uint8_t* alpha) {
    return GRAPHICS().TextureCreateBytes(width, height, alpha);
}
void GR_TEXTURE_FREE(int32_t texture) { GRAPHICS().TextureFree(texture); }
void GR_TEXTURE_PRELOAD(int32_t texture) { GRAPHICS().TexturePreload(texture); }
void GR_TEXTURE_DRAW_SIMPLE(int32_t texture, double x, double y) { GRAPHICS().TextureDrawSimple(texture, x, y); }
void GR_TEXTURE_DRAW_SIMPLE(SDL_Surface* surface, double x, double y) {
    GRAPHICS().TextureDrawSimpleSurface(surface, x, y);
}
void GR_TEXTURE_DRAW_STRETCHED(SDL_Surface* surface, double x, double y, double width, double height,
                               TGRAPHICSCOLOR color, double unused) {
    GRAPHICS().TextureDrawStretched(surface, x, y, width, height, color, unused);
}
void GR_TEXTURE_DRAW(int32_t texture, double originX, double originY, double x, double y, double xscale,
                     double yscale, double angle, TGRAPHICSCOLOR color, double alpha) {
    GRAPHICS().TextureDraw(texture, originX, originY, x, y, xscale, yscale, angle, color, alpha);
}

// Out-of-range channels are clamped, not wrapped: 300 becomes 255 and -5 becomes 0.
TRGB COLOR_RGB(int32_t red, int32_t green, int32_t blue) { return TRGB {clampByte(red), clampByte(green), clampByte(blue)}; }

TGRAPHICSCOLOR COLOR_RGBTOCOLOR(TRGB rgb) {
    return static_cast<TGRAPHICSCOLOR>(rgb.r) | (static_cast<TGRAPHICSCOLOR>(rgb.g) << 8) |
           (static_cast<TGRAPHICSCOLOR>(rgb.b) << 16);
}

THSV COLOR_HSV(int32_t hue, int32_t saturation, int32_t value) {
    return THSV {clampByte(hue), clampByte(saturation), clampByte(value)};
}

// Hue runs round the circle in 256 steps, not 360 degrees. Hue 64 at full saturation and value
// gives h = 1.5, so i = 1, f = 0.5 and q = 0.5: red 127.5 rounds to 128, green is 255 and blue 0.
TGRAPHICSCOLOR COLOR_HSVTOCOLOR(THSV hsv) {
    const double h = hsv.h * 6.0 / 256.0, s = hsv.s / 255.0, v = hsv.v / 255.0;
    const int i = static_cast<int>(std::floor(h)) % 6;
    const double f = h - std::floor(h);
    // p is the lowest channel, q the one falling within the sextant and t the one rising.
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r = v, g = t, b = p;
    switch (i) {
        case 0: r = v; g = t; b = p; break;
        case 1: r = q; g = v; b = p; break;
        case 2: r = p; g = v; b = t; break;
        case 3: r = p; g = q; b = v; break;
        case 4: r = t; g = p; b = v; break;
        default: r = v; g = p; b = q; break;
    }
    auto byte = [](double c) { return static_cast<int32_t>(std::nearbyint(c * 255.0)); };
    return COLOR_RGBTOCOLOR(COLOR_RGB(byte(r), byte(g), byte(b)));
}

// An amount of 0 gives a and 1 gives b, but the top byte of the result is always 0. Each channel
// is mixed by itself.
TGRAPHICSCOLOR COLOR_MERGE(TGRAPHICSCOLOR a, TGRAPHICSCOLOR b, double amount) {
    TGRAPHICSCOLOR out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        const double v = std::nearbyint((1 - amount) * ca + amount * cb);  // halves to even
        // Amounts outside 0 to 1 extrapolate, so the clamp keeps a channel from spilling into the
        // next: 100 and 200 at amount 2 give 300, stored as 255.
        out |= static_cast<TGRAPHICSCOLOR>(std::clamp(static_cast<int32_t>(v), 0, 255)) << shift;
    }
    return out;
}

}  // namespace tarvo
