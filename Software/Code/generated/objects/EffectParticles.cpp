// The level's effect particles and sliding debris (objects 780-791): glows
// that flicker (780, 782-784), the drop that settles and is stamped into the
// base layer (781), the canvas that bakes resting sparks at three times the
// scale (785), the piece stamped after its short animation (786) and the
// sliding debris (788-791) that spends its travel, leaves a drop, rests and is
// stamped with a shadow into the upper layer.
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/SpriteDraw.h"

namespace vgame {
namespace handlers {

void Object780_Step(Self self, Self other);
void Object781_Step(Self self, Self other);
void Object782_Step(Self self, Self other);
void Object783_Step(Self self, Self other);
void Object784_Step(Self self, Self other);
void Object785_Step(Self self, Self other);
void Object786_Step(Self self, Self other);
void Object788_Step(Self self, Self other);
void Object789_Step(Self self, Self other);
void Object790_Step(Self self, Self other);
void Object791_Step(Self self, Self other);

}  // namespace handlers

namespace {

// image_blend := rgb(0, 255, 255 - random(55) truncated): 200 to 255 blue.
void Flicker(Self self) {
    const int32_t blue = static_cast<int32_t>(255 - Random(55));
    Var(self, vrt::kVarImageBlend).AssignColor(vrt::Builtin_make_color_rgb(0, 255, blue));
}

// StampOntoSurfaceAndRemove with the surface global 111 or 128 holds now.
void Stamp(Self self, Self other, int32_t surfaceGlobal, int32_t shadow) {
    Tmp flag = Int(shadow);
    Tmp surface = Share(GlobalHandle(surfaceGlobal));
    RunScript(scripts::StampOntoSurfaceAndRemove, self, other, surface, flag);
}

// One resting spark drawn into the canvas at three times its place and
// scale, then removed.
void BakeTripled(Self spark) {
    ScriptValueInterface& blend = Var(spark, vrt::kVarImageBlend);
    const vrt::ColorValue colour = blend.GetColor() != nullptr ? *blend.GetColor() : vrt::ColorValue{};
    vrt::Builtin_draw_sprite_ext(Var(spark, vrt::kVarSpriteIndex).ToSpriteHandle(),
                                 static_cast<int32_t>(Var(spark, vrt::kVarImageIndex).ToInt()), 3 * X(spark),
                                 3 * Y(spark), 3 * Var(spark, vrt::kVarImageXScale).ToReal(),
                                 3 * Var(spark, vrt::kVarImageYScale).ToReal(),
                                 Var(spark, vrt::kVarImageAngle).ToReal(), colour,
                                 Var(spark, vrt::kVarImageAlpha).ToReal());
    Destroy(spark);
}

// How a debris kind arrives and rests.
enum class SlideKind { Plain, Shatter, Spin };

// The drop an arriving piece leaves (object 781), at speed 0.1: at the
// piece's place along its direction for the plain piece, else about a pixel
// around it in a random direction.
void LeaveDrop(Self self, SlideKind kind) {
    if (kind == SlideKind::Plain) {
        Self drop = MakeInto42(self, X(self), Y(self), Object<781>());
        if (drop == nullptr) return;
        Set(Var(drop, vrt::kVarDirection), Var(self, vrt::kVarDirection));
        SetReal(Var(drop, vrt::kVarSpeed), 0.1);
        return;
    }
    const double dy = Y(self) - 1 + Random(2);
    const double dx = X(self) - 1 + Random(2);
    Self drop = MakeInto42(self, dx, dy, Object<781>());
    SetReal(Var(drop, vrt::kVarDirection), Random(360));
    Set(Var(drop, vrt::kVarImageAngle), Var(drop, vrt::kVarDirection));
    SetReal(Var(drop, vrt::kVarSpeed), 0.1);
}

// Object 789's shards: 2 to 5 plain pieces, the bound drawn before every pass.
void Shards(Self self) {
    for (int32_t k = 0; k < Random(4) + 2; ++k) {
        Self piece = MakeInto42(self, X(self), Y(self), Object<788>());
        AddReal(Var(piece, vrt::kVarDirection), Random(90) - 45);
        SetInt(Var(piece, vrt::kVarSpeed), 3);
        SetReal(Var(piece, 129), Random(9));
    }
}

void SlidingDebris(Self self, Self other, SlideKind kind) {
    Sub(Var(self, 129), Var(self, vrt::kVarSpeed));
    if (kind == SlideKind::Spin) {
        Tmp spin = Box(Times(Var(self, 126), Var(self, vrt::kVarSpeed)));
        Tmp turned = Box(TimesInt(spin, 8));
        Add(Var(self, vrt::kVarImageAngle), turned);
    }
    if (GtInt(Var(self, 129), 0)) return;
    const bool arrives = GtInt(Var(self, vrt::kVarSpeed), 0);
    if (arrives) {
        LeaveDrop(self, kind);
        if (kind == SlideKind::Shatter) Shards(self);
    }
    if (kind == SlideKind::Shatter) {
        SetInt(Var(self, vrt::kVarSpeed), 0);
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
    } else if (arrives) {
        SetInt(Var(self, vrt::kVarSpeed), 0);
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        return;
    }
    if (GtInt(Var(self, 61), 0)) {
        SubInt(Var(self, 61), 1);
        return;
    }
    if (!Exists(Object<16>())) Stamp(self, other, 128, 1);
}

}  // namespace

namespace handlers {

// ------------------------------------------------------------------ glows

void Object780_Step(Self self, Self) {
    if (self != nullptr) Flicker(self);
}
void Object782_Step(Self self, Self) {
    if (self != nullptr) Flicker(self);
}
void Object783_Step(Self self, Self) {
    if (self != nullptr) Flicker(self);
}
void Object784_Step(Self self, Self) {
    if (self == nullptr) return;
    Flicker(self);
    if (GtReal(Var(self, vrt::kVarImageSpeed), 0.25)) SubReal(Var(self, vrt::kVarImageSpeed), 0.05);
}

// ------------------------------------------------------------------ drops

void Object781_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (GtInt(Var(self, vrt::kVarSpeed), 0)) {
        if (GtInt(Var(self, 61), 0)) {
            SubInt(Var(self, 61), 1);
        } else {
            SetInt(Var(self, 61), 2);
            AddInt(Var(self, vrt::kVarImageIndex), 2);
        }
        Flicker(self);
    }
    if (Less(Var(self, vrt::kVarSpeed), Var(self, 541))) {
        if (GtInt(Var(self, vrt::kVarSpeed), 0)) AddInt(Var(self, vrt::kVarImageIndex), 1);
        SetInt(Var(self, vrt::kVarSpeed), 0);
        Set(Var(self, vrt::kVarImageBlend), *vrt::Builtins().c_red.value);
        Stamp(self, other, 111, 0);
    }
}

void Object785_Step(Self self, Self) {
    if (self == nullptr) return;
    vrt::Builtin_surface_set_target(Var(self, 237).GetSurface());
    WithObject(Object<15>(), self, [](Self spark, Self) {
        if (EqInt(Var(spark, vrt::kVarSpeed), 0)) BakeTripled(spark);
    });
    WithObject(Object<14>(), self, [](Self spark, Self) {
        if (GeInt(Var(spark, vrt::kVarImageIndex), 2)) BakeTripled(spark);
    });
    vrt::Builtin_surface_reset_target();
}

void Object786_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (LtInt(Var(self, vrt::kVarImageIndex), 2))
        Add(Var(self, vrt::kVarImageIndex), Var(self, 542));
    else
        Stamp(self, other, 111, 0);
}

// --------------------------------------------------------- sliding debris

void Object788_Step(Self self, Self other) {
    if (self != nullptr) SlidingDebris(self, other, SlideKind::Plain);
}
void Object789_Step(Self self, Self other) {
    if (self != nullptr) SlidingDebris(self, other, SlideKind::Shatter);
}
void Object790_Step(Self self, Self other) {
    if (self != nullptr) SlidingDebris(self, other, SlideKind::Spin);
}
void Object791_Step(Self self, Self other) {
    if (self != nullptr) SlidingDebris(self, other, SlideKind::Spin);
}

}  // namespace handlers
}  // namespace vgame
