// The grid-path gunner (object 649): in its staggered mode (sprite 1115) the
// two wall tests only; otherwise the walk animation, its behaviour script,
// the replacement of every member of object 6's family not on the keep list
// (object 826 in its place, its item dropped), and the strike test by object
// 44 with one of its strike sprites; without object 44 the chase state is
// cleared and the direction snapped to a multiple of 10. The gunners'
// entrance: object 650's stages (wait, walk down, two animations, the door
// kick with the same replacement, walk on, become a gunner) and object 652's
// four gunners, obstacles and checkpoint once global 69 is 1.
#include "Blockers.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

void Object649_Step(Self self, Self other);
void Object650_Step(Self self, Self other);
void Object652_Step(Self self, Self other);

}  // namespace handlers

namespace {

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

// Each axis is probed two steps ahead on its own and stopped, not reversed, so a body pushed
// diagonally into a wall still slides along it. With hspeed 3 the test is at x + 6.
void Staggered(Self self, Self other) {
    SetBlockers(self, other, true);
    if (!PlaceFree(self, other, X(self) + 2 * Var(self, vrt::kVarHSpeed).ToReal(), Y(self)))
        SetInt(Var(self, vrt::kVarHSpeed), 0);
    if (!PlaceFree(self, other, X(self), Y(self) + 2 * Var(self, vrt::kVarVSpeed).ToReal()))
        SetInt(Var(self, vrt::kVarVSpeed), 0);
    SetBlockers(self, other, false);
}

// A finished path is ended only in state 0; in other states the figure stays on it. Off a path, an
// image_speed of 1 or more is left as it is, and anything lower becomes a tenth of the speed, so
// speed 2 gives 0.2.
void WalkAnimation(Self self, Self other) {
    if (GtInt(Var(self, vrt::kVarPathIndex), 0)) {
        SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
        if (EqInt(Var(self, 51), 0) && EqInt(Var(self, vrt::kVarPathPosition), 1)) {
            Tmp me = InstanceRef(self);
            Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
            vrt::Builtin_path_end(&me.handle(), &them.handle());
        }
    } else if (LtInt(Var(self, vrt::kVarImageSpeed), 1)) {
        Tmp rate = Box(TimesReal(Var(self, vrt::kVarSpeed), 0.1));
        Set(Var(self, vrt::kVarImageSpeed), rate);
    }
}

// Every member of object 6's family not on the keep list becomes object 826
// facing its way and, unless it shows sprite 34 or 1408, drops its item.
void ReplaceFamily(Self self) {
    WithObject(Object<6>(), self, [](Self e, Self gunner) {
        Tmp object = Share(VarHandle(e, vrt::kVarObjectIndex));
        // The result serves as a yes or no for the member's object, not as a direction. A kept
        // member only has its variable 87 set.
        Tmp kept = CallScript(scripts::GetDirectionForTarget, e, gunner, object);
        if (Truth(kept)) {
            SetInt(Var(e, 87), 1);
            return;
        }
        if (Self r = MakeInto42(e, X(e), Y(e), Object<826>())) Set(Var(r, vrt::kVarImageAngle), Var(e, 30));
        if (Equal(Var(e, vrt::kVarSpriteIndex), Sprite<34>()) || Equal(Var(e, vrt::kVarSpriteIndex), Sprite<1408>())) {
            SetInt(Var(e, 87), 1);
        } else {
            Self item = MakeInto42(e, X(e), Y(e), Object<29>());
            // Drawn before the null test, so the random sequence advances equally whether or not
            // the item was made.
            const double direction = Random(360);
            if (item != nullptr) SetReal(Var(item, vrt::kVarDirection), direction);
            Tmp sprite = Box(Var(e, vrt::kVarSpriteIndex));
            Tmp code = CallScript(scripts::GetItemCodeForSprite, e, gunner, sprite);
            if (item != nullptr) {
                Set(Var(item, vrt::kVarImageIndex), code);
                // The item takes over the member's variable 49, while its frame comes from the
                // code for the member's sprite.
                Set(Var(item, 49), Var(e, 49));
            }
        }
        // Comes last because the replacement and the item are both filled from the member's own
        // variables.
        Destroy(e);
    });
}

// Reads object 44 directly, so the caller must have checked that it exists; Object649_Step does
// so.
bool ShowsStrikeSprite() {
    Tmp s = Field(Object<44>(), vrt::kVarSpriteIndex);
    for (const ConstantRef& strike : {Sprite<133>(), Sprite<18>(), Sprite<87>(), Sprite<4>(), Sprite<5>(), Sprite<303>(),
                                      Sprite<321>(), Sprite<167>(), Sprite<1284>(), Sprite<1295>(), Sprite<1283>(),
                                      Sprite<1282>(), Sprite<1101>()})
        if (Equal(s, strike)) return true;
    return false;
}

void StrikeTest(Self self, Self other) {
    if (!ShowsStrikeSprite()) return;
    Tmp facing = Field(Object<44>(), 43);
    // Testing the gunner 24 pixels back against object 44's facing lengthens the strike's reach by
    // that much. With facing 0, a gunner at x = 124 is tested at x = 100. The second test catches
    // bodies that already overlap.
    const double l = facing->ToReal();
    const bool struck =
        PlaceMeeting(self, other, X(self) - vrt::Builtin_lengthdir_x(24, l), Y(self) - vrt::Builtin_lengthdir_y(24, l),
                     Object<44>().handle()) ||
        PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle());
    if (!struck) return;
    Self body = MakeInto42(self, X(self), Y(self), Object<827>());
    if (body != nullptr) {
        Tmp px = Field(Object<44>(), vrt::kVarX), py = Field(Object<44>(), vrt::kVarY);
        // Measured from object 44 to the gunner, so the body flies away from the striker. Friction
        // of 0.1 brings its speed of 1.5 to rest in about 15 steps.
        SetReal(Var(body, vrt::kVarDirection), vrt::Builtin_point_direction(px->ToReal(), py->ToReal(), X(self), Y(self)));
        SetReal(Var(body, vrt::kVarSpeed), 1.5);
        SetReal(Var(body, vrt::kVarFriction), 0.1);
        Set(Var(body, 30), Var(body, vrt::kVarDirection));
    }
    PlaySound(Sound<12>());
    PlaySound(Sound<17>());
    Destroy(self);
}

// ------------------------------------------------------------ entrance

int32_t Remaining() {
    return vrt::Builtin_instance_number(Object<6>().value().ToObjectTable()) +
           vrt::Builtin_instance_number(Object<22>().value().ToObjectTable());
}

// Every solid door (object 31) at x = 288 is kicked open; the first one of
// the room's event (global 69 still 0) also leaves object 182 and runs the
// family's replacement.
void Kick() {
    // Object650_Step calls this on every step of the kick's later frames. Clearing solid makes a
    // door fail the first test from then on, so its sounds and swing start once. Setting global 69
    // inside the loop keeps a second door in the same pass from repeating the replacement.
    WithObject(Object<31>(), nullptr, [](Self door, Self) {
        if (!EqInt(Var(door, vrt::kVarSolid), 1) || !EqInt(Var(door, vrt::kVarX), 288)) return;
        if (EqInt(Global(69), 0)) {
            CreateAt(X(door), Y(door), Object<182>());
            ReplaceFamily(door);
        }
        SetInt(Global(69), 1);
        SetInt(Var(door, vrt::kVarSolid), 0);
        PlaySound(Sound<12>());
        PlaySound(Sound<17>());
        SetInt(Var(door, 57), -12);
        SetInt(Var(door, 141), 2);
    });
}

// The side, 1 or -1, ends up in the gunner's variable 126.
struct GunnerPlace {
    int32_t x, y, direction, side;
};
constexpr GunnerPlace kGunners[] = {{248, 120, 180, 1}, {352, 120, 0, -1}, {280, 528, 90, -1}, {336, 528, 90, 1}};

void PlaceGunner(Self holder, double x, double y, int32_t direction, int32_t side) {
    Self g = MakeInto42(holder, x, y, Object<649>());
    if (g == nullptr) return;
    SetInt(Var(g, vrt::kVarDirection), direction);
    SetInt(Var(g, 126), side);
}

}  // namespace

namespace handlers {

void Object649_Step(Self self, Self other) {
    // Set on every step, even while staggered. It is also the signal Object652_Step waits for, and
    // it keeps Kick from running the replacement again.
    SetInt(Global(69), 1);
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1115>())) {
        Staggered(self, other);
        return;
    }
    // Unlike in LookAheadStep, the blockers stay solid while the behaviour script runs.
    SetBlockers(self, other, true);
    WalkAnimation(self, other);
    RunScript(scripts::StepFamilyMember649, self, other);
    SetBlockers(self, other, false);
    // Repeated each step, so members of the family that appear later are replaced as well.
    ReplaceFamily(self);
    if (Exists(Object<44>())) {
        // The strike may destroy the gunner, so nothing further is done to it in this step.
        StrikeTest(self, other);
        return;
    }
    SetInt(Var(self, 51), 0);
    // Rounds to the nearest ten degrees: 137 becomes 13.7, then 14, then 140.
    SetInt(Var(self, vrt::kVarDirection), vrt::Builtin_round(Var(self, vrt::kVarDirection).ToReal() * 0.1) * 10);
}

// The stage blocks are tested in order, so a stage set by one block is already acted on by the
// next within the same step. Only the waiting stage and the final walk return early.
void Object650_Step(Self self, Self other) {
    (void)other;
    constexpr int32_t kStage = 63;
    // Variable 496 makes the looping sound start once, when the two counted objects together
    // number exactly 10.
    if (EqInt(Var(self, 496), 0) && Remaining() == 10) {
        SetInt(Var(self, 496), 1);
        vrt::Builtin_sound_loop(Sound<64>().value().GetSound());
    }
    if (EqInt(Var(self, kStage), 0)) {
        if (Remaining() != 3) return;
        SetInt(Var(self, kStage), 1);
        SetInt(Var(self, vrt::kVarVSpeed), 1);
        SetInt(Var(self, vrt::kVarVisible), 1);
        WithObject(Object<647>(), self, [](Self beam, Self) { SetInt(Var(beam, 79), 1); });
    }
    // A reference to the image index itself, so additions show at once; it is put back to 0 when
    // stages 2 and 3 begin with a new sprite.
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (EqInt(Var(self, kStage), 1)) {
        AddReal(frame, Var(self, vrt::kVarSpeed).ToReal() * 0.2);
        if (GeInt(Var(self, vrt::kVarY), 72)) {
            SetInt(Var(self, vrt::kVarSpeed), 0);
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<1119>());
            SetInt(frame, 0);
            SetInt(Var(self, kStage), 2);
        }
    }
    if (EqInt(Var(self, kStage), 2)) {
        // If nothing else moves the frame, 0.15 a step takes 134 steps to reach 20.
        if (LtInt(frame, 20)) {
            AddReal(frame, 0.15);
        } else {
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<1118>());
            SetInt(frame, 0);
            SetInt(Var(self, kStage), 3);
        }
    }
    if (EqInt(Var(self, kStage), 3)) {
        if (LtInt(frame, 9)) {
            AddReal(frame, 0.25);
        } else {
            // Object 651's first instance only.
            WithObject(Object<651>(), self, [](Self first, Self) {
                Tmp alarm = Element(Var(first, vrt::kVarAlarm), 0u);
                // An alarm of 1 goes off at the next countdown, and Flow::Exit ends the loop so
                // that no other instance is set.
                SetInt(alarm, 1);
                return Flow::Exit;
            });
            SetInt(Var(self, kStage), 4);
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<45>());
        }
        // Counting only the additions of 0.25, the first frame past 4 is 4.25, so the door gives
        // way partway through the animation.
        if (GtInt(frame, 4)) Kick();
    }
    if (!EqInt(Var(self, kStage), 4)) return;
    // Makes sure the flag is up even if no door matched in Kick, so object 652 is released in
    // either case.
    SetInt(Global(69), 1);
    // From y = 72 this takes 12 steps of 2 pixels; the step after that puts a gunner facing down
    // in this figure's place and destroys it.
    if (LtInt(Var(self, vrt::kVarY), 96)) {
        AddInt(Var(self, vrt::kVarY), 2);
        AddReal(frame, 0.2);
        return;
    }
    PlaceGunner(self, X(self), Y(self), 270, 1);
    Destroy(self);
}

void Object652_Step(Self self, Self other) {
    // Variable 498 makes this happen once, although global 69 stays at 1 afterwards.
    if (!EqInt(Global(69), 1) || !EqInt(Var(self, 498), 0)) return;
    for (const GunnerPlace& g : kGunners) PlaceGunner(self, g.x, g.y, g.direction, g.side);
    SetInt(Var(self, vrt::kVarVisible), 1);
    SetInt(Var(self, vrt::kVarSolid), 1);
    SetInt(Var(self, 498), 1);
    WithObject(Object<384>(), self, [](Self o, Self) {
        SetInt(Var(o, vrt::kVarVisible), 1);
        SetInt(Var(o, vrt::kVarSolid), 1);
    });
    // Runs last, when the gunners are placed, the obstacles are solid and variable 498 is set.
    RunScript(scripts::SaveCheckpointState, self, other);
}

}  // namespace handlers
}  // namespace vgame
