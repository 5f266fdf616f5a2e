#include "vrt/DrawingServices.h"

#include "ServiceSlots.h"

namespace vrt {

ShapeService::~ShapeService() = default;
void ShapeService::SetColor(float red, float green, float blue) {
    color_.red = red;
    color_.green = green;
    color_.blue = blue;
}
void ShapeService::SetAlpha(float alpha) { color_.alpha = alpha; }
Rgba ShapeService::GetColor() { return color_; }
void ShapeService::SetBlendNormal() {}
void ShapeService::SetBlendAdditive() {}
void ShapeService::SetBlendSubtractive() {}
void ShapeService::DrawRectangle(float, float, float, float) {}
void ShapeService::DrawRectangleColored(float, float, float, float, const Rgba[4]) {}
void ShapeService::DrawCircle(float, float, float) {}
void ShapeService::DrawCircleColored(float, float, float, const Rgba&, const Rgba&) {}
void ShapeService::DrawTriangle(float, float, float, float, float, float, const Rgba[3]) {}
void ShapeService::DrawLineColored(float, float, float, float, const Rgba&, const Rgba&) {}
void ShapeService::DrawLineWidthColored(float, float, float, float, float, const Rgba&, const Rgba&) {}

FontService::~FontService() = default;
void FontService::SetFont(int32_t) {}
void FontService::SetHAlign(int32_t) {}
void FontService::SetVAlign(int32_t) {}
void FontService::DrawText(float, float, const ScriptString&) {}
void FontService::DrawTextTransformed(float, float, const ScriptString&, float, float, float) {}
double FontService::GetStringWidth(const ScriptString&) { return 0.0; }
double FontService::GetStringHeight(const ScriptString&) { return 0.0; }

SurfaceService::~SurfaceService() = default;
int32_t SurfaceService::CreateSurface(int32_t, int32_t) { return -1; }
bool SurfaceService::GetSurfaceSize(int32_t, int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    return false;
}
void SurfaceService::QueueRemoveSurface(int32_t) {}
bool SurfaceService::SurfaceExists(int32_t) { return false; }
void SurfaceService::DrawSurface(int32_t, float, float) {}
void SurfaceService::DrawSurfaceExt(int32_t, float, float, float, float, const Rgba&) {}
void SurfaceService::DrawSurfacePart(int32_t, float, float, float, float, float, float, float, float, const Rgba&) {}
void SurfaceService::SetTarget(int32_t) {}
void SurfaceService::ResetTarget() {}
void SurfaceService::WaitForRenderIdle() {}

namespace {
// What answers while no service is installed: the operations a program's
// service must take are pure in the interface, and only this stand-in
// answers them (nothing mapped).
template <class Service>
struct Unset final : Service {};
template <>
struct Unset<SurfaceService> final : SurfaceService {
    bool MapSurfaceForRead(int32_t, MappedPixels&) override { return false; }
    bool MapSpriteForWrite(int32_t, MappedPixels&) override { return false; }
    void UnmapSurface(int32_t) override {}
    void UnmapSprite(int32_t) override {}
};

template <class Service>
struct Installed {
    static Service& Default() {
        static Unset<Service> service;
        return service;
    }
    static inline Service* current = nullptr;
    static Service* Set(Service* s) {
        Service* previous = current;
        current = s;
        return previous;
    }
    static Service& Get() { return current != nullptr ? *current : Default(); }
};
}  // namespace

ShapeService* SetShapeService(ShapeService* s) { return Installed<ShapeService>::Set(s); }
FontService* SetFontService(FontService* s) { return Installed<FontService>::Set(s); }
SurfaceService* SetSurfaceService(SurfaceService* s) { return Installed<SurfaceService>::Set(s); }
ShapeService& Shapes() { return Installed<ShapeService>::Get(); }
FontService& Fonts() { return Installed<FontService>::Get(); }
SurfaceService& Surfaces() { return Installed<SurfaceService>::Get(); }

void AppendUninstalledDrawingServices(std::vector<std::string>& names) {
    if (Installed<ShapeService>::current == nullptr) names.emplace_back("ShapeService");
    if (Installed<FontService>::current == nullptr) names.emplace_back("FontService");
    if (Installed<SurfaceService>::current == nullptr) names.emplace_back("SurfaceService");
}

}  // namespace vrt
