// The objects a click or a timer brings to life in a scene: the talkers 632
// and 654, the removable things 676 and 770-772, the caller 715 with the
// floor item 581, the timed dialogues 728 and 732, the take-in spot 749, and
// the checkpoints 580 and 655 with their restart keys. Their left presses
// are alias rows (the right press), 580's room end resets the level globals.
#include "vgame/Checkpoint.h"
#include "vgame/ControllerActions.h"
#include "vgame/LevelFlow.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

// Runs a group of scene objects that cooperate through numbered instance and global variables.
// Pressing the caller 715 sets its own 107 and global 69; the floor item 581 waits for that 107
// and puts global 69 back to 0, while the spot 749 reads global 69 when a room starts. The timed
// dialogues 728 and 732 arm alarm 0 on creation and speak when it runs out. Both checkpoints save
// through WriteCheckpoint, 580 from an alarm and 655 inside its own creation, and ask for a
// restart through variable 67 of object 1.
void Object632_Create(Self self, Self other);
void Object632_Mouse54(Self self, Self other);
void Object654_Create(Self self, Self other);
void Object654_Mouse54(Self self, Self other);
void Object676_Create(Self self, Self other);
void Object676_Mouse54(Self self, Self other);
void Object770_Create(Self self, Self other);
void Object770_Mouse54(Self self, Self other);
void Object771_Create(Self self, Self other);
void Object771_Mouse54(Self self, Self other);
void Object772_Create(Self self, Self other);
void Object772_Mouse54(Self self, Self other);
void Object715_Create(Self self, Self other);
void Object715_Alarm0(Self self, Self other);
void Object715_Alarm1(Self self, Self other);
void Object715_Mouse54(Self self, Self other);
void Object581_Create(Self self, Self other);
void Object581_Mouse54(Self self, Self other);
void Object728_Create(Self self, Self other);
void Object728_Alarm0(Self self, Self other);
void Object728_RoomStart(Self self, Self other);
void Object732_Create(Self self, Self other);
void Object732_Alarm0(Self self, Self other);
void Object749_Create(Self self, Self other);
void Object749_Alarm0(Self self, Self other);
void Object749_Mouse50(Self self, Self other);
void Object749_RoomStart(Self self, Self other);
void Object580_Create(Self self, Self other);
void Object580_Alarm1(Self self, Self other);
void Object580_KeyPress82(Self self, Self other);
void Object580_RoomEnd(Self self, Self other);
void Object655_Create(Self self, Self other);
void Object655_AnimationEnd(Self self, Self other);
void Object655_KeyPress82(Self self, Self other);

}  // namespace handlers

namespace {

// Alarms count down by one each step and run their event once, so a repeating alarm has to be
// armed again from its own handler, as Object715_Alarm0 does.
void SetAlarm(Self self, uint32_t alarm, int32_t steps) {
    Tmp counter = Element(Var(self, vrt::kVarAlarm), alarm);
    SetInt(counter, steps);
}

void Speak(Self self, Self other, int32_t speaker) {
    Tmp who = Int(speaker);
    RunScript(scripts::ShowDialogueLocalized, self, other, who);
}

using controls::Play;

// Variable N of object 44's first instance := an integer.
void SetPlayerInt(int32_t slot, int32_t value) {
    Tmp field = Field(Object<44>(), slot);
    SetInt(field, value);
}

// The player's facing direction (variable 43 of object 44) as a real.
double PlayerFacing() {
    Tmp facing = Field(Object<44>(), 43);
    return facing->ToReal();
}

// Self, moved 12 pixels back along the player's facing direction, touches
// the player: the player looks at it from close by.
bool FacedFromClose(Self self, Self other) {
    // Testing self 12 pixels back equals testing the player 12 pixels ahead. With the player
    // facing 90 (up), lengthdir_y gives -12, so self is tried 12 pixels lower, where a player
    // standing below it and looking up would overlap.
    const double a = PlayerFacing();
    return PlaceMeeting(self, other, X(self) - vrt::Builtin_lengthdir_x(12, a), Y(self) - vrt::Builtin_lengthdir_y(12, a),
                        Object<44>().handle());
}

// The removable things' press: with a player, when `ready` and the player
// faces self from close by, self is destroyed (true).
bool RemoveWhenFaced(Self self, Self other, bool ready) {
    // The player test comes first because the facing angle is read from the player. A false result
    // means nothing was changed, so callers can hang their sound and side effects on true alone.
    if (!Exists(Object<44>())) return false;
    if (!ready) return false;
    if (!FacedFromClose(self, other)) return false;
    Destroy(self);
    return true;
}

// Every player instance drops the item it carries (a flying object 29 with
// the item's code as its frame); `clicked` is the clicked instance.
void DropHeldItems(Self clicked) {
    // Works out the item from the sprite the player shows at this moment, so callers must drop
    // first and put on the new sprite afterwards; the other way round, the new sprite would be
    // dropped as the item.
    WithObject(Object<44>(), clicked, [](Self p, Self other) {
        // Sprites 1, 133 and 145 count as empty hands. The answer is also left in the player's 96,
        // and a player with empty hands creates nothing.
        const bool empty = Equal(Var(p, vrt::kVarSpriteIndex), Sprite<1>()) ||
                           Equal(Var(p, vrt::kVarSpriteIndex), Sprite<133>()) ||
                           Equal(Var(p, vrt::kVarSpriteIndex), Sprite<145>());
        SetInt(Var(p, 96), empty ? 1 : 0);
        if (!EqInt(Var(p, 96), 0)) return;
        {
            Tmp item = CreateAt(X(p), Y(p), Object<29>());
            Set(Var(p, 42), item);
        }
        Tmp made = Box(Var(p, 42));
        Self n = InstanceOf(made);
        // The item flies off in a random direction at a speed from 2 to 3: a draw of 0.4 gives
        // 2.4.
        Tmp direction = Real(Random(360));
        Tmp pace = Real(Random(1));
        Tmp speed = Box(PlusInt(pace, 2));
        Tmp sprite = Box(Var(p, vrt::kVarSpriteIndex));
        Tmp code = CallScript(scripts::GetItemCodeForSprite, p, other, sprite);
        // The random draws and the item code script come before this test, so they run even when
        // no item instance was made; only the writes to the item are skipped.
        if (n == nullptr) return;
        SetReal(Var(n, vrt::kVarDirection), direction->ToReal());
        SetReal(Var(n, vrt::kVarSpeed), speed->ToReal());
        Set(Var(n, vrt::kVarImageIndex), code);
        Set(Var(n, 49), Var(p, 49));
    });
}

// The removable things' common set-up: a random turn, still on a random
// frame 0-8, the facing angle 45, a random side and not ready.
void SetUpRemovable(Self self) {
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, vrt::kVarImageIndex), vrt::Builtin_floor(Random(9)));
    SetInt(Var(self, 43), 45);
    // Rounding a draw between 0 and 1 gives 0 or 1, each about half of the time.
    SetInt(Var(self, 267), vrt::Builtin_round(Random(1)));
    // Object770_Mouse54, which 771 and 772 share, refuses the press for as long as 79 is 0.
    SetInt(Var(self, 79), 0);
}

// Alarm 0 runs out 60 steps after creation, and the Alarm0 handlers of 728 and 732 then open
// dialogue 0. A frame speed of 0.2 shows each frame for five steps.
void TimedDialogueSetUp(Self self) {
    SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
    SetAlarm(self, 0, 60);
    SetInt(Var(self, 63), 0);
    SetInt(Var(self, 397), 0);
}

void RequestRestart() {
    Tmp request = Field(Object<1>(), 67);
    SetInt(request, 1);
}

}  // namespace

namespace handlers {

// ------------------------------------------------------------------ talkers

void Object632_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), 0.15);
    SetReal(Var(self, 43), Random(360));
    // Global 107 is shared between objects: 327 speaks on noticing the player only while it is 0
    // and then sets it to 1, so creating this talker lets that dialogue play again.
    SetInt(Global(107), 0);
}

void Object632_Mouse54(Self self, Self other) {
    if (self != nullptr) controls::TalkWithSpriteChange(self, other);
}

void Object654_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
    SetReal(Var(self, 43), Random(360));
    // Two separate flags have the number 107 here: this one belongs to the instance, the next one
    // is the global that 327 tests.
    SetInt(Var(self, 107), 0);
    SetInt(Global(107), 0);
}

void Object654_Mouse54(Self self, Self other) {
    if (self != nullptr) controls::TalkOnceAt(self, other, 270, true);
}

// -------------------------------------------------------- removable things

void Object676_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, 43), Random(360));
}

void Object676_Mouse54(Self self, Self other) {
    // Needs no readiness flag, unlike 770 to 772, so facing it from close by is enough. Only a
    // successful removal goes on to clear the solid flag of every 31 and 21, which stops them from
    // blocking as solid instances.
    if (self == nullptr || !RemoveWhenFaced(self, other, true)) return;
    WithObject(Object<31>(), self, [](Self s, Self) { SetInt(Var(s, vrt::kVarSolid), 0); });
    WithObject(Object<21>(), self, [](Self s, Self) { SetInt(Var(s, vrt::kVarSolid), 0); });
    Play(Sound<9>());
}

void Object770_Create(Self self, Self) {
    if (self == nullptr) return;
    SetUpRemovable(self);
    // Starts sliding down at 1.5 pixels a step and loses 0.1 a step to friction, so it comes to
    // rest after about 15 steps.
    SetReal(Var(self, vrt::kVarVSpeed), 1.5);
    SetReal(Var(self, vrt::kVarFriction), 0.1);
}

void Object771_Create(Self self, Self) {
    if (self != nullptr) SetUpRemovable(self);
}

void Object772_Create(Self self, Self) {
    if (self != nullptr) SetUpRemovable(self);
}

void Object770_Mouse54(Self self, Self other) {
    if (self == nullptr) return;
    // Any value of 79 other than 0 counts as ready, whereas the caller 715 asks for exactly 1.
    if (RemoveWhenFaced(self, other, !EqInt(Var(self, 79), 0))) Play(Sound<9>());
}

void Object771_Mouse54(Self self, Self other) { Object770_Mouse54(self, other); }

void Object772_Mouse54(Self self, Self other) { Object770_Mouse54(self, other); }

// ------------------------------------------------------ the caller and item

void Object715_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, 43), Random(360));
    SetInt(Var(self, 79), 0);
    SetInt(Var(self, 61), 180);
    SetInt(Var(self, 107), 0);
    SetInt(Var(self, 325), 0);
}

void Object715_Alarm0(Self self, Self) {
    // Each run arms the alarm again for 200 steps later, so sound 38 repeats until the call is
    // answered. Once 107 is 1 the handler returns before arming, and that ends the chain.
    if (self == nullptr || EqInt(Var(self, 107), 1)) return;
    Play(Sound<38>());
    SetAlarm(self, 0, 200);
    SetInt(Var(self, 325), 1);
}

void Object715_Alarm1(Self self, Self) {
    // Gives 85 back the value 1 in every player instance; answering the call had set it to 0.
    WithObject(Object<44>(), self, [](Self p, Self) { SetInt(Var(p, 85), 1); });
}

void Object715_Mouse54(Self self, Self other) {
    if (self == nullptr) return;
    if (!Exists(Object<67>())) return;
    // An answered call cannot be answered twice, because 107 is set to 1 further down and nothing
    // here clears it outside the create event.
    if (EqInt(Var(self, 107), 1)) return;
    const double a = PlayerFacing();
    // Adding an offset at a - 180 reaches the same spot as the subtraction in FacedFromClose: for
    // a = 90, lengthdir_y(12, -90) is +12, so self is again tried 12 pixels lower.
    const bool faced = PlaceMeeting(self, other, X(self) + vrt::Builtin_lengthdir_x(12, a - 180),
                                    Y(self) + vrt::Builtin_lengthdir_y(12, a - 180), Object<44>().handle());
    if (!(faced && EqInt(Var(self, 79), 1))) return;
    // Has to come before sprite 439 is put on, since the dropped item's code is taken from the old
    // sprite.
    DropHeldItems(self);
    {
        Tmp sprite = Field(Object<44>(), vrt::kVarSpriteIndex);
        Set(sprite, Sprite<439>());
    }
    SetPlayerInt(vrt::kVarImageIndex, 0);
    SetPlayerInt(85, 0);
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    Speak(self, other, 4);
    // Stops the repeating alarm from its next run on, and is also what Object581_Mouse54 waits
    // for. The sound already playing is not ended by the flag, so it is stopped separately.
    SetInt(Var(self, 107), 1);
    vrt::Builtin_sound_stop(Sound<38>().value().GetSound());
    Play(Sound<30>());
    // Stays 1 until the item 581 is taken. A room that starts in between finds it set, and the
    // spot 749 then turns its 85 from 1 to 0.
    SetInt(Global(69), 1);
}

void Object581_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, 43), Random(360));
    SetInt(Var(self, 267), vrt::Builtin_round(Random(1)));
    // With global 19 at 1, the controller scheme, the reset script runs last, so whatever it
    // writes replaces the values set above.
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
}

void Object581_Mouse54(Self self, Self other) {
    if (self == nullptr) return;
    if (InRoom(Room<128>())) return;
    {
        Tmp talked = Field(Object<715>(), 107);
        // The item cannot be taken while the first 715 still has 107 at 0, that is, before its
        // call was answered.
        if (EqInt(talked, 0)) return;
    }
    // Here the player must overlap the item where it lies; the facing direction plays no part.
    if (!PlaceMeeting(self, other, X(self), Y(self), Object<44>().handle())) return;
    DropHeldItems(self);
    {
        Tmp sprite = Field(Object<44>(), vrt::kVarSpriteIndex);
        Set(sprite, Sprite<984>());
    }
    Play(Sound<9>());
    // Ends the state that answering the call began, so a later room start leaves the 85 of the
    // spot 749 at 1.
    SetInt(Global(69), 0);
    Destroy(self);
}

// --------------------------------------------------------- timed dialogues

void Object728_Create(Self self, Self) {
    if (self != nullptr) TimedDialogueSetUp(self);
}

void Object732_Create(Self self, Self) {
    if (self == nullptr) return;
    TimedDialogueSetUp(self);
    SetInt(Var(self, 61), 30);
}

void Object728_Alarm0(Self self, Self other) { Speak(self, other, 0); }

void Object732_Alarm0(Self self, Self other) { Speak(self, other, 0); }

void Object728_RoomStart(Self self, Self) {
    if (self == nullptr) return;
    vrt::BuiltinGlobals& g = vrt::Builtins();
    // The tilt comes before the view position is read, so any shift it makes is already in the
    // copies that each object 1 keeps in 286 and 287.
    TiltViewTowardsRoomCentre(self);
    WithObject(Object<1>(), self, [&](Self control, Self) {
        Tmp vx = View0(g.view_xview);
        Set(Var(control, 286), vx);
        Tmp vy = View0(g.view_yview);
        Set(Var(control, 287), vy);
    });
}

// ----------------------------------------------------------- take-in spot

void Object749_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
    SetInt(Var(self, 85), 1);
    SetInt(Var(self, 43), 0);
    SetInt(Var(self, 108), 0);
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
}

void Object749_Mouse50(Self self, Self other) {
    if (self != nullptr) controls::TakePlayerIn(self, other);
}

void Object749_Alarm0(Self self, Self other) {
    if (self == nullptr) return;
    // Reduces global 632 to a plain 0 or 1, so the dialogue number below is 2 when global 632 is 1
    // and 1 for any other value.
    SetInt(Global(636), EqInt(Global(632), 1) ? 1 : 0);
    Tmp speaker = Box(vrt::AddValueToInt(1, Global(636)));
    RunScript(scripts::ShowDialogueLocalized, self, other, speaker);
    SetInt(Var(self, 108), 1);
}

void Object749_RoomStart(Self self, Self) {
    // Room start events run after the create events, so this overrides the 1 that Object749_Create
    // put into 85.
    if (self != nullptr && EqInt(Global(69), 1)) SetInt(Var(self, 85), 0);
}

// ------------------------------------------------------------ checkpoints

void Object580_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageAngle), 270);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 63), 0);
    SetPlayerInt(85, 0);
    SetInt(Var(self, 61), 30);
    // The save waits for alarm 1 in the next step, when the create and room start events of the
    // room are over, rather than running in the middle of the room's set-up.
    SetAlarm(self, 1, 1);
}

void Object580_Alarm1(Self, Self) { WriteCheckpoint(); }

void Object580_KeyPress82(Self, Self) {
    // Key 82 is "R". It asks for a restart only when no player instance is left, while 655 asks
    // for one only when an object 26 exists.
    if (!Exists(Object<44>())) RequestRestart();
}

void Object580_RoomEnd(Self, Self) {
    // These are global variable numbers, even where one equals an object number such as 654. No
    // number is in two lists, so their order is free. Globals 69 and 107 are in none of them and
    // keep their values past the room end.
    for (int32_t g : {58, 591, 105, 576, 643, 582, 578, 669, 653, 654, 659, 624}) SetInt(Global(g), 0);
    for (int32_t g : {660, 670, 671, 672, 673, 616}) SetInt(Global(g), 1);
    for (int32_t g : {130, 76, 608, 304}) SetInt(Global(g), 0);
}

void Object655_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 51), 0);
    SetInt(Var(self, 63), 0);
    // The tables are emptied before they are filled from the current sprite, so no entries of an
    // earlier sprite remain among the new ones.
    RunScript(scripts::ClearSequenceTables, self, other);
    {
        Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
        RunScript(scripts::FillSequenceTables, self, other, sprite);
    }
    Set(Var(self, 312), Var(self, vrt::kVarSpriteIndex));
    SetInt(Var(self, 58), 0);
    SetInt(Global(58), 0);
    SetInt(Var(self, 72), 1);
    SetInt(Global(72), 1);
    SetInt(Var(self, 99), 0);
    vrt::Builtin_StopMusic();
    vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track20.mp3"));
    {
        // The player's persistent flag is kept in 56 and held at 0 until the checkpoint is
        // written, then put back. The copy must be taken before the flag is cleared, or there
        // would be nothing to restore.
        Tmp flag = Field(Object<44>(), vrt::kVarPersistent);
        Set(Var(self, 56), flag);
        SetInt(flag, 0);
    }
    // Global 584 is 1 only around the save, so a state loaded later starts with it set and
    // Object69_Step rebuilds the layers. It returns to 0 after the save, which spares the running
    // game that rebuild.
    SetInt(Global(584), 1);
    SetInt(Var(self, 433), 1);
    // Both surfaces must exist, since either can be lost. Each object 16 is handed to the stamping
    // script with surface 111 first, so the composite made afterwards, and kept in 474 before the
    // save, can include them.
    if (slice::SurfaceExists(Global(111)) && slice::SurfaceExists(Global(128))) {
        WithObject(Object<16>(), self, [](Self piece, Self keeper) {
            Tmp flag = Int(0);
            Tmp layer = Share(GlobalHandle(111));
            RunScript(scripts::StampOntoSurfaceAndRemove, piece, keeper, layer, flag);
        });
        Tmp composite = CallScript(scripts::CompositeLayerSurfaces, self, other);
        Set(Var(self, 474), composite);
    }
    WriteCheckpoint();
    SetInt(Var(self, 433), 0);
    SetInt(Global(584), 0);
    Tmp flag = Field(Object<44>(), vrt::kVarPersistent);
    Set(flag, Var(self, 56));
}

void Object655_AnimationEnd(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    // Only sprite 18 goes on to the swap and the flip, for example a vertical scale of 1 to -1. As
    // the sprite is 22 from then on, a later animation end cannot flip it back.
    if (!Equal(Var(self, vrt::kVarSpriteIndex), Sprite<18>())) return;
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<22>());
    Set(Var(self, vrt::kVarImageYScale), Negate(Var(self, vrt::kVarImageYScale)));
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
}

void Object655_KeyPress82(Self, Self) {
    if (Exists(Object<26>())) RequestRestart();
}

}  // namespace handlers
}  // namespace vgame
