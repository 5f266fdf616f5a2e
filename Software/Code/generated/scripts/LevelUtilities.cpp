// Small scripts of the level-control side and the utilities no event runs:
// the chosen mask applied from "mask.nfo", the fixed room run, the bound
// controller exit buttons, the ripple grid over a whole-screen surface, the
// sound replacement from wave files and the sprite statistics message.
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/ValueList.h"

namespace vgame {
namespace {

// Works on variables of the running instance and on globals: the scripts keep loop counters and
// working values there, so the helpers need little more than the instance and a slot number. The
// two ripple scripts belong together and need their order: InitSurfaceRipple fills the grid of
// phases and base texture coordinates, and DrawSurfaceRipple then moves the phases on and draws
// from that grid through Point and Vertex. The sound and sprite passes share the index in variable
// 46, which each sets to 0 before it starts. The mask and room scripts leave their results in
// globals.
constexpr int32_t kIndex = 46, kFile = 86;

int32_t Count(const ConstantRef& object) { return vrt::Builtin_instance_number(object.value().ToObjectTable()); }

// ControllerButtonDown(0, the mask of the button number a global holds).
bool BoundButtonDown(Self self, Self other, int32_t global) {
    Tmp button = Share(GlobalHandle(global));
    // The global holds a button number, while ControllerButtonDown takes a mask, so the number is
    // converted first.
    Tmp mask = CallScript(scripts::GetControllerButtonMask, self, other, button);
    Tmp pad = Int(0);
    Tmp down = CallScript(scripts::ControllerButtonDown, self, other, pad, mask);
    return Truth(down);
}

// Ripple grid slots of the running instance.
constexpr int32_t kCell = 354, kAmplitude = 293, kPhaseStep = 400, kColumns = 401, kRows = 379;
constexpr int32_t kPhase = 355, kBaseU = 402, kBaseV = 403, kU = 422, kV = 423, kRow = 181, kColumn = 203;
constexpr int32_t kKind = 545, kSurfaceSprite = 502;

// A grid point's element [column, row].
Tmp Point(Self self, int32_t slot, int32_t column, int32_t row) {
    // The indices become unsigned, so a counter still at its -1 start must not reach this line;
    // the loops add 1 as the first step of a pass for that reason.
    return Element2D(Var(self, slot), static_cast<uint32_t>(column), static_cast<uint32_t>(row));
}
// count + 1, read again before every pass of a counting loop.
auto OneMore(Self self, int32_t slot) {
    // A grid of n cells has n + 1 lines of points, so 32 columns need passes for the points 0 to
    // 32.
    return [self, slot] { return Box(PlusInt(Var(self, slot), 1)); };
}
// One vertex of a strip from grid point [column, row]: both texture
// coordinates wobble with the point's one phase.
void Vertex(Self self, int32_t column, int32_t row) {
    Tmp phase = Point(self, kPhase, column, row);
    Tmp baseU = Point(self, kBaseU, column, row);
    Tmp baseV = Point(self, kBaseV, column, row);
    // The amplitude scales a sine, so it is also the largest shift in texture units: at 0 the
    // picture lies still, at 0.02 a point moves by at most 2 percent of the texture.
    const double wobble = Var(self, kAmplitude).ToReal() * vrt::Builtin_sin(phase->ToReal());
    SetReal(Var(self, kU), baseU->ToReal() + wobble);
    SetReal(Var(self, kV), baseV->ToReal() + wobble);
    const double cell = Var(self, kCell).ToReal();
    // Only the texture coordinates wobble; the screen position stays on the grid, so with cells of
    // 40 the point [3, 2] is at (120, 80).
    vrt::Builtin_draw_vertex_texture(column * cell, row * cell, Var(self, kU).ToReal(), Var(self, kV).ToReal());
}

}  // namespace

namespace scripts {

void LoadChosenMask(Self self, Self other, const Args& /*args*/) {
    // Opened without a test: with no file the number read is 0.
    Var(self, kFile).AssignFile(vrt::Builtin_file_text_open_read(U"mask.nfo"));
    SetReal(Global(58), vrt::Builtin_file_text_read_real(Var(self, kFile).GetFile()));
    SetInt(Global(72), 1);
    WithObject(Object<137>(), self, [](Self menu, Self) { Destroy(menu); });
    WithObject(Object<44>(), self, [](Self figure, Self caller) {
        // The old tables are cleared before the new ones are filled from the sprite the figure
        // shows at this moment.
        RunScript(scripts::ClearSequenceTables, figure, caller);
        Tmp sprite = Share(VarHandle(figure, vrt::kVarSpriteIndex));
        RunScript(scripts::FillSequenceTables, figure, caller, sprite);
        // DrawPlayerObject tests this variable on each figure, not global 72, so the figures
        // present now must be marked one by one.
        SetInt(Var(figure, 72), 1);
    });
    vrt::Builtin_file_text_close(Var(self, kFile).GetFile());
}

// Stores a new list in global 614 and makes its first entry the current room. The order of the
// array is the order of the list, and room 18 is not in it.
void BuildRoomSequenceList(Self /*self*/, Self /*other*/, const Args& /*args*/) {
    vrt::ValueList* list = vrt::ValueList::Create();
    Global(614).AssignList(list);
    const ConstantRef rooms[] = {Room<12>(), Room<13>(), Room<14>(), Room<15>(),
                                 Room<16>(), Room<17>(), Room<19>(), Room<20>()};
    for (const ConstantRef& room : rooms) vrt::ValueList::PushBack(list, room.handle());
    {
        Tmp zero = Int(0);
        vrt::EmptyBuiltin01(&zero.handle());
    }
    vrt::Builtin_draw_clear(slice::Colour(vrt::Builtins().c_black));
    vrt::EmptyBuiltin03();
    Tmp first = Int(0);
    // The room is taken back out of the list at position 0, so changing the first array entry also
    // changes the room that is entered, here room 12.
    Tmp room(vrt::ValueList::Get(Global(614).GetList(), first));
    ValueHandle& current = vrt::Builtins().room;
    if (current.value != nullptr) Set(*current.value, room);
}

// Tests two bound buttons in turn. The one in global 621 raises both flags on the instances of
// object 1 whatever else exists; the one in global 600 has further conditions. The first branch
// does not return, so both can act in one call.
void HandleControllerExitButtons(Self self, Self other, const Args& /*args*/) {
    if (BoundButtonDown(self, other, 621)) {
        WithObject(Object<1>(), self, [](Self control, Self) {
            SetInt(Var(control, 67), 1);
            SetInt(Var(control, 185), 1);
        });
    }
    if (!BoundButtonDown(self, other, 600)) return;
    // The second button does nothing while even one instance of object 6 or 22 exists.
    if (Count(Object<6>()) + Count(Object<22>()) != 0) return;
    {
        Tmp leave = Field(Object<1>(), 67);
        SetInt(leave, 1);
    }
    Tmp none;
    // Variable 67 is raised in either case; the room decides which flag goes with it, 185 in the
    // room held by the caller's variable 398 and 151 in any other.
    Tmp exit = Field(Object<1>(), Equal(CurrentRoom(none), Var(self, 398)) ? 185 : 151);
    SetInt(exit, 1);
}

// Must run before DrawSurfaceRipple. The grid size follows from view 0's port: 1280 by 720 with
// cells of 40 gives 32 columns and 18 rows, so 33 by 19 points.
void InitSurfaceRipple(Self self, Self /*other*/, const Args& /*args*/) {
    vrt::BuiltinGlobals& b = vrt::Builtins();
    SetInt(Var(self, kCell), 40);
    SetInt(Var(self, kAmplitude), 0);
    SetReal(Var(self, kPhaseStep), 0.05);
    {
        Tmp port = slice::View0(b.view_wport);
        Set(Var(self, kColumns), Over(port, Var(self, kCell)));
    }
    {
        Tmp port = slice::View0(b.view_hport);
        Set(Var(self, kRows), Over(port, Var(self, kCell)));
    }
    SetInt(Var(self, kColumn), -1);
    Repeat(OneMore(self, kColumns), [self] {
        AddInt(Var(self, kColumn), 1);
        SetInt(Var(self, kRow), -1);
        Repeat(OneMore(self, kRows), [self] {
            AddInt(Var(self, kRow), 1);
            const int32_t j = Var(self, kColumn).ToInt(), i = Var(self, kRow).ToInt();
            {
                Tmp phase = Point(self, kPhase, j, i);
                // Each point starts at its own random phase, so neighbouring points do not swing
                // in step.
                SetReal(phase, Random(10));
            }
            Tmp u = Point(self, kBaseU, j, i);
            Tmp v = Point(self, kBaseV, j, i);
            // The base coordinate is the point's share of the grid: column 8 of 32 gives 0.25.
            Set(u, Over(Var(self, kColumn), Var(self, kColumns)));
            Set(v, Over(Var(self, kRow), Var(self, kRows)));
            // Each inset touches only points on its own edge; a count that is
            // no whole number has no right or bottom edge point.
            if (EqInt(Var(self, kColumn), 0)) Set(u, Var(self, kAmplitude));
            if (EqInt(Var(self, kRow), 0)) Set(v, Var(self, kAmplitude));
            if (Equal(Var(self, kColumn), Var(self, kColumns))) {
                Tmp one = Int(1);
                Set(u, Minus(one, Var(self, kAmplitude)));
            }
            if (Equal(Var(self, kRow), Var(self, kRows))) {
                Tmp one = Int(1);
                Set(v, Minus(one, Var(self, kAmplitude)));
            }
        });
    });
}

// Draws the surface of global 128 as vertical strips, one for each column of cells, and moves the
// ripple on by one step, so its speed follows the number of drawings.
void DrawSurfaceRipple(Self self, Self /*other*/, const Args& /*args*/) {
    // The ripple fades in: from 0 the amplitude takes about 200 drawings to reach 0.02 and then
    // stops growing.
    if (LtReal(Var(self, kAmplitude), 0.02)) AddReal(Var(self, kAmplitude), 0.0001);
    SetInt(Var(self, kRow), -1);
    Repeat(OneMore(self, kRows), [self] {
        AddInt(Var(self, kRow), 1);
        Tmp phase = Point(self, kPhase, 0, Var(self, kRow).ToInt());
        // Column 0 is moved on here because the strip loop advances only its right-hand points,
        // which begin at column 1. Its step is random, up to the fixed step the other columns
        // take.
        AddReal(phase, RandomOf(Var(self, kPhaseStep)));
    });
    vrt::Builtin_draw_set_color(slice::Colour(vrt::Builtins().c_white));
    Var(self, kSurfaceSprite).AssignSurfaceSprite(vrt::Builtin_SpriteFromSurface(slice::SurfaceOf(Global(128))));
    SetInt(Var(self, kColumn), 0);
    // The count is the number of cells, not of points: the counter begins at 0 and is raised
    // first, so the passes run from strip 0-1 up to the last pair of columns.
    Repeat([self]() -> ScriptValueInterface& { return Var(self, kColumns); }, [self] {
        AddInt(Var(self, kColumn), 1);
        vrt::Builtin_draw_primitive_begin_texture(Var(self, kKind).ToInt(), &VarHandle(self, kSurfaceSprite));
        SetInt(Var(self, kRow), -1);
        Repeat(OneMore(self, kRows), [self] {
            AddInt(Var(self, kRow), 1);
            const int32_t j = Var(self, kColumn).ToInt(), i = Var(self, kRow).ToInt();
            // Left and right vertices alternate down the rows, so the kind in variable 545 has to
            // suit that order.
            Vertex(self, j - 1, i);
            {
                Tmp phase = Point(self, kPhase, j, i);
                // The right-hand phase moves before its vertex is drawn. The next strip uses the
                // same points as its left edge and finds the phase unchanged, so the two edges
                // match; advancing after the vertex would tear the picture between strips.
                Add(phase, Var(self, kPhaseStep));
            }
            Vertex(self, j, i);
        });
        vrt::Builtin_draw_primitive_end();
    });
}

// Goes through the sound indices 0 to 199. Gaps in the numbering are skipped, and a sound without
// a wave file of its own name stays as it is.
void ReplaceSoundsFromWavFiles(Self self, Self /*other*/, const Args& /*args*/) {
    SetInt(Var(self, kIndex), 0);
    for (int32_t pass = 0; pass < 200; ++pass) {
        const int32_t k = Var(self, kIndex).ToInt();
        if (vrt::Builtin_sound_exists(k)) {
            const ScriptString path =
                slice::StoreName(U"\\Sounds\\") + vrt::Builtin_sound_get_name(k) + ScriptString(U".wav");
            if (vrt::Builtin_file_exists(path)) vrt::Builtin_sound_replace(k, path, 0, 1);
        }
        AddInt(Var(self, kIndex), 1);
    }
}

// Adds up the sprites with indices 0 to 999 and shows the totals in one message; sprites beyond
// that range are not counted.
void ReportSpriteStatistics(Self self, Self /*other*/, const Args& /*args*/) {
    constexpr int32_t kPixels = 256, kSubimages = 399, kSprites = 457;
    for (int32_t slot : {kPixels, kSubimages, kSprites, 196, 202, kIndex}) SetInt(Var(self, slot), 0);
    for (int32_t pass = 0; pass < 1000; ++pass) {
        const vrt::SpriteHandle* s = GetSpriteHandle(Var(self, kIndex).ToInt());
        if (s != nullptr && vrt::Builtin_sprite_exists(s)) {
            const int32_t frames = vrt::Builtin_sprite_get_number(s);
            // Every frame counts with its full width and height: 4 frames of 32 by 32 add 4096
            // pixels.
            AddReal(Var(self, kPixels), frames * (vrt::Builtin_sprite_get_width(s) * vrt::Builtin_sprite_get_height(s)));
            AddInt(Var(self, kSubimages), frames);
            AddInt(Var(self, kSprites), 1);
        }
        AddInt(Var(self, kIndex), 1);
    }
    // The report gives the loop's pixel total (the product of variables 196
    // and 202, both just set to 0, would report 0 pixels whatever was counted).
    auto text = [self](int32_t slot) {
        Tmp v = Box(Var(self, slot));
        return vrt::Builtin_string(&v.handle());
    };
    // The length is the side of a square holding all the counted pixels: 1000000 pixels give a
    // side of 1000, reported as about 8.47 cm.
    Tmp side = Real(vrt::Builtin_sqrt(Var(self, kPixels).ToReal()) * 0.008466666666666667);
    const ScriptString message = text(kSprites) + ScriptString(U" sprites#") + text(kSubimages) +
                                 ScriptString(U" subimages#") + text(kPixels) + ScriptString(U" pixels#") +
                                 vrt::Builtin_string(&side.handle()) + ScriptString(U" cm in print");
    vrt::Builtin_show_message(message);
}

}  // namespace scripts
}  // namespace vgame
