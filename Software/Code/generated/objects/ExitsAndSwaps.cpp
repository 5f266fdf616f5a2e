// The objects that steer the game's course: the start-up splash 375 (the
// "skip" marker of the file store decides between the splash and the title
// room), the animated scene 374, the level exits 389 ('R' beside the
// player's body) and 391 (its alarm), and the hand-overs to the second
// player object: 364 replaces every object 0, 402 turns into one when its
// animation ends.
#include "vgame/LevelFlow.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/Color.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsStrings.h"

namespace vgame {
namespace handlers {

void Object364_Create(Self self, Self other);
void Object374_Create(Self self, Self other);
void Object374_RoomEnd(Self self, Self other);
void Object375_Create(Self self, Self other);
void Object389_Create(Self self, Self other);
void Object389_KeyPress82(Self self, Self other);
void Object391_Alarm0(Self self, Self other);
void Object402_Create(Self self, Self other);
void Object402_AnimationEnd(Self self, Self other);

}  // namespace handlers

namespace {

using slice::StoreName;

// Slot for the open file handle. The start-up code reuses it for one file after another, so each
// file has to be closed before the next open overwrites the handle.
constexpr int32_t kFile = 86;
// Slot where a creator keeps the instance it has just made; a second creation overwrites the
// first.
constexpr int32_t kCreated = 42;

// Object 1's first instance asked to leave for `room` with the music file.
void RequestExit(const ConstantRef& room, const char32_t* music) {
    Tmp leave = Field(Object<1>(), 67);
    SetInt(leave, 1);
    Tmp toRoom = Field(Object<1>(), 151);
    SetInt(toRoom, 1);
    Tmp target = Field(Object<1>(), 78);
    Set(target, room);
    Tmp withMusic = Field(Object<1>(), 168);
    SetInt(withMusic, 1);
    Tmp file = Field(Object<1>(), 114);
    SetString(file, StoreName(music));
}

// Started from two places: the branch of 375 that jumps straight to room 1, and the end of the
// room holding 374.
void PlayTitleMusic() { vrt::Builtin_PlayMusic(StoreName(U"\\Track01.mp3")); }

}  // namespace

namespace handlers {

void Object375_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetInt(Var(self, 67), 0);
    SetInt(Var(self, 64), 0);
    {
        Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
        SetInt(alarm, 110);
    }
    SetInt(Global(594), 1);
    SetInt(Global(615), 1);
    // Runs ahead of the branch below, so the volume settings are loaded before the title music can
    // start.
    RunScript(scripts::LoadVolumeSettings, self, other);
    // With the marker present the function returns here, so the two option files below are handled
    // only on a start without it.
    if (vrt::Builtin_file_exists(StoreName(U"\\skip"))) {
        SetInt(Global(628), 0);
        PlayTitleMusic();
        vrt::Builtin_room_goto(Room<1>().value().GetRoom());
        return;
    }
    // Opened for writing and closed with nothing written: the file's existence alone is what the
    // test above checks on the next start.
    Var(self, kFile).AssignFile(vrt::Builtin_file_text_open_write(StoreName(U"\\skip")));
    vrt::Builtin_file_text_close(Var(self, kFile).GetFile());
    if (vrt::Builtin_file_exists(StoreName(U"\\open_options"))) vrt::Builtin_file_delete(StoreName(U"\\open_options"));
    if (vrt::Builtin_file_exists(StoreName(U"\\displayscale"))) {
        Var(self, kFile).AssignFile(vrt::Builtin_file_text_open_read(StoreName(U"\\displayscale")));
        const ScriptString line = vrt::Builtin_file_text_read_string(Var(self, kFile).GetFile());
        // The stored text is a percentage and the global a factor: a line of "150" gives 1.5.
        SetReal(Global(631), vrt::Builtin_real(line) * 0.01);
        vrt::Builtin_file_text_close(Var(self, kFile).GetFile());
    }
}

void Object374_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, 187), 0);
    SetReal(Var(self, 43), Random(360));
    SetInt(Var(self, 156), 256);
    SetInt(Var(self, 63), 0);
    SetReal(Var(self, 288), 7.5);
    SetInt(Var(self, 411), 0);
    SetInt(Var(self, 299), 12);
    for (int32_t v : {443, 412, 334, 283, 276, 564, 565}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 161), 1);
    SetInt(Var(self, 61), 50);
    SetInt(Var(self, 328), 20);
}

void Object374_RoomEnd(Self, Self) { PlayTitleMusic(); }

void Object389_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, vrt::kVarDirection), 270);
    SetInt(Var(self, 61), 40);
    SetInt(Var(self, 63), 0);
}

void Object389_KeyPress82(Self, Self) {
    if (!Exists(Object<26>())) return;
    {
        // Once an exit is pending, another key press changes neither the target and music nor the
        // position saved below.
        Tmp leaving = Field(Object<1>(), 67);
        if (NeInt(leaving, 0)) return;
    }
    RequestExit(Room<112>(), U"\\Track15.mp3");
    const int32_t slots[] = {681, 682, 683};
    const int32_t vars[] = {vrt::kVarX, vrt::kVarY, vrt::kVarImageAngle};
    // Slots and variables pair by index: x goes to global 681, y to 682 and the angle to 683.
    // Globals outlast the instance of object 26 when the room changes.
    for (int k = 0; k < 3; ++k) {
        Tmp v = Field(Object<26>(), vars[k]);
        Set(Global(slots[k]), v);
    }
}

// Variable 67 is not tested here, so this request replaces the target and music of one already
// pending.
void Object391_Alarm0(Self, Self) {
    RequestExit(Room<116>(), U"\\Track02.mp3");
    Set(Global(94), Room<116>());
    SetLocalText(Global(577), 1304);
    SetLocalText(Global(100), 1282);
}

void Object364_Create(Self self, Self) {
    if (self == nullptr) return;
    // The body runs with p as the instance being replaced, so the new handle lands in p's slot 42,
    // not in self's. With no object 0 present, global 72 stays as it was.
    WithObject(Object<0>().value(), self, [](Self p, Self) {
        Tmp made = CreateAt(X(p), Y(p), Object<67>());
        Set(Var(p, kCreated), made);
        Self n = InstanceOf(Var(p, kCreated));
        if (n != nullptr) {
            SetInt(Var(n, 85), 0);
            Set(Var(n, vrt::kVarSpriteIndex), Var(p, vrt::kVarSpriteIndex));
            Set(Var(n, 49), Var(p, 49));
        }
        SetInt(Global(72), 1);
        if (n != nullptr) SetInt(Var(n, 72), 1);
        // Comes last because the position, sprite and variable 49 are read from p above.
        Destroy(p);
    });
    SetReal(Var(self, vrt::kVarFriction), 0.5);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 63), 0);
    SetInt(Var(self, 61), 100);
}

void Object402_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    SetInt(Var(self, 490), 0);
}

void Object402_AnimationEnd(Self self, Self) {
    if (self == nullptr) return;
    {
        // Placed 16 pixels right and 6 up: from (100, 100) the new object stands at (116, 94).
        Tmp made = CreateAt(X(self) + 16, Y(self) - 6, Object<67>());
        Set(Var(self, kCreated), made);
        Self n = InstanceOf(made);
        if (n != nullptr) Set(Var(n, vrt::kVarSpriteIndex), Sprite<561>());
    }
    {
        Tmp made = CreateAt(X(self), Y(self), Object<403>());
        // Slot 42 now refers to this object 403 and no longer to the object 67 made above.
        Set(Var(self, kCreated), made);
        Self still = InstanceOf(made);
        if (still != nullptr) Var(still, 8).AssignColor(vrt::ColorValue::FromPacked(12632256));
    }
    Destroy(self);
}

}  // namespace handlers
}  // namespace vgame
