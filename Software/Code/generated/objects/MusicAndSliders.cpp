// Objects 182-185: the music object (its text, the achievement of room 32,
// the music of room 142 with the "restartmusic" marker, else the level's
// music), the figure 183 (its set-up and the action sprites falling back to
// rest), the sliding body 184 (bounce or stop against walls, stop against
// 31 and 173) and object 185, which turns into a 183 when its animation ends.
#include "vgame/CreationCode.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsStubs.h"

namespace vgame {
namespace handlers {

void Object182_Create(Self self, Self other);
void Object183_Create(Self self, Self other);
void Object183_AnimationEnd(Self self, Self other);
void Object184_Collision9(Self self, Self other);
void Object184_Collision31(Self self, Self other);
void Object184_Collision173(Self self, Self other);
void Object185_AnimationEnd(Self self, Self other);

}  // namespace handlers

namespace {

void Play(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

bool Shows(Self s, const ConstantRef& sprite) { return Equal(Var(s, vrt::kVarSpriteIndex), sprite); }

bool IsObject(Self s, const ConstantRef& object) { return s != nullptr && Equal(Var(s, vrt::kVarObjectIndex), object); }

// image_angle := 90 above the room's middle, else 270.
void FaceUpOrDown(Self self) {
    SetInt(Var(self, vrt::kVarImageAngle), LtReal(Var(self, vrt::kVarY), slice::RoomHeight() / 2) ? 90 : 270);
}

// The stop rule of object 184 (against objects 31 and 173).
void StopAgainst(Self self, Self other) {
    if (LeInt(Var(self, vrt::kVarSpeed), 0)) return;
    FaceUpOrDown(self);
    MoveOutsideSolid(self, other, Var(self, vrt::kVarImageAngle).ToReal(), Var(self, vrt::kVarSpeed).ToReal());
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    AddReal(Var(self, vrt::kVarX), vrt::Builtin_lengthdir_x(2, angle));
    AddReal(Var(self, vrt::kVarY), vrt::Builtin_lengthdir_y(2, angle));
    SetInt(Var(self, vrt::kVarSpeed), 0);
    SetInt(Global(70), 2);
    Play(Sound<15>());
}

}  // namespace

namespace handlers {

void Object182_Create(Self self, Self other) {
    {
        Tmp text;
        MakeText(text.handle(), 1624);
        Set(Var(self, 83), text);
    }
    SetInt(Var(self, 43), 0);
    SetInt(Var(self, 157), 0);
    if (EqInt(Global(648), 1) && InRoom(Room<32>())) {
        Tmp name = Text(U"ACH_THESE_ARE_MY_GUNS");
        CallScript(scripts::UnlockAchievement, self, other, name);  // the result is dropped
    }
    if (InRoom(Room<142>())) {
        vrt::Builtin_SetMusicVolume(1.0);
        vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track20.mp3"));
        Var(self, 86).AssignFile(vrt::Builtin_file_text_open_write(slice::StoreName(U"\\restartmusic")));
        vrt::Builtin_file_text_writeln(Var(self, 86).GetFile());
        vrt::Builtin_file_text_close(Var(self, 86).GetFile());
    } else {
        Play(Sound<39>());
        vrt::Builtin_SetMusicVolume(1.0);
        vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track22.mp3"));
    }
}

void Object183_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetInt(Var(self, vrt::kVarSpeed), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 88), 2);
    {
        Tmp path;
        vrt::Builtin_path_add(&path.handle());
        Set(Var(self, 169), path);
        vrt::EmptyBuiltin06(Var(self, 169).GetPath(), 1);
        vrt::EmptyBuiltin07(Var(self, 169).GetPath(), 2);
    }
    SetInt(Var(self, 13), 0);
    SetInt(Var(self, 77), 0);
    SetInt(Var(self, 63), 0);
    SetInt(Var(self, vrt::kVarDirection), 90);
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<367>());
    SetInt(Var(self, 280), 0);
    {
        // With no object-44 instance the reads give the object's own slots.
        Tmp py = Field(Object<44>(), vrt::kVarY);
        Tmp px = Field(Object<44>(), vrt::kVarX);
        SetReal(Var(self, 71), vrt::Builtin_point_direction(px->ToReal(), py->ToReal(), X(self), Y(self)));
    }
    SetInt(Var(self, 126), 1);
    SetInt(Var(self, 405), 0);
    SetInt(Var(self, 61), 700);
    SetInt(Var(self, 347), 0);
    SetInt(Var(self, 177), 1);
}

void Object183_AnimationEnd(Self self, Self) {
    SetInt(Var(self, 148), 0);
    if (Shows(self, Sprite<375>())) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<367>());
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        SetInt(Var(self, 280), 0);
    }
    if (Shows(self, Sprite<376>())) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<367>());
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
    }
    if (Shows(self, Sprite<368>())) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<367>());
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
    }
}

// Against a wall (object 9 and its descendants): faced by the wall's kind,
// pushed out; where the narrow mask (sprite 379) fits it stops, else it
// bounces at half speed with friction.
void Object184_Collision9(Self self, Self other) {
    if (LeInt(Var(self, vrt::kVarSpeed), 0)) return;
    if (IsObject(other, Object<3>()))
        SetInt(Var(self, vrt::kVarImageAngle), GtReal(Var(self, vrt::kVarX), slice::RoomWidth() / 2) ? 0 : 180);
    if (IsObject(other, Object<4>())) FaceUpOrDown(self);
    MoveOutsideSolid(self, other, Var(self, vrt::kVarImageAngle).ToReal(), Var(self, vrt::kVarSpeed).ToReal() * 5);
    Set(Var(self, vrt::kVarMaskIndex), Sprite<379>());
    if (PlaceFree(self, other, X(self), Y(self))) {
        Play(Sound<15>());
        SetInt(Var(self, vrt::kVarSpeed), 0);
        SetInt(Global(70), 2);
    } else {
        Play(Sound<37>());
        Tmp me = InstanceRef(self);
        Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
        vrt::Builtin_move_bounce_solid(&me.handle(), &them.handle(), 0);
        MulReal(Var(self, vrt::kVarSpeed), 0.5);
        SetReal(Var(self, vrt::kVarFriction), 0.5);
        SetInt(Var(self, 366), 1);
    }
    Set(Var(self, vrt::kVarMaskIndex), Var(self, vrt::kVarSpriteIndex));
}

void Object184_Collision31(Self self, Self other) { StopAgainst(self, other); }
void Object184_Collision173(Self self, Self other) { StopAgainst(self, other); }

// The replacement keeps variable 63 = 3 and object 185's variable 88.
void Object185_AnimationEnd(Self self, Self) {
    const double angle = Var(self, vrt::kVarImageAngle).ToReal() + 135;
    Tmp made = CreateAt(X(self) + vrt::Builtin_lengthdir_x(14, angle), Y(self) + vrt::Builtin_lengthdir_y(14, angle),
                        Object<183>());
    Set(Var(self, 42), made);
    if (Self n = InstanceOf(Var(self, 42))) {
        SetInt(Var(n, 63), 3);
        Set(Var(n, 88), Var(self, 88));
    }
    Destroy(self);
}

}  // namespace handlers
}  // namespace vgame
