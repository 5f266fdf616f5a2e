#include "resources/TextureDraw.h"

#include "graphics/GraphicsLayer.h"

#include <cmath>

namespace tarvo {

namespace {
constexpr double kRadians = M_PI / 180;
}

bool TTEXTUREDRAW::BEGINTEXPARAMS() const {
    const bool interpolation = GRAPHICS().D3DGetTextureInterpolation();
    GR_D3D_RESET_BLENDMODE();
    GR_D3D_SET_TEXTURE_INTERPOLATION(smooth);
    return interpolation;
}

// The game's own switch ("texture_set_interpolation") is not the sprite's:
// it is put back once the texture is drawn.
void TTEXTUREDRAW::ENDTEXPARAMS(bool interpolation) const {
    if (interpolation != smooth) GR_D3D_SET_TEXTURE_INTERPOLATION(interpolation);
}

void TTEXTUREDRAW::Simple(double x, double y) const {
    const bool interpolation = BEGINTEXPARAMS();
    GR_TEXTURE_DRAW_SIMPLE(texture, x - xorigin, y - yorigin);
    ENDTEXPARAMS(interpolation);
}

void TTEXTUREDRAW::Draw(double x, double y, double xscale, double yscale, double angle, TGRAPHICSCOLOR color,
                        double alpha) const {
    const bool interpolation = BEGINTEXPARAMS();
    GR_TEXTURE_DRAW(texture, xorigin, yorigin, x, y, xscale, yscale, angle * kRadians, color, alpha);
    ENDTEXPARAMS(interpolation);
}

void TTEXTUREDRAW::Stretched(double x, double y, double w, double h, TGRAPHICSCOLOR color, double alpha) const {
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
    const bool interpolation = BEGINTEXPARAMS();
    GR_TEXTURE_DRAW(texture, 0, 0, x, y, w / width, h / height, 0, color, alpha);
    ENDTEXPARAMS(interpolation);
}

void TTEXTUREDRAW::Part(double left, double top, double w, double h, double x, double y, double xscale,
                        double yscale, TGRAPHICSCOLOR color, double alpha) const {
    const bool interpolation = BEGINTEXPARAMS();
    GR_TEXTURE_DRAW_PART(texture, left, top, w, h, x, y, xscale, yscale, 0, color, alpha);
    ENDTEXPARAMS(interpolation);
}

void TTEXTUREDRAW::General(double left, double top, double w, double h, double x, double y, double xscale,
                           double yscale, double angle, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3,
                           TGRAPHICSCOLOR c4, double alpha) const {
    const bool interpolation = BEGINTEXPARAMS();
    GRAPHICS().TextureDrawPartColor(texture, left, top, w, h, x, y, xscale, yscale, angle * kRadians, c1, c2, c3, c4,
                                    alpha);
    ENDTEXPARAMS(interpolation);
}

void TTEXTUREDRAW::Tiled(bool htiled, double x, double y, double xscale, double yscale, bool vtiled,
                         double regionLeft, double regionTop, double regionWidth, double regionHeight,
                         TGRAPHICSCOLOR color, double alpha) const {
    const bool interpolation = BEGINTEXPARAMS();
    GR_TEXTURE_DRAW_TILED(texture, htiled, vtiled, xorigin, yorigin, x, y, xscale, yscale, regionLeft, regionTop,
                          regionWidth, regionHeight, color, alpha);
    ENDTEXPARAMS(interpolation);
}

}  // namespace tarvo
