/*
 * Passes each draw on to the graphics layer between BEGINTEXPARAMS and ENDTEXPARAMS, so blend mode
 * and filter are set anew before each one. The methods only read the fields. Draw and Tiled hand
 * the origin on and Simple subtracts it, while Stretched, Part and General leave it out.
 */
#include "resources/TextureDraw.h"

#include "graphics/GraphicsLayer.h"

#include <cmath>

namespace tarvo {

namespace {
constexpr double kRadians = M_PI / 180;
}

// The filters go on the texture about to be drawn, not on the one bound
// before it: OpenGL keeps them per texture.
void TTEXTUREDRAW::BEGINTEXPARAMS() const {
    GR_D3D_RESET_BLENDMODE();
    GRAPHICS().TextureSetFilter(texture, smooth);
}

void TTEXTUREDRAW::Simple(double x, double y) const {
    BEGINTEXPARAMS();
    GR_TEXTURE_DRAW_SIMPLE(texture, x - xorigin, y - yorigin);
    ENDTEXPARAMS();
}

void TTEXTUREDRAW::Draw(double x, double y, double xscale, double yscale, double angle, TGRAPHICSCOLOR color,
                        double alpha) const {
    BEGINTEXPARAMS();
    GR_TEXTURE_DRAW(texture, xorigin, yorigin, x, y, xscale, yscale, angle * kRadians, color, alpha);
    ENDTEXPARAMS();
}

void TTEXTUREDRAW::Stretched(double x, double y, double w, double h, TGRAPHICSCOLOR color, double alpha) const {
    // Also keeps the divisions below from meeting a zero size.
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
    BEGINTEXPARAMS();
    // The wanted size becomes a scale: a texture 64 wide drawn 160 wide gets 2.5.
    GR_TEXTURE_DRAW(texture, 0, 0, x, y, w / width, h / height, 0, color, alpha);
    ENDTEXPARAMS();
}

void TTEXTUREDRAW::Part(double left, double top, double w, double h, double x, double y, double xscale,
                        double yscale, TGRAPHICSCOLOR color, double alpha) const {
    BEGINTEXPARAMS();
    // The 0 is the angle: a part drawn this way is never turned, unlike one drawn through General.
    GR_TEXTURE_DRAW_PART(texture, left, top, w, h, x, y, xscale, yscale, 0, color, alpha);
    ENDTEXPARAMS();
}

void TTEXTUREDRAW::General(double left, double top, double w, double h, double x, double y, double xscale,
                           double yscale, double angle, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3,
                           TGRAPHICSCOLOR c4, double alpha) const {
    BEGINTEXPARAMS();
    // The angle is converted here, as in Draw, so callers must pass degrees.
    GRAPHICS().TextureDrawPartColor(texture, left, top, w, h, x, y, xscale, yscale, angle * kRadians, c1, c2, c3, c4,
                                    alpha);
    ENDTEXPARAMS();
}

void TTEXTUREDRAW::Tiled(bool htiled, double x, double y, double xscale, double yscale, bool vtiled,
                         double regionLeft, double regionTop, double regionWidth, double regionHeight,
                         TGRAPHICSCOLOR color, double alpha) const {
    BEGINTEXPARAMS();
    // No angle is taken, so tiles can be scaled but not turned.
    GR_TEXTURE_DRAW_TILED(texture, htiled, vtiled, xorigin, yorigin, x, y, xscale, yscale, regionLeft, regionTop,
                          regionWidth, regionHeight, color, alpha);
    ENDTEXPARAMS();
}

}  // namespace tarvo
