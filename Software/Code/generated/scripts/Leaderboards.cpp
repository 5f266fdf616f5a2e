// The leaderboard screen (object 870): its key releases step through pages,
// boards (12, 15, 18 and 19 skipped) and modes, each asking for the new score
// list before its sound; and the table drawn into the screen's surface: the
// layered title, the column heads, the revealed rows (the player's own in
// orange), the waiting sprite or the message, and the footer with the modes.
#include <algorithm>

#include "vgame/ControllerActions.h"
#include "vgame/DrawBlocks.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsLeaderboard.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Maths.h"
#include "vrt/SpriteDraw.h"

namespace vgame {
namespace {

using controls::Play;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_merge_color;
using vrt::ColorValue;

// These are variable slots on the screen instance, not values. The key scripts keep the board
// within 0 to 21 and the mode within 0 to 2.
constexpr int32_t kBoard = 214;
constexpr int32_t kMode = 342;

// The builtin takes handles to both instances; a missing `other` is passed as an undefined value
// instead of being dereferenced.
void RequestScores(Self self, Self other) {
    Tmp me = InstanceRef(self);
    Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_RequestLeaderboardScores(&me.handle(), &them.handle());
}

// A board index that lands on a skipped board moves on to `to`.
void Skip(Self self, int32_t from, int32_t to) {
    if (EqInt(Var(self, kBoard), from)) SetInt(Var(self, kBoard), to);
}

// ------------------------------------------------------------ the table

constexpr double kGap = 5;
constexpr double kHeadY = 50;
constexpr double kRowHeight = 14;
// Works out to 50 + 14 + 4 = 68, leaving 4 pixels more than a normal row step below the headings.
constexpr double kFirstRowY = kHeadY + kRowHeight + 4;

const ColorValue& C(ValueHandle& constant) { return slice::Colour(constant); }
vrt::BuiltinGlobals& B() { return vrt::Builtins(); }
double R(Self self, int32_t slot) { return Var(self, slot).ToReal(); }
double Width(const ScriptString& text) { return vrt::Builtin_string_width(text); }
void UseFont(const ConstantRef& font) { vrt::Builtin_draw_set_font(font.value().GetFont()); }

// The text of element i of a variable.
ScriptString ElementText(Self self, int32_t slot, ScriptValueInterface& i) {
    Tmp element = Element(Var(self, slot), i);
    return vrt::Builtin_string(&element.handle());
}
ScriptString ElementText(Self self, int32_t slot, uint32_t i) {
    Tmp index = Int(static_cast<int32_t>(i));
    return ElementText(self, slot, index);
}
ScriptString TextOfVar(Self self, int32_t slot) { return vrt::Builtin_string(&VarHandle(self, slot)); }
ScriptString Local(int32_t id) {
    Tmp t = draw::TextOf(id);
    return vrt::StringOf(t);
}

// Boards 16 and 17 have no fourth column. Heads and Row both ask here so that heading and sprite
// vanish together; SetUp still reserves the column's width, so the other columns do not widen.
bool BoardHasSprites(Self self) { return !EqInt(Var(self, kBoard), 16) && !EqInt(Var(self, kBoard), 17); }

// Left edges and headings of the four columns, computed anew for each draw and shared by Heads and
// Row.
struct Columns {
    double x[4];
    ScriptString heads[4];
};

// Measures the columns and sets the text state. The font has to be chosen before any width is
// taken, because string widths depend on the current font.
Columns SetUp(Self self) {
    SetInt(Var(self, 46), 0);
    UseFont(Font<2>());
    vrt::Builtin_draw_set_halign(0);
    vrt::Builtin_draw_set_valign(1);
    Columns c{{}, {Local(1657), Local(1658), Local(1659), Local(1660)}};
    // The name column is sized by a run of the wide letter W: 32 normally, 24 for a non-English
    // language, and 16 when global 581 or 617 is set, which takes precedence over the language.
    size_t run = 32;
    if (Truth(Global(581)) || Truth(Global(617))) run = 16;
    else if (vrt::Builtin_IsNonEnglishLanguage()) run = 24;
    const double name = Width(ScriptString(run, U'W'));
    // Each column is as wide as the larger of a sample value and its heading, so a long translated
    // heading cannot run into the next column.
    const double widths[4] = {std::max(Width(U"999999."), Width(c.heads[0])), std::max(name, Width(c.heads[1])),
                              std::max(Width(U"9999999999"), Width(c.heads[2])), std::max(16.0, Width(c.heads[3]))};
    // Centres the four columns and three gaps. With widths 60, 200, 90 and 30 in a 640 wide view
    // the total is 395, so the columns start at 122.5, 187.5, 392.5 and 487.5.
    c.x[0] = (draw::ViewW() - (widths[0] + widths[1] + widths[2] + widths[3] + 3 * kGap)) / 2;
    for (int k = 1; k < 4; ++k) c.x[k] = c.x[k - 1] + kGap + widths[k - 1];
    return c;
}

// Builds the title from stacked copies, each slightly larger and whiter than the one below.
// Centred alignment makes the copies grow around the same point, which gives the look of depth.
void Title(Self self) {
    UseFont(Font<33>());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_color(C(B().c_yellow));
    vrt::Builtin_draw_set_valign(1);
    // Each draw advances the angle by 0.25 * 15 = 3.75 degrees, so the depth swings through a full
    // cycle in 96 draws. The cosine term gives -8 to 22 layers, and the lower clamp keeps at least
    // one so the title never disappears.
    AddReal(Var(self, 157), 0.25);
    SetReal(Var(self, 172), Builtin_lengthdir_x(15, R(self, 157) * 15) + 7);
    if (LtInt(Var(self, 172), 1)) SetInt(Var(self, 172), 1);
    if (GtInt(Var(self, 172), 22)) SetInt(Var(self, 172), 22);
    SetInt(Var(self, 46), 0);
    Repeat([&]() -> ScriptValueInterface& { return Var(self, 172); }, [&] {
        // lengthdir_x(0.5, angle) + 0.5 turns a cosine into a blend amount from 0 to 1. The same
        // pattern colours the rows.
        const ColorValue wave =
            Builtin_merge_color(C(B().c_lime), C(B().c_yellow), Builtin_lengthdir_x(0.5, R(self, 157) * 3.232) + 0.5);
        // The factor is 1/22, matching the largest layer count. The 22nd layer, index 21, is
        // therefore about 95% white and drawn at scale 1.21.
        vrt::Builtin_draw_set_color(Builtin_merge_color(wave, C(B().c_white), R(self, 46) * 0.045454545454545456));
        const double scale = 1 + R(self, 46) * 0.01;
        vrt::Builtin_draw_text_transformed(draw::ViewW() / 2, 22, ElementText(self, 94, Var(self, kBoard)), scale, scale,
                                           0);
        AddInt(Var(self, 46), 1);
    });
}

void Heads(Self self, const Columns& c) {
    vrt::Builtin_draw_set_color(C(B().c_white));
    // Title left its own larger-title font and centred alignment behind, so both are set back
    // here; Rows and Footer then depend on this font.
    UseFont(Font<2>());
    vrt::Builtin_draw_set_halign(0);
    for (int k = 0; k < 3; ++k) vrt::Builtin_draw_text(c.x[k], kHeadY, c.heads[k]);
    if (BoardHasSprites(self)) vrt::Builtin_draw_text(c.x[3], kHeadY, c.heads[3]);
}

void WaitingSprite(Self self) {
    vrt::Builtin_draw_sprite(Var(self, vrt::kVarSpriteIndex).ToSpriteHandle(), Var(self, vrt::kVarImageIndex).ToInt(),
                             draw::ViewW() / 2, draw::ViewH() / 2);
}

// Both names are lowercased, so the match ignores case. It goes by name alone: if several rows
// carry the player's name, each of them is highlighted.
bool PlayersRow(Self self, uint32_t r) {
    const ScriptString own = vrt::Builtin_string_lower(TextOfVar(self, 521));
    return own == vrt::Builtin_string_lower(ElementText(self, 520, r));
}

// Variable 132 is the row index and counts up, while 46 counts down and only feeds the colour. Row
// 3 is drawn at y = 68 + 3 * 14 = 110.
void Row(Self self, const Columns& c) {
    const uint32_t r = static_cast<uint32_t>(Var(self, 132).ToInt());
    const double y = kFirstRowY + r * kRowHeight;
    if (PlayersRow(self, r)) {
        vrt::Builtin_draw_set_color(C(B().c_orange));
    } else {
        // Neighbouring rows differ by 20 and 30 degrees in the two blends, and the phase moves by
        // 4 each draw, so the colours roll through the table.
        const double k = R(self, 46), phase = R(self, 278);
        const ColorValue inner =
            Builtin_merge_color(C(B().c_white), C(B().c_aqua), Builtin_lengthdir_x(0.5, k * 20 + phase) + 0.5);
        vrt::Builtin_draw_set_color(
            Builtin_merge_color(inner, C(B().c_teal), Builtin_lengthdir_x(0.5, k * 30 + phase) + 0.5));
    }
    // Variable 198 is a scratch string reused for every cell; after a row it holds the text of the
    // fourth column, even on boards that do not show it.
    SetString(Var(self, 198), ElementText(self, 553, r));
    vrt::Builtin_draw_text(c.x[0], y, TextOfVar(self, 198) + U".");
    SetString(Var(self, 198), ElementText(self, 520, r));
    // A name of 24 characters is kept whole, while one of 25 or more becomes its first 23
    // characters and three dots. String positions in this builtin start at 1.
    if (vrt::Builtin_IsNonEnglishLanguage() && vrt::Builtin_string_length(TextOfVar(self, 198)) >= 25)
        SetString(Var(self, 198), vrt::Builtin_string_copy(TextOfVar(self, 198), 1, 23) + U"...");
    vrt::Builtin_draw_text(c.x[1], y, TextOfVar(self, 198));
    SetString(Var(self, 198), ElementText(self, 554, r));
    vrt::Builtin_draw_text(c.x[2], y, TextOfVar(self, 198));
    SetString(Var(self, 198), ElementText(self, 147, r));
    if (BoardHasSprites(self)) {
        // The fourth value is not printed but used as the frame number of a sprite, drawn turned
        // by -90 degrees and placed at the middle of its heading.
        Tmp frame = Element(Var(self, 147), r);
        vrt::Builtin_draw_sprite_ext(Sprite<440>().value().ToSpriteHandle(), frame->ToInt(),
                                     c.x[3] + Width(c.heads[3]) / 2, y, 1, 1, -90, C(B().c_white), 1);
    }
    SubInt(Var(self, 46), 1);
    AddInt(Var(self, 132), 1);
}

// Advances the animation counters, then draws as many rows as the smaller of variables 98 and 466.
// The colour counter starts from 98 before the limit applies: with 98 at 10 and 466 at 6, six rows
// are drawn and 46 runs from 9 down to 4.
void Rows(Self self, const Columns& c) {
    SubInt(Var(self, 61), 1);
    AddInt(Var(self, 278), 4);
    SetInt(Var(self, 552), 0);
    Set(Var(self, 46), MinusInt(Var(self, 98), 1));
    Set(Var(self, 188), Var(self, 98));
    if (Greater(Var(self, 188), Var(self, 466))) Set(Var(self, 188), Var(self, 466));
    SetInt(Var(self, 132), 0);
    Repeat([&]() -> ScriptValueInterface& { return Var(self, 188); }, [&] { Row(self, c); });
}

// The colour of a mode's name: orange for the current mode.
const ColorValue& ModeColour(Self self, int32_t mode) {
    return EqInt(Var(self, kMode), mode) ? C(B().c_orange) : C(B().c_white);
}

// Sets no font and relies on every path through DrawLeaderboardTable leaving font 2 selected. With
// variable 341 at 0 or below nothing is drawn, though alignment and colour have already been
// changed.
void Footer(Self self) {
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_color(C(B().c_white));
    if (!GtInt(Var(self, 341), 0)) return;
    // Global 19 being 1 selects a different pair of texts for the hint line and the label.
    const bool pad = EqInt(Global(19), 1);
    vrt::Builtin_draw_text(draw::ViewW() / 2, draw::ViewH() - 8 - kRowHeight, Local(pad ? 1868 : 1887));
    const ScriptString label = Local(pad ? 1859 : 1451);
    const ScriptString names[3] = {ElementText(self, 326, 0u), ElementText(self, 326, 1u), ElementText(self, 326, 2u)};
    const double m[3] = {Width(names[0]), Width(names[1]), Width(names[2])};
    // The separator is measured with one more trailing space than is drawn, which leaves a little
    // extra room before the next name. The total uses the same measure, so names and separators
    // advance by what was reserved.
    const double space = Width(U" "), separator = Width(U" /  ");
    const double total = m[0] + m[1] + m[2] + 2 * separator + Width(label) + space;
    vrt::Builtin_draw_set_halign(0);
    double x = (draw::ViewW() - total) / 2;
    const double y = draw::ViewH() - 8;
    vrt::Builtin_draw_text(x, y, label);
    x += Width(label);
    vrt::Builtin_draw_text(x, y, U" ");
    x += space;
    // Names appear in the order 2, 0, 1. The index goes through this table for text, width and
    // colour alike, so the orange mark stays on the right name.
    const int32_t order[3] = {2, 0, 1};
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            vrt::Builtin_draw_set_color(C(B().c_white));
            vrt::Builtin_draw_text(x, y, U" / ");
            x += separator;
        }
        vrt::Builtin_draw_set_color(ModeColour(self, order[k]));
        vrt::Builtin_draw_text(x, y, names[order[k]]);
        x += m[order[k]];
    }
}

}  // namespace

namespace scripts {

void LeaderboardPreviousPage(Self self, Self /*other*/, const Args& /*args*/) {
    Tmp me = InstanceRef(self);
    vrt::Builtin_LeaderboardPreviousPage(&me.handle());
    Play(Sound<74>());
}

void LeaderboardNextPage(Self self, Self /*other*/, const Args& /*args*/) {
    Tmp me = InstanceRef(self);
    vrt::Builtin_LeaderboardNextPage(&me.handle());
    Play(Sound<75>());
}

// Wraps before skipping: 0 steps to -1 and becomes 21, and 20 steps to 19 and becomes 17. Board 18
// needs no test going down, because 19 has already jumped past it.
void LeaderboardPreviousBoard(Self self, Self other, const Args& /*args*/) {
    SubInt(Var(self, kBoard), 1);
    if (LtInt(Var(self, kBoard), 0)) SetInt(Var(self, kBoard), 21);
    Skip(self, 19, 17);
    Skip(self, 12, 11);
    Skip(self, 15, 14);
    RequestScores(self, other);
    Play(Sound<75>());
}

// The mirror of the step down: 17 steps to 18 and becomes 20, so 19 is never reached, and 21 wraps
// to 0. The skips must finish before the request so that no skipped board is current when it is
// made.
void LeaderboardNextBoard(Self self, Self other, const Args& /*args*/) {
    AddInt(Var(self, kBoard), 1);
    if (GtInt(Var(self, kBoard), 21)) SetInt(Var(self, kBoard), 0);
    Skip(self, 18, 20);
    Skip(self, 12, 13);
    Skip(self, 15, 16);
    RequestScores(self, other);
    Play(Sound<74>());
}

// Cycles 0, 1, 2 and back to 0, which moves the highlight rightwards through the footer's order.
void LeaderboardNextMode(Self self, Self other, const Args& /*args*/) {
    Set(Var(self, kMode), PlusInt(Var(self, kMode), 1));
    if (GtInt(Var(self, kMode), 2)) SetInt(Var(self, kMode), 0);
    RequestScores(self, other);
    Play(Sound<76>());
}

// Variable 465 decides between the table and a plain message, and 308 replaces either the rows or
// the message with the waiting sprite. Rows is skipped while waiting, so its counters stand still
// until there is a table to show.
void DrawLeaderboardTable(Self self, Self /*other*/, const Args& /*args*/) {
    const Columns columns = SetUp(self);
    if (GeInt(Var(self, 465), 0)) {
        Title(self);
        Heads(self, columns);
        if (Truth(Var(self, 308))) {
            WaitingSprite(self);
        } else {
            Rows(self, columns);
        }
        vrt::Builtin_draw_set_color(C(B().c_white));
    } else if (Truth(Var(self, 308))) {
        WaitingSprite(self);
    } else {
        vrt::Builtin_draw_set_halign(1);
        vrt::Builtin_draw_set_valign(1);
        vrt::Builtin_draw_set_color(C(B().c_white));
        UseFont(Font<2>());
        vrt::Builtin_draw_text(draw::ViewW() / 2, draw::ViewH() / 2, TextOfVar(self, 397));
    }
    Footer(self);
}

}  // namespace scripts
}  // namespace vgame
