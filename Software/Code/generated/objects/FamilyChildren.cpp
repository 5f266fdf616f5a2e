// The children of the grid-path actor with handlers of their own: the
// creates of objects 28, 30, 37, 40 and 41, object 30's idle alarm, the room
// start of 37 and 40 (a sprite chosen from four), their animation end (the
// transition sprites ending in their partners, mirrored), and the animation
// end of 28 and 30, which is object 6's; the creates of objects 235-240 and
// the resting poses of 238 and 240; the creates of 159, 162, 165, 167 and
// 168 (those three waiting to turn into object 6 or 40), the room start and
// animation end of 162 (its body left at the end of sprite 343), the
// animation end of 165, the emitting cycle of 167 and the hand-over of 168.
#include "FamilySetUp.h"

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/Neighbours.h"

namespace vgame {
namespace handlers {

// Sets up actors of one family and reacts to their alarms, room starts and animation ends. A
// create handler runs its init script, if it has one, and then shared steps in an order that also
// fixes the order of random draws. Variable 148 marks a transition that has just ended and asks
// for the stop and the flip. For 165, 167 and 168 the create settles variable 119 in advance, and
// 168 reads it at its animation end to build a replacement and destroy itself. Object 167 loops
// instead: alarm 0 starts the animation, whose end emits an effect, stops it and arms the alarm
// again.
void Object6_AnimationEnd(Self self, Self other);
void Object28_Create(Self self, Self other);
void Object30_Create(Self self, Self other);
void Object37_Create(Self self, Self other);
void Object40_Create(Self self, Self other);
void Object41_Create(Self self, Self other);
void Object30_Alarm0(Self self, Self other);
void Object37_RoomStart(Self self, Self other);
void Object40_RoomStart(Self self, Self other);
void Object37_AnimationEnd(Self self, Self other);
void Object40_AnimationEnd(Self self, Self other);
void Object28_AnimationEnd(Self self, Self other);
void Object30_AnimationEnd(Self self, Self other);
void Object235_Create(Self self, Self other);
void Object236_Create(Self self, Self other);
void Object237_Create(Self self, Self other);
void Object238_Create(Self self, Self other);
void Object239_Create(Self self, Self other);
void Object240_Create(Self self, Self other);
void Object238_RoomStart(Self self, Self other);
void Object240_RoomStart(Self self, Self other);
void Object238_AnimationEnd(Self self, Self other);
void Object240_AnimationEnd(Self self, Self other);
void Object159_Create(Self self, Self other);
void Object162_Create(Self self, Self other);
void Object165_Create(Self self, Self other);
void Object167_Create(Self self, Self other);
void Object168_Create(Self self, Self other);
void Object162_RoomStart(Self self, Self other);
void Object162_AnimationEnd(Self self, Self other);
void Object165_AnimationEnd(Self self, Self other);
void Object167_Alarm0(Self self, Self other);
void Object167_AnimationEnd(Self self, Self other);
void Object168_Alarm0(Self self, Self other);
void Object168_AnimationEnd(Self self, Self other);

}  // namespace handlers

namespace {

using namespace family;

// ---- the waiting children (165, 167, 168): variable 119 the object they
// turn into.
constexpr int32_t kBecomes = 119;

// A whole number from 0 to 9: a draw of 7.8 gives 7.
void Waits(Self self) { SetInt(Var(self, 13), vrt::Builtin_floor(Random(10))); }
// Takes a random draw on each call, so a create that skips it in certain rooms leaves the later
// draws in a different place of the sequence.
void BecomesEither(Self self) { Set(Var(self, kBecomes), Choose(2) == 0 ? Object<6>() : Object<40>()); }
// Object 40 carries no ammunition.
void UnarmedIf40(Self self) {
    // Has to come after variable 119 is final and after variable 49 was set to 24. Called earlier,
    // an actor due to become object 40 would keep the 24.
    if (Equal(Var(self, kBecomes), Object<40>())) SetInt(Var(self, 49), 0);
}

void ChooseStandingSprite(Self self) {
    // The four choices are the same sprites SettlePose ends on, so the actor starts the room in a
    // resting pose.
    const int32_t pick = Choose(4);
    const ConstantRef sprites[] = {Sprite<111>(), Sprite<110>(), Sprite<60>(), Sprite<112>()};
    Set(Var(self, vrt::kVarSpriteIndex), sprites[pick]);
    SetInt(Var(self, 49), 0);
}

// A transition sprite ends in its partner, mirrored vertically.
void SettlePose(Self self) {
    // Cleared first, so that the end of any sprite outside the list neither stops the animation
    // nor flips the actor.
    SetInt(Var(self, 148), 0);
    // The two lists are matched by position: 117 ends in 111, 116 in 110, 118 in 112 and 115 in
    // 60. No sprite stands in both, so the loop needs no break, as a replaced sprite cannot match
    // again.
    const ConstantRef from[] = {Sprite<117>(), Sprite<116>(), Sprite<118>(), Sprite<115>()};
    const ConstantRef to[] = {Sprite<111>(), Sprite<110>(), Sprite<112>(), Sprite<60>()};
    for (int k = 0; k < 4; ++k) {
        if (!Equal(Var(self, vrt::kVarSpriteIndex), from[k])) continue;
        Set(Var(self, vrt::kVarSpriteIndex), to[k]);
        SetInt(Var(self, 148), 1);
    }
    if (EqInt(Var(self, 148), 1)) {
        // Image speed 0 holds the resting sprite. The flip turns a vertical scale of 1 into -1,
        // and the next transition turns it back.
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        Tmp flipped = Box(Negate(Var(self, vrt::kVarImageYScale)));
        Set(Var(self, vrt::kVarImageYScale), flipped);
    }
}
// The same, then the follow-up rule of the family.
void TransitionEnd(Self self, Self other) {
    // The pose is settled first, so object 6's handler sees the resting sprite and not the
    // transition.
    SettlePose(self);
    handlers::Object6_AnimationEnd(self, other);
}

// Objects 235-240 are made without a set-up script: still at a random
// frame, then the steps by object (235, 237, 238, 239 walk; 236 wanders on a
// timer; 240 stands facing a random way), their health, own path, countdown,
// defaults and start point.
enum class Gait { Walks, Wanders, Stands };
void GridChildCreate(Self self, Gait gait) {
    // The tests of gait are spread between the shared steps to keep the order of random draws:
    // Wanders draws its heading and then its timer, while Stands draws its facing only after
    // SpareHits, as the creates of 30 and 40 do.
    StillAtRandomFrame(self);
    if (gait == Gait::Wanders) {
        SetReal(Var(self, 30), Random(360));
        Set(Var(self, vrt::kVarDirection), Var(self, 30));
    }
    if (gait == Gait::Walks) Walking(self);
    // A draw below 120 plus 120 puts the first alarm 120 to 240 steps away.
    if (gait == Gait::Wanders) Alarm0(self, Random(120) + 120);
    if (gait == Gait::Stands) SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SpareHits(self);
    if (gait == Gait::Stands) SetReal(Var(self, vrt::kVarDirection), Random(360));
    OwnPath(self);
    Alertness(self);
    Defaults(self, 13);
}

}  // namespace

namespace handlers {

void Object28_Create(Self self, Self other) {
    RunScript(scripts::InitFamilyMember28, self, other);
    StillAtRandomFrame(self);
    Walking(self);
    SpareHits(self);
    Alertness(self);
    Defaults(self, 13);
    SetInt(Var(self, 170), 0);
    // Copied after the shared steps, so variable 30 starts equal to whatever direction they leave.
    Set(Var(self, 30), Var(self, vrt::kVarDirection));
    SetInt(Var(self, 70), 0);
}

void Object30_Create(Self self, Self other) {
    RunScript(scripts::InitFamilyMember30, self, other);
    StillAtRandomFrame(self);
    // One draw serves both variables, so variable 30 and direction agree from the start.
    SetReal(Var(self, 30), Random(360));
    Set(Var(self, vrt::kVarDirection), Var(self, 30));
    Alarm0(self, Random(120) + 120);
    SpareHits(self);
    Alertness(self);
    Defaults(self, 13);
    SetInt(Var(self, 170), 0);
    SetInt(Var(self, 70), 0);
}

void Object37_Create(Self self, Self other) {
    RunScript(scripts::InitFamilyMember37, self, other);
    StillAtRandomFrame(self);
    Walking(self);
    SpareHits(self);
    OwnPath(self);
    Alertness(self);
    Defaults(self, 0);
    SetInt(Var(self, 365), 0);
    SetInt(Var(self, 170), 0);
    // Keeps the sprite held at creation. ChooseStandingSprite later replaces sprite_index but does
    // not touch variable 312.
    Set(Var(self, 312), Var(self, vrt::kVarSpriteIndex));
}

void Object40_Create(Self self, Self other) {
    RunScript(scripts::InitFamilyInstanceState, self, other);
    StillAtRandomFrame(self);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SpareHits(self);
    SetReal(Var(self, vrt::kVarDirection), Random(360));
    OwnPath(self);
    Alertness(self);
    Defaults(self, 0);
    SetInt(Var(self, 170), 0);
    Set(Var(self, 312), Var(self, vrt::kVarSpriteIndex));
}

void Object41_Create(Self self, Self other) {
    RunScript(scripts::InitFamilyMember41, self, other);
    StillAtRandomFrame(self);
    Walking(self);
    SpareHits(self);
    Alertness(self);
    Defaults(self, 13);
    SetInt(Var(self, 365), 0);
    SetInt(Var(self, 93), 1);
    SetInt(Var(self, 346), 0);
}

void Object30_Alarm0(Self self, Self) {
    // While a path is followed or variable 51 is 1, the turn is put off and tried again 5 steps
    // later. Each way through this handler arms the alarm again; one that did not would end the
    // idle turning.
    if (GtInt(Var(self, vrt::kVarPathIndex), 0)) {
        Alarm0(self, 5);
        return;
    }
    if (EqInt(Var(self, 51), 1)) {
        Alarm0(self, 5);
        return;
    }
    Alarm0(self, Random(120) + 120);
    // Quarter turns only: a draw of 2.7 is floored to 2 and gives 180. The image is turned but
    // direction keeps its value.
    SetInt(Var(self, vrt::kVarImageAngle), 90 * vrt::Builtin_floor(Random(4)));
}

void Object159_Create(Self self, Self other) {
    RunScript(scripts::InitFamilyMember159, self, other);
    StillAtRandomFrame(self);
    Walking(self);
    SpareHits(self);
    Alertness(self);
    Defaults(self, 13);
    SetInt(Var(self, 170), 0);
    SetInt(Var(self, 126), 1);
    SetInt(Var(self, 190), 0);
}

void Object162_Create(Self self, Self other) {
    RunScript(scripts::InitFamilyMember162, self, other);
    StillAtRandomFrame(self);
    Walking(self);
    SpareHits(self);
    OwnPathIn(self, 122, true);
    Alertness(self);
    Defaults(self, 13);
    for (int32_t v : {365, 170, 167}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 330), 120);
    SetInt(Var(self, 61), 0);
    SetInt(Var(self, 274), 0);
}

void Object165_Create(Self self, Self) {
    SetReal(Var(self, vrt::kVarImageSpeed), 0.15);
    // A start frame drawn from 0 to 1000 sets instances made together apart in their animation.
    SetReal(Var(self, vrt::kVarImageIndex), Random(1000));
    Waits(self);
    SetInt(Var(self, 51), 0);
    SetInt(Var(self, 49), 24);
    OwnPathIn(self, 122, false);
    // In rooms 14 and 61 the result is fixed and no draw is made for it.
    if (InRoom(Room<14>()) || InRoom(Room<61>())) Set(Var(self, kBecomes), Object<40>());
    else BecomesEither(self);
    UnarmedIf40(self);
    Tmp nearest;
    vrt::Builtin_instance_nearest(nearest.handle(), X(self), Y(self), Object<91>().value().ToObjectTable());
    // Covers a room without object 91: an empty handle is not passed to InstanceOf, and a null
    // instance skips the write.
    if (Self lamp = nearest.handle().IsEmpty() ? nullptr : InstanceOf(nearest)) SetInt(Var(lamp, vrt::kVarImageIndex), 0);
}

void Object167_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    Waits(self);
    SetInt(Var(self, 51), 0);
    // The first emission starts after 10 to 110 steps of rest, when alarm 0 gives the animation
    // its speed.
    Alarm0(self, Random(100) + 10);
    SetReal(Var(self, vrt::kVarDirection), Random(360));
    SetInt(Var(self, 49), 24);
    if (InRoom(Room<14>())) Set(Var(self, kBecomes), Object<40>());
    else BecomesEither(self);
    UnarmedIf40(self);
    OwnPathIn(self, 122, false);
}

void Object168_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    Waits(self);
    SetInt(Var(self, 51), 0);
    // Replaces the 0 set above with a frame from 0 to 2, on which the still sprite rests until
    // alarm 0 sets a speed.
    SetInt(Var(self, vrt::kVarImageIndex), vrt::Builtin_floor(Random(3)));
    SetInt(Var(self, 49), 24);
    OwnPathIn(self, 122, false);
    // Drawn in any room and overridden afterwards, unlike in 165 and 167, so the number of draws
    // here does not depend on the room.
    BecomesEither(self);
    if (InRoom(Room<14>()) || InRoom(Room<144>())) Set(Var(self, kBecomes), Object<40>());
    if (InRoom(Room<118>())) Set(Var(self, kBecomes), Object<6>());
    UnarmedIf40(self);
    SetInt(Var(self, 79), 0);
}

void Object162_RoomStart(Self self, Self) { SetInt(Var(self, 49), 0); }

void Object162_AnimationEnd(Self self, Self) {
    SetInt(Var(self, 148), 0);
    // The end of sprite 343 replaces the actor with a body and returns, so the sprite tests below
    // are not reached on a destroyed actor.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<343>())) {
        Tmp made = CreateAt(X(self), Y(self), Object<12>());
        Set(Var(self, 42), made);
        Self body = InstanceOf(made);
        if (body != nullptr) {
            // The body slides backwards: an actor heading 200 leaves one moving at 20, half a
            // pixel per step.
            Set(Var(body, vrt::kVarDirection), Box(MinusInt(Var(self, vrt::kVarDirection), 180)));
            SetReal(Var(body, vrt::kVarSpeed), 0.5);
            Set(Var(body, vrt::kVarSpriteIndex), Sprite<341>());
        }
        // Drawn outside the null test, so the draw is made with or without a body.
        const int32_t f = vrt::Builtin_floor(Random(2));
        if (body != nullptr) {
            // With variable 274 at 1 the frame is 0 or 1, with any other value 2 or 3. The create
            // starts it at 0.
            SetInt(Var(body, vrt::kVarImageIndex), EqInt(Var(self, 274), 1) ? f : f + 2);
            Set(Var(body, vrt::kVarImageAngle), Var(body, vrt::kVarDirection));
        }
        Destroy(self);
        return;
    }
    // Sprites 340 and 716 both end in 339, but only 340 sets variable 148, so only it is mirrored.
    // After 716 the actor just stops.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<340>())) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<339>());
        SetInt(Var(self, 148), 1);
    }
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<716>())) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<339>());
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
    }
    if (EqInt(Var(self, 148), 1)) {
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        Tmp flipped = Box(Negate(Var(self, vrt::kVarImageYScale)));
        Set(Var(self, vrt::kVarImageYScale), flipped);
    }
}

// The draw of round(random(5)) on sprite 305 is made (the order of draws is
// behaviour); its switch to sprite 345 is turned straight back.
void Object165_AnimationEnd(Self self, Self) {
    // The sprite test stands on the left of the condition, so on any sprite other than 305 no
    // number is drawn.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<305>()) && vrt::Builtin_round(Random(5)) == 2)
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<345>());
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<345>())) Set(Var(self, vrt::kVarSpriteIndex), Sprite<305>());
}

void Object167_Alarm0(Self self, Self) { SetReal(Var(self, vrt::kVarImageSpeed), 0.2); }
void Object168_Alarm0(Self self, Self) { SetReal(Var(self, vrt::kVarImageSpeed), 0.2); }

void Object167_AnimationEnd(Self self, Self) {
    const double facing = Var(self, vrt::kVarDirection).ToReal();
    Tmp made = CreateAt(X(self) + vrt::Builtin_lengthdir_x(7, facing), Y(self) + vrt::Builtin_lengthdir_y(7, facing), Object<18>());
    Set(Var(self, 42), made);
    Self puff = InstanceOf(made);
    if (puff != nullptr) SetReal(Var(puff, vrt::kVarImageSpeed), 0.1);
    // Drawn even when the spawn gave nothing. The result lies within 4 degrees of facing: at 90
    // the image angle falls between 86 and 94.
    const double turn = Random(8);
    if (puff != nullptr) {
        SetReal(Var(puff, vrt::kVarImageAngle), facing - 4 + turn);
        SetReal(Var(puff, vrt::kVarImageAlpha), 0.7);
    }
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    // Rests 100 to 300 steps before alarm 0 starts the next round. Without this the cycle would
    // end after one emission.
    Alarm0(self, Random(200) + 100);
}

void Object168_AnimationEnd(Self self, Self other) {
    const double facing = Var(self, vrt::kVarDirection).ToReal();
    // The actor first moves 16 pixels along its direction, so the replacement appears at the new
    // place: from x 100 facing 0 it is made at x 116.
    AddReal(Var(self, vrt::kVarX), vrt::Builtin_lengthdir_x(16, facing));
    AddReal(Var(self, vrt::kVarY), vrt::Builtin_lengthdir_y(16, facing));
    // Variable 119 names no object (written by other code): nothing made.
    Tmp made;
    if (vrt::ObjectVariableTable* becomes = Var(self, kBecomes).ToObjectTable())
        vrt::CreateInstanceAt(made.handle(), X(self), Y(self), becomes);
    // Variable 42, and global 20 if it named this actor, then receive undefined instead of an
    // empty value.
    if (made.handle().IsEmpty()) vrt::MakeEmptyValue(made.handle(), vrt::kUndefined);
    Set(Var(self, 42), made);
    if (Self actor = InstanceOf(made)) {
        SetInt(Var(actor, 51), 1);
        SetInt(Var(actor, 97), 15);
        // Variable 49 is passed on as it stands now, which is the 24 or 0 from the create unless
        // it has changed since.
        for (int32_t v : {49, 92, 106}) Set(Var(actor, v), Var(self, v));
    }
    // If global 20 names this actor it is moved to the replacement before the actor goes, or it
    // would go on naming a destroyed instance.
    if (Equal(Global(20), Var(self, vrt::kVarId))) Set(Global(20), made);
    Tmp me = InstanceRef(self);
    // There may be no other instance, and undefined is passed in its place so that the call still
    // gets two valid handles.
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::SetBlockersNonSolid(&me.handle(), &them.handle());
    Destroy(self);
}

void Object37_RoomStart(Self self, Self) { ChooseStandingSprite(self); }
void Object40_RoomStart(Self self, Self) { ChooseStandingSprite(self); }
void Object37_AnimationEnd(Self self, Self other) { TransitionEnd(self, other); }
void Object40_AnimationEnd(Self self, Self other) { TransitionEnd(self, other); }
// Objects 28 and 30 go straight to object 6's handler, with no pose to settle first.
void Object28_AnimationEnd(Self self, Self other) { Object6_AnimationEnd(self, other); }
void Object30_AnimationEnd(Self self, Self other) { Object6_AnimationEnd(self, other); }

void Object235_Create(Self self, Self) {
    GridChildCreate(self, Gait::Walks);
    // The same three starting values as in object 41's create.
    SetInt(Var(self, 365), 0);
    SetInt(Var(self, 93), 1);
    SetInt(Var(self, 346), 0);
}
void Object236_Create(Self self, Self) {
    GridChildCreate(self, Gait::Wanders);
    SetInt(Var(self, 170), 0);
}
void Object237_Create(Self self, Self) {
    GridChildCreate(self, Gait::Walks);
    SetInt(Var(self, 170), 0);
}
void Object238_Create(Self self, Self) {
    GridChildCreate(self, Gait::Walks);
    SetInt(Var(self, 365), 0);
    SetInt(Var(self, 170), 0);
}
void Object239_Create(Self self, Self) {
    GridChildCreate(self, Gait::Walks);
    SetInt(Var(self, 170), 0);
    // Starts at 0 here, while object 159, otherwise given the same two extra variables, starts it
    // at 1.
    SetInt(Var(self, 126), 0);
    SetInt(Var(self, 190), 0);
}
void Object240_Create(Self self, Self) {
    GridChildCreate(self, Gait::Stands);
    SetInt(Var(self, 170), 0);
}
void Object238_RoomStart(Self self, Self) { ChooseStandingSprite(self); }
void Object240_RoomStart(Self self, Self) { ChooseStandingSprite(self); }
// Unlike objects 37 and 40, no follow-up sprite after the pose.
void Object238_AnimationEnd(Self self, Self) { SettlePose(self); }
void Object240_AnimationEnd(Self self, Self) { SettlePose(self); }

}  // namespace handlers
}  // namespace vgame
