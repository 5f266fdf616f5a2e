// The step handler of player figure 694: pose timer, room flag, level-clear
// marker, room 61 sparkles, proximity flag and cooldown, view following and
// tilt, the drift while held, keyboard movement and the two strikes. The
// drift ends the step; so does a strike's enemy loop when an obstacle stands
// on the line between a touched enemy and the striker's saved position.
// M is the visited enemy (self of the walk), P the striker (other).
#include "HitSprays.h"
#include "PlayerStep.h"

#include "vgame/KillRules.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsViews.h"

namespace vgame {
namespace handlers {
void Object694_Step(Self self, Self other);
}  // namespace handlers

namespace player_step {
namespace {

// ------------------------------------------------------- opening blocks

void RoomFlag(Self self) {
    if (InRoom(Room<15>()) || InRoom(Room<56>()) || Exists(Object<481>())) SetInt(Var(self, 207), 1);
}

int32_t Count(std::initializer_list<ConstantRef> objects) {
    int32_t n = 0;
    for (const ConstantRef& o : objects) n += vrt::Builtin_instance_number(o.value().ToObjectTable());
    return n;
}

void Sparkles(Self self) {
    if (!InRoom(Room<61>()) || Count({Object<6>(), Object<22>(), Object<201>(), Object<470>()}) != 0) return;
    const double py = Y(self) - 5 + Random(10);
    const double px = X(self) - 5 + Random(10);
    Tmp sparkle = CreateAt(px, py, Object<676>());
    Set(Var(self, 42), sparkle);
    Self s = InstanceOf(sparkle);
    const double direction = Random(360);
    if (s != nullptr) SetReal(Var(s, vrt::kVarDirection), direction);
    const double speed = Random(3);
    if (s != nullptr) SetReal(Var(s, vrt::kVarSpeed), speed);
}

// One axis of the look-ahead target: object 44's coordinate plus the
// pointer's offset from the window centre, scaled to the view, times
// variable 48 (the three built-ins called in this order).
void LookAheadAxis(Self self, double (*pointer)(), double (*windowSize)(), ScriptValueInterface& view, int32_t axis,
                   int32_t target) {
    const double at = pointer();
    const double size = windowSize();
    const double scale = view.ToReal() / windowSize();
    Tmp offset = Box(vrt::MultiplyRealByValue((at + size * -0.5) * scale, Var(self, 48)));
    Tmp from = Field(Object<44>(), axis);
    Tmp point = Box(vrt::AddValues(from, offset));
    Set(Var(self, target), point);
}

// The view eases toward a point offset from object 44 by the pointer's
// offset from the window centre (shift held), else 24 pixels ahead of self.
void ViewFollow(Self self) {
    if (vrt::Builtin_keyboard_check_direct(16)) {
        SetInt(Var(self, 48), EqInt(Global(58), 7) ? 2 : 1);
        Tmp vw = View0(vrt::Builtins().view_wview), vh = View0(vrt::Builtins().view_hview);
        LookAheadAxis(self, vrt::Builtin_window_mouse_get_x, vrt::Builtin_window_get_width, vw, vrt::kVarX, 115);
        LookAheadAxis(self, vrt::Builtin_window_mouse_get_y, vrt::Builtin_window_get_height, vh, vrt::kVarY, 116);
        CameraMove(self, Var(self, 115).ToReal(), Var(self, 116).ToReal());
    } else {
        FollowFacing(self);
    }
    RecordViewCorner(self);
}

// -------------------------------------------------------------- strikes

// The first strike's chain: object 44's pose 18, 87, 5 or 303, or the
// enemy's own sprite 1129 or 133 (tested in the order of the rule).
bool StrikeChain(Self m) {
    return Pose44(Sprite<18>()) || Pose44(Sprite<87>()) || Equal(Var(m, vrt::kVarSpriteIndex), Sprite<1129>()) ||
           Pose44(Sprite<5>()) || Pose44(Sprite<303>()) || Equal(Var(m, vrt::kVarSpriteIndex), Sprite<133>());
}

// The body's look by M's kind and object 44's pose, each test reading the
// pose afresh.
void BodyLook(Self m) {
    Self body = Held(m, 42);
    if (Equal(Var(m, vrt::kVarObjectIndex), Object<41>())) {
        BodyOf41(body, StrikeChain(m));
        return;
    }
    if (StrikeChain(m)) {
        PlaySound(Sound<6>());
        SetSprite(body, Choose(3) == 2 ? Sprite<12>() : Sprite<10>());
        SetFrame(body, vrt::Builtin_floor(Random(11)) + 4);
        if (Pose44(Sprite<303>())) Set44(vrt::kVarSpriteIndex, Sprite<302>().value());
    }
    if (Pose44(Sprite<641>())) {
        Tmp shard = CreateAt(X(m), Y(m), Object<399>());
        Set(Var(m, 213), shard);
        Self s = InstanceOf(shard);
        const double turn = Random(20);
        if (s != nullptr) SetReal(Var(s, vrt::kVarDirection), Var(m, 47).ToReal() - 10 + turn);
        const double speed = Random(2) + 1;
        if (s != nullptr) SetReal(Var(s, vrt::kVarSpeed), speed);
        PlaySound(Sound<6>());
        SetSprite(body, Choose(3) == 2 ? Sprite<636>() : Sprite<635>());
        SetFrame(body, vrt::Builtin_floor(Random(13)));
    }
    if (Pose44(Sprite<4>())) {
        SetSprite(body, Sprite<63>());
        PlayChosen(Sound<7>(), Sound<8>());
        SetFrame(body, vrt::Builtin_floor(Random(3)) + 2);
    }
    if (Pose44(Sprite<304>())) {
        SetSprite(body, Choose(3) == 2 ? Sprite<317>() : Sprite<316>());
        PlayChosen(Sound<7>(), Sound<8>());
        const double frame = Random(2);
        if (body != nullptr) SetReal(Var(body, vrt::kVarImageIndex), frame);
        Set44(vrt::kVarSpriteIndex, Sprite<1>().value());
        Tmp still = Int(0);
        Set44(vrt::kVarImageSpeed, still);
    }
    if (Pose44(Sprite<167>()) || Pose44(Sprite<321>())) {
        SetSprite(body, Sprite<169>());
        PlayChosen(Sound<7>(), Sound<8>());
        PlaySound(Sound<6>());
        SetFrame(body, vrt::Builtin_floor(Random(4)));
        ThrowBodyPiece(m, body);
    }
}

Flow FirstStrikeOn(Self m, Self p) {
    if (!Reached(m, p)) return Flow::Next;
    Set(Var(m, vrt::kVarMaskIndex), Sprite<101>());
    bool blocked = Shielded(m, p);
    if (!blocked) blocked = Equal(Var(m, vrt::kVarObjectIndex), Object<162>());
    Set(Var(m, vrt::kVarMaskIndex), Sprite<71>());
    if (blocked) return BackToSavedPlace();
    SetInt(Global(70), 7);
    {
        Tmp popup = CreateAt(X(m), Y(m) - 12, Object<24>());
        Set(Var(m, 42), popup);
    }
    if (hits::ChildOf166(m)) {
        if (InRoom(Room<14>())) Set(Var(m, vrt::kVarSpriteIndex), Sprite<60>());
        else Set(Var(m, vrt::kVarSpriteIndex), Choose(2) == 0 ? Sprite<114>() : Sprite<43>());
    }
    ScoreStrikeKill(m);
    SetReal(Var(m, 47), vrt::Builtin_point_direction(Field44(139), Field44(135), X(m), Y(m)));
    DebrisBurstsAndDecal(m);
    BodyLook(m);
    KillFinish(m, p, false);
    return Flow::Next;
}

Flow SecondStrikeOn(Self m, Self p) {
    const bool spared =
        Equal(Var(m, vrt::kVarObjectIndex), Object<41>()) || Equal(Var(m, vrt::kVarObjectIndex), Object<162>());
    SetInt(Var(m, 82), spared ? 0 : 1);
    if (!Reached(m, p) || !EqInt(Var(m, 82), 1)) return Flow::Next;
    Set(Var(m, vrt::kVarMaskIndex), Sprite<101>());
    const bool blocked = Shielded(m, p);
    Set(Var(m, vrt::kVarMaskIndex), Sprite<71>());
    if (blocked) return BackToSavedPlace();
    KnockedBody(m, p);
    if (EqInt(Var(m, 96), 0)) {
        CountCombo(m);
        Tmp points = Box(PlusInt(Box(TimesInt(Global(48), 400)), 200));
        hits::ScorePopup(m, points);
        Add(Global(105), points);
        Add(Global(578), points);
        AddInt(Global(576), 100);
        RecordKillPosition(m);
        DropKnockedItem(m, p);
    }
    Destroy(m);
    return Flow::Next;
}

// The advance of a strike: two steps of 12 pixels with the sweeps of
// objects 55 and 57 (shake `shake`) between them.
auto TwoSteps(Self self, int32_t shake) {
    return [self, shake] {
        ProbeStep(self);
        Mark(self);
        SweepWindows(self, true, shake);
        SweepWindows(self, false, shake);
        SecondStep(self);
    };
}

bool FirstStrikePose(Self self) {
    if (IsSprite<4, 87, 1129, 641, 5, 18, 167, 321, 303, 304>(Var(self, vrt::kVarSpriteIndex))) return true;
    return EqInt(Global(58), 2) && Equal(Var(self, vrt::kVarSpriteIndex), Sprite<133>());
}

}  // namespace
}  // namespace player_step

namespace handlers {

void Object694_Step(Self self, Self other) {
    using namespace player_step;
    ReleaseAnimation(self);
    RoomFlag(self);
    ClearCheck(self, {Object<6>(), Object<22>(), Object<201>(), Object<470>(), Object<217>()});
    Sparkles(self);
    ProximityToLevel(self);
    Cooldown(self);
    ViewFollow(self);
    if (FadeOutDrift(self, other)) return;
    RunScript(scripts::UpdateKeyboardMovement, self, other);
    if (FirstStrikePose(self) && StrikeFrame(self, TwoSteps(self, 4), FirstStrikeOn) == Flow::Exit) return;
    if (IsSprite<133, 281, 1101>(Var(self, vrt::kVarSpriteIndex)) &&
        StrikeFrame(self, TwoSteps(self, 2), SecondStrikeOn) == Flow::Exit)
        return;
}

}  // namespace handlers
}  // namespace vgame
