/*
 * Keeps the window, region and view settings in globals and maps points between window, region and
 * view coordinates. A window setter stores its values first, then calls WIND_ADAPTSIZE, which lets
 * the graphics layer act or else copies the size into G_SCREENINFO. The conversions read
 * G_SCREENINFO, not the stored window size. Reading the mouse goes from window to region to view;
 * setting it goes the other way and ends in warp. WIND_REGIONSCALE picks the mapping: 0 stretches,
 * a positive value is a fixed scale, a negative one the largest fit that keeps proportions.
 */
#include "graphics/Region.h"

#include "graphics/Colour.h"
#include "graphics/GraphicsLayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvo {

TScreenInfo G_SCREENINFO;
bool WIND_FULLSCREEN = false, WIND_BORDER = true, WIND_BORDERICONS = true, WIND_SIZEABLE = true;
int32_t WIND_X = 100, WIND_Y = 100, WIND_WIDTH = 640, WIND_HEIGHT = 480;
int32_t WIND_REGIONWIDTH = 640, WIND_REGIONHEIGHT = 480;
double WIND_REGIONSCALE = 1.0;
TVIEWENTRY _VIEWS[kViewCount];
// The number of entries whose defined flag is set. GR_WINDOW_VIEWS_CONVERT relies on it to skip
// its loop, so code that changes a flag must change this too.
int32_t _VIEWS_COUNT = 0;

void WINDOW_STATE_RESET() {
    G_SCREENINFO = TScreenInfo {};
    WIND_FULLSCREEN = false, WIND_BORDER = true, WIND_BORDERICONS = true, WIND_SIZEABLE = true;
    WIND_X = 100, WIND_Y = 100, WIND_WIDTH = 640, WIND_HEIGHT = 480;
    G_RESOLUTION_WIDTH = 640, G_RESOLUTION_HEIGHT = 480;
    WIND_REGIONWIDTH = 640, WIND_REGIONHEIGHT = 480;
    WIND_REGIONSCALE = 1.0;
    GR_VIEW_UNDEFINE_ALL();
}

void WIND_ADAPTSIZE(bool force) {
    if (GRAPHICS().WindowAdaptSize(force)) return;
    // Reached when the layer returns false. The clip origin stays as it was, and the clip sizes
    // keep the low 16 bits: a width of 70000 gives clipW 4464.
    G_SCREENINFO.w = WIND_WIDTH;
    G_SCREENINFO.h = WIND_HEIGHT;
    G_SCREENINFO.clipW = static_cast<uint16_t>(WIND_WIDTH);
    G_SCREENINFO.clipH = static_cast<uint16_t>(WIND_HEIGHT);
}

namespace {
int32_t scaled(int32_t size) { return RoundEven(size * WIND_REGIONSCALE); }

void storeSize(int32_t width, int32_t height) {
    // Under a fixed scale the stored size never falls below the scaled region: at scale 2 with a
    // 640 x 480 region, a request for 800 x 600 stores 1280 x 960.
    if (WIND_REGIONSCALE > 0) {
        width = std::max(width, scaled(WIND_REGIONWIDTH));
        height = std::max(height, scaled(WIND_REGIONHEIGHT));
    }
    WIND_WIDTH = width;
    WIND_HEIGHT = height;
}

void applyScale(bool adapt) {
    // Callers store the new region size or scale first, since both are read here. The negated test
    // also returns for NaN.
    if (!(WIND_REGIONSCALE > 0)) return;
    const int32_t sw = scaled(WIND_REGIONWIDTH), sh = scaled(WIND_REGIONHEIGHT);
    // With adapt the window takes the exact scaled size, so it can shrink; without it the window
    // only grows, each side keeping the larger value.
    if (adapt)
        GR_WINDOW_SET_SIZE(sw, sh);
    else if (sw > WIND_WIDTH || sh > WIND_HEIGHT)
        GR_WINDOW_SET_SIZE(std::max(sw, WIND_WIDTH), std::max(sh, WIND_HEIGHT));
}

bool validView(int32_t v) { return v >= 0 && v < kViewCount; }

void warp(int64_t x, int64_t y) {
    // Keeps the low 16 bits and reads them as signed, so 40000 becomes -25536.
    GRAPHICS().WindowWarpMouse(static_cast<int16_t>(static_cast<uint16_t>(x & 0xFFFF)),
                               static_cast<int16_t>(static_cast<uint16_t>(y & 0xFFFF)));
}

void mouse(int32_t& x, int32_t& y) {
    x = y = 0;
    GRAPHICS().WindowMouseState(x, y);
}

// The scale of step 2: s > 0 fixed, < 0 largest fit.
double fitScale(double w, double h) {
    double s = WIND_REGIONSCALE;
    // A 1920 x 1080 screen and a 640 x 480 region give min(3, 2.25) = 2.25.
    if (s < 0) s = std::min(w / WIND_REGIONWIDTH, h / WIND_REGIONHEIGHT);
    return s;
}
}  // namespace

void GR_WINDOW_SET_SIZE(int32_t width, int32_t height) {
    storeSize(width, height);
    WIND_ADAPTSIZE(false);
}

void GR_WINDOW_SET_RECTANGLE(int32_t x, int32_t y, int32_t width, int32_t height) {
    WIND_X = x;
    WIND_Y = y;
    storeSize(width, height);
    WIND_ADAPTSIZE(false);
}

void GR_WINDOW_SET_POSITION(int32_t x, int32_t y) {
    WIND_X = x;
    WIND_Y = y;
    WIND_ADAPTSIZE(false);
}

void GR_WINDOW_CENTER() {
    // Centres by the clip size last reported, not by WIND_WIDTH and WIND_HEIGHT.
    GR_WINDOW_SET_POSITION((G_RESOLUTION_WIDTH - G_SCREENINFO.clipW) / 2,
                           (G_RESOLUTION_HEIGHT - G_SCREENINFO.clipH) / 2);
}

void GR_WINDOW_DEFAULT() {
    int32_t w = WIND_REGIONWIDTH, h = WIND_REGIONHEIGHT;
    if (WIND_REGIONSCALE > 0) {
        w = scaled(w);
        h = scaled(h);
    }
    GR_WINDOW_SET_RECTANGLE((G_RESOLUTION_WIDTH - w) / 2, (G_RESOLUTION_HEIGHT - h) / 2, w, h);
}

int32_t GR_WINDOW_GET_X() { return G_SCREENINFO.clipX; }
int32_t GR_WINDOW_GET_Y() { return G_SCREENINFO.clipY; }

void GR_WINDOW_SET_REGION_SIZE(int32_t width, int32_t height, bool adapt) {
    // Zero or less keeps the former side, so this setter never stores a zero that the scale
    // calculations would divide by.
    if (width > 0) WIND_REGIONWIDTH = width;
    if (height > 0) WIND_REGIONHEIGHT = height;
    applyScale(adapt);
}

int32_t GR_WINDOW_GET_REGION_WIDTH() { return WIND_REGIONWIDTH; }
int32_t GR_WINDOW_GET_REGION_HEIGHT() { return WIND_REGIONHEIGHT; }

void GR_WINDOW_SET_REGION_SCALE(double scale, bool adapt) {
    WIND_REGIONSCALE = scale;
    applyScale(adapt);
}

double GR_WINDOW_GET_REGION_SCALE() { return WIND_REGIONSCALE; }

TRegionPlacement GR_WINDOW_REGION_PLACEMENT(int32_t screenW, int32_t screenH) {
    TRegionPlacement p;
    if (WIND_REGIONSCALE == 0) {
        p.sx = double(screenW) / WIND_REGIONWIDTH;
        p.sy = double(screenH) / WIND_REGIONHEIGHT;
        p.width = screenW;
        p.height = screenH;
        return p;
    }
    const double s = fitScale(screenW, screenH);
    p.sx = p.sy = s;
    p.width = RoundEven(WIND_REGIONWIDTH * s);
    p.height = RoundEven(WIND_REGIONHEIGHT * s);
    // At scale 2.25 a region 640 wide covers 1440 of 1920 pixels, which leaves 240 on the left. A
    // region larger than the screen gets a negative offset.
    p.offsetX = (screenW - p.width) / 2;
    p.offsetY = (screenH - p.height) / 2;
    return p;
}

void GR_WINDOW_REGION_CONVERT(int32_t wx, int32_t wy, int32_t& rx, int32_t& ry) {
    const int32_t dx = wx - G_SCREENINFO.clipX, dy = wy - G_SCREENINFO.clipY;
    const int32_t W = G_SCREENINFO.w, H = G_SCREENINFO.h;
    if (WIND_REGIONSCALE == 0) {
        rx = W == 0 ? 0 : RoundEven(double(WIND_REGIONWIDTH * dx) / W);
        ry = H == 0 ? 0 : RoundEven(double(WIND_REGIONHEIGHT * dy) / H);
        return;
    }
    const double s = fitScale(W, H);
    // A fit into a screen without width or height gives scale 0, which the divisions below could
    // not take.
    if (s == 0) {
        rx = ry = 0;
        return;
    }
    // Takes off the margin, then the scale: with scale 2, region width 640 and W 1400 the margin
    // is 60, so dx 260 gives rx 100.
    const int32_t ox = (W - RoundEven(WIND_REGIONWIDTH * s)) / 2, oy = (H - RoundEven(WIND_REGIONHEIGHT * s)) / 2;
    rx = RoundEven((dx - ox) / s);
    ry = RoundEven((dy - oy) / s);
}

void GR_WINDOW_REGION_MOUSE_SET(int32_t rx, int32_t ry) {
    const int64_t cx = G_SCREENINFO.clipX, cy = G_SCREENINFO.clipY;
    if (WIND_REGIONSCALE == 0) {
        const double W = G_SCREENINFO.w, H = G_SCREENINFO.h;
        warp(cx + RoundEven(rx * W / WIND_REGIONWIDTH), cy + RoundEven(ry * H / WIND_REGIONHEIGHT));
        return;
    }
    double s = WIND_REGIONSCALE;
    int32_t W = G_SCREENINFO.w, H = G_SCREENINFO.h;
    if (s < 0) {
        W = G_SCREENINFO.clipW;
        H = G_SCREENINFO.clipH;
        s = std::min(double(W) / WIND_REGIONWIDTH, double(H) / WIND_REGIONHEIGHT);
    }
    const int32_t ox = W / 2 - RoundEven(WIND_REGIONWIDTH * s) / 2, oy = H / 2 - RoundEven(WIND_REGIONHEIGHT * s) / 2;
    warp(cx + ox + RoundEven(rx * s), cy + oy + RoundEven(ry * s));
}

void GR_WINDOW_VIEW_DEFINE(int32_t view, double portX, double portY, double portW, double portH, double viewX,
                           double viewY, double viewW, double viewH, double angle) {
    if (!validView(view)) return;
    TVIEWENTRY& e = _VIEWS[view];
    // Must come before the entry is overwritten, so that redefining a view does not count it
    // twice.
    if (!e.defined) ++_VIEWS_COUNT;
    // The values follow the field order, view rectangle before port, which is the reverse of the
    // parameter order.
    e = TVIEWENTRY {true, viewX, viewY, viewW, viewH, portX, portY, portW, portH, angle};
}

void GR_WINDOW_VIEW_UNDEFINE(int32_t view) {
    if (!validView(view) || !_VIEWS[view].defined) return;
    _VIEWS[view].defined = false;
    --_VIEWS_COUNT;
}

void GR_VIEW_UNDEFINE_ALL() {
    for (TVIEWENTRY& e : _VIEWS) e.defined = false;
    _VIEWS_COUNT = 0;
}

void GR_WINDOW_VIEW_CONVERT(int32_t view, int32_t wx, int32_t wy, int32_t& x, int32_t& y) {
    // Writes x and y first, so an undefined view or an empty port leaves the region position as
    // the result.
    GR_WINDOW_REGION_CONVERT(wx, wy, x, y);
    if (!validView(view)) return;
    const TVIEWENTRY& e = _VIEWS[view];
    if (!e.defined || e.portW == 0 || e.portH == 0) return;
    // With a port at 0, 640 wide, and a view at 100, 320 wide, region x 320 gives 160 here and 260
    // once viewX is added.
    double tx = (x - e.portX) * e.viewW / e.portW, ty = (y - e.portY) * e.viewH / e.portH;
    if (std::fabs(e.angle) < 0.01) {
        x = RoundEven(tx + e.viewX);
        y = RoundEven(ty + e.viewY);
        return;
    }
    tx -= e.viewW / 2;
    ty -= e.viewH / 2;
    // Turns about the view's centre, from degrees: at angle 90 an offset of (100, 0) becomes (0,
    // 100).
    const double a = -e.angle * std::numbers::pi / 180;
    x = RoundEven(e.viewX + e.viewW / 2 + std::cos(a) * tx + std::sin(a) * ty);
    y = RoundEven(e.viewY + e.viewH / 2 - std::sin(a) * tx + std::cos(a) * ty);
}

void GR_WINDOW_VIEWS_CONVERT(int32_t wx, int32_t wy, int32_t& x, int32_t& y) {
    // Without this branch an empty table would leave x and y unwritten, and the mouse getters
    // below pass them uninitialised.
    if (_VIEWS_COUNT == 0) {
        GR_WINDOW_REGION_CONVERT(wx, wy, x, y);
        return;
    }
    for (int32_t v = kViewCount - 1; v >= 0; --v) {
        const TVIEWENTRY& e = _VIEWS[v];
        if (!e.defined) continue;
        GR_WINDOW_VIEW_CONVERT(v, wx, wy, x, y);
        // The highest view that holds the point wins, tested against its rectangle without the
        // angle. If none does, x and y keep the result of the last view tried, the lowest defined
        // one.
        if (e.viewX <= x && x < e.viewX + e.viewW && e.viewY <= y && y < e.viewY + e.viewH) return;
    }
}

int32_t GR_WINDOW_MOUSE_GET_X() {
    int32_t x, y;
    mouse(x, y);
    return x;
}

int32_t GR_WINDOW_MOUSE_GET_Y() {
    int32_t x, y;
    mouse(x, y);
    return y;
}

void GR_WINDOW_MOUSE_SET(int32_t x, int32_t y) { warp(int64_t(G_SCREENINFO.clipX) + x, int64_t(G_SCREENINFO.clipY) + y); }

int32_t GR_WINDOW_VIEW_MOUSE_GET_X(int32_t view) {
    int32_t x, y;
    GR_WINDOW_VIEW_CONVERT(view, GR_WINDOW_MOUSE_GET_X(), GR_WINDOW_MOUSE_GET_Y(), x, y);
    return x;
}

int32_t GR_WINDOW_VIEW_MOUSE_GET_Y(int32_t view) {
    int32_t x, y;
    GR_WINDOW_VIEW_CONVERT(view, GR_WINDOW_MOUSE_GET_X(), GR_WINDOW_MOUSE_GET_Y(), x, y);
    return y;
}

void GR_WINDOW_VIEW_MOUSE_SET(int32_t view, int32_t x, int32_t y) {
    if (!validView(view)) return;
    const TVIEWENTRY& e = _VIEWS[view];
    if (!e.defined || e.viewW == 0 || e.viewH == 0) return;
    double tx = (x - e.viewX) * e.portW / e.viewW, ty = (y - e.viewY) * e.portH / e.viewH;
    double px, py;
    if (std::fabs(e.angle) < 0.01) {
        px = tx + e.portX;
        py = ty + e.portY;
    } else {
        tx -= e.portW / 2;
        ty -= e.portH / 2;
        // The opposite sign to GR_WINDOW_VIEW_CONVERT takes the turn back: at angle 90 an offset
        // of (0, 100) becomes (100, 0).
        const double a = e.angle * std::numbers::pi / 180;
        px = e.portX + e.portW / 2 + std::cos(a) * tx + std::sin(a) * ty;
        py = e.portY + e.portH / 2 - std::sin(a) * tx + std::cos(a) * ty;
    }
    GR_WINDOW_REGION_MOUSE_SET(RoundEven(px), RoundEven(py));
}

int32_t GR_WINDOW_VIEWS_MOUSE_GET_X() {
    int32_t x, y;
    GR_WINDOW_VIEWS_CONVERT(GR_WINDOW_MOUSE_GET_X(), GR_WINDOW_MOUSE_GET_Y(), x, y);
    return x;
}

int32_t GR_WINDOW_VIEWS_MOUSE_GET_Y() {
    int32_t x, y;
    GR_WINDOW_VIEWS_CONVERT(GR_WINDOW_MOUSE_GET_X(), GR_WINDOW_MOUSE_GET_Y(), x, y);
    return y;
}

void GR_WINDOW_VIEWS_MOUSE_SET(int32_t x, int32_t y) {
    for (int32_t v = 0; v < kViewCount; ++v)
        if (_VIEWS[v].defined) {
            // The lowest defined view takes the request, even if it then ignores it for having no
            // width or height.
            GR_WINDOW_VIEW_MOUSE_SET(v, x, y);
            return;
        }
    GR_WINDOW_REGION_MOUSE_SET(x, y);
}

}  // namespace tarvo
