#include "vrt/DrawingServices.h"

#include "ServiceSlots.h"
#include "vrt/StandIns.h"

namespace vrt {

ShapeService::~ShapeService() = default;
// Leaves alpha as it was; SetAlpha changes that separately.
void ShapeService::SetColor(float red, float green, float blue) {
    color_.red = red;
    color_.green = green;
    color_.blue = blue;
}
void ShapeService::SetAlpha(float alpha) { color_.alpha = alpha; }
Rgba ShapeService::GetColor() { return color_; }

FontService::~FontService() = default;
SurfaceService::~SurfaceService() = default;

namespace {
// What answers while no service is installed: its stand-in (vrt/StandIns.h).
template <class Service>
struct Installed {
    static Service& Default() {
        // Built on the first call that finds no installed service, then kept for later ones.
        static typename StandInFor<Service>::Type service;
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
