#pragma once
// The runner's names for the texture settings and surface calls of the
// drawing built-ins, over the current graphics layer.
#include "graphics/GraphicsLayer.h"

#include <cstdint>
#include <memory>

namespace tarvo {

bool GR_TEXTURE_EXISTS(int32_t texture);
// The texture module keeps no per-texture size for the game: every id,
// existing or not, answers 1.
double GR_TEXTURE_GET_WIDTH(int32_t texture);
double GR_TEXTURE_GET_HEIGHT(int32_t texture);
// Priorities mean nothing to OpenGL here: nothing changes.
void GR_TEXTURE_SET_PRIORITY(int32_t texture, int32_t priority);
void GR_D3D_SET_TEXTURE_BLENDING(bool on);
void GR_D3D_SET_TEXTURE_REPEAT(bool on);

int32_t GR_SURFACE_GET_WIDTH(int32_t id);
int32_t GR_SURFACE_GET_HEIGHT(int32_t id);
int32_t GR_SURFACE_GET_TEXTURE(int32_t id);
void GR_SURFACE_DRAWSIMPLE(int32_t id, double x, double y);
void GR_SURFACE_DRAWSTRETCHED(int32_t id, double x, double y, double width, double height, TGRAPHICSCOLOR color,
                              double alpha);
void GR_SURFACE_DRAWPART(int32_t id, double left, double top, double width, double height, double x, double y,
                         double xscale, double yscale, TGRAPHICSCOLOR color, double alpha);
void GR_SURFACE_DRAWGENERAL(int32_t id, double left, double top, double width, double height, double x, double y,
                            double xscale, double yscale, double rotation, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2,
                            TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha);
void GR_SURFACE_DRAWTILED(int32_t id, bool htiled, bool vtiled, double x, double y, double xscale, double yscale,
                          double areaLeft, double areaTop, double areaWidth, double areaHeight, TGRAPHICSCOLOR color,
                          double alpha);
std::unique_ptr<TBITMAP> GR_SURFACE_SCREENSHOT_FULL(int32_t id);
// Copying between surfaces is not done: both surfaces stay as they were.
void GR_SURFACE_COPY(int32_t destination, int32_t x, int32_t y, int32_t source);
void GR_SURFACE_COPY_PART(int32_t destination, int32_t x, int32_t y, int32_t source, int32_t left, int32_t top,
                          int32_t width, int32_t height);

}  // namespace tarvo
