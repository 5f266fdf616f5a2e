// The drawing managers the drawing, text and surface built-ins reach: the
// shape-drawing manager (colour, alpha, blend, filled primitives), the font
// manager (font, alignment, text) and the surface manager (drawing surfaces,
// render-target switches, pixel access for copies). Installed explicitly
// like every runtime service (SetShapeService, ...); the defaults draw
// nothing and keep the settings they are given, so a setting reads back.
#pragma once

#include <cstdint>

#include "vrt/Value.h"

namespace vrt {

struct Rgba {
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
    bool operator==(const Rgba& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
};

class ShapeService {
public:
    virtual ~ShapeService();
    // Red, green, blue; the alpha is kept.
    virtual void SetColor(float red, float green, float blue);
    virtual void SetAlpha(float alpha);
    // The current colour with the current alpha.
    virtual Rgba GetColor();
    virtual void SetBlendNormal();
    virtual void SetBlendAdditive();
    virtual void SetBlendSubtractive();
    // Filled shapes; a single-colour shape uses the current colour.
    virtual void DrawRectangle(float x, float y, float width, float height);
    virtual void DrawRectangleColored(float x, float y, float width, float height, const Rgba corners[4]);
    virtual void DrawCircle(float x, float y, float radius);
    virtual void DrawCircleColored(float x, float y, float radius, const Rgba& centre, const Rgba& edge);
    virtual void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, const Rgba corners[3]);
    virtual void DrawLineColored(float x1, float y1, float x2, float y2, const Rgba& from, const Rgba& to);
    virtual void DrawLineWidthColored(float x1, float y1, float x2, float y2, float width, const Rgba& from,
                                      const Rgba& to);

protected:
    Rgba color_;
};

class FontService {
public:
    virtual ~FontService();
    virtual void SetFont(int32_t fontIndex);
    virtual void SetHAlign(int32_t align);
    virtual void SetVAlign(int32_t align);
    // In the current font and alignment, in the shape manager's colour.
    virtual void DrawText(float x, float y, const ScriptString& text);
    virtual void DrawTextTransformed(float x, float y, const ScriptString& text, float xscale, float yscale,
                                     float angleDegrees);
    // Widest line / line height times lines ('#' and newline break lines).
    virtual double GetStringWidth(const ScriptString& text);
    virtual double GetStringHeight(const ScriptString& text);
};

// Pixels of a texture mapped for a copy: RGBA rows `pitch` bytes apart.
struct MappedPixels {
    uint8_t* data = nullptr;
    int32_t pitch = 0;
};

class SurfaceService {
public:
    virtual ~SurfaceService();
    // A new surface of that size: its id, or -1 when none can be made.
    virtual int32_t CreateSurface(int32_t width, int32_t height);
    // The size of a live surface; false (0 x 0) for any other id.
    virtual bool GetSurfaceSize(int32_t id, int32_t& width, int32_t& height);
    // The surface goes once the renderer no longer uses it.
    virtual void QueueRemoveSurface(int32_t id);
    virtual bool SurfaceExists(int32_t id);
    virtual void DrawSurface(int32_t id, float x, float y);
    virtual void DrawSurfaceExt(int32_t id, float x, float y, float xscale, float yscale, const Rgba& colour);
    virtual void DrawSurfacePart(int32_t id, float left, float top, float width, float height, float x, float y,
                                 float xscale, float yscale, const Rgba& colour);
    // Later drawing goes into the surface (a camera of its size pushed on
    // the render-target stack) until ResetTarget flushes and pops it.
    virtual void SetTarget(int32_t id);
    virtual void ResetTarget();
    // Pixel access for copies (waiting while the renderer still uses the
    // texture); false when the texture cannot be mapped. No default: the
    // program's surface service must take all four.
    virtual bool MapSurfaceForRead(int32_t id, MappedPixels& out) = 0;
    virtual bool MapSpriteForWrite(int32_t spriteIndex, MappedPixels& out) = 0;
    virtual void UnmapSurface(int32_t id) = 0;
    virtual void UnmapSprite(int32_t spriteIndex) = 0;
    // Commits queued vertex data and waits, inside the render-resource
    // access, until the render thread is idle.
    virtual void WaitForRenderIdle();
};

ShapeService* SetShapeService(ShapeService* service);
FontService* SetFontService(FontService* service);
SurfaceService* SetSurfaceService(SurfaceService* service);
ShapeService& Shapes();
FontService& Fonts();
SurfaceService& Surfaces();

}  // namespace vrt
