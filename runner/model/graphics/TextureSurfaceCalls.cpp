/*
 * Hands the drawing built-ins' texture and surface calls to whichever layer GRAPHICS() gives at
 * the moment of the call. No state is kept and no id is checked here, so the answer for a bad id
 * is the layer's own. The texture size, texture priority and surface copy calls are the exception:
 * they have a fixed answer or an empty body and do not reach the layer.
 */
#include "graphics/TextureSurfaceCalls.h"

namespace tarvo {

bool GR_TEXTURE_EXISTS(int32_t texture) { return GRAPHICS().TextureExists(texture); }
// The id has no name because it is not read; a caller that divides by this size gets its number
// back unchanged.
double GR_TEXTURE_GET_WIDTH(int32_t) { return 1.0; }
double GR_TEXTURE_GET_HEIGHT(int32_t) { return 1.0; }
void GR_TEXTURE_SET_PRIORITY(int32_t, int32_t) {}
void GR_D3D_SET_TEXTURE_BLENDING(bool on) { GRAPHICS().SetTextureBlending(on); }
void GR_D3D_SET_TEXTURE_REPEAT(bool on) { GRAPHICS().SetTextureRepeat(on); }

int32_t GR_SURFACE_GET_WIDTH(int32_t id) { return GRAPHICS().SurfaceGetWidth(id); }
int32_t GR_SURFACE_GET_HEIGHT(int32_t id) { return GRAPHICS().SurfaceGetHeight(id); }
int32_t GR_SURFACE_GET_TEXTURE(int32_t id) { return GRAPHICS().SurfaceGetTexture(id); }
void GR_SURFACE_DRAWSIMPLE(int32_t id, double x, double y) { GRAPHICS().SurfaceDrawSimple(id, x, y); }
// Takes a target width and height, while the part, general and tiled calls below take scale
// factors.
void GR_SURFACE_DRAWSTRETCHED(int32_t id, double x, double y, double width, double height, TGRAPHICSCOLOR color,
                              double alpha) {
    GRAPHICS().SurfaceDrawStretched(id, x, y, width, height, color, alpha);
}
void GR_SURFACE_DRAWPART(int32_t id, double left, double top, double width, double height, double x, double y,
                         double xscale, double yscale, TGRAPHICSCOLOR color, double alpha) {
    GRAPHICS().SurfaceDrawPart(id, left, top, width, height, x, y, xscale, yscale, color, alpha);
}
void GR_SURFACE_DRAWGENERAL(int32_t id, double left, double top, double width, double height, double x, double y,
                            double xscale, double yscale, double rotation, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2,
                            TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha) {
    GRAPHICS().SurfaceDrawGeneral(id, left, top, width, height, x, y, xscale, yscale, rotation, c1, c2, c3, c4, alpha);
}
void GR_SURFACE_DRAWTILED(int32_t id, bool htiled, bool vtiled, double x, double y, double xscale, double yscale,
                          double areaLeft, double areaTop, double areaWidth, double areaHeight, TGRAPHICSCOLOR color,
                          double alpha) {
    GRAPHICS().SurfaceDrawTiled(id, htiled, vtiled, x, y, xscale, yscale, areaLeft, areaTop, areaWidth, areaHeight,
                                color, alpha);
}
// The caller owns the returned bitmap.
std::unique_ptr<TBITMAP> GR_SURFACE_SCREENSHOT_FULL(int32_t id) { return GRAPHICS().SurfaceScreenshotFull(id); }
// A caller gets no error or other sign that nothing was copied.
void GR_SURFACE_COPY(int32_t, int32_t, int32_t, int32_t) {}
void GR_SURFACE_COPY_PART(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

}  // namespace tarvo
