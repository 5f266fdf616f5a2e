// The player character's step handler: controller actions, sparks, the
// release animation, the room-clear flag, aim input, proximity code, aim
// point and camera, the drift during the level fade-out, keyboard movement
// and the three forward probes with their window breaking. The handler ends
// early only after the drift, inside the knock-down walk, at the end test and
// after the third probe.
#include "PlayerStep.h"

#include <initializer_list>

#include "vgame/CreationCode.h"
#include "vgame/Scripts.h"
#include "vgame/Templates.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsViews.h"

namespace vgame {
namespace handlers {
// Runs one step of the player figure as a fixed chain whose stages mostly talk through instance
// variables and globals. AimInput leaves its flag in variable 250, AimAndCamera turns it into a
// target point, and CameraMove eases view 0 towards that point. The keyboard script and the probes
// run only when FadeOutDrift returns false. Each probe pushes the figure along its facing
// (variable 43) and tests what it touches there, with variables 139 and 135 holding the place to
// return to and global 42 naming the figure for the window tests.
void Object0_Step(Self self, Self other);
}  // namespace handlers

namespace player_step {
namespace {

constexpr int32_t kControlScheme = 19;
// An index into the instance's variables, whereas kControlScheme indexes the globals.
constexpr int32_t kAimHeld = 250;



// ---------------------------------------------------------- opening rules

void ControllerActions(Self self, Self other) {
    if (EqInt(Global(kControlScheme), 1)) RunScript(scripts::MapControllerToPlayerActions, self, other);
}

void Sparks(Self self) {
    if (!Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1285>())) return;
    // Only draws from about 1.5 to 2.5 round to 2, so a spark appears in roughly one step out of
    // five.
    const int32_t r = vrt::Builtin_round(Random(5));
    if (r != 2) return;
    // The sign of variable 84 picks the side: at facing 90 the spark lies at 57 degrees for 1 and
    // at 123 for -1.
    Tmp turn = Box(TimesInt(Var(self, 84), 33));
    Tmp a = Box(Minus(Var(self, 43), turn));
    CreateAt(X(self) + vrt::Builtin_lengthdir_x(11, a->ToReal()), Y(self) + vrt::Builtin_lengthdir_y(11, a->ToReal()),
             Object<849>());
}

}  // namespace

void ReleaseAnimation(Self self) {
    if (!Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1154>()) || vrt::Builtin_mouse_check_button(0)) return;
    // Runs the frame backwards without letting it pass 0. From 0.5 the steps give 0.3 and 0.1,
    // then the third sets 0 and changes the sprite, which also stops this rule.
    if (GtReal(Var(self, vrt::kVarImageIndex), 0.2)) {
        SubReal(Var(self, vrt::kVarImageIndex), 0.2);
    } else {
        SetInt(Var(self, vrt::kVarImageIndex), 0);
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<1156>());
    }
}

namespace {

// --------------------------------------------------------- room-clear flag

void SpecialRoomsClear(Self self) {
    // Runs before ClearCheck, which makes its notice only while variable 207 is 0; setting it here
    // therefore suppresses the notice in these rooms. ClearCheck still puts it back to 0 while
    // hostiles remain.
    if (InRoom(Room<15>()) || InRoom(Room<56>()) || Exists(Object<481>()) || InRoom(Room<78>()))
        SetInt(Var(self, 207), 1);
}

bool FirstShows(const ConstantRef& object, const ConstantRef& a, const ConstantRef& b) {
    Tmp sprite = Field(object, vrt::kVarSpriteIndex);
    return Equal(sprite, a) || Equal(sprite, b);
}

}  // namespace

void ClearCheck(Self self, std::initializer_list<ConstantRef> hostiles) {
    int32_t n = 0;
    for (const ConstantRef& hostile : hostiles) n += vrt::Builtin_instance_number(hostile.value().ToObjectTable());
    // One instance of any listed object is enough to reset the flag; variable 56 is left as it was
    // on this path.
    if (n != 0) {
        SetInt(Var(self, 207), 0);
        return;
    }
    // Starts as clear and is withdrawn by the two room exceptions below, where certain sprites
    // still count as unfinished.
    SetInt(Var(self, 56), 1);
    if (InRoom(Room<118>()) && (FirstShows(Object<457>(), Sprite<795>(), Sprite<796>()) ||
                                FirstShows(Object<458>(), Sprite<798>(), Sprite<799>())))
        SetInt(Var(self, 56), 0);
    if (InRoom(Room<119>()) && FirstShows(Object<469>(), Sprite<816>(), Sprite<817>())) SetInt(Var(self, 56), 0);
    // Variable 207 is set together with the notice, so later steps make no second one until
    // hostiles reappear and reset it. While global 69 is not 0, both wait and the test repeats on
    // the next call.
    if (EqInt(Var(self, 56), 1) && EqInt(Var(self, 207), 0) && EqInt(Global(69), 0)) {
        SetInt(Var(self, 207), 1);
        Tmp notice = CreateAt(X(self), Y(self), Object<174>());
        Set(Var(self, 42), notice);
        if (Self n = InstanceOf(notice)) {
            Tmp text;
            MakeText(text.handle(), 1513);
            Set(Var(n, 83), text);
        }
    }
}

// ------------------------------------------------ aim input and proximity

void AimInput(Self self, Self other) {
    if (EqInt(Global(kControlScheme), 0)) {
        SetInt(Var(self, kAimHeld), vrt::Builtin_keyboard_check_direct(16) ? 1 : 0);
        return;
    }
    Tmp held = CallScript(scripts::IsControllerLeftShoulderHeld, self, other);
    Set(Var(self, kAimHeld), held);
}

void ProximityFlag(Self self) {
    SetInt(Global(56), 0);
    const double px = Field44(vrt::kVarX), py = Field44(vrt::kVarY);
    WithObject(Object<7>(), self, [&](Self item, Self) {
        if (vrt::Builtin_point_distance(X(item), Y(item), px, py) < 32) SetInt(Global(56), 2);
    });
    // Tested last so that 1 wins over 2: touching object 22 with an object-7 item 20 pixels away
    // gives 1. With neither, the 0 from the start stands.
    if (PlaceMeeting(self, self, X(self), Y(self), Object<22>().handle())) SetInt(Global(56), 1);
}

void ProximityToLevel(Self self) {
    ProximityFlag(self);
    // Writes through a field reference to object 1, where ProximityCode walks the instances
    // instead.
    Tmp handedOver = Field(Object<1>(), 238);
    Set(handedOver, Global(56));
}

void Cooldown(Self self) {
    // Only a positive count is lowered, so a whole number n reaches 0 after n calls and stays
    // there.
    if (GtInt(Var(self, 242), 0)) SubInt(Var(self, 242), 1);
}

namespace {

void ProximityCode(Self self) {
    ProximityFlag(self);
    // Being a walk over instances, this writes nothing when object 1 is absent.
    WithObject(Object<1>(), self, [&](Self level, Self) { Set(Var(level, 238), Global(56)); });
}

// --------------------------------------------------------- aim and camera

}  // namespace

// Moves view 0 a tenth of the way from its centre to (tx, ty), then tilts it by the figure's place
// in the room. Repeated calls slow down as they near the target: a distance of 100 moves 10, the
// remaining 90 moves 9. Variables 80, 81, 59 and 60 are overwritten as working values.
void CameraMove(Self self, double tx, double ty) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    Tmp vx = View0(g.view_xview), vy = View0(g.view_yview), vw = View0(g.view_wview), vh = View0(g.view_hview);
    const double cx = vx->ToReal() + vw->ToReal() / 2;
    const double cy = vy->ToReal() + vh->ToReal() / 2;
    SetReal(Var(self, 80), vrt::Builtin_point_distance(cx, cy, tx, ty) * 0.1);
    SetReal(Var(self, 81), vrt::Builtin_point_direction(cx, cy, tx, ty));
    // vx and vy refer to the view itself, so these additions move it; the centre was worked out
    // beforehand and stays that of the old position.
    AddReal(vx, vrt::Builtin_lengthdir_x(Var(self, 80).ToReal(), Var(self, 81).ToReal()));
    AddReal(vy, vrt::Builtin_lengthdir_y(Var(self, 80).ToReal(), Var(self, 81).ToReal()));
    const double w = g.room_width.value->ToReal() / 2, h = g.room_height.value->ToReal() / 2;
    SetReal(Var(self, 59), vrt::Builtin_point_distance(X(self), Y(self), w, h));
    SetReal(Var(self, 60), vrt::Builtin_point_direction(w, h, X(self), Y(self)));
    Tmp angle = View0(g.view_angle);
    // Doubling the direction makes the tilt 0 straight beside, above or below the centre and
    // largest on the diagonals. At distance 320 the length is 2, so up and right (45 degrees)
    // gives -2 and down and right (315) gives 2.
    SetReal(angle, vrt::Builtin_lengthdir_y(Var(self, 59).ToReal() * 0.00625, Var(self, 60).ToReal() * 2));
}

void CameraTowardCentre(Self self) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    const double cx = g.room_width.value->ToReal() / 2, cy = g.room_height.value->ToReal() / 2;
    const double d = vrt::Builtin_point_distance(X(self), Y(self), cx, cy);
    const double a = vrt::Builtin_point_direction(cx, cy, X(self), Y(self));
    SetReal(Var(self, 59), d);
    SetReal(Var(self, 60), a);
    // The direction runs from the centre to the figure, so minus 180 points back. A figure 500
    // pixels from the centre gets a target 100 pixels nearer to it.
    CameraMove(self, X(self) + vrt::Builtin_lengthdir_x(d * 0.2, a - 180),
               Y(self) + vrt::Builtin_lengthdir_y(d * 0.2, a - 180));
}

void FollowFacing(Self self) {
    const double facing = Var(self, 43).ToReal();
    // The target lies 24 pixels in front of the figure, so the view leads slightly in the
    // direction it faces.
    CameraMove(self, X(self) + vrt::Builtin_lengthdir_x(24, facing), Y(self) + vrt::Builtin_lengthdir_y(24, facing));
}

// Has to follow the camera move to store the new corner. The room events use variables 205 and 206
// to restore the view of a persistent figure.
void RecordViewCorner(Self self) {
    Tmp vx = View0(vrt::Builtins().view_xview), vy = View0(vrt::Builtins().view_yview);
    Set(Var(self, 205), vx);
    Set(Var(self, 206), vy);
}

// Puts the look-ahead point in variables 115 and 116, scaled by variable 48, which the caller must
// set first.
void LookAheadPoint(Self self, Self other) {
    const double reach = Var(self, 48).ToReal();
    if (EqInt(Global(kControlScheme), 1)) {
        Tmp pad = Int(0);
        Tmp sx = CallScript(scripts::ControllerRightThumbX, self, other, pad);
        Tmp sy = CallScript(scripts::ControllerRightThumbY, self, other, pad);
        SetReal(Var(self, 115), Field44(vrt::kVarX) + (sx->ToReal() * 0.006) * reach);
        // Subtracted because room y grows downwards, so a positive reading moves the point up.
        SetReal(Var(self, 116), Field44(vrt::kVarY) - (sy->ToReal() * 0.004) * reach);
    } else {
        const double mx = vrt::Builtin_window_mouse_get_x(), my = vrt::Builtin_window_mouse_get_y();
        const double ww = vrt::Builtin_window_get_width(), wh = vrt::Builtin_window_get_height();
        Tmp vw = View0(vrt::Builtins().view_wview), vh = View0(vrt::Builtins().view_hview);
        // Converts the mouse's distance from the window centre into view pixels. With a 1280 wide
        // window, a 320 wide view and the mouse at 960, the offset is 320 * 0.25 = 80, or 160 at
        // reach 2.
        SetReal(Var(self, 115), Field44(vrt::kVarX) + ((mx - ww * 0.5) * (vw->ToReal() / ww)) * reach);
        SetReal(Var(self, 116), Field44(vrt::kVarY) + ((my - wh * 0.5) * (vh->ToReal() / wh)) * reach);
    }
}

namespace {

void AimAndCamera(Self self, Self other) {
    if (Truth(Var(self, kAimHeld))) {
        SetInt(Var(self, 48), EqInt(Global(58), 7) ? 2 : 1);
        LookAheadPoint(self, other);
        CameraMove(self, Var(self, 115).ToReal(), Var(self, 116).ToReal());
    } else {
        FollowFacing(self);
    }
    RecordViewCorner(self);
}

}  // namespace

// True when the drift ran and the step ends.
bool FadeOutDrift(Self self, Self other) {
    if (!EqInt(Var(self, vrt::kVarPersistent), 1)) return false;
    Tmp fading = Field(Object<1>(), 67);
    if (!EqInt(fading, 1)) return false;
    // Each axis is tested by itself, so a figure blocked on one still slides along the other. The
    // second test starts from the x already moved.
    if (PlaceFree(self, other, X(self) + Var(self, 74).ToReal(), Y(self))) Add(Var(self, vrt::kVarX), Var(self, 74));
    if (PlaceFree(self, other, X(self), Y(self) + Var(self, 91).ToReal())) Add(Var(self, vrt::kVarY), Var(self, 91));
    // With image speed 0 the engine does not advance the frame, so the drift does it by hand.
    if (EqInt(Var(self, vrt::kVarImageSpeed), 0)) AddReal(Var(self, vrt::kVarImageIndex), 0.15);
    AddReal(Var(self, 99), 0.4);
    return true;
}

namespace {

}  // namespace

void BurstWindow(Self window, bool horizontal) {
    // Uses the coordinate stored by Save, because the probe may already have carried the striker
    // past the window. For a window at y 120 the edge is 122: a saved y of 100 gives -1 and 130
    // gives 1.
    Tmp from = Field(Global(42), horizontal ? 135 : 139);
    const double edge = (horizontal ? Y(window) : X(window)) + 2;
    SetInt(Var(window, 93), LtReal(from, edge) ? -1 : 1);
    ThrowWindowShards(window, horizontal ? WindowAxis::X : WindowAxis::Y);
    // The shards are thrown from the window, so it may only go afterwards.
    Destroy(window);
}

void SweepWindows(Self striker, bool horizontal, int32_t shake) {
    ScriptValueInterface& object = horizontal ? Object<55>().value() : Object<57>().value();
    WithObject(object, striker, [&](Self n, Self) {
        // Tests against global 42, not the striker argument, so Mark must have run before.
        if (!PlaceMeeting(n, striker, X(n), Y(n), GlobalHandle(42))) return;
        BurstWindow(n, horizontal);
        if (shake != kNoShake) SetInt(Global(70), shake);
        PlaySound(Sound<22>());
        PlaySound(Sound<23>());
        PlaySound(Sound<11>());
    });
}

Flow BackToSavedPlace() {
    {
        Tmp sx = Field(Object<44>(), 139);
        Set44(vrt::kVarX, sx);
    }
    Tmp sy = Field(Object<44>(), 135);
    Set44(vrt::kVarY, sy);
    // Returning Exit lets a caller put the figure back and end its own walk in one statement.
    return Flow::Exit;
}

namespace {

// ------------------------------------------------------- window breaking

void BreakWindows(Self player, bool horizontal, int32_t shake) {
    ScriptValueInterface& object = horizontal ? Object<55>().value() : Object<57>().value();
    WithObject(object, player, [&](Self window, Self) {
        if (!PlaceMeeting(window, player, X(window), Y(window), GlobalHandle(42))) return;
        {
            Tmp count = Int(1);
            Tmp name = Text(U"Windows");
            // Runs with the window as self, so it has to come before BurstWindow destroys it. Each
            // broken window counts once.
            RunScript(scripts::AddAchievementProgress, window, player, name, count);
        }
        BurstWindow(window, horizontal);
        SetInt(Global(70), shake);
        PlayGlassSound();
    });
}

// ----------------------------------------------------------- the probes

}  // namespace

// There is one slot only: a second Save before Restore loses the first place. TargetLockPress uses
// the same two variables.
void Save(Self self) {
    Set(Var(self, 139), Var(self, vrt::kVarX));
    Set(Var(self, 135), Var(self, vrt::kVarY));
}

void ProbeStep(Self self) {
    SetReal(Global(603), vrt::Builtin_lengthdir_x(12, Var(self, 43).ToReal()));
    SetReal(Global(604), vrt::Builtin_lengthdir_y(12, Var(self, 43).ToReal()));
    Add(Var(self, vrt::kVarX), Global(603));
    Add(Var(self, vrt::kVarY), Global(604));
}

void Mark(Self self) { Set(Global(42), Var(self, vrt::kVarId)); }
void WindowTest(Self self, int32_t shake) {
    BreakWindows(self, true, shake);
    BreakWindows(self, false, shake);
}

// Brings the probe to 24 pixels from the saved place. Globals 603 and 604 are not touched and
// still hold the first 12-pixel offset.
void SecondStep(Self self) {
    AddReal(Var(self, vrt::kVarX), vrt::Builtin_lengthdir_x(12, Var(self, 43).ToReal()));
    AddReal(Var(self, vrt::kVarY), vrt::Builtin_lengthdir_y(12, Var(self, 43).ToReal()));
}

void Restore(Self self) {
    Set(Var(self, vrt::kVarX), Var(self, 139));
    Set(Var(self, vrt::kVarY), Var(self, 135));
}

namespace {

bool ProbeOneSprite(ScriptValueInterface& s) {
    return IsSprite<4, 5, 18, 87, 134, 167, 303, 304, 321, 641, 1129, 1282, 1283, 1284, 1295>(s);
}
bool ProbeTwoSprite(ScriptValueInterface& s) { return IsSprite<133, 281, 1101>(s); }
bool ProbeThreeSprite(ScriptValueInterface& s) {
    return IsSprite<40, 41, 95, 96, 133, 139, 171, 174, 176, 178, 324, 954, 1101, 1281, 1423>(s);
}

// Probes 1 to 3; the handler ends inside this block whatever happens.
void ForwardProbes(Self self) {
    // Sprite 133 is also in the lists of probes two and three, so with global 58 at 2 it can go
    // through all three. Restore between them gives each the same starting place.
    if (ProbeOneSprite(Var(self, vrt::kVarSpriteIndex)) ||
        (EqInt(Global(58), 2) && Equal(Var(self, vrt::kVarSpriteIndex), Sprite<133>()))) {
        Save(self);
        ProbeStep(self);
        Mark(self);
        WindowTest(self, 4);
        SecondStep(self);
        StrikeGridPathFamily(self);
        Restore(self);
    }
    if (ProbeTwoSprite(Var(self, vrt::kVarSpriteIndex))) {
        Save(self);
        ProbeStep(self);
        Mark(self);
        WindowTest(self, 2);
        SecondStep(self);
        // Exit skips both the Restore below and the third probe.
        if (KnockDownGridPathFamily(self) == Flow::Exit) return;
        Restore(self);
    }
    // The last probe tests windows only, so it needs no second step and reaches just 12 pixels.
    if (!ProbeThreeSprite(Var(self, vrt::kVarSpriteIndex))) return;
    Save(self);
    ProbeStep(self);
    Mark(self);
    WindowTest(self, 2);
    Restore(self);
}

}  // namespace
}  // namespace player_step

namespace handlers {

void Object0_Step(Self self, Self other) {
    using namespace player_step;
    ControllerActions(self, other);
    Sparks(self);
    ReleaseAnimation(self);
    SpecialRoomsClear(self);
    ClearCheck(self, {Object<6>(), Object<22>(), Object<470>(), Object<217>(), Object<658>(), Object<25>()});
    AimInput(self, other);
    ProximityCode(self);
    // Comes before the drift and the keyboard movement, so the camera works from the position the
    // figure had before either.
    AimAndCamera(self, other);
    if (FadeOutDrift(self, other)) return;
    RunScript(scripts::UpdateKeyboardMovement, self, other);
    ForwardProbes(self);
}

}  // namespace handlers
}  // namespace vgame
