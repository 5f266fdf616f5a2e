// The create handlers of the props and markers of objects 63-181 that set more
// than a still frame or angle: the talker 66 (silent in four rooms), the
// breakable 128 (not solid from frame 12), the plants 135 and 147, the sliding
// block 164 (its push by angle), the note 174, the room-sized white surface of
// 177 and the frame counts of 180 and 181; and the two event handlers of the
// range that belong to no other object: 164's room start and 175's 'E'.
#include "vgame/CreationCode.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {
namespace handlers {

void Object66_Create(Self self, Self other);
void Object128_Create(Self self, Self other);
void Object135_Create(Self self, Self other);
void Object147_Create(Self self, Self other);
void Object164_Create(Self self, Self other);
void Object174_Create(Self self, Self other);
void Object177_Create(Self self, Self other);
void Object180_Create(Self self, Self other);
void Object181_Create(Self self, Self other);
void Object175_KeyPress69(Self self, Self other);

namespace {

ScriptValueInterface& CurrentRoom() { return *vrt::Builtins().room.value; }

// Variable 428 := the number of frames of self's sprite (0 for none).
void CountFrames(Self self) {
    SetInt(Var(self, 428), vrt::Builtin_sprite_get_number(Var(self, vrt::kVarSpriteIndex).ToSpriteHandle()));
}

}  // namespace

void Object66_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), 0.5);
    SetInt(Var(self, 85), 1);
    // The first matching room ends the test; each sets the same value.
    if (Equal(CurrentRoom(), Room<110>()) || Equal(CurrentRoom(), Room<112>()) ||
        Equal(CurrentRoom(), Room<113>()) || Equal(CurrentRoom(), Room<149>()))
        SetInt(Var(self, 85), 0);
}

void Object128_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    // The frame may come from the instance's creation code, run before this.
    if (GtInt(Var(self, vrt::kVarImageIndex), 11)) SetInt(Var(self, vrt::kVarSolid), 0);
}

void Object135_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetInt(Var(self, vrt::kVarImageIndex), vrt::Builtin_floor(Random(3)));
    if (vrt::Builtin_round(Random(3)) == 2) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<258>());
        SetReal(Var(self, vrt::kVarImageSpeed), 0.25);
    }
}

void Object147_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageIndex), Random(10));
    SetReal(Var(self, vrt::kVarImageSpeed), Random(0.06) + 0.17);
}

void Object164_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, 61), 80);
    SetInt(Var(self, 65), 0);
    // The push along the block's angle: each whole angle tested on its own;
    // any other angle leaves both unset.
    ScriptValueInterface& angle = Var(self, vrt::kVarImageAngle);
    struct Push { int angle; double across, along; };
    for (const Push& p : {Push{0, 0, 0.5}, Push{90, 0.5, 0}, Push{180, 0, -0.5}, Push{270, -0.5, 0}}) {
        if (!EqInt(angle, p.angle)) continue;
        if (p.across == 0) SetInt(Var(self, 74), 0); else SetReal(Var(self, 74), p.across);
        if (p.along == 0) SetInt(Var(self, 91), 0); else SetReal(Var(self, 91), p.along);
    }
    SetInt(Var(self, 303), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 43), 0);
    SetInt(Var(self, 82), 1);
}

void Object174_Create(Self self, Self) {
    if (self == nullptr) return;
    Tmp note;
    MakeText(note.handle(), 1513);
    Set(Var(self, 83), note);
    SetInt(Var(self, 43), 0);
    SetInt(Var(self, 157), 0);
}

void Object177_Create(Self, Self) {
    // A slot that never held a surface is not freed; a freed one again is harmless.
    if (slice::SurfaceExists(Global(75))) vrt::Builtin_surface_free(slice::SurfaceOf(Global(75)));
    vrt::BuiltinGlobals& b = vrt::Builtins();
    Global(75).AssignSurface(vrt::Builtin_surface_create(b.room_width.value->ToReal(), b.room_height.value->ToReal()));
    vrt::Builtin_surface_set_target(slice::SurfaceOf(Global(75)));
    vrt::Builtin_draw_clear(slice::Colour(b.c_white));
    vrt::Builtin_surface_reset_target();
}

void Object180_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    CountFrames(self);
}

void Object181_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarImageAlpha), 0.5);
    CountFrames(self);
}

void Object175_KeyPress69(Self self, Self other) {
    // 'E' with Shift held saves the room snapshots; 'E' alone does nothing.
    if (vrt::Builtin_keyboard_check(16)) RunScript(scripts::ExportRoomSnapshots, self, other);
}

}  // namespace handlers
}  // namespace vgame
