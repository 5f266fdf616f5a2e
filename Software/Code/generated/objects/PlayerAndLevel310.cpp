// The player figure 310 (the view centred on it, the checkpoint two steps
// after it is made, the view it carries into a persistent room, its settling
// sprite, and its mouse action: the switch at (32, 352) and the hidden
// message's letters), the level object 311 (its level state, room start with
// the motion grid and the player of eight rooms, and the pause; its other
// events are object 1's) and object 312 (the layer surface of global 128).
#include "vgame/Checkpoint.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/BuiltinsSurfaces.h"

#include <vector>

namespace vgame {
namespace handlers {

// Handlers for three objects, whose state lives in numbered instance variables and globals. Object
// 310 centres view 0 on itself and keeps that corner in variables 205 and 206; its room start
// restores the corner if the figure is persistent and otherwise centres again. Its mouse action
// tries the switch, then the letters. Object 311 resets level state at creation, and at room start
// makes the room persistent, builds the grid and supplies a player where one is needed. Object 312
// replaces the surface in global 128 and clears it to zero alpha.
void Object310_Create(Self self, Self other);
void Object310_Alarm1(Self self, Self other);
void Object310_Mouse53(Self self, Self other);
void Object310_RoomStart(Self self, Self other);
void Object310_AnimationEnd(Self self, Self other);
void Object311_Create(Self self, Self other);
void Object311_RoomStart(Self self, Self other);
void Object311_KeyPress27(Self self, Self other);
void Object312_Create(Self self, Self other);
void Object1_KeyPress27(Self self, Self other);

}  // namespace handlers

namespace {

using slice::View0Real;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }

void ZeroAll(Self s, std::initializer_list<int32_t> variables) {
    for (int32_t v : variables) SetInt(Var(s, v), 0);
}

// View 0 centred on the instance (reals).
void CentreView(Self s) {
    // The corner is the position less half the view size, with no clamp to the room: at x 100 a
    // view 320 wide starts at -60.
    Tmp w = View0(B().view_wview);
    Tmp vx = View0(B().view_xview);
    SetReal(vx, X(s) - w->ToReal() / 2);
    Tmp h = View0(B().view_hview);
    Tmp vy = View0(B().view_yview);
    SetReal(vy, Y(s) - h->ToReal() / 2);
}

// Block A of the mouse action: the object-11 switch at (32, 352).
void TheSwitch(Self self) {
    WithObject(Object<11>(), self, [&](Self it, Self) {
        if (!(EqInt(Var(it, vrt::kVarX), 32) && EqInt(Var(it, vrt::kVarY), 352))) return;
        // Sprite 575 marks a switch that has already been thrown. A further click only sets
        // variable 87, so objects 324 and 323 are not made twice.
        if (Equal(Var(it, vrt::kVarSpriteIndex), Sprite<575>())) {
            SetInt(Var(it, 87), 1);
            return;
        }
        // The switch is tested as if it stood 16 pixels further right, at (48, 352), so object 44
        // has to overlap that spot and not the switch itself.
        if (!PlaceMeeting(it, self, X(it) + 16, Y(it), Object<44>().handle())) return;
        WithObject(Object<44>(), it, [&](Self player, Self) { Destroy(player); });
        CreateAt(X(it) + 16, Y(it) + 16, Object<324>());
        Set(Var(it, vrt::kVarSpriteIndex), Sprite<575>());
        SetInt(Var(it, vrt::kVarImageIndex), 0);
        CreateAt(X(it), Y(it), Object<323>());
    });
}

// Block B: touching any letter (object 638) collects every one of them.
void TheLetters(Self self) {
    // The touch test runs once, for the figure. The walk below has no test of its own, which is
    // why distant letters are collected too.
    if (!PlaceMeeting(self, self, X(self), Y(self), Object<638>().handle())) return;
    WithObject(Object<638>(), self, [&](Self it, Self caller) {
        // The lines below still read the position and variable 123 of this letter, so they rely on
        // its data staying readable after Destroy.
        Destroy(it);
        vrt::Builtin_sound_play(Sound<58>().value().GetSound());
        SetInt(Global(642), 1);
        Tmp made = CreateAt(X(it), Y(it), Object<802>());
        Set(Var(it, 42), made);
        Tmp index = Box(Var(it, 123));
        Tmp letter = CallScript(scripts::GetHiddenMessageLetter, it, caller, index);
        // The closing quote is joined first and the opening one in front of that: K becomes K" and
        // then "K".
        Tmp quoted = Box(Concat(letter, U"\""));
        Tmp text = Text(U"\"");
        Tmp shown = Box(Plus(text, quoted));
        if (Self n = InstanceOf(Var(it, 42))) Set(Var(n, 83), shown);
        // Global 123 is indexed by the letter's own variable 123, so a letter holding 4 sets
        // element 4 to 1. This happens even if no notice instance was found above.
        Tmp picked = Element(Global(123), Var(it, 123));
        SetInt(picked, 1);
    });
}

}  // namespace

namespace handlers {

void Object310_Create(Self self, Self other) {
    // Runs ahead of the assignments below, so their values win over whatever the script writes to
    // the same variables.
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    ZeroAll(self, {309, 43, 80, 13, 77, 121, 99});
    SetInt(Var(self, 84), 1);
    SetInt(Var(self, 49), 0);
    SetInt(Var(self, 88), 1);
    SetInt(Var(self, 242), 0);
    if (EqInt(Global(175), 1)) {
        CreateAt(X(self), Y(self), Object<43>());
        Destroy(self);  // the handler goes on
    }
    SetInt(Var(self, 85), 1);
    ZeroAll(self, {89, 90, 103});
    Set(Var(self, 226), Sprite<561>());
    CentreView(self);
    {
        // Read after CentreView, so the saved corner is the centred one that Object310_RoomStart
        // later puts back.
        Tmp vx = View0(B().view_xview);
        Set(Var(self, 205), vx);
        Tmp vy = View0(B().view_yview);
        Set(Var(self, 206), vy);
    }
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 1u);
    SetInt(alarm, 2);
}

// The checkpoint holds variable 64 of every object-1 instance at 0; each
// instance gets its own value back afterwards (the game's global 64 held only
// the last one visited, which every instance then received).
void Object310_Alarm1(Self self, Self) {
    std::vector<Tmp> kept;
    WithObject(Object<1>(), self, [&](Self level, Self) {
        Set(Global(64), Var(level, 64));
        kept.push_back(Box(Var(level, 64)));
        SetInt(Var(level, 64), 0);
    });
    WriteCheckpoint();
    size_t k = 0;
    WithObject(Object<1>(), self, [&](Self level, Self) {
        // Values are matched by visiting order: instances holding 3 and 5 get 3 and 5 back. The
        // bound on k leaves an instance beyond the saved count untouched.
        if (k < kept.size()) Set(Var(level, 64), kept[k++]);
    });
}

// In GameMaker's numbering event 53 is the global left press, so a click anywhere triggers this,
// not just one on the figure.
void Object310_Mouse53(Self self, Self) {
    TheSwitch(self);
    TheLetters(self);
}

void Object310_RoomStart(Self self, Self) {
    // A persistent figure takes the saved corner, sets alarm 0 to 36 and returns, leaving the view
    // angle as it is.
    if (EqInt(Var(self, vrt::kVarPersistent), 1)) {
        Tmp vx = View0(B().view_xview);
        Set(vx, Var(self, 205));
        Tmp vy = View0(B().view_yview);
        Set(vy, Var(self, 206));
        Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
        SetInt(alarm, 36);
        return;
    }
    {
        Tmp angle = View0(B().view_angle);
        SetInt(angle, 1);
    }
    CentreView(self);
}

void Object310_AnimationEnd(Self self, Self) {
    if (!Equal(Var(self, vrt::kVarSpriteIndex), Sprite<570>())) return;
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<561>());
    // Speed 0 holds sprite 561 on one frame, the same resting state that creation sets up.
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
}

void Object311_Create(Self self, Self other) {
    SetInt(Var(self, 161), 1);
    ZeroAll(self, {187, 64, 67, 134});
    SetInt(Global(43), 0);
    ZeroAll(self, {185, 148, 43});
    SetInt(Var(self, 142), -32);
    ZeroAll(self, {151, 284});
    SetReal(Var(self, vrt::kVarImageSpeed), 0.4);
    ZeroAll(self, {238, 61, 110});
    SetInt(Var(self, 104), 15);
    ZeroAll(self, {438, 439});
    Tmp none;
    // In the last room GameMaker's room_next gives -1, so variable 78 then names no room.
    Var(self, 78).AssignRoom(vrt::Builtin_room_next(CurrentRoom(none).GetRoom()));
    SetInt(Var(self, 168), 0);
    SetInt(Var(self, 114), -1);
    ZeroAll(self, {65, 322});
    Set(Var(self, 50), Sprite<172>());
    if (InRoom(Room<90>())) {
        Tmp room = Share(B().room);
        RunScript(scripts::RecordLevelResults, self, other, room);
    }
    SetInt(Var(self, 229), 1);
    SetInt(Global(584), 0);
    // Variables 196 and 202 must be filled before the two formulas below, which divide by them;
    // both sizes have to be nonzero.
    SetReal(Var(self, 196), vrt::Builtin_window_get_width());
    SetReal(Var(self, 202), vrt::Builtin_window_get_height());
    // Display width less half the window width, scaled from window pixels to view units. With a
    // display of 1920, a window of 1280 and a view of 320: (1920 - 640) * 0.25 = 320.
    SetReal(Global(118), (vrt::Builtin_display_get_width() - Var(self, 196).ToReal() * 0.5) *
                             (View0Real(B().view_wview) / Var(self, 196).ToReal()));
    SetReal(Global(113), (vrt::Builtin_display_get_height() - Var(self, 202).ToReal() * 0.5) *
                             (View0Real(B().view_hview) / Var(self, 202).ToReal()));
    SetInt(Var(self, 562), 0);
    // Here the common reset comes last, so it wins over the assignments above, the reverse of
    // Object310_Create.
    RunScript(scripts::ResetCommonInstanceVariables, self, other);
}

void Object311_RoomStart(Self self, Self other) {
    SetInt(Var(self, 46), 0);
    Tmp none;
    vrt::Builtin_SetRoomPersistent(CurrentRoom(none).GetRoom(), true);
    SetInt(*B().room_persistent.value, 1);
    RunScript(scripts::BuildMotionGridForRoom, self, other);
    const bool playerRoom = InRoom(Room<12>()) || InRoom(Room<24>()) || InRoom(Room<25>()) || InRoom(Room<26>()) ||
                            InRoom(Room<37>()) || InRoom(Room<38>()) || InRoom(Room<69>()) || InRoom(Room<71>());
    // The test looks for object 44 while the instance made is object 67. Coming back to a room
    // that still holds an object 44 adds nothing.
    if (playerRoom && !Exists(Object<44>())) CreateAt(336.0, 268.0, Object<67>());
}

// The pause is object 1's Escape step for step.
void Object311_KeyPress27(Self self, Self other) { Object1_KeyPress27(self, other); }

void Object312_Create(Self self, Self other) {
    vrt::Builtin_draw_clear(slice::Colour(B().c_black));
    vrt::EmptyBuiltin03();
    // The old surface is freed before global 128 is overwritten, since its handle would otherwise
    // be lost and the surface would stay allocated.
    vrt::Builtin_surface_free(slice::SurfaceOf(Global(128)));
    Global(128).AssignSurface(vrt::Builtin_surface_create(View0Real(B().view_wport), View0Real(B().view_hport)));
    // Between here and the reset, drawing goes to the new surface. Without the reset, later
    // drawing would land there too.
    vrt::Builtin_surface_set_target(slice::SurfaceOf(Global(128)));
    vrt::Builtin_draw_clear_alpha(slice::LayerClearColour(), 0);
    RunScript(scripts::DoNothing, self, other);
    vrt::Builtin_surface_reset_target();
    SetInt(Var(self, 320), 0);
    SetInt(Global(784), 1);
    SetReal(Var(self, 164), 0.1);
    ZeroAll(self, {478, 479, 480, 481, 387});
    SetInt(Var(self, 388), 155);
    SetReal(Var(self, 43), Random(10000));
    SetInt(Var(self, 389), 0);
}

}  // namespace handlers
}  // namespace vgame
