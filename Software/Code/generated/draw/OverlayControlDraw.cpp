// The overlay control object's draw handler (object 69), the level control
// of the later levels: the aim point, target ring and crosshair and the
// prompt markers in room coordinates, then in screen coordinates the room-110
// banner, the dialogue panel with its bars and lines, the centred message,
// the banners of object 542 and the status banner, the fade with the action
// that ends it, the persistent players, the level title, the countdown and
// the noise and vignette. Every counter moves once per drawn view.
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/SpriteDraw.h"

namespace vgame {
namespace handlers {
// One draw advances the counters and paints the layers back to front, first in the room's own area
// and then in one reset to the origin. Global 43 is the shared clock of the prompt markers,
// variable 56 holds a visibility result that is recomputed before each use, and variables 104 and
// 110 open and close the dialogue panel. Variable 64 drives the fade, the music volume and the
// title's alpha together. The fade calls back into the hooks here, which end the title or leave
// the room.
void Object69_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;
using draw::Exists;
using draw::InRoom;
using draw::TextOf;
using draw::View0;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

double W() { return View0(B().view_wview); }
double H() { return View0(B().view_hview); }

// The visibility test of the ring and the crosshair, kept in variable 56.
void VisibilityTest(Self self) {
    // The result starts at 1 and is only ever lowered. Object 44 must exist, and while object 67
    // exists variable 290 of object 44 must not be 0.
    SetInt(Var(self, 56), 1);
    if (!Exists(Object<44>())) SetInt(Var(self, 56), 0);
    if (Exists(Object<67>())) {
        Tmp follows = Field(Object<44>(), 290);
        if (EqInt(follows, 0)) SetInt(Var(self, 56), 0);
    }
}

void TargetRing(Self self) {
    if (!GtInt(Var(self, 238), 0)) return;
    // The colour step runs before the visibility test, so it goes on even while the ring is
    // hidden.
    draw::TargetRingColour(self);
    VisibilityTest(self);
    if (!EqInt(Var(self, 56), 1)) return;
    // Variable 238 counts from one and 0 means no ring, so a value of 1 draws frame 0.
    draw::DrawAtAimPoint(Sprite<166>().value().ToSpriteHandle(), Var(self, 238).ToInt() - 1,
                         Colour(Var(self, vrt::kVarImageBlend)));
}

void Crosshair(Self self) {
    // The test is run again because TargetRing may have returned before reaching it. The extra
    // objects checked next hide only the crosshair, not the ring.
    VisibilityTest(self);
    if (Exists(Object<68>()) || Exists(Object<750>()) || Exists(Object<814>())) SetInt(Var(self, 56), 0);
    if (!EqInt(Var(self, 56), 1)) return;
    // Red while a locked target is live, white otherwise; the choice is kept in variable 333.
    Set(Var(self, 333), draw::LockedTargetLive() ? *B().c_red.value : *B().c_white.value);
    draw::DrawAtAimPoint(Var(self, vrt::kVarSpriteIndex).ToSpriteHandle(), Var(self, vrt::kVarImageIndex).ToInt(),
                         Colour(Var(self, 333)));
    vrt::Builtin_draw_set_blend_mode(0);
}

// The bob of a marker: y - rise + ldx(3, phase).
Tmp Bobbed(Self marked, double rise, double phase) {
    // With y = 100 and rise = 16 the marker swings between 81 and 87, standing at 87 when the
    // phase is 0.
    return Real(Var(marked, vrt::kVarY).ToReal() - rise + Builtin_lengthdir_x(3, phase));
}

void PromptMarkers(Self self) {
    // Read once, so the markers that use it bob in step. At six degrees a tick, a full swing takes
    // 60 ticks.
    const double tick = Global(43).ToReal();
    WithObject(Object<66>(), self, [&](Self marked, Self control) {
        if (!(EqInt(Var(marked, 85), 1) && Equal(Var(marked, vrt::kVarSpriteIndex), Sprite<180>()))) return;
        Tmp y = Bobbed(marked, 16, tick * 6);
        Tmp x = Box(Var(marked, vrt::kVarX));
        Tmp frame = Box(TimesInt(Var(marked, vrt::kVarImageIndex), 2));
        draw::QueueMarker(marked, control, std::move(frame), std::move(x), std::move(y), 0);
    });
    WithObject(Object<233>(), self, [&](Self marked, Self control) {
        if (!(EqInt(Var(marked, 325), 1) && EqInt(Var(marked, 340), 0))) return;
        // These instances bob by their own variable 43, so they need not move together.
        Tmp y = Bobbed(marked, 12, Var(marked, 43).ToReal() * 2);
        Tmp x = Box(Var(marked, vrt::kVarX));
        draw::QueueMarker(marked, control, Int(0), std::move(x), std::move(y), 0);
    });
    WithObject(Object<83>(), self, [&](Self marked, Self control) {
        // The condition is global, so either every instance of object 83 gets a marker or none
        // does.
        if (!EqInt(Global(588), 1)) return;
        Tmp y = Bobbed(marked, 16, tick * 6);
        Tmp x = Box(Var(marked, vrt::kVarX));
        Tmp frame = Box(Global(43));
        draw::QueueMarker(marked, control, std::move(frame), std::move(x), std::move(y), 0);
    });
    // The last group is drawn directly instead of being queued, and only in room 124 while object
    // 217 exists.
    if (!(InRoom(Room<124>()) && Exists(Object<217>()))) return;
    WithObject(Object<156>(), self, [&](Self marked, Self) {
        const vrt::SpriteHandle* marker = Sprite<184>().value().ToSpriteHandle();
        const int32_t frame = Global(43).ToInt();
        const double x = Var(marked, vrt::kVarX).ToReal();
        const double y = Var(marked, vrt::kVarY).ToReal() - 16 + Builtin_lengthdir_x(3, tick * 6);
        // Object 549 decides which instances are marked: those showing frame 20 while it exists,
        // those showing frame 34 once it and the three other objects are gone.
        if (EqInt(Var(marked, vrt::kVarImageIndex), 20) && Exists(Object<549>()))
            vrt::Builtin_draw_sprite(marker, frame, x, y);
        if (EqInt(Var(marked, vrt::kVarImageIndex), 34) && !Exists(Object<549>()) && !Exists(Object<562>()) &&
            !Exists(Object<835>()) && !Exists(Object<834>()))
            vrt::Builtin_draw_sprite(marker, frame, x, y);
    });
}

// ------------------------------------------------------------ banners

// The banner shape: a black strip from the bottom-left corner, S above the
// bottom, 24 units longer than the text, and the text twice in two colours
// circling each other by one unit.
void BannerStrip(double s, const ScriptString& text) {
    const double h = H();
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    // The font must be set before the width is measured. BannerPass measures and draws with this
    // font and centring too, so BannerStrip has to run first.
    vrt::Builtin_draw_set_font(Font<4>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    const double w = vrt::Builtin_string_width(text);
    // With a text 100 wide, s = 40 and a view 240 high, the strip runs from x 0 to 124 and y 189
    // to 211.
    vrt::Builtin_draw_rectangle(0, h - s - 11, w + 18 + 6, h - s + 11, false);
}

// Draws in the current colour, which the caller sets before each pass. A text 100 wide is centred
// at x = 68, so it starts 18 from the left edge.
void BannerPass(double s, const ScriptString& text, double phase, double angle) {
    const double w = vrt::Builtin_string_width(text);
    vrt::Builtin_draw_text_transformed(w * 0.5 + 18 + Builtin_lengthdir_x(1, phase), H() - s + Builtin_lengthdir_y(1, phase),
                                       text, 1, 1, angle);
}

void Room110Banner(Self self) {
    if (!(InRoom(Room<110>()) && !Exists(Object<44>()))) return;
    // Eight degrees a draw, so the two text copies complete a circle in 45 draws.
    AddInt(Var(self, 43), 8);
    const double a = Var(self, 43).ToReal();
    const ColorValue& aqua = Colour(B().c_aqua);
    const ColorValue& fuchsia = Colour(B().c_fuchsia);
    // Variables 54 and 55 take opposite shares of aqua and fuchsia, so the copies stay apart in
    // colour: when one mix is all fuchsia, the other is all aqua.
    Var(self, 54).AssignColor(Builtin_merge_color(
        Builtin_merge_color(aqua, fuchsia, Builtin_lengthdir_x(0.5, a * 2.32) + 0.5), Colour(B().c_white),
        Builtin_lengthdir_x(0.5, a * 3) + 0.5));
    Var(self, 55).AssignColor(Builtin_merge_color(Colour(B().c_maroon),
                                                  Builtin_merge_color(aqua, fuchsia, 0.5 - Builtin_lengthdir_x(0.5, a * 2.32)),
                                                  Builtin_lengthdir_x(0.25, a * 3) + 0.75));
    // With global 19 at 0 the text is global 18, a space and text 1480; otherwise text 1481 stands
    // alone.
    if (EqInt(Global(19), 0)) {
        Tmp spaced = Box(Concat(Global(18), U" "));
        Tmp text = TextOf(1480);
        Set(Var(self, 160), Plus(spaced, text));
    } else {
        Tmp text = TextOf(1481);
        Set(Var(self, 160), text);
    }
    // The banner rises one unit a draw and rests at 40. The value is its height above the bottom
    // edge, so a negative one lies below the view.
    if (LtInt(Var(self, 142), 40)) AddInt(Var(self, 142), 1);
    else SetInt(Var(self, 142), 40);
    const double s = Var(self, 142).ToReal();
    const ScriptString text = vrt::StringOf(Var(self, 160));
    BannerStrip(s, text);
    if (!GtInt(Var(self, 142), -32)) return;
    vrt::Builtin_draw_set_color(Colour(Var(self, 55)));
    BannerPass(s, text, a, Builtin_lengthdir_x(2, a));
    vrt::Builtin_draw_set_color(Colour(Var(self, 54)));
    // Half a turn away from the first pass, so the copies always sit on opposite sides of the
    // centre. The tilt trails by ten degrees.
    BannerPass(s, text, a - 180, Builtin_lengthdir_x(2, a - 10));
}

void Banners542(Self self) {
    WithObject(Object<542>(), self, [](Self banner, Self) {
        // Starting at 0, nine draws reach 36 and the tenth sets 40, so the banner stops exactly
        // there.
        if (LtInt(Var(banner, 142), 36)) AddInt(Var(banner, 142), 4);
        else SetInt(Var(banner, 142), 40);
        if (Exists(Object<589>()) || Exists(Object<656>())) {
            Tmp text = TextOf(1478);
            Set(Var(banner, 160), text);
        } else {
            Tmp text = TextOf(1477);
            Set(Var(banner, 160), text);
        }
        const double s = Var(banner, 142).ToReal();
        const ScriptString text = vrt::StringOf(Var(banner, 160));
        const double a = Var(banner, 43).ToReal();
        BannerStrip(s, text);
        vrt::Builtin_draw_set_color(
            Builtin_merge_color(Colour(B().c_teal), Colour(B().c_red), Builtin_lengthdir_x(0.5, a) + 0.5));
        BannerPass(s, text, a, Builtin_lengthdir_x(2, a * 1.34));
        vrt::Builtin_draw_set_color(
            Builtin_merge_color(Colour(B().c_white), Colour(B().c_yellow), Builtin_lengthdir_x(0.2, a) + 0.2));
        // The phase advances between the two passes, so the second copy is 170 degrees from the
        // first, not 180.
        AddInt(Var(banner, 43), 10);
        const double b = Var(banner, 43).ToReal();
        BannerPass(s, text, b - 180, Builtin_lengthdir_x(2, b * 1.34 - 10));
    });
}

void LevelTitle(Self self) {
    // FadeInOver clears variable 322. As the fade is drawn earlier in the same draw, the title is
    // gone in the very draw that ends the fade in.
    if (!EqInt(Var(self, 322), 1)) return;
    struct RoomTitle {
        ConstantRef room;
        int32_t text;
    };
    const RoomTitle titles[] = {{Room<12>(), 1595}, {Room<24>(), 1596}, {Room<25>(), 1597}, {Room<26>(), 1598},
                                {Room<37>(), 1599}, {Room<38>(), 1600}, {Room<69>(), 1601}, {Room<71>(), 1602}};
    // A room outside the table leaves variable 83 as it was, so an earlier title text stays in
    // use.
    for (const RoomTitle& t : titles) {
        if (!InRoom(t.room)) continue;
        Tmp text = TextOf(t.text);
        Set(Var(self, 83), text);
    }
    SetInt(Var(self, 46), 0);
    // The alpha follows the fade variable as a cosine: 1 at 0, 0.5 at 90 and 0 at 180.
    vrt::Builtin_draw_set_alpha(Builtin_lengthdir_x(0.5, Var(self, 64).ToReal()) + 0.5);
    vrt::Builtin_draw_set_color(Colour(B().c_gray));
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    const ScriptString title = vrt::StringOf(Var(self, 83));
    vrt::Builtin_draw_text(W() / 2 + 1, H() / 2 + 1, title);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    vrt::Builtin_draw_text(W() / 2, H() / 2, title);
    // Alpha is drawing state shared with later draws, so it has to be put back to 1.
    vrt::Builtin_draw_set_alpha(1);
}

// ------------------------------------------------------- dialogue panel

void DialoguePanel(Self self) {
    if (Exists(Object<68>())) {
        Tmp frame = Field(Object<68>(), 65);
        // Copied to this instance, so the value is still there while the panel closes after object
        // 68 has gone.
        Set(Var(self, 65), frame);
        // Opening has two overlapping stages. From 15, twelve draws bring variable 104 to 45,
        // while variable 110 starts with the first of them and needs eighteen to reach 180.
        if (LtInt(Var(self, 104), 45)) AddReal(Var(self, 104), 2.5);
        if (GtInt(Var(self, 104), 15) && LtInt(Var(self, 110), 180)) AddInt(Var(self, 110), 10);
        draw::PanelColours(self);
        draw::Panel(self);
        draw::Bars(self);
        draw::Portrait(self);
        // The lines wait for exactly 45. Steps of 2.5 from 15 land on it; new steps or limits must
        // still do so.
        if (EqInt(Var(self, 104), 45)) draw::DialogueLines(self);
        return;
    }
    // A value of 15 or less means the panel is closed; the handler itself brings variable 104 up
    // to 15.
    if (!GtInt(Var(self, 104), 15)) return;
    if (GtInt(Var(self, 110), 0)) SubInt(Var(self, 110), 10);
    else SubReal(Var(self, 104), 2.5);
    // Above 40, both counters fall in the same draw. From 45 and 180, twelve draws bring variable
    // 104 to 15 with variable 110 at 60, and the test above then ends the closing.
    if (GtInt(Var(self, 110), 40) && GtInt(Var(self, 104), 15)) SubReal(Var(self, 104), 2.5);
    if (GtInt(Var(self, 110), 0)) {
        draw::PanelColours(self);
        draw::Panel(self);
    }
    draw::Bars(self);
    if (GtInt(Var(self, 110), 0)) draw::Portrait(self);
}

// ------------------------------------------------------------ the fade

void FadeMusic(Self self, Self) {
    if (EqInt(Var(self, 185), 1) || EqInt(Var(self, 168), 1))
        vrt::Builtin_SetMusicVolume(Var(self, 64).ToReal() * 0.005555555555555556);
}

void FadeInOver(Self self, Self) {
    // Clearing variable 229 also changes the speed of later openings; see Fade.
    SetInt(Var(self, 229), 0);
    SetInt(Var(self, 322), 0);
}

void FadeOutOver(Self self, Self other) {
    SetInt(Var(self, 67), 0);
    // Restarting takes precedence over a room change, and the room change over loading the saved
    // game.
    if (EqInt(Var(self, 185), 1)) {
        vrt::Builtin_StopMusic();
        vrt::Builtin_SetMusicVolume(0);
        vrt::Builtin_game_restart();
        return;
    }
    if (EqInt(Var(self, 151), 1)) {
        if (EqInt(Var(self, 168), 1)) {
            vrt::Builtin_StopMusic();
            // InRoom still tests the room being left. From room 42 the new track is started at
            // volume 0.
            if (InRoom(Room<42>())) vrt::Builtin_SetMusicVolume(0);
            vrt::Builtin_PlayMusic(vrt::StringOf(Var(self, 114)));
        }
        // Comes after the music choice, so on leaving room 131 a track started just above is
        // stopped as well.
        if (InRoom(Room<131>())) vrt::Builtin_StopMusic();
        if (B().room.value != nullptr) Set(*B().room.value, Var(self, 78));
        return;
    }
    RunScript(scripts::ClearLayerSurfaces, self, other);
    vrt::Builtin_game_load(slice::StoreName(U"\\tempsave.sav"));
}

void Fade(Self self, Self other) {
    // With variable 229 at 1 the opening value is 5 - 4 = 1, and at 0 it is 5, so the first fade
    // in can be slower than later ones.
    Tmp slowdown = Box(TimesInt(Var(self, 229), 4));
    Tmp five = Int(5);
    Tmp opening = Box(Minus(five, slowdown));
    draw::ScreenFade fade = draw::ScreenSizedFade(64, opening, 10);
    fade.closingHook = FadeMusic;
    fade.endAction = FadeOutOver;
    fade.openingOver = FadeInOver;
    draw::DrawScreenFade(self, other, fade);
}

void Countdown(Self self) {
    if (!GtInt(Var(self, 210), 0)) return;
    SubInt(Var(self, 210), 1);
    // Variable 483 keeps the count of the previous draw. From 3, the first draw finds 0 there and
    // starts the sound, the next stays quiet, and the third reaches 0 and stops it.
    if (EqInt(Var(self, 483), 0)) vrt::Builtin_sound_play(Sound<47>().value().GetSound());
    Set(Var(self, 483), Var(self, 210));
    if (EqInt(Var(self, 210), 0)) vrt::Builtin_sound_stop(Sound<47>().value().GetSound());
    // Half the tick, so the pattern changes frame every second draw.
    Tmp frame = Box(TimesReal(Global(43), 0.5));
    vrt::Builtin_draw_sprite_tiled(Sprite<563>().value().ToSpriteHandle(), frame->ToInt(), 0, 0);
    // The bars are drawn again because the tiled sprite has just covered the whole area.
    draw::Bars(self);
}

}  // namespace

namespace handlers {

void Object69_Draw(Self self, Self other) {
    draw::AimPoint(self, other, draw::AimRules{});
    // Counted before the check for object 312, so global 304 goes on while that object holds back
    // everything below.
    if (!Exists(Object<137>()) && !Exists(Object<68>())) AddInt(Global(304), 1);
    if (Exists(Object<312>())) return;
    if (LtInt(Var(self, 104), 15)) AddInt(Var(self, 104), 1);
    // Raised before the markers are drawn, so they use the new tick.
    AddInt(Global(43), 1);
    TargetRing(self);
    Crosshair(self);
    PromptMarkers(self);
    // Ring, crosshair and markers need the room's coordinates and must come before this line;
    // everything after it is placed from the view's corner.
    vrt::Builtin_SetViewArea(0, 0, W(), H(), 0);
    Room110Banner(self);
    DialoguePanel(self);
    draw::CentredMessage(self);
    Banners542(self);
    RunScript(scripts::DrawWeaponLineOverlay, self, other);
    Fade(self, other);
    AddInt(Var(self, 187), 1);
    RunScript(scripts::DrawLevelOverlay, self, other);
    LevelTitle(self);
    Countdown(self);
    draw::DrawGrainTiles(self, draw::GrainOffset::TakenAfter, true);
    draw::Vignette();
}

}  // namespace handlers
}  // namespace vgame
