// The layer surface keeper (object 5): it owns the two room-sized layers of
// lasting floor marks (globals 128 and 111) for the room it is in, saves them
// as a sprite carried by an object-99 instance when the room ends, paints them
// back when the room starts again, keeps them alive every step and draws them.
#include "vgame/SliceDrawing.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/ObjectManager.h"
#include "vrt/ValueList.h"

namespace vgame {
namespace handlers {
// Two surfaces, held in globals 111 and 128, live as long as a room does. Room end stores the
// sprite returned by CompositeLayerSurfaces on an object 99 instance, and a later room start draws
// such sprites into a fresh global 111 and destroys their carriers. Step replaces a missing
// surface, and Draw shows each one only while the instance variable with the same number as its
// global is true. A handler that sets a surface as the drawing target resets it before it ends.
void Object5_Create(Self self, Self other);
void Object5_Step(Self self, Self other);
void Object5_Draw(Self self, Self other);
void Object5_RoomStart(Self self, Self other);
void Object5_RoomEnd(Self self, Self other);
void Object5_KeyPress69(Self self, Self other);
}  // namespace handlers

namespace {

using slice::Colour;
using slice::RoomHeight;
using slice::RoomWidth;
using slice::SurfaceExists;
using slice::SurfaceOf;

void MakeRoomSurface(int32_t global) {
    Global(global).AssignSurface(vrt::Builtin_surface_create(RoomWidth(), RoomHeight()));
}

// Only a layer that exists is made anew.
void Recreate(int32_t global) {
    // A missing surface stays missing here. When neither global holds one yet, Create makes
    // nothing, and RoomStart or Step supplies them.
    if (!SurfaceExists(Global(global))) return;
    // Freed while the global still names it, since MakeRoomSurface overwrites that handle.
    vrt::Builtin_surface_free(SurfaceOf(Global(global)));
    MakeRoomSurface(global);
}

void Clear(Self self, Self other, int32_t global) {
    if (!SurfaceExists(Global(global))) return;
    vrt::Builtin_surface_set_target(SurfaceOf(Global(global)));
    vrt::Builtin_draw_clear_alpha(slice::LayerClearColour(), 0);
    RunScript(scripts::DoNothing, self, other);
    vrt::Builtin_surface_reset_target();
}

// Room-sequence mode: the next room of the list in global 614, or room 18
// once the list is empty.
void NextRoomOfSequence(Self self) {
    vrt::Builtin_draw_clear(Colour(vrt::Builtins().c_black));
    vrt::EmptyBuiltin02();
    SetInt(*vrt::Builtins().room_persistent.value, 0);
    // The list is fetched only when the global has list type; a value of another type counts as an
    // empty list and ends the sequence.
    vrt::ValueList* list = Global(614).GetType() == vrt::kList ? Global(614).GetList() : nullptr;
    if (list != nullptr && vrt::ValueList::Size(list) > 0) {
        Tmp first = Int(0);
        Tmp entry(vrt::ValueList::Get(list, first));
        // The entry is copied into variable 530 before it is deleted from the list, because the
        // room change below reads it from there. With rooms 4, 7 and 9 listed, this call goes to 4
        // and leaves 7 and 9 for later room starts.
        Set(Var(self, 530), entry);
        vrt::ValueList::Delete(list, 0);
        vrt::Builtin_room_goto(Var(self, 530).GetRoom());
        return;
    }
    Set(Global(94), Global(783));
    // With global 586 off, a keeper that starts in room 18 takes the ordinary path instead of
    // coming back here.
    SetInt(Global(586), 0);
    Set(*vrt::Builtins().room.value, Room<18>());
}

}  // namespace

namespace handlers {

void Object5_Create(Self self, Self other) {
    Recreate(128);
    Recreate(111);
    Clear(self, other, 128);
    Clear(self, other, 111);
    // RoomEnd takes a snapshot only when variable 320 is 1. Setting 435 to 1 asks the next Step
    // for a single ResetLayerSurface run.
    SetInt(Var(self, 320), 0);
    SetInt(Var(self, 435), 0);
    // These are the instance's own variables 128 and 111, not the globals: the switches that Draw
    // tests.
    SetInt(Var(self, 128), 1);
    SetInt(Var(self, 111), 1);
    SetInt(Var(self, 108), 0);
}

void Object5_RoomStart(Self self, Self other) {
    if (Truth(Global(586))) {
        NextRoomOfSequence(self);
        return;
    }
    // Unlike Recreate, this path goes on to make the surface even if none existed, so it gets the
    // size of the room now starting.
    if (SurfaceExists(Global(111))) vrt::Builtin_surface_free(SurfaceOf(Global(111)));
    MakeRoomSurface(111);
    RunScript(scripts::ResetLayerSurface, self, other);
    Tmp snapshots = Share(Object<99>());
    // The surface is tested again because its creation can fail. Leaving before the target is set
    // keeps set and reset paired.
    if (!vrt::Builtin_instance_exists(&snapshots.handle()) || !SurfaceExists(Global(111))) return;
    vrt::Builtin_surface_set_target(SurfaceOf(Global(111)));
    vrt::Builtin_draw_clear_alpha(slice::LayerClearColour(), 0);
    WithObject(Object<99>(), self, [](Self snapshot, Self) {
        // The sprite must be drawn before it is deleted, and the carrier goes last, so each
        // snapshot is painted back once.
        vrt::SpriteHandle* sprite = Var(snapshot, vrt::kVarSpriteIndex).ToSpriteHandle();
        vrt::Builtin_draw_sprite(sprite, Var(snapshot, vrt::kVarImageIndex).ToInt(), Var(snapshot, vrt::kVarX).ToReal(),
                                 Var(snapshot, vrt::kVarY).ToReal());
        vrt::Builtin_sprite_delete(sprite);
        Tmp it = InstanceRef(snapshot);
        vrt::Builtin_instance_destroy(it.handle());
    });
    RunScript(scripts::DoNothing, self, other);
    vrt::Builtin_surface_reset_target();
}

void Object5_RoomEnd(Self self, Self other) {
    if (SurfaceExists(Global(111)) && SurfaceExists(Global(128)) && EqInt(Var(self, 320), 1)) {
        {
            // The new instance is kept in variable 42, through which the sprite and scales are
            // written further down.
            Tmp created;
            vrt::CreateInstanceAt(created.handle(), 0, 0, Object<99>().value().ToObjectTable());
            Set(Var(self, 42), created);
        }
        // Object 16 instances are handed to the stamp script with global 111 before the composite
        // is taken, so what they add to that layer can be part of the sprite.
        WithObject(Object<16>(), self, [](Self mark, Self keeper) {
            Tmp flag = Int(0);
            Tmp layer = Share(GlobalHandle(111));
            RunScript(scripts::StampOntoSurfaceAndRemove, mark, keeper, layer, flag);
        });
        Tmp sprite = CallScript(scripts::CompositeLayerSurfaces, self, other);
        Tmp snapshotSprite = Field(Var(self, 42), vrt::kVarSpriteIndex);
        Set(snapshotSprite, sprite);
        Tmp xscale = Field(Var(self, 42), 11);
        SetInt(xscale, 1);
        Tmp yscale = Field(Var(self, 42), 12);
        SetInt(yscale, 1);
    }
    // Runs with or without a snapshot, and only after the composite has read both layers.
    Clear(self, other, 111);
    Clear(self, other, 128);
}

void Object5_KeyPress69(Self self, Self other) {
    if (vrt::Builtin_keyboard_check(16)) RunScript(scripts::ExportRoomSnapshots, self, other);
}

void Object5_Step(Self self, Self other) {
    SetInt(Global(48), 1);
    if (EqInt(Var(self, 435), 1)) {
        RunScript(scripts::ResetLayerSurface, self, other);
        SetInt(Var(self, 435), 0);
    }
    if (!SurfaceExists(Global(128))) {
        MakeRoomSurface(128);
        // Creation can fail, so the surface is tested before it becomes the target. A new surface
        // has undefined contents until it is cleared.
        if (SurfaceExists(Global(128))) {
            vrt::Builtin_surface_set_target(SurfaceOf(Global(128)));
            vrt::Builtin_draw_clear_alpha(slice::LayerClearColour(), 0);
            vrt::Builtin_surface_reset_target();
        }
    }
    if (!SurfaceExists(Global(111))) {
        MakeRoomSurface(111);
        RunScript(scripts::ResetLayerSurface, self, other);
    }
}

void Object5_Draw(Self self, Self /*other*/) {
    const vrt::ColorValue& white = Colour(vrt::Builtins().c_white);
    // Global 111 is drawn first, so global 128 lies on top of it.
    if (SurfaceExists(Global(111)) && Truth(Var(self, 111)))
        vrt::Builtin_draw_surface_ext(SurfaceOf(Global(111)), 0, 0, 1, 1, 0, white, 1);
    if (SurfaceExists(Global(128)) && Truth(Var(self, 128)))
        vrt::Builtin_draw_surface_ext(SurfaceOf(Global(128)), 0, 0, 1, 1, 0, white, 1);
}

}  // namespace handlers
}  // namespace vgame
