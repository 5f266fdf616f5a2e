// The room objects that steer a level's course: the exit markers (objects 81
// and 170), the paired-room keeper (95), the scattered scene objects with
// the right-button exit (152, 155), the activation fixture with its
// checkpoint (133) and the video capture (136).
#include "DarknessSurface.h"
#include "vgame/Checkpoint.h"
#include "vgame/LevelFlow.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/Host.h"

namespace vgame {
namespace handlers {

// Steers room changes mostly by leaving values on object 1: variable 78 takes the destination, and
// variables 67 and 151 are raised with it. The two markers and the held-button exit of object 152
// all write there, and object 170 reads variable 67 back to tell whether an exit is already under
// way. Markers also make object 44's family persistent, which object 133 undoes two steps after
// its creation, before the checkpoint is written. Object 95 chooses a destination at each room
// start, while objects 152 and 155 fill scatter tables whose positions lie in shared globals.
void Object81_Create(Self self, Self other);
void Object81_Collision44(Self self, Self other);
void Object170_Create(Self self, Self other);
void Object170_Collision44(Self self, Self other);
void Object95_Create(Self self, Self other);
void Object95_RoomStart(Self self, Self other);
void Object95_RoomEnd(Self self, Self other);
void Object152_Create(Self self, Self other);
void Object152_Mouse51(Self self, Self other);
void Object152_Mouse57(Self self, Self other);
void Object155_Create(Self self, Self other);
void Object133_Create(Self self, Self other);
void Object133_Alarm0(Self self, Self other);
void Object133_Mouse50(Self self, Self other);
void Object136_Create(Self self, Self other);
void Object136_GameEnd(Self self, Self other);

}  // namespace handlers

namespace {

using slice::StoreName;
constexpr int32_t kCreatedInstance = 42;

vrt::BuiltinGlobals& B() { return vrt::Builtins(); }

void SetOnObject(const ConstantRef& object, int32_t slot, ScriptValueInterface& value) {
    Tmp field = Field(object, slot);
    Set(field, value);
}
void SetIntOnObject(const ConstantRef& object, int32_t slot, int32_t value) {
    Tmp field = Field(object, slot);
    SetInt(field, value);
}

// ------------------------------------------------------------ exit markers

bool IsPlayerCharacter(Self other) {
    if (other == nullptr) return false;
    ScriptValueInterface& object = Var(other, vrt::kVarObjectIndex);
    return Equal(object, Object<0>()) || Equal(object, Object<67>()) || Equal(object, Object<589>()) ||
           Equal(object, Object<656>());
}

// Variable n of every instance of object 44's family := value, or := an
// integer: the markers carry the family on as a whole.
void SetOnFamily44(Self marker, int32_t n, ScriptValueInterface& value) {
    WithObject(Object<44>(), marker, [&](Self player, Self) { Set(Var(player, n), value); });
}
void SetIntOnFamily44(Self marker, int32_t n, int32_t value) {
    WithObject(Object<44>(), marker, [&](Self player, Self) { SetInt(Var(player, n), value); });
}

// The marker's direction, tripled, to every instance of object 44's family.
void PassDirection(Self marker) {
    Tmp dx = Box(TimesInt(Var(marker, 74), 3));
    SetOnFamily44(marker, 74, dx);
    Tmp dy = Box(TimesInt(Var(marker, 91), 3));
    SetOnFamily44(marker, 91, dy);
}

// Variable 67 doubles as the mark that an exit has been taken; Object170_Collision44 tests it
// before doing anything.
void HandDestination(Self marker) {
    SetIntOnObject(Object<1>(), 151, 1);
    SetIntOnObject(Object<1>(), 67, 1);
    SetOnObject(Object<1>(), 78, Var(marker, 78));
}

// Every marker of both kinds leading to object 1's destination shows taken.
void MarkSameDestination(Self marker) {
    for (const ConstantRef& kind : {Object<81>(), Object<170>()}) {
        WithObject(kind, marker, [](Self other, Self) {
            Tmp destination = Field(Object<1>(), 78);
            if (Equal(Var(other, 78), destination)) Set(Var(other, 50), Sprite<411>());
        });
    }
}

// Sprite 420 is the untaken look; a touch replaces it with 411.
void MarkerCreate(Self self) {
    SetInt(Var(self, 43), 0);
    Set(Var(self, 50), Sprite<420>());
}

// ------------------------------------------------------------ scatter sets

// N entries of the scatter tables, x and y drawn over the width and height.
template <typename Width, typename Height>
void FillScatterTables(Self self, int count, Width width, Height height) {
    SetInt(Var(self, 46), 0);
    for (int pass = 0; pass < count; ++pass) {
        ScriptValueInterface& i = Var(self, 46);
        Tmp size = Element(Var(self, 256), i);
        // Sizes and scales fall between 1 and 3.
        SetReal(size, Random(2) + 1);
        Tmp x = Element(Global(31), i);
        SetReal(x, width());
        Tmp y = Element(Global(32), i);
        SetReal(y, height());
        Tmp angle = Element(Var(self, 150), i);
        SetReal(angle, Random(360));
        Tmp scale = Element(Var(self, 103), i);
        SetReal(scale, Random(2) + 1);
        Tmp turn = Element(Var(self, 126), i);
        // Centres the draw on zero: turns lie between -4 and 4, so entries can turn either way.
        SetReal(turn, Random(8) - 4);
        // Must stay last in the pass, because i refers to variable 46 itself and all six tables
        // need the same index.
        AddInt(Var(self, 46), 1);
    }
}

double RandomOfView0(ValueHandle& array) {
    Tmp size = slice::View0(array);
    return RandomOf(size);
}

}  // namespace

// Shared by the creation and the size check; if the two used different numbers, a newly made
// surface would be reported as resized.
constexpr int32_t kDarknessWidth = 432, kDarknessHeight = 272;

// Frees the surface in global 75 before overwriting the handle, which would otherwise leak it. The
// clearing is needed because a new surface has undefined contents, and the reset sends later
// drawing back to the default target.
void MakeDarknessSurface() {
    vrt::Builtin_surface_free(slice::SurfaceOf(Global(75)));
    Global(75).AssignSurface(vrt::Builtin_surface_create(kDarknessWidth, kDarknessHeight));
    vrt::Builtin_surface_set_target(slice::SurfaceOf(Global(75)));
    vrt::Builtin_draw_clear(slice::Colour(vrt::Builtins().c_white));
    vrt::Builtin_surface_reset_target();
}

// True only for a surface that exists with another width or height. A missing one gives false, so
// callers can't use this to detect its loss.
bool DarknessSurfaceResized() {
    vrt::SurfaceHandle* layer = slice::SurfaceOf(Global(75));
    return vrt::Builtin_surface_exists(layer) && (vrt::Builtin_surface_get_width(layer) != kDarknessWidth ||
                                                  vrt::Builtin_surface_get_height(layer) != kDarknessHeight);
}

namespace handlers {

void Object81_Create(Self self, Self) { MarkerCreate(self); }
void Object170_Create(Self self, Self) { MarkerCreate(self); }

// A solid marker is closed and ignores the touch. Otherwise the family is made persistent so that
// it survives the room change, and the marker hides itself last.
void Object81_Collision44(Self self, Self other) {
    if (EqInt(Var(self, vrt::kVarSolid), 1)) return;
    if (!IsPlayerCharacter(other)) return;
    Set(Var(self, 50), Sprite<411>());
    SetIntOnFamily44(self, vrt::kVarPersistent, 1);
    PassDirection(self);
    HandDestination(self);
    MarkSameDestination(self);
    SetInt(Var(self, vrt::kVarVisible), 0);
}

void Object170_Collision44(Self self, Self other) {
    if (!IsPlayerCharacter(other)) return;
    {
        Tmp leaving = Field(Object<1>(), 67);
        // Once some exit has raised variable 67 of object 1, this marker does nothing, so it can't
        // replace a destination already handed over.
        if (NeInt(leaving, 0)) return;
    }
    PassDirection(self);
    // Beyond the direction, this kind of marker also passes on its variables 137 and 138 and
    // raises 143 throughout the family.
    SetOnFamily44(self, 137, Var(self, 137));
    SetOnFamily44(self, 138, Var(self, 138));
    SetIntOnFamily44(self, 143, 1);
    HandDestination(self);
    SetIntOnFamily44(self, vrt::kVarPersistent, 1);
    Set(Var(self, 50), Sprite<411>());
    MarkSameDestination(self);
    SetInt(Var(self, vrt::kVarVisible), 0);
}

// ------------------------------------------------------------ paired rooms

void Object95_Create(Self self, Self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 329), 0);
    SetInt(Var(self, 556), 0);
    // Only an instance showing sprite 738 gets a companion, made on the same spot and turned to
    // the same angle.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<738>())) {
        Tmp made = CreateAt(X(self), Y(self), Object<412>());
        Set(Var(self, kCreatedInstance), made);
        if (Self companion = InstanceOf(made)) Set(Var(companion, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    }
    vrt::EmptyBuiltinOfObject(Object<649>().value().ToObjectTable());
}

// Without object 67, or with global 69 at 1, the destination is room 18 and global 760 keeps its
// previous value. Otherwise the destination is room 85 and global 760 takes the room that the
// script links to the current one.
void Object95_RoomStart(Self self, Self other) {
    SetInt(Var(self, 165), 0);
    if (!Exists(Object<67>()) || EqInt(Global(69), 1)) {
        Set(Var(self, 78), Room<18>());
        return;
    }
    Set(Var(self, 78), Room<85>());
    Tmp paired = CallScript(scripts::LinkedRoomForCurrentRoom, self, other);
    Set(Global(760), paired);
}

void Object95_RoomEnd(Self self, Self) {
    // Variable 165 is cleared at each room start, so the global receives what was gathered during
    // the room now ending.
    Set(Global(165), Var(self, 165));
    for (const ConstantRef& room : {Room<81>(), Room<82>(), Room<83>(), Room<89>(), Room<86>(), Room<87>(), Room<88>(),
                                    Room<84>(), Room<98>(), Room<99>()}) {
        if (InRoom(room)) {
            // Leaving one of the listed rooms clears global 69; leaving another room keeps it, and
            // the next Object95_RoomStart then tests the kept value.
            SetInt(Global(69), 0);
            break;
        }
    }
}

// ------------------------------------------------------------ scatter sets

void Object152_Create(Self self, Self) {
    MakeDarknessSurface();
    SetInt(Var(self, 298), 0);
    SetInt(Var(self, 13), 0);
    // Spreads 100 entries over the whole room, whereas object 155 spreads 30 over view 0 only.
    FillScatterTables(
        self, 100, [] { return RandomOf(*vrt::Builtins().room_width.value); },
        [] { return RandomOf(*vrt::Builtins().room_height.value); });
    SetInt(Var(self, 218), 0);
    SetInt(Var(self, 79), 1);
}

void Object155_Create(Self self, Self) {
    SetInt(Var(self, 123), -1);
    SetInt(Var(self, 172), 1);
    SetInt(Var(self, 46), 0);
    for (int pass = 0; pass < 15; ++pass) {
        Tmp entry = Element(Var(self, 64), Var(self, 46));
        SetInt(entry, 0);
        AddInt(Var(self, 46), 1);
    }
    {
        // Entry 0 starts at 10 while the other 14 stay at 0, so this must follow the loop that
        // clears them all.
        Tmp first = Element(Var(self, 64), 0u);
        SetInt(first, 10);
    }
    SetReal(Var(self, 43), Random(10000));
    SetInt(Var(self, 98), 0);
    SetInt(Var(self, 48), 1);
    // Starts variable 46 again from 0, so its use as an index in the loop above leaves no trace
    // here.
    FillScatterTables(
        self, 30, [] { return RandomOfView0(vrt::Builtins().view_wview); },
        [] { return RandomOfView0(vrt::Builtins().view_hview); });
    SetInt(Var(self, 67), 0);
    SetInt(Var(self, 66), 0);
}

// Counts the steps the button is held: the first 30 calls raise variable 218 from 0 to 30, and the
// 31st carries out the exit. Holding on after that repeats the same writes.
void Object152_Mouse51(Self self, Self) {
    if (LtInt(Var(self, 218), 30)) {
        AddInt(Var(self, 218), 1);
        return;
    }
    // The room is matched against four known ones; in other rooms object 1 keeps the destination
    // it already has, but the exit is still raised below.
    if (InRoom(Room<42>())) SetOnObject(Object<1>(), 78, Room<12>());
    if (InRoom(Room<43>())) SetOnObject(Object<1>(), 78, Room<37>());
    if (InRoom(Room<96>())) SetOnObject(Object<1>(), 78, Room<103>());
    if (InRoom(Room<131>())) {
        SetOnObject(Object<1>(), 78, Room<42>());
        SetIntOnObject(Object<1>(), 151, 1);
        SetIntOnObject(Object<1>(), 67, 1);
    } else {
        SetIntOnObject(Object<1>(), 151, 1);
        SetIntOnObject(Object<1>(), 67, 1);
        // Only exits from rooms other than 131 raise variable 168 and hand over a music file.
        SetIntOnObject(Object<1>(), 168, 1);
        Tmp music = Text(StoreName(U"\\Track13.mp3"));
        SetOnObject(Object<1>(), 114, music);
    }
    SetInt(Var(self, 79), 0);
}

// Releasing the button clears the count, so short presses don't add up to an exit.
void Object152_Mouse57(Self self, Self) { SetInt(Var(self, 218), 0); }

// --------------------------------------------------------- the activation

void Object133_Create(Self self, Self other) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 79), 0);
    SetInt(Global(69), 0);
    {
        Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
        // Two steps of delay before Object133_Alarm0, which lets the room's instances be created
        // before the checkpoint is written.
        SetInt(alarm, 2);
    }
    SetInt(Var(self, 43), 0);
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
}

void Object133_Alarm0(Self, Self) {
    // Undoes the persistence given by the exit markers, and does so before the checkpoint is
    // written.
    SetIntOnObject(Object<44>(), vrt::kVarPersistent, 0);
    WriteCheckpoint();
}

// Runs on each step the button is held. Global 56 tells whether a player met the fixture during
// this call, and variable 79 lets the activation happen once only.
void Object133_Mouse50(Self self, Self) {
    if (EqInt(Var(self, 79), 1)) return;
    SetInt(Global(56), 0);
    {
        Tmp playerX = Field(Object<44>(), vrt::kVarX);
        Tmp reach = Box(PlusInt(Var(self, vrt::kVarX), 40));
        // A coarse test on x alone, with no lower limit: for a fixture at x 100 it lets through a
        // player anywhere left of 140. The meeting test inside decides.
        if (Less(playerX, reach)) {
            WithObject(Object<44>(), self, [](Self player, Self fixture) {
                const double facing = Var(player, 43).ToReal();
                // Probes 12 pixels ahead along variable 43, so the player has to face the fixture
                // and not merely stand near it.
                const double ax = X(player) + vrt::Builtin_lengthdir_x(12, facing);
                const double ay = Y(player) + vrt::Builtin_lengthdir_y(12, facing);
                if (!PlaceMeeting(player, fixture, ax, ay, Object<133>().handle())) return;
                Set(Var(player, vrt::kVarSpriteIndex), Sprite<365>());
                SetInt(Var(player, vrt::kVarImageIndex), 1);
                SetReal(Var(player, vrt::kVarImageSpeed), 0.5);
                SetInt(Global(56), 1);
            });
        }
    }
    // A meeting ends the call here, with only the player's sprite changed; the activation below
    // needs global 56 still at 0.
    if (!NeInt(Global(56), 0) || !EqInt(Var(self, 79), 0)) return;
    {
        vrt::BuiltinGlobals& g = B();
        Tmp vx = slice::View0(g.view_xview);
        // The view's position and angle are stored before the tilt that follows, so the values are
        // those from before the activation.
        Set(Var(self, 205), vx);
        Tmp vy = slice::View0(g.view_yview);
        Set(Var(self, 206), vy);
        Tmp angle = slice::View0(g.view_angle);
        Set(Var(self, 30), angle);
    }
    WithObject(Object<44>(), self, [](Self player, Self) { TiltViewTowardsRoomCentre(player); });
    SetInt(Var(self, 79), 1);
    Tmp made = CreateAt(52, 304, Object<298>());
    Set(Var(self, kCreatedInstance), made);
    Self released = InstanceOf(made);
    // Directions from 260 to 280 centre on 270, which is straight down.
    SetReal(Var(released, vrt::kVarDirection), 260 + Random(20));
    SetInt(Var(released, 92), 0);
    SetInt(Var(released, 106), 0);
}

// ----------------------------------------------------------- video capture

void Object136_Create(Self self, Self other) {
    RunScript(scripts::BindVideoCaptureExtensionFunctions, self, other);
    SetInt(Var(self, 46), 0);
    SetText(Var(self, 86), U"c:\\program1\\trailer");
    // The store holds no trailer files unless a test puts them there; the
    // search still stops after 100,000 names, warned once.
    constexpr int kNameBound = 100000;
    // Builds stem, number and ending from the current variables, so each call sees the latest
    // count: 0 gives trailer0.avi and, if that exists, trailer1.avi comes next.
    auto name = [&] {
        ScriptString n = vrt::StringOf(Var(self, 86));
        n += vrt::Builtin_string(&VarHandle(self, 46));
        n += U".avi";
        return n;
    };
    for (int tried = 0; vrt::Builtin_file_exists(name()); ++tried) {
        if (tried >= kNameBound) {
            // Static, so the warning appears once per run of the program even if the object is
            // created again.
            static bool warned = false;
            if (!warned) vrt::RuntimeLog(vrt::kLogWarning, "Video capture: no free trailer name in %d tries\n", kNameBound);
            warned = true;
            break;
        }
        AddInt(Var(self, 46), 1);
    }
    // Variable 86 holds only the stem until the search is over. Storing the full name earlier
    // would make the next call of name append the number and ending a second time.
    SetString(Var(self, 86), name());
    Tmp rate = Int(50);
    Tmp file = Share(VarHandle(self, 86));
    Tmp nothing;
    vrt::Builtin_UndefinedResultStub(nothing.handle());
    // An empty handle is turned into an explicit undefined value, which the script then gets as
    // its first argument.
    if (nothing.handle().IsEmpty()) vrt::MakeEmptyValue(nothing.handle(), vrt::kUndefined);
    Tmp ignored = CallScript(scripts::BeginVideoCapture, self, other, nothing, file, rate);
    vrt::EmptyBuiltin13();
}

// Ends at game end what Object136_Create began; the script's result is not used.
void Object136_GameEnd(Self self, Self other) { Tmp ignored = CallScript(scripts::SaveVideoCapture, self, other); }

}  // namespace handlers
}  // namespace vgame
