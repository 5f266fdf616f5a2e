// The set-up objects around screen surfaces: 499's private view-sized
// surface (made at create and at a room start that lacks it, freed at room
// end) and its endless 0/1 timer, 496's shared surface with a 32-pixel margin
// and its thirty particle entries, the credits screen 543, and the small
// set-ups 498 (view 0 turned by 5 degrees), 507 and 544.
#include "vgame/LevelFlow.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame {
namespace handlers {

// Prepares instances that draw through off-screen surfaces, along with a few small set-ups that
// only fill in start values. Two surface slots are in play: variable 237 belongs to one instance
// and follows its rooms, while global 75 is shared, so whichever create handler runs last decides
// its size. A surface is not released by overwriting its slot, which is why the old one is freed
// before a new one is stored. Several arrays are filled with variable 46 as the running index.
void Object496_Create(Self self, Self other);
void Object498_Create(Self self, Self other);
void Object499_Create(Self self, Self other);
void Object499_Alarm0(Self self, Self other);
void Object499_RoomStart(Self self, Self other);
void Object499_RoomEnd(Self self, Self other);
void Object507_Create(Self self, Self other);
void Object543_Create(Self self, Self other);
void Object543_KeyPress27(Self self, Self other);
void Object544_Create(Self self, Self other);

}  // namespace handlers

namespace {

using slice::View0Real;

constexpr int32_t kOwnSurface = 237;

// The credits list: placeholders for the names, in capitals, the last one
// paired with the one before it.
constexpr const char32_t* kCredits[9] = {U"CREDIT NAME ONE",   U"CREDIT NAME TWO",  U"CREDIT NAME THREE",
                                         U"CREDIT NAME FOUR",  U"CREDIT NAME FIVE", U"CREDIT NAME SIX",
                                         U"CREDIT NAME SEVEN", U"CREDIT NAME EIGHT", U"& CREDIT NAME NINE"};

void MakeOwnSurface(Self self) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    // Overwrites the slot without freeing it, so call this only when the instance holds no live
    // surface: at create, or after the existence test at room start.
    Var(self, kOwnSurface).AssignSurface(vrt::Builtin_surface_create(View0Real(g.view_wview), View0Real(g.view_hview)));
}

void SetAlarm0(Self self, ScriptValue&& steps) {
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    Set(alarm, std::move(steps));
}

// Global 75 := a new transparent surface of the size given.
void NewSharedSurface(double width, double height) {
    Global(75).AssignSurface(vrt::Builtin_surface_create(width, height));
    // A new surface has undefined contents until it is cleared.
    ClearSurfaceTransparent(75);
}

}  // namespace

namespace handlers {

void Object499_Create(Self self, Self) {
    if (self == nullptr) return;
    MakeOwnSurface(self);
    SetInt(Global(639), 1);
    SetInt(Var(self, 413), 0);
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    SetInt(alarm, 200);
}

void Object499_Alarm0(Self self, Self) {
    if (self == nullptr) return;
    // The flip comes before the new time is worked out, so the time belongs to the state just
    // entered: 60 + 200 = 260 steps at 1, 60 steps at 0. The first change, to 1, comes after the
    // 200 steps set at create. Setting the alarm again here keeps the timer going.
    SetInt(Var(self, 413), Truth(Var(self, 413)) ? 0 : 1);
    Tmp times = Box(TimesInt(Var(self, 413), 200));
    SetAlarm0(self, vrt::AddValueToInt(60, times));
}

void Object499_RoomStart(Self self, Self) {
    // An instance that outlives its room arrives here with the surface freed at room end; one just
    // created still has its own and keeps it.
    if (self != nullptr && !slice::SurfaceExists(Var(self, kOwnSurface))) MakeOwnSurface(self);
}

void Object499_RoomEnd(Self self, Self) {
    if (self != nullptr && slice::SurfaceExists(Var(self, kOwnSurface)))
        vrt::Builtin_surface_free(slice::SurfaceOf(Var(self, kOwnSurface)));
}

void Object496_Create(Self self, Self) {
    if (self == nullptr) return;
    vrt::BuiltinGlobals& g = vrt::Builtins();
    vrt::Builtin_surface_free(slice::SurfaceOf(Global(75)));  // not asked first: a value that is no surface frees nothing
    NewSharedSurface(View0Real(g.view_wview) + 32, View0Real(g.view_hview) + 32);
    for (int32_t v : {298, 13, 46}) SetInt(Var(self, v), 0);
    for (int k = 0; k < 30; ++k) {
        // Variable 46 is the array index and is advanced at the end of the pass, so it must start
        // at 0; it is left at 30.
        const uint32_t i = static_cast<uint32_t>(Var(self, 46).ToInt());
        SetReal(Element(Var(self, 256), i), Random(2) + 1);
        {
            // Positions go into global arrays, not into self, so a second instance's create
            // overwrites these thirty entries.
            Tmp x = Element(Global(31), i);
            SetReal(x, RandomOf(*g.room_width.value));
            Tmp y = Element(Global(32), i);
            SetReal(y, RandomOf(*g.room_height.value));
        }
        SetReal(Element(Var(self, 150), i), Random(360));
        SetReal(Element(Var(self, 103), i), Random(2) + 1);
        // Spread evenly around zero, from -4 to just under 4.
        SetReal(Element(Var(self, 126), i), Random(8) - 4);
        AddInt(Var(self, 46), 1);
    }
    SetInt(Var(self, 218), 0);
    SetInt(Var(self, 79), 1);
}

void Object543_Create(Self self, Self other) {
    if (self == nullptr) return;
    // Runs ahead of the assignments below, so their start values stand whatever the script has
    // set.
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    SetText(Var(self, 100), U"");
    for (uint32_t i = 0; i < 9; ++i) {
        Tmp entry = Element(Var(self, 289), i);
        SetText(entry, kCredits[i]);
    }
    SetInt(Var(self, 43), 0);
    // Freed before the slot is reused, otherwise the old surface would stay allocated with nothing
    // referring to it.
    if (slice::SurfaceExists(Global(75))) vrt::Builtin_surface_free(slice::SurfaceOf(Global(75)));
    NewSharedSurface(View0Real(vrt::Builtins().view_wview), View0Real(vrt::Builtins().view_hview));
    SetInt(Var(self, 46), -30);
    SetInt(Var(self, 98), 0);
    SetInt(Var(self, 74), 0);
    SetInt(Var(self, 104), 30);
    SetInt(Var(self, 67), 0);
    SetInt(Var(self, 66), 0);
}

// Key 27 is Escape; the handler leaves all the work to the script.
void Object543_KeyPress27(Self self, Self other) { RunScript(scripts::SetInstanceFlag67, self, other); }

void Object498_Create(Self self, Self) {
    if (self == nullptr) return;
    // Both values derive from the position, so instances placed apart start out different: x 100
    // and y 60 give 6 here and 40 in variable 567.
    Set(Var(self, 215), TimesReal(Var(self, vrt::kVarY), 0.1));
    {
        Tmp sum = Box(Plus(Var(self, vrt::kVarX), Var(self, vrt::kVarY)));
        Set(Var(self, 567), TimesReal(sum, 0.25));
    }
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.25);
    {
        Tmp angle = View0(vrt::Builtins().view_angle);
        SetInt(angle, 5);
    }
    // One of eight values from 0 to 3.5, in steps of 0.5.
    SetReal(Var(self, 65), vrt::Builtin_floor(Random(8)) * 0.5);
}

void Object507_Create(Self self, Self) {
    if (self != nullptr) Set(Var(self, 43), Plus(Var(self, vrt::kVarX), Var(self, vrt::kVarY)));
}

void Object544_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarX), vrt::Builtins().room_width.value->ToReal() / 2);
    SetInt(Var(self, 46), 0);
    for (int k = 0; k < 6; ++k) {
        // Fills entries 0 to 5 with whole numbers from 0 to 3; variable 46 ends at 6.
        Tmp slot = Element(Var(self, 65), Var(self, 46));
        SetInt(slot, vrt::Builtin_floor(Random(4)));
        AddInt(Var(self, 46), 1);
    }
    SetInt(Var(self, 43), 0);
}

}  // namespace handlers
}  // namespace vgame
