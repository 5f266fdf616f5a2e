// The click burst canvas (785), the burst particles and scenery of objects
// 784-796 and 802, and the talking figures (801, 803-812).
#include "LightMotes.h"
#include "vgame/CreationCode.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/Host.h"

namespace vgame {
namespace handlers {

// Creates short bursts of instances around the mouse pointer, sets up the looks and timers of
// particles and scenery, and lets figures start a dialogue when clicked. The burst handlers on
// object 785 draw random values in a fixed order and pass each new instance through small setters
// that accept null, so a failed creation doesn't change the later draws. Variable 43 holds the
// shared direction of a burst, around which the pieces are spread. Figures share a latch in
// variable 158: the create handlers open it, a talk closes it, and the mouse handlers return early
// while it is closed.
void Object784_Create(Self self, Self other);
void Object785_Create(Self self, Self other);
void Object785_Mouse53(Self self, Self other);
void Object785_Mouse54(Self self, Self other);
void Object786_Create(Self self, Self other);
void Object788_Create(Self self, Self other);
void Object789_Create(Self self, Self other);
void Object790_Create(Self self, Self other);
void Object791_Create(Self self, Self other);
void Object792_Create(Self self, Self other);
void Object792_Alarm0(Self self, Self other);
void Object793_Create(Self self, Self other);
void Object796_Collision3(Self self, Self other);
void Object796_Collision4(Self self, Self other);
void Object802_Create(Self self, Self other);
void Object801_Create(Self self, Self other);
void Object801_Mouse51(Self self, Self other);
// Declares the create and mouse handlers as a pair. It is undefined after use because the same
// name is defined again below with a speaker argument.
#define VGAME_FIGURE(N)                        \
    void Object##N##_Create(Self self, Self other); \
    void Object##N##_Mouse51(Self self, Self other);
VGAME_FIGURE(803)
VGAME_FIGURE(804)
VGAME_FIGURE(805)
VGAME_FIGURE(806)
VGAME_FIGURE(807)
VGAME_FIGURE(808)
VGAME_FIGURE(809)
VGAME_FIGURE(810)
VGAME_FIGURE(811)
VGAME_FIGURE(812)
#undef VGAME_FIGURE

}  // namespace handlers

namespace {

// Holds the latest creation, so each new one overwrites the one before.
constexpr int32_t kCreated = 42;

// Gives 0 when the built-in holds no value.
double MouseX() {
    ValueHandle& m = vrt::Builtins().mouse_x;
    return m.value != nullptr ? m.value->ToReal() : 0;
}
double MouseY() {
    ValueHandle& m = vrt::Builtins().mouse_y;
    return m.value != nullptr ? m.value->ToReal() : 0;
}

// Created at (x, y) into variable 42; the new instance or null.
Self Made(Self self, double x, double y, const ConstantRef& object) {
    Tmp made = CreateAt(x, y, object);
    Set(Var(self, kCreated), made);
    return InstanceOf(made);
}

// The creations of the three object constants the game declares and never
// assigns: there is no object to create, so variable 42 is undefined and the
// assignments that follow reach nothing (their draws still happen). Logged
// once.
Self MadeOfNoObject(Self self) {
    // Static, so the warning is logged once for the whole run, not once per instance or click.
    static bool logged = false;
    if (!logged) {
        logged = true;
        vrt::RuntimeLog(vrt::kLogWarning, "Click burst: an object constant names no object; nothing created\n");
    }
    Tmp none = Undefined();
    // Clears the result of any earlier creation, so variable 42 doesn't keep pointing at an older
    // piece.
    Set(Var(self, kCreated), none);
    return nullptr;
}

// Callers draw the value before calling, so a null instance skips the write but not the draw.
void SetSpeed(Self s, double v) {
    if (s != nullptr) SetReal(Var(s, vrt::kVarSpeed), v);
}
void SetDirection(Self s, double v) {
    if (s != nullptr) SetReal(Var(s, vrt::kVarDirection), v);
}
// The created instance's image_angle := its direction.
void SetAngle(Self s) {
    // Copies the direction as it stands, so it has to follow SetDirection.
    if (s != nullptr) Set(Var(s, vrt::kVarImageAngle), Var(s, vrt::kVarDirection));
}

// A position (mx - h + random(2h), my - h + random(2h)), y offset drawn first.
struct Point {
    double x, y;
};
// With half 2, each offset is random(4) - 2, between -2 and 2. The draws are separate statements
// because their order decides which one goes to y.
Point Scattered(double half) {
    const double dy = Random(2 * half);
    const double dx = Random(2 * half);
    return {MouseX() - half + dx, MouseY() - half + dy};
}

// Pieces thrown away from the pointer: `count` of OBJECT at +-2 around it.
void AwayFromPointer(Self self, int count, const ConstantRef& object) {
    for (int i = 0; i < count; ++i) {
        const Point p = Scattered(2);
        Self s = Made(self, p.x, p.y, object);
        const double speed = Random(1) + 2;
        SetSpeed(s, speed);
        // The direction runs from the pointer to the piece's own position, so a piece placed to
        // the right of the pointer flies right, at 0 degrees.
        if (s != nullptr) SetDirection(s, vrt::Builtin_point_direction(MouseX(), MouseY(), X(s), Y(s)));
        SetAngle(s);
    }
}

// Object 14 made while the counter is below a bound drawn before every pass
// (round(random(2)) + 2: at most 4 passes).
void SparksOf14() {
    // The first two passes always happen, since the bound is at least 2. The third needs a draw of
    // 0.5 or more (3 in 4) and the fourth one of 1.5 or more (1 in 4).
    for (int32_t i = 0; i < vrt::Builtin_round(Random(2)) + 2; ++i) {
        const Point p = Scattered(7);
        CreateAt(p.x, p.y, Object<14>());
    }
}

// `count` creations of an unassigned constant at the pointer, each speed
// (random(1) + base) and direction by `direction`.
template <typename Direction>
void NoObjectBurst(Self self, int count, double speedRange, Direction&& direction) {
    // The instance is null on every pass, so `direction` must not use its argument. It is still
    // called because it makes a random draw.
    for (int i = 0; i < count; ++i) {
        Self s = MadeOfNoObject(self);
        const double speed = Random(speedRange) + 1;
        SetSpeed(s, speed);
        SetDirection(s, direction(s));
        SetAngle(s);
    }
}

// The figures' create: still, latch open, facing 90.
void FigureCreate(Self self) {
    // Expects a self that isn't null; the create handlers check it first.
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 158), 0);
    SetInt(Var(self, 43), 90);
}

// Closes the latch after starting the dialogue, so further clicks on this figure do nothing while
// variable 158 stays 1.
void Talk(Self self, Self other, int32_t speaker) {
    Tmp who = Int(speaker);
    RunScript(scripts::ShowDialogueLocalized, self, other, who);
    SetInt(Var(self, 158), 1);
}

// The facing talk: self moved 12 pixels opposite to object 44's facing
// would touch object 44.
void FacingTalkHandler(Self self, Self other, int32_t speaker) {
    // The null test covers the mouse handlers made by the macro, which pass self on unchecked.
    if (self == nullptr || EqInt(Var(self, 158), 1)) return;
    double ty = 0;
    {
        // For a player facing 0, a figure at x 100 is tested at x 88, so it touches only a player
        // to its left who is looking towards it.
        Tmp facing = Field(Object<44>(), 43);
        ty = Y(self) + vrt::Builtin_lengthdir_y(12, facing->ToReal() - 180);
    }
    double tx = 0;
    {
        Tmp facing = Field(Object<44>(), 43);
        tx = X(self) + vrt::Builtin_lengthdir_x(12, facing->ToReal() - 180);
    }
    if (PlaceMeeting(self, other, tx, ty, Object<44>().handle())) Talk(self, other, speaker);
}

void FacingFigureCreate(Self self) {
    FigureCreate(self);
    const double angle = Random(360);
    SetReal(Var(self, vrt::kVarImageAngle), angle);
}

// Objects 788-791: the travel budget and countdown around the look.
void BudgetCreate(Self self, bool spins) {
    // The budget lies between 6 and 28 and the countdown between 60 and 100. Both kinds draw in
    // the order budget, look, frame, countdown.
    const double budget = Random(22) + 6;
    SetReal(Var(self, 129), budget);
    if (spins) {
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        // Spinning pieces hold a still frame and get a turn of -1 or 1; the others animate at 0.1
        // to 0.2 instead.
        SetInt(Var(self, 126), Choose(2) == 0 ? -1 : 1);
    } else {
        const double speed = Random(0.1) + 0.1;
        SetReal(Var(self, vrt::kVarImageSpeed), speed);
    }
    const double frame = Random(100);
    SetReal(Var(self, vrt::kVarImageIndex), frame);
    const double countdown = Random(40) + 60;
    SetReal(Var(self, 61), countdown);
}

void StopOnSolid(Self self, Self other) {
    // An instance that has already stopped is left alone, so a second collision in the same step
    // doesn't move it again.
    if (self == nullptr || EqInt(Var(self, vrt::kVarSpeed), 0)) return;
    // Uses the current speed, so it has to come before the speed is cleared.
    MoveOutsideSolid(self, other, Var(self, vrt::kVarDirection).ToReal(), Var(self, vrt::kVarSpeed).ToReal());
    SetInt(Var(self, vrt::kVarSpeed), 0);
}

}  // namespace

namespace handlers {

// ------------------------------------------------------------ click bursts

void Object785_Create(Self self, Self) {
    if (self == nullptr) return;
    Var(self, 237).AssignSurface(vrt::Builtin_surface_create(1200, 768));
    // A new surface may hold leftover pixels, so it is cleared to fully transparent. The target
    // must be reset afterwards, or later drawing would still land on this surface.
    vrt::Builtin_surface_set_target(slice::SurfaceOf(Var(self, 237)));
    vrt::Builtin_draw_clear_alpha(vrt::ColorValue::FromPacked(0), 0);
    vrt::Builtin_surface_reset_target();
}

void Object785_Mouse53(Self self, Self) {
    if (self == nullptr) return;
    // Eighteen pieces leave the pointer itself at speed 2 to 3, each in its own random direction.
    for (int i = 0; i < 18; ++i) {
        Self s = Made(self, MouseX(), MouseY(), Object<15>());
        const double speed = Random(1) + 2;
        SetSpeed(s, speed);
        const double direction = Random(360);
        SetDirection(s, direction);
        SetAngle(s);
    }
    AwayFromPointer(self, 6, Object<13>());
    // One direction for the burst, stored because the cone below and some of the variants further
    // down aim by it.
    SetReal(Var(self, 43), Random(360));
    for (int i = 0; i < 12; ++i) {
        const Point p = Scattered(1);
        Self s = Made(self, p.x, p.y, Object<783>());
        const double speed = Random(2) + 1;
        SetSpeed(s, speed);
        // Friction takes 0.2 off the speed each step, so a piece starting at 1 to 3 stops after
        // about 5 to 15 steps.
        if (s != nullptr) SetReal(Var(s, vrt::kVarFriction), 0.2);
        const double spread = Random(90);
        // Spreads the pieces over a 90 degree cone centred on variable 43: a direction of 100
        // gives 55 to 145.
        SetDirection(s, Var(self, 43).ToReal() - 45 + spread);
        SetAngle(s);
    }
    SparksOf14();
    // Picks one of four endings for the burst; the tests below exclude one another.
    SetInt(Var(self, 119), Choose(4));
    if (EqInt(Var(self, 119), 0)) AwayFromPointer(self, 6, Object<216>());
    if (EqInt(Var(self, 119), 1)) {
        // The bound is drawn again before every pass: the first always runs, a second follows
        // about half the time, and a third can't.
        for (int32_t i = 0; i < vrt::Builtin_round(Random(1)) + 1; ++i) {
            Self s = MadeOfNoObject(self);
            const double speed = Random(0.5) + 1;
            SetSpeed(s, speed);
            const double spread = Random(20);
            SetDirection(s, Var(self, 43).ToReal() - 10 + spread);
            SetAngle(s);
        }
    }
    if (EqInt(Var(self, 119), 2)) NoObjectBurst(self, 5, 1, [](Self) { return Random(360); });
    if (EqInt(Var(self, 119), 3)) {
        NoObjectBurst(self, 8, 1, [self](Self) {
            const double back = Random(40);
            return Var(self, vrt::kVarDirection).ToReal() - 160 - back;
        });
    }
}

void Object785_Mouse54(Self self, Self) {
    if (self == nullptr) return;
    // Drawn first because both loops depend on it: the 22 pieces fill the half circle around this
    // direction, and the three of object 782 go the opposite way.
    SetReal(Var(self, 43), Random(360));
    for (int i = 0; i < 22; ++i) {
        const Point p = Scattered(1);
        Self s = Made(self, p.x, p.y, Object<15>());
        const double speed = Random(2) + 1;
        SetSpeed(s, speed);
        const double spread = Random(180);
        SetDirection(s, Var(self, 43).ToReal() - 90 + spread);
        SetAngle(s);
    }
    for (int i = 0; i < 3; ++i) {
        Self s = Made(self, MouseX(), MouseY(), Object<782>());
        const double speed = Random(1) + 2;
        SetSpeed(s, speed);
        SetDirection(s, Var(self, 43).ToReal() - 180);
        SetAngle(s);
    }
    SparksOf14();
    // Rounding gives 2 for draws from 1.5 to 2.5, so this runs about one time in three.
    if (vrt::Builtin_round(Random(3)) == 2) {
        NoObjectBurst(self, 8, 1, [self](Self) {
            const double spread = Random(40);
            // Ranges from 20 degrees above variable 43 to 20 below it.
            return Var(self, 43).ToReal() + 20 - spread;
        });
    }
}

// ------------------------------------------------------------ particles

void Object784_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), 0.5 - Random(0.1));
    // Green and blue each lose up to 55, staying between 200 and 255 with no red, so the tint
    // varies around cyan.
    const double r1 = Random(55);
    const double r2 = Random(55);
    const vrt::ColorValue tint = vrt::Builtin_make_color_rgb(0, static_cast<int32_t>(255 - r2), static_cast<int32_t>(255 - r1));
    Var(self, vrt::kVarImageBlend).AssignColor(tint);
    SetReal(Var(self, vrt::kVarFriction), Random(0.1) + 0.2);
    SetReal(Var(self, vrt::kVarImageXScale), Random(0.2) + 0.8);
    const int32_t mirror = Choose(2) == 0 ? -1 : 1;
    // Makes the vertical scale equal to the horizontal one or its negative, so about half the
    // pieces are flipped while their proportions stay the same.
    Tmp scale = Box(TimesInt(Var(self, vrt::kVarImageXScale), mirror));
    Set(Var(self, vrt::kVarImageYScale), scale);
}

void Object786_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, 542), Random(0.1) + 0.2);
    Var(self, vrt::kVarImageBlend).AssignColor(slice::Colour(vrt::Builtins().c_red));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetReal(Var(self, vrt::kVarImageXScale), Random(0.5) + 0.75);
    // Copied rather than drawn again, so the piece keeps its proportions at any scale from 0.75 to
    // 1.25.
    Set(Var(self, vrt::kVarImageYScale), Var(self, vrt::kVarImageXScale));
}

void Object788_Create(Self self, Self) {
    if (self != nullptr) BudgetCreate(self, false);
}
void Object789_Create(Self self, Self) {
    if (self != nullptr) BudgetCreate(self, false);
}
void Object790_Create(Self self, Self) {
    if (self != nullptr) BudgetCreate(self, true);
}
void Object791_Create(Self self, Self) {
    if (self != nullptr) BudgetCreate(self, true);
}

void Object792_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    // The first toggle comes 100 to 200 steps after creation.
    SetReal(alarm, Random(100) + 100);
}

void Object792_Alarm0(Self self, Self) {
    if (self == nullptr) return;
    // The image speed itself is the state: 0.1 means playing, which is paused at frame 0, and
    // anything else starts playing again.
    if (EqReal(Var(self, vrt::kVarImageSpeed), 0.1)) {
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        SetInt(Var(self, vrt::kVarImageIndex), 0);
    } else {
        SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
    }
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    // An alarm fires once, so it is set again here; without this the image would toggle a single
    // time. The new random delay keeps instances out of step.
    SetReal(alarm, Random(100) + 100);
}

void Object793_Create(Self self, Self) {
    if (self == nullptr) return;
    // Passes functions rather than values, so every call makes a fresh draw, below 400 for the
    // first and below 256 for the second.
    SeedLightMotes(self, 99, [] { return Random(400); }, [] { return Random(256); });
}

void Object796_Collision3(Self self, Self other) { StopOnSolid(self, other); }
void Object796_Collision4(Self self, Self other) { StopOnSolid(self, other); }

void Object802_Create(Self self, Self) {
    if (self == nullptr) return;
    Tmp caption;
    MakeText(caption.handle(), 1513);
    Set(Var(self, 83), caption);
    SetInt(Var(self, 43), 0);
    SetInt(Var(self, 157), 0);
}

// ------------------------------------------------------------ talking figures

void Object801_Create(Self self, Self) {
    if (self != nullptr) FigureCreate(self);
}

// Unlike the other figures, this one needs object 44 to touch it where it stands, whichever way
// object 44 is facing.
void Object801_Mouse51(Self self, Self other) {
    if (self == nullptr || EqInt(Var(self, 158), 1)) return;
    if (PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle())) Talk(self, other, 1);
}

// Create checks for null because FacingFigureCreate doesn't, while the mouse handler leaves that
// check to FacingTalkHandler.
#define VGAME_FIGURE(N, SPEAKER)                                                  \
    void Object##N##_Create(Self self, Self) {                                    \
        if (self != nullptr) FacingFigureCreate(self);                            \
    }                                                                             \
    void Object##N##_Mouse51(Self self, Self other) { FacingTalkHandler(self, other, SPEAKER); }
// The second argument is the speaker number given to the dialogue script: 2 for figures 807 and
// 809, 1 for the rest.
VGAME_FIGURE(803, 1)
VGAME_FIGURE(804, 1)
VGAME_FIGURE(805, 1)
VGAME_FIGURE(806, 1)
VGAME_FIGURE(807, 2)
VGAME_FIGURE(808, 1)
VGAME_FIGURE(809, 2)
VGAME_FIGURE(810, 1)
VGAME_FIGURE(811, 1)
VGAME_FIGURE(812, 1)
#undef VGAME_FIGURE

}  // namespace handlers
}  // namespace vgame
