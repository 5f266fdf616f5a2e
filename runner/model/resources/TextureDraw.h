#pragma once
// The draw family that sprites and backgrounds share: one texture with its
// filter and origin passed on to the graphics layer, the drawing state set
// around every call. Angles arrive in degrees and go on in radians.
#include "graphics/Colour.h"

#include <cstdint>

namespace tarvo {

struct TTEXTUREDRAW {
    int32_t texture = -1;
    bool smooth = false;
    double xorigin = 0, yorigin = 0;
    int32_t width = 0, height = 0;

    // The stored blend mode; the texture's own filters linear when smooth,
    // nearest otherwise (the game's interpolation switch is left as it is).
    void BEGINTEXPARAMS() const;
    void ENDTEXPARAMS() const {}
    // At (x - xorigin, y - yorigin).
    void Simple(double x, double y) const;
    void Draw(double x, double y, double xscale, double yscale, double angle, TGRAPHICSCOLOR color,
              double alpha) const;
    // Nothing when w, h or the size is 0 or less; the origin is not applied.
    void Stretched(double x, double y, double w, double h, TGRAPHICSCOLOR color, double alpha) const;
    void Part(double left, double top, double w, double h, double x, double y, double xscale, double yscale,
              TGRAPHICSCOLOR color, double alpha) const;
    void General(double left, double top, double w, double h, double x, double y, double xscale, double yscale,
                 double angle, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4,
                 double alpha) const;
    void Tiled(bool htiled, double x, double y, double xscale, double yscale, bool vtiled, double regionLeft,
               double regionTop, double regionWidth, double regionHeight, TGRAPHICSCOLOR color, double alpha) const;
};

}  // namespace tarvo
