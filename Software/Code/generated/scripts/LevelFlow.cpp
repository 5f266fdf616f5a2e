// The pieces the screens around a level share (vgame/LevelFlow.h).
#include "vgame/LevelFlow.h"

#include "vgame/CreationCode.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/Host.h"

namespace vgame {

// Places view 0 between the player and the room centre and tilts it. Slots 59 and 60 of the player
// keep the distance from the centre and the direction from the centre to the player; the lines
// below read them back.
void TiltViewTowardsRoomCentre(Self player) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    const double cx = slice::RoomWidth() / 2;
    const double cy = slice::RoomHeight() / 2;
    SetReal(Var(player, 59), vrt::Builtin_point_distance(X(player), Y(player), cx, cy));
    SetReal(Var(player, 60), vrt::Builtin_point_direction(cx, cy, X(player), Y(player)));
    // The view centre is pulled a fifth of the way back: with the player 100 pixels right of the
    // room centre it lies 20 pixels left of the player. Turning the direction by 180 makes it
    // point to the centre.
    const double pull = Var(player, 59).ToReal() * 0.2;
    const double away = Var(player, 60).ToReal() - 180;
    Tmp width = View0(g.view_wview);
    Tmp vx = View0(g.view_xview);
    // Half the view size is taken off because the view position is its top left corner.
    SetReal(vx, X(player) + vrt::Builtin_lengthdir_x(pull, away) - width->ToReal() * 0.5);
    Tmp height = View0(g.view_hview);
    Tmp vy = View0(g.view_yview);
    SetReal(vy, Y(player) + vrt::Builtin_lengthdir_y(pull, away) - height->ToReal() * 0.5);
    Tmp angle = View0(g.view_angle);
    // The doubled direction makes the tilt 0 straight beside, above or below the centre and
    // largest on the diagonals: 400 pixels away at 45 degrees gives -2.5 degrees.
    SetReal(angle, vrt::Builtin_lengthdir_y(Var(player, 59).ToReal() * 0.00625, Var(player, 60).ToReal() * 2));
}

void SetWindowScale(Self control) {
    SetReal(Var(control, 196), vrt::Builtin_window_get_width());
    SetReal(Var(control, 202), vrt::Builtin_window_get_height());
    // The window size must be stored first, as it is also the divisor. With display width 1920,
    // window 960 and view 480 this gives (1920 - 480) * 0.5 = 720.
    SetReal(Global(118), (vrt::Builtin_display_get_width() - Var(control, 196).ToReal() * 0.5) *
                             (slice::View0Real(vrt::Builtins().view_wview) / Var(control, 196).ToReal()));
    SetReal(Global(113), (vrt::Builtin_display_get_height() - Var(control, 202).ToReal() * 0.5) *
                             (slice::View0Real(vrt::Builtins().view_hview) / Var(control, 202).ToReal()));
}

void SetLocalText(ScriptValueInterface& target, int32_t id) {
    Tmp text;
    MakeText(text.handle(), id);
    Set(target, text);
}

void SetLocalTextElement(Self self, int32_t slot, uint32_t i, int32_t id) {
    Tmp element = Element(Var(self, slot), i);
    SetLocalText(element, id);
}

int32_t LevelIndexOfRoom(ScriptValueInterface& room) {
    using Constant = ConstantRef (*)();
    // The order of the table is the result and does not follow the room numbers: room 12 gives 1,
    // room 105 gives 11, room 75 gives 12 and room 138 gives 17. A room that is not listed gives
    // 0.
    static constexpr Constant kLevels[17] = {Room<12>,  Room<24>,  Room<25>,  Room<26>,  Room<37>,  Room<38>,
                                             Room<69>,  Room<71>,  Room<103>, Room<104>, Room<105>, Room<75>,
                                             Room<113>, Room<149>, Room<146>, Room<137>, Room<138>};
    for (int32_t i = 0; i < 17; ++i)
        if (Equal(room, kLevels[i]())) return i + 1;
    return 0;
}

// Makes five instances at random places along the top edge, then fills two arrays of self. Slot 46
// serves as a counter and ends at 5, so callers must not keep a value in it.
void MakeStripes(Self self, const ConstantRef& object) {
    for (int i = 0; i < 5; ++i) {
        Tmp width = View0(vrt::Builtins().view_wview);
        Tmp made = CreateAt(RandomOf(width), 0, object);
    }
    SetInt(Var(self, 46), 0);
    for (uint32_t i = 0; i < 5; ++i) {
        Tmp position = Element(Var(self, 183), i);
        // The five positions are a quarter of the view apart: a width of 320 gives 0, 80, 160, 240
        // and 320.
        SetReal(position, slice::View0Real(vrt::Builtins().view_wview) / 4 * i);
        Tmp colour = Element(Var(self, 239), i);
        // A whole number from 0 to 5.
        SetInt(colour, vrt::Builtin_floor(Random(6)));
        AddInt(Var(self, 46), 1);
    }
}

void ClearSurfaceTransparent(int32_t global) {
    vrt::Builtin_surface_set_target(slice::SurfaceOf(Global(global)));
    vrt::Builtin_draw_clear_alpha(slice::Colour(vrt::Builtins().c_black), 0);
    // Without the reset, later drawing would still go to the surface.
    vrt::Builtin_surface_reset_target();
}

void SavePauseScreen() {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    if (Exists(Object<44>())) {
        Tmp persistent = Field(Object<44>(), vrt::kVarPersistent);
        // A persistent instance would move along into the next room, so object 44 is made to stay
        // behind.
        if (EqInt(persistent, 1)) SetInt(persistent, 0);
    }
    // The current room is remembered and made persistent, so that its instances are kept while
    // another room is shown.
    Set(Global(634), *g.room.value);
    SetInt(*g.room_persistent.value, 1);
    const ScriptString picture = slice::StoreName(U"\\pause.bmp");
    // A picture nothing has freed yet goes before the new one is made: the
    // runtime holds only 32 dynamic sprites.
    vrt::SpriteHandle* previous = Global(50).GetType() == vrt::kSprite ? Global(50).ToSpriteHandle() : nullptr;
    if (vrt::Builtin_sprite_exists(previous)) vrt::Builtin_sprite_delete(previous);
    // The picture file must be written before the sprite is loaded from it.
    vrt::Builtin_screen_save(picture);
    Global(50).AssignSprite(vrt::Builtin_SpriteFromName(picture, nullptr, nullptr));
}

void EnterPauseRoom() {
    // This must come before the room is set, since it records the current room and captures its
    // picture.
    SavePauseScreen();
    Set(*vrt::Builtins().room.value, Room<68>());
}

void SetGlobalElementChecked(int32_t global, ScriptValueInterface& index, ScriptValueInterface& value,
                             const char* what) {
    const int32_t type = index.GetType();
    const double i = index.ToReal();
    const bool number = type == vrt::kInteger || type == vrt::kReal;
    // The test is written as a negation so that NaN is refused too. Index 3 passes; -1 and 2.5 are
    // refused, as is a value that is not a number type.
    if (!number || !(i >= 0) || i != static_cast<double>(static_cast<int64_t>(i)) || i > 4294967295.0) {
        // One flag serves all callers: only the first refused index of the whole run is logged,
        // later ones are dropped silently.
        static bool warned = false;
        if (!warned) vrt::RuntimeLog(vrt::kLogWarning, "%s: element index is not a whole number from 0, nothing written\n", what);
        warned = true;
        return;
    }
    Tmp element = Element(Global(global), static_cast<uint32_t>(i));
    Set(element, value);
}

void SetUpTitleCard(Self self, int32_t firstHint, int32_t hints) {
    SetInt(Var(self, 228), -192);
    SetInt(Var(self, 46), 0);
    // Slot 46 counts through the characters of global 100, giving each its own element in slots 64
    // and 79. An empty text writes none.
    while (IntGt(vrt::Builtin_string_length(vrt::StringOf(Global(100))), Var(self, 46))) {
        Tmp shown = Element(Var(self, 64), Var(self, 46));
        SetInt(shown, 1);
        Tmp lit = Element(Var(self, 79), Var(self, 46));
        SetInt(lit, 0);
        AddInt(Var(self, 46), 1);
    }
    SetInt(Var(self, 43), 90);
    SetInt(Var(self, 67), 0);
    SetInt(Var(self, 66), 0);
    // Uses slot 46 again, so it has to follow the character loop.
    MakeStripes(self, Object<97>());
    // The hint texts have consecutive ids: firstHint 10 with 3 hints loads 10, 11 and 12 into
    // elements 0 to 2, and slot 246 then picks one of these indices.
    for (int32_t i = 0; i < hints; ++i) SetLocalTextElement(self, 155, static_cast<uint32_t>(i), firstHint + i);
    SetInt(Var(self, 246), vrt::Builtin_floor(Random(hints)));
    SetReal(Var(self, vrt::kVarX), slice::View0Real(vrt::Builtins().view_wview) / 2);
    SetReal(Var(self, vrt::kVarY), slice::View0Real(vrt::Builtins().view_hview) / 2);
}

}  // namespace vgame
