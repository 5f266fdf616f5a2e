// The drawing managers the drawing, text and surface built-ins reach: the
// shape-drawing manager (colour, alpha, blend, filled primitives), the font
// manager (font, alignment, text) and the surface manager (drawing surfaces,
// render-target switches, pixel access for copies). Installed explicitly
// like every runtime service (SetShapeService, ...). The operations have no
// bodies but the shape colour, which the interface keeps so that it reads
// back; until a service is installed, its stand-in draws nothing.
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
    virtual void SetBlendNormal() = 0;
    virtual void SetBlendAdditive() = 0;
    virtual void SetBlendSubtractive() = 0;
    // Filled shapes; a single-colour shape uses the current colour.
    virtual void DrawRectangle(float x, float y, float width, float height) = 0;
    virtual void DrawRectangleColored(float x, float y, float width, float height, const Rgba corners[4]) = 0;
    virtual void DrawCircle(float x, float y, float radius) = 0;
    virtual void DrawCircleColored(float x, float y, float radius, const Rgba& centre, const Rgba& edge) = 0;
    virtual void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, const Rgba corners[3]) = 0;
    virtual void DrawLineColored(float x1, float y1, float x2, float y2, const Rgba& from, const Rgba& to) = 0;
    virtual void DrawLineWidthColored(float x1, float y1, float x2, float y2, float width, const Rgba& from,
                                      const Rgba& to) = 0;

protected:
    Rgba color_;
};

class FontService {
public:
    virtual ~FontService();
    virtual void SetFont(int32_t fontIndex) = 0;
    virtual void SetHAlign(int32_t align) = 0;
    virtual void SetVAlign(int32_t align) = 0;
    // In the current font and alignment, in the shape manager's colour.
    virtual void DrawText(float x, float y, const ScriptString& text) = 0;
    virtual void DrawTextTransformed(float x, float y, const ScriptString& text, float xscale, float yscale,
                                     float angleDegrees) = 0;
    // Widest line / line height times lines ('#' and newline break lines).
    virtual double GetStringWidth(const ScriptString& text) = 0;
    virtual double GetStringHeight(const ScriptString& text) = 0;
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
    virtual int32_t CreateSurface(int32_t width, int32_t height) = 0;
    // The size of a live surface; false (0 x 0) for any other id.
    virtual bool GetSurfaceSize(int32_t id, int32_t& width, int32_t& height) = 0;
    // The surface goes once the renderer no longer uses it.
    virtual void QueueRemoveSurface(int32_t id) = 0;
    virtual bool SurfaceExists(int32_t id) = 0;
    virtual void DrawSurface(int32_t id, float x, float y) = 0;
    virtual void DrawSurfaceExt(int32_t id, float x, float y, float xscale, float yscale, const Rgba& colour) = 0;
    virtual void DrawSurfacePart(int32_t id, float left, float top, float width, float height, float x, float y,
                                 float xscale, float yscale, const Rgba& colour) = 0;
    // Later drawing goes into the surface (a camera of its size pushed on
    // the render-target stack) until ResetTarget flushes and pops it.
    virtual void SetTarget(int32_t id) = 0;
    virtual void ResetTarget() = 0;
    // Pixel access for copies (waiting while the renderer still uses the
    // texture); false when the texture cannot be mapped.
    virtual bool MapSurfaceForRead(int32_t id, MappedPixels& out) = 0;
    virtual bool MapSpriteForWrite(int32_t spriteIndex, MappedPixels& out) = 0;
    virtual void UnmapSurface(int32_t id) = 0;
    virtual void UnmapSprite(int32_t spriteIndex) = 0;
    // Commits queued vertex data and waits, inside the render-resource
    // access, until the render thread is idle.
    virtual void WaitForRenderIdle() = 0;
};

ShapeService* SetShapeService(ShapeService* service);
FontService* SetFontService(FontService* service);
SurfaceService* SetSurfaceService(SurfaceService* service);
ShapeService& Shapes();
FontService& Fonts();
SurfaceService& Surfaces();

}  // namespace vrt
