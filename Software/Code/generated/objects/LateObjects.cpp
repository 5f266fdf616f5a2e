// Objects 836-875: the lighting extension's keys (836), the store-service
// prompt (837), the pellet and its debris (848, 849), the ambient figures'
// group roll, sprite change and puffs (844, 845, 862), the restart key of 863,
// the leaderboard screen (870), the timed screen (871) and the display scale
// adjuster (873), with the small creates of 865.
#include "vgame/CreationCode.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsLeaderboard.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame {
namespace handlers {

void Object836_Create(Self self, Self other);
void Object836_KeyPress65(Self self, Self other);
void Object836_KeyPress80(Self self, Self other);
void Object836_KeyPress82(Self self, Self other);
void Object836_KeyPress89(Self self, Self other);
void Object837_Create(Self self, Self other);
void Object837_KeyPress13(Self self, Self other);
void Object837_KeyPress37(Self self, Self other);
void Object837_KeyPress39(Self self, Self other);
void Object844_Create(Self self, Self other);
void Object844_Alarm0(Self self, Self other);
void Object845_AnimationEnd(Self self, Self other);
void Object848_Create(Self self, Self other);
void Object848_Collision6(Self self, Self other);
void Object848_Collision9(Self self, Self other);
void Object848_Collision59(Self self, Self other);
void Object849_Create(Self self, Self other);
void Object862_Alarm1(Self self, Self other);
void Object862_AnimationEnd(Self self, Self other);
void Object863_KeyPress82(Self self, Self other);
void Object865_Create(Self self, Self other);
void Object870_Create(Self self, Self other);
void Object870_Alarm0(Self self, Self other);
void Object870_RoomEnd(Self self, Self other);
void Object870_KeyRelease13(Self self, Self other);
void Object870_KeyRelease27(Self self, Self other);
void Object870_KeyRelease32(Self self, Self other);
void Object870_KeyRelease65(Self self, Self other);
void Object870_KeyRelease68(Self self, Self other);
void Object870_KeyRelease83(Self self, Self other);
void Object870_KeyRelease87(Self self, Self other);
void Object871_Create(Self self, Self other);
void Object873_Create(Self self, Self other);
void Object873_KeyPress38(Self self, Self other);
void Object873_KeyPress40(Self self, Self other);

}  // namespace handlers

namespace {

using slice::StoreName;
using slice::View0Real;

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

// Takes a real number because several callers pass a random, fractional count of steps.
void SetAlarm(Self self, uint32_t n, double steps) {
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), n);
    SetReal(alarm, steps);
}

void SetText(ScriptValueInterface& target, int32_t id) {
    Tmp text;
    MakeText(text.handle(), id);
    Set(target, text);
}

// A puff of object 18 at distance `distance` along `angle`, held in 42.
Self Puff(Self self, double distance, double angle) {
    // lengthdir_y is negative for upward angles, as y grows downwards: distance 6 at angle 90 puts
    // the puff 6 pixels above self.
    const double py = Y(self) + vrt::Builtin_lengthdir_y(distance, angle);
    const double px = X(self) + vrt::Builtin_lengthdir_x(distance, angle);
    Tmp made = CreateAt(px, py, Object<18>());
    Set(Var(self, 42), made);
    Self puff = InstanceOf(made);
    if (puff != nullptr) SetReal(Var(puff, vrt::kVarImageSpeed), 0.1);
    // May be null, so callers test it before adding their own settings.
    return puff;
}

// The pellet breaking on a wall or prop: gone (deferred), an object 242 and
// four particles at its place.
void PelletBreak(Self self) {
    if (self == nullptr) return;
    // The position is still read from self after this call, which works only because destruction
    // is deferred.
    Destroy(self);
    CreateAt(X(self), Y(self), Object<242>());
    for (int i = 0; i < 4; ++i) CreateAt(X(self), Y(self), Object<849>());
}

// OBJECT made at the holder's place into its variable 42, thrown in a
// random direction at random(1) + `base` (the direction drawn first).
Self ThrownFrom(Self holder, const ConstantRef& object, double base) {
    Tmp made = CreateAt(X(holder), Y(holder), object);
    Set(Var(holder, 42), made);
    Self thrown = InstanceOf(made);
    // Both random draws happen even when no instance was made, so the sequence of random numbers
    // doesn't depend on the creation. The speed lies between base and base + 1, so base 2 gives 2
    // to 3.
    const double direction = Random(360);
    if (thrown != nullptr) SetReal(Var(thrown, vrt::kVarDirection), direction);
    const double speed = Random(1) + base;
    if (thrown != nullptr) SetReal(Var(thrown, vrt::kVarSpeed), speed);
    return thrown;
}

// The leaderboard's controls: only while scores are available.
void LeaderboardControl(Self self, Self other, StatementScript script) {
    if (self == nullptr) return;
    // Variable 341 starts at 0 in Object870_Create, so until it becomes true each control key
    // reaches only the platform call below.
    if (Truth(Var(self, 341))) {
        // Marks a request as under way. Object870_Alarm0 clears it again; this function doesn't
        // test it, so a second key press still runs its script.
        SetInt(Var(self, 308), 1);
        RunScript(script, self, other);
        return;
    }
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_PlatformStubSelfOther(&me.handle(), &them.handle());
}

// Called when the screen is created, and again by Enter while variable 341 is 0.
void RegisterLeaderboardReceiver(Self self) {
    Tmp me = InstanceRef(self);
    vrt::Builtin_SetLeaderboardIndex(&me.handle());
}

// Used by both Escape and room end. A missing other is passed as undefined, not as a null
// reference.
void CancelLeaderboard(Self self, Self other) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_CancelLeaderboardRequest(&me.handle(), &them.handle());
}

void StoreToggle(Self self) {
    // Variable 67 is set by Enter, so the choice can't be flipped once it has been confirmed.
    if (self == nullptr || EqInt(Var(self, 67), 1)) return;
    SetInt(Var(self, 62), Truth(Var(self, 62)) ? 0 : 1);
}

}  // namespace

namespace handlers {

// ------------------------------------------------------------ lighting extension

void Object836_Create(Self self, Self other) {
    // Binding comes first, because the hook called next belongs to the extension being bound.
    RunScript(scripts::BindLightingExtensionFunctions, self, other);
    RunScript(scripts::CallFeatureHookY, self, other);
}
// The key codes are letters: 65 is A, 80 is P, 82 is R and 89 is Y.
void Object836_KeyPress65(Self self, Self other) { RunScript(scripts::ReleaseLightingExtension, self, other); }
void Object836_KeyPress80(Self self, Self other) { RunScript(scripts::CallFeatureHookP, self, other); }
void Object836_KeyPress82(Self self, Self other) { RunScript(scripts::CallFeatureHookR, self, other); }
void Object836_KeyPress89(Self self, Self other) { RunScript(scripts::CallFeatureHookY, self, other); }

// ------------------------------------------------------------ store-service prompt

void Object837_Create(Self self, Self other) {
    if (self == nullptr) return;
    // Variable 62 is the choice that StoreToggle flips and 67 its confirmation, so the prompt
    // opens on choice 0, unconfirmed.
    for (int32_t slot : {62, 43, 64, 67}) SetInt(Var(self, slot), 0);
    SetInt(Var(self, 417), 180);
    SetInt(Var(self, 157), 180);
    SetInt(Global(594), 0);
    // Either marker file answers the prompt in advance and moves on to the next room. With both
    // present the second block runs last, so global 594 ends at 0.
    if (vrt::Builtin_file_exists(StoreName(U"\\steamon"))) {
        SetInt(Global(594), 1);
        RunScript(scripts::BindSteamExtensionFunctions, self, other);
        // Relies on the functions bound by the line above, so the two must stay in this order.
        CallScript(scripts::InitStoreService, self, other);
        vrt::Builtin_room_goto_next();
    }
    if (vrt::Builtin_file_exists(StoreName(U"\\steamoff"))) {
        SetInt(Global(594), 0);
        vrt::Builtin_room_goto_next();
    }
    SetText(Var(self, 501), 1645);
}

void Object837_KeyPress13(Self self, Self) {
    if (self != nullptr) SetInt(Var(self, 67), 1);
}
// With only two choices, left and right do the same thing.
void Object837_KeyPress37(Self self, Self) { StoreToggle(self); }
void Object837_KeyPress39(Self self, Self) { StoreToggle(self); }

// ------------------------------------------------------------ ambient figures

// The group roll: three chances in four the group stays; else every figure
// of the group goes, then self.
void Object844_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), 0.15);
    // The first sprite change comes after 1 to 201 steps.
    SetAlarm(self, 0, Random(200) + 1);
    // Random(2) rounds to at most 1 for draws below 1.5, which is three quarters of the range: 1.4
    // keeps the group and 1.6 removes it.
    if (vrt::Builtin_round(Random(2)) <= 1) {
        SetInt(Var(self, 87), 1);
        return;
    }
    // Object 844 isn't in this list, so self is destroyed separately afterwards.
    for (const ConstantRef& member : {Object<843>(), Object<840>(), Object<842>(), Object<845>()})
        WithObject(member, self, [](Self figure, Self) { Destroy(figure); });
    Destroy(self);
}

void Object844_Alarm0(Self self, Self) {
    // Returning before the alarm is set again ends the cycle for a figure that shows sprite 1443.
    if (self == nullptr || Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1443>())) return;
    SetReal(Var(self, vrt::kVarImageSpeed), 0.15);
    // The next change follows after 200 to 500 steps. The sprite is drawn afresh each time, so the
    // same one may come up twice running.
    SetAlarm(self, 0, Random(300) + 200);
    Set(Var(self, vrt::kVarSpriteIndex), Choose(2) == 0 ? Sprite<1441>() : Sprite<1442>());
}

void Object845_AnimationEnd(Self self, Self) {
    if (self == nullptr) return;
    // Holds the current frame, so the animation doesn't start over.
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    if (Self puff = Puff(self, 6, Var(self, vrt::kVarImageAngle).ToReal())) {
        SetReal(Var(puff, vrt::kVarImageAlpha), 0.5);
        // A lower depth is drawn later, so the puff appears in front of instances at depth 0.
        SetInt(Var(puff, vrt::kVarDepth), -1);
    }
}

void Object862_Alarm1(Self self, Self) {
    if (self == nullptr) return;
    // Directly behind the figure: moving at direction 0 gives -180, so the puff appears 7 pixels
    // to the left.
    const double back = Var(self, vrt::kVarDirection).ToReal() - 180;
    if (Self puff = Puff(self, 7, back)) {
        SetReal(Var(puff, vrt::kVarImageAngle), back);
        SetReal(Var(puff, vrt::kVarImageAlpha), 0.7);
    }
}

void Object862_AnimationEnd(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 1u);
    // Starts the wait for Object862_Alarm1, which emits the puff 100 steps after the animation has
    // stopped.
    SetInt(alarm, 100);
}

// ------------------------------------------------------------ pellet and debris

void Object848_Create(Self self, Self) {
    if (self == nullptr) return;
    Var(self, vrt::kVarImageBlend).AssignColor(vrt::ColorValue::FromPacked(16776960));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    // Picks a fixed frame by rounding down: a draw of 4.7 shows frame 4. The image speed of 0
    // above keeps it there.
    SetInt(Var(self, vrt::kVarImageIndex), vrt::Builtin_floor(Random(5)));
    // Between 70 and 97.
    SetReal(Var(self, 129), Random(27) + 70);
}

void Object849_Create(Self self, Self) {
    if (self == nullptr) return;
    // Between 0.15 and 0.2 frames a step, so particles made together drift out of step.
    SetReal(Var(self, vrt::kVarImageSpeed), Random(0.05) + 0.15);
    SetReal(Var(self, vrt::kVarImageAlpha), 0.25);
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    // Slows particles thrown by ThrownFrom to a stop: at speed 1.5, losing 0.1 a step, it takes
    // about 15 steps.
    SetReal(Var(self, vrt::kVarFriction), 0.1);
}

void Object848_Collision9(Self self, Self) { PelletBreak(self); }
void Object848_Collision59(Self self, Self) { PelletBreak(self); }

// The actor hit: an effect pointing the pellet's way, the sound, the item
// drop unless the actor's sprite leaves none, five particles, the actor gone,
// then the pellet.
void Object848_Collision6(Self self, Self other) {
    if (self == nullptr) return;
    {
        Tmp object = Share(VarHandle(self, vrt::kVarObjectIndex));
        Tmp immune = CallScript(scripts::GetDirectionForTarget, self, other, object);
        // A true result ends the handler before anything has been created or destroyed, so both
        // pellet and actor stay.
        if (Truth(immune)) return;
    }
    CreateAt(X(self), Y(self), Object<242>());
    // Publishes the pellet's id before the block below, which looks up the pellet's direction
    // through global 42.
    Set(Global(42), Var(self, vrt::kVarId));
    Tmp actorValue = other != nullptr ? InstanceRef(other) : Undefined();
    // Inside the block the actor takes the role of self and the pellet that of other, so variables
    // such as 42 and 96 are the actor's.
    WithValue(actorValue.handle(), self, [](Self actor, Self pellet) {
        {
            Tmp made = CreateAt(X(actor), Y(actor), Object<12>());
            Set(Var(actor, 42), made);
            if (Self effect = InstanceOf(made)) {
                Set(Var(effect, vrt::kVarSpriteIndex), Sprite<1298>());
                Tmp heading = Field(Global(42), vrt::kVarDirection);
                Set(Var(effect, vrt::kVarImageAngle), heading);
                SetInt(Var(effect, vrt::kVarSpeed), 1);
                // The effect moves the way it points, and both come from the pellet's heading.
                Set(Var(effect, vrt::kVarDirection), Var(effect, vrt::kVarImageAngle));
            }
        }
        // The sound isn't started again while it is still playing, so several hits close together
        // share one playback.
        if (!vrt::Builtin_sound_isplaying(Sound<62>().value().GetSound())) PlaySound(Sound<62>());
        ScriptValueInterface& sprite = Var(actor, vrt::kVarSpriteIndex);
        const bool leavesNone = Equal(sprite, Sprite<34>()) || Equal(sprite, Sprite<1408>()) || Equal(sprite, Sprite<627>());
        // The result is stored on the actor and read back by the test below: 0 means that an item
        // is dropped.
        SetInt(Var(actor, 96), leavesNone ? 1 : 0);
        if (EqInt(Var(actor, 96), 0)) {
            // The item leaves at speed 2 to 3 in a random direction, unrelated to the pellet's
            // heading.
            Self item = ThrownFrom(actor, Object<29>(), 2);
            Tmp shown = Box(Var(actor, vrt::kVarSpriteIndex));
            // The actor's current sprite determines which item it was carrying, so this has to run
            // while that sprite is still set. The code becomes the item's frame.
            Tmp code = CallScript(scripts::GetItemCodeForSprite, actor, pellet, shown);
            if (item != nullptr) {
                Set(Var(item, vrt::kVarImageIndex), code);
                // Variable 49 passes from the actor to the item, replacing the 0 that
                // Object29_Create put there.
                Set(Var(item, 49), Var(actor, 49));
            }
        }
        for (int i = 0; i < 5; ++i) {
            Self particle = ThrownFrom(actor, Object<849>(), 1);
            // Overrides the random angle set in Object849_Create, so the particle points along its
            // flight.
            if (particle != nullptr) Set(Var(particle, vrt::kVarImageAngle), Var(particle, vrt::kVarDirection));
        }
        // Comes after the item and particles, which take their position, sprite and variable 49
        // from the actor.
        Destroy(actor);
    });
    Destroy(self);
}

// ------------------------------------------------------------ small handlers

void Object863_KeyPress82(Self, Self) {
    // Both objects must exist: the fields written below belong to an instance of object 69, and
    // without object 26 the key does nothing.
    if (!Exists(Object<26>()) || !Exists(Object<69>())) return;
    {
        Tmp leaving = Field(Object<69>(), 67);
        SetInt(leaving, 1);
    }
    Tmp pending = Field(Object<69>(), 151);
    SetInt(pending, 0);
}

void Object865_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), Random(0.1) + 0.2);
    // A random starting frame keeps several instances from animating in unison.
    SetReal(Var(self, vrt::kVarImageIndex), Random(360));
}

void Object871_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, 67), 0);
    SetInt(Var(self, 64), 0);
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
    // Gives the screen's alarm 0 a wait of 110 steps.
    SetInt(alarm, 110);
}

void Object873_Create(Self self, Self) {
    // Remembers the scale in force when the adjuster opened; the keys below change only global
    // 631.
    if (self != nullptr) Set(Var(self, 522), Global(631));
}

void Object873_KeyPress38(Self, Self) {
    // The new value is tested before anything changes, so a refused press makes no sound. From
    // 0.98 the scale goes to 0.99; from 0.995 it would reach 1.005, so the press is ignored.
    Tmp up = Box(PlusReal(Global(631), 0.01));
    if (!LeReal(up, 1)) return;
    PlaySound(Sound<74>());
    AddReal(Global(631), 0.01);
}

void Object873_KeyPress40(Self, Self) {
    Tmp down = Box(MinusReal(Global(631), 0.01));
    // The lower limit is exclusive, unlike the upper one: 0.875 goes to 0.865, while 0.855 would
    // give 0.845 and is refused.
    if (!GtReal(down, 0.85)) return;
    SubReal(Global(631), 0.01);
    PlaySound(Sound<75>());
}

// ------------------------------------------------------------ leaderboard screen

void Object870_Create(Self self, Self other) {
    if (self == nullptr) return;
    // Runs before the screen's own settings, so that those have the last word.
    RunScript(scripts::ResetCommonInstanceVariables, self, other);
    SetInt(Var(self, 465), -1);
    SetInt(Var(self, 466), 10);
    // With 341 at 0 the paging keys stay inactive and Enter may register again.
    for (int32_t slot : {341, 342, 569, 214, 455, 308, 67, 570}) SetInt(Var(self, slot), 0);
    SetString(Var(self, 521), ScriptString());
    // The old surface is freed before the handle in global 75 is replaced, since afterwards
    // nothing here could reach it to free it.
    if (slice::SurfaceExists(Global(75))) vrt::Builtin_surface_free(slice::SurfaceOf(Global(75)));
    vrt::BuiltinGlobals& b = vrt::Builtins();
    Global(75).AssignSurface(vrt::Builtin_surface_create(View0Real(b.view_wview), View0Real(b.view_hview)));
    for (int32_t slot : {270, 98, 157, 278, 161, 543, 48, 67, 66, 61}) SetInt(Var(self, slot), 0);
    SetInt(Var(self, 43), 180);
    SetInt(Var(self, 571), 120);
    // One frame every six steps.
    SetReal(Var(self, vrt::kVarImageSpeed), 1.0 / 6);
    for (uint32_t i = 0; i < 22; ++i) {
        Tmp title = Element(Var(self, 94), i);
        // The titles have consecutive text ids, from 1270 for entry 0 to 1291 for entry 21.
        SetText(title, 1270 + static_cast<int32_t>(i));
    }
    // These ids skip 1654, so they are listed instead of counted up.
    const int32_t modes[3] = {1653, 1655, 1656};
    for (uint32_t i = 0; i < 3; ++i) {
        Tmp title = Element(Var(self, 326), i);
        SetText(title, modes[i]);
    }
    SetInt(Var(self, 308), 0);
    // Registered last, when the variables and titles are all in place.
    RegisterLeaderboardReceiver(self);
}

void Object870_Alarm0(Self self, Self) {
    if (self == nullptr) return;
    // Clears the mark that LeaderboardControl sets in variable 308, together with 98 and 43.
    for (int32_t slot : {98, 43, 308}) SetInt(Var(self, slot), 0);
}

// Covers every way out of the room, so no request outlives the screen.
void Object870_RoomEnd(Self self, Self other) { CancelLeaderboard(self, other); }

void Object870_KeyRelease13(Self self, Self) {
    // Enter serves as a retry while no scores are available, and does nothing once variable 341 is
    // set.
    if (self != nullptr && EqInt(Var(self, 341), 0)) RegisterLeaderboardReceiver(self);
}

// Leaving: the "skip" marker written empty (no handle when the store
// refuses: the close then does nothing), the sound, the request cancelled,
// room 1.
void Object870_KeyRelease27(Self self, Self other) {
    if (self == nullptr) return;
    Var(self, 86).AssignFile(vrt::Builtin_file_text_open_write(StoreName(U"\\skip")));
    vrt::Builtin_file_text_close(Var(self, 86).GetType() == vrt::kFile ? Var(self, 86).GetFile() : nullptr);
    PlaySound(Sound<77>());
    // Cancelled here before the room change is requested; room end cancels again.
    CancelLeaderboard(self, other);
    vrt::Builtin_room_goto(Room<1>().value().GetRoom());
}

// The key codes are Space (32) for the mode, A (65) and D (68) for the previous and next board,
// and S (83) and W (87) for the next and previous page.
void Object870_KeyRelease32(Self self, Self other) { LeaderboardControl(self, other, scripts::LeaderboardNextMode); }
void Object870_KeyRelease65(Self self, Self other) {
    LeaderboardControl(self, other, scripts::LeaderboardPreviousBoard);
}
void Object870_KeyRelease68(Self self, Self other) { LeaderboardControl(self, other, scripts::LeaderboardNextBoard); }
void Object870_KeyRelease83(Self self, Self other) { LeaderboardControl(self, other, scripts::LeaderboardNextPage); }
void Object870_KeyRelease87(Self self, Self other) {
    LeaderboardControl(self, other, scripts::LeaderboardPreviousPage);
}

}  // namespace handlers
}  // namespace vgame
