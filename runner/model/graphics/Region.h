#pragma once
// The window settings, the drawing region with its scale, the view table and
// the conversions of mouse positions between window pixels, region pixels
// and room coordinates. Pure state: the screen's size and clip rectangle are
// whatever the video layer last reported (G_SCREENINFO), and the graphics
// layer's window section re-creates the window and moves the mouse.
#include "core/RunGlobals.h"

#include <cstdint>

namespace tarvo {

struct TScreenInfo {
    bool present = true;  // false while no video surface exists
    int32_t w = 640, h = 480;
    int16_t clipX = 0, clipY = 0;
    uint16_t clipW = 640, clipH = 480;
};
extern TScreenInfo G_SCREENINFO;

// Window settings.
extern bool WIND_FULLSCREEN, WIND_BORDER, WIND_BORDERICONS, WIND_SIZEABLE;
extern int32_t WIND_X, WIND_Y, WIND_WIDTH, WIND_HEIGHT;
// The desktop size: G_RESOLUTION_WIDTH and G_RESOLUTION_HEIGHT (core/RunGlobals.h).

// Back to the start values (window, region, views).
void WINDOW_STATE_RESET();
// Adapts through the layer, or (no window) gives the screen the stored size.
void WIND_ADAPTSIZE(bool force);

void GR_WINDOW_SET_SIZE(int32_t width, int32_t height);
void GR_WINDOW_SET_RECTANGLE(int32_t x, int32_t y, int32_t width, int32_t height);
void GR_WINDOW_SET_POSITION(int32_t x, int32_t y);
void GR_WINDOW_CENTER();
void GR_WINDOW_DEFAULT();
int32_t GR_WINDOW_GET_X();
int32_t GR_WINDOW_GET_Y();

struct TVIEWENTRY {
    bool defined = false;
    double viewX = 0, viewY = 0, viewW = 0, viewH = 0;
    double portX = 0, portY = 0, portW = 0, portH = 0;
    double angle = 0;
};
inline constexpr int32_t kViewCount = 32;

extern int32_t WIND_REGIONWIDTH, WIND_REGIONHEIGHT;
extern double WIND_REGIONSCALE;
extern TVIEWENTRY _VIEWS[kViewCount];
extern int32_t _VIEWS_COUNT;

void GR_WINDOW_SET_REGION_SIZE(int32_t width, int32_t height, bool adapt);
int32_t GR_WINDOW_GET_REGION_WIDTH();
int32_t GR_WINDOW_GET_REGION_HEIGHT();
void GR_WINDOW_SET_REGION_SCALE(double scale, bool adapt);
double GR_WINDOW_GET_REGION_SCALE();
// The scale at which the region is shown in a W x H screen (stretched: 0),
// and its top-left offset; the picture and the mouse use the same mapping.
struct TRegionPlacement {
    double sx = 1, sy = 1;  // window pixels per region pixel
    int32_t offsetX = 0, offsetY = 0;
    int32_t width = 0, height = 0;  // the region's extent in window pixels
};
TRegionPlacement GR_WINDOW_REGION_PLACEMENT(int32_t screenW, int32_t screenH);

void GR_WINDOW_REGION_CONVERT(int32_t wx, int32_t wy, int32_t& rx, int32_t& ry);
void GR_WINDOW_REGION_MOUSE_SET(int32_t rx, int32_t ry);
void GR_WINDOW_VIEW_DEFINE(int32_t view, double portX, double portY, double portW, double portH, double viewX,
                           double viewY, double viewW, double viewH, double angle);
void GR_WINDOW_VIEW_UNDEFINE(int32_t view);
void GR_VIEW_UNDEFINE_ALL();
void GR_WINDOW_VIEW_CONVERT(int32_t view, int32_t wx, int32_t wy, int32_t& x, int32_t& y);
void GR_WINDOW_VIEWS_CONVERT(int32_t wx, int32_t wy, int32_t& x, int32_t& y);
int32_t GR_WINDOW_MOUSE_GET_X();
int32_t GR_WINDOW_MOUSE_GET_Y();
void GR_WINDOW_MOUSE_SET(int32_t x, int32_t y);
int32_t GR_WINDOW_VIEW_MOUSE_GET_X(int32_t view);
int32_t GR_WINDOW_VIEW_MOUSE_GET_Y(int32_t view);
void GR_WINDOW_VIEW_MOUSE_SET(int32_t view, int32_t x, int32_t y);
int32_t GR_WINDOW_VIEWS_MOUSE_GET_X();
int32_t GR_WINDOW_VIEWS_MOUSE_GET_Y();
void GR_WINDOW_VIEWS_MOUSE_SET(int32_t x, int32_t y);

}  // namespace tarvo
