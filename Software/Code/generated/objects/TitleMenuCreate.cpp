// The title menu object's create handler: settings, key bindings, save and
// achievement files, the first menu page, the defaults of the setting slots,
// the three surfaces and the first ten streaks.
#include "vgame/AchievementServices.h"
#include "vgame/SliceDrawing.h"
#include "vgame/CreationCode.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/ObjectManager.h"
#include "vrt/ValueList.h"

namespace vgame {
namespace handlers {
// Builds the state that the menu's step and draw handlers work from, in an order that matters.
// Marker files and loading scripts run first and write their global slots; FillDefaults then fills
// just the listed slots that still do not exist, so loaded values win. The instance's position has
// to be set before the streaks, which are created at that point. The surfaces, fade level, title
// ramp and button latches start here at values that the step and draw handlers go on changing.
void Object20_Create(Self self, Self other);
}  // namespace handlers

namespace {

using slice::StoreName;
using slice::View0Real;

// One surface of the create handler: made, made the target, cleared to black
// at alpha 0, the empty script, the target reset.
void MakeClearedSurface(Self self, Self other, int32_t global, double width, double height) {
    // The handle goes into the global slot first, because the next line reads it back from there
    // as the draw target.
    Global(global).AssignSurface(vrt::Builtin_surface_create(width, height));
    vrt::Builtin_surface_set_target(slice::SurfaceOf(Global(global)));
    vrt::Builtin_draw_clear_alpha(vrt::ColorValue::FromPacked(0), 0);
    RunScript(scripts::DoNothing, self, other);
    // Without this reset, later drawing would still land in the surface.
    vrt::Builtin_surface_reset_target();
}

// One row of the defaults table: a global slot, how to store its value, and the value. The kind
// matters because scripts see an integer, a real or a string, not just a number.
struct Default {
    int32_t slot;
    enum { Integer, RealNumber, Empty } kind;
    // A double holds every int32 exactly, so one field serves both number kinds. Rows of kind
    // Empty ignore it.
    double value;
};

// Column by column, top to bottom.
constexpr Default kDefaults[] = {
    {761, Default::Integer, 0},    {600, Default::Integer, 11},  {621, Default::Integer, 12},
    {629, Default::Integer, 11},   {657, Default::Integer, 5},   {606, Default::Integer, 11},
    {605, Default::Integer, 22500}, {679, Default::Integer, 22500}, {665, Default::Integer, 11},
    {633, Default::Integer, 0},    {757, Default::Integer, 11},  {758, Default::Integer, 128},
    {779, Default::Integer, 3},    {780, Default::Integer, 3},   {617, Default::Integer, 0},
    {762, Default::Integer, 1200}, {763, Default::Integer, 768}, {637, Default::Integer, 1200},
    {638, Default::Integer, 768},  {581, Default::Integer, 0},   {684, Default::Integer, 1},
    {623, Default::Integer, 2},    {655, Default::Integer, 4},   {649, Default::Integer, 8},
    {686, Default::Integer, 16},   {781, Default::RealNumber, 0.5}, {666, Default::Empty, 0},
    {782, Default::Integer, 1},    {687, Default::Integer, 1},   {759, Default::Integer, 0},
};

// Writes a default only where the slot does not exist yet. It therefore has to run after the
// marker checks and loading scripts: run earlier, it would not protect their values, it would just
// be overwritten or hide that a slot was unset.
void FillDefaults() {
    for (const Default& d : kDefaults) {
        // Example: with the invert_look marker present, slot 761 already holds 1 and its table
        // default of 0 is skipped.
        if (vrt::Builtin_variable_global_exists(d.slot)) continue;
        if (d.kind == Default::Integer) SetInt(Global(d.slot), static_cast<int32_t>(d.value));
        else if (d.kind == Default::RealNumber) SetReal(Global(d.slot), d.value);
        else SetText(Global(d.slot), U"");
    }
}

}  // namespace

namespace handlers {

void Object20_Create(Self self, Self other) {
    // Input scheme and markers.
    SetInt(Global(19), 0);
    RunScript(scripts::ResetCommonInstanceVariables, self, other);
    // The marker file decides the input scheme. Slot 19 at 1 makes the step handler poll the pad,
    // and the controller functions are bound in the same branch, so polling does not start without
    // the binding.
    if (vrt::Builtin_file_exists(StoreName(U"\\xbox"))) {
        SetInt(Global(19), 1);
        RunScript(scripts::BindControllerExtensionFunctions, self, other);
    }
    // Set ahead of FillDefaults, whose 0 for this slot then no longer applies.
    if (vrt::Builtin_file_exists(StoreName(U"\\invert_look"))) SetInt(Global(761), 1);
    // Volumes.
    SetInt(Global(615), 1);
    SetInt(Global(675), 1);
    // Both volume slots hold 1 before this script runs, so they stay at full if it leaves them
    // alone. The music volume is applied only afterwards, to pick up whatever it loaded.
    RunScript(scripts::LoadVolumeSettings, self, other);
    vrt::Builtin_SetMusicVolume(Global(615).ToReal());
    SetInt(Var(self, 61), 0);
    // Extensions.
    SetInt(Global(630), 1);
    RunScript(scripts::BindLightingExtensionFunctions, self, other);
    RunScript(scripts::CallFeatureHookP, self, other);
    SetInt(Global(730), 1);
    // Key bindings.
    SetText(Global(14), U"W");
    SetText(Global(15), U"S");
    SetText(Global(16), U"A");
    SetText(Global(17), U"D");
    SetText(Global(18), U"R");
    // Runs after the five letters are in place, so a stored binding can replace them. The step
    // handler reads slots 14 to 17 as the keys for W, S, A and D.
    RunScript(scripts::LoadKeyboardSettings, self, other);
    SetInt(Global(656), 0);
    // Start of the title's colour ramp; the draw handler raises it to 180.
    SetInt(Var(self, 187), 0);
    // Place.
    SetReal(Var(self, vrt::kVarX), View0Real(vrt::Builtins().view_wview) / 2.0);
    // A third of the way down the view, less 12 pixels: a view 480 high gives 160 - 12 = 148.
    // Entries, title and streaks are all placed from this point.
    SetReal(Var(self, vrt::kVarY), View0Real(vrt::Builtins().view_hview) / 3.0 - 12.0);
    // A random starting phase for the menu's swings and colour cycles, so they do not begin at the
    // same point each time. The draw handler advances it by 0.25 per call.
    SetReal(Var(self, 43), Random(10000));
    SetInt(Var(self, 204), 1);
    SetInt(Global(70), 0);
    // Save files: twice when the setting asks for it and there is no save yet.
    if (EqInt(Global(633), 1) && !vrt::Builtin_file_exists(StoreName(U"\\saves.dat")))
        RunScript(scripts::LoadSaveFiles, self, other);
    RunScript(scripts::LoadSaveFiles, self, other);
    // The first page.
    const ScriptString openOptions = StoreName(U"\\open_options");
    if (vrt::Builtin_file_exists(openOptions)) {
        // The marker works once: it is deleted before the page is built, so the next creation
        // without a new marker opens the start page.
        vrt::Builtin_file_delete(openOptions);
        RunScript(scripts::BuildMainMenuEntries, self, other);
    } else {
        RunScript(scripts::BuildMainMenuStartPage, self, other);
    }
    Global(575).AssignList(vrt::ValueList::Create());
    SetInt(Global(583), 0);
    SetInt(Global(587), 0);
    // The room that the draw handler assigns when the first entry of the start page is confirmed.
    Set(Var(self, 254), Room<131>());
    // Placed after the settings and save scripts, so that slots they created keep their values.
    FillDefaults();
    SetInt(Var(self, 559), 0);
    SetInt(Global(622), 0);
    // Surfaces.
    MakeClearedSurface(self, other, 75, View0Real(vrt::Builtins().view_wview),
                       View0Real(vrt::Builtins().view_hview) + 64.0);
    MakeClearedSurface(self, other, 128, 640, 480);
    MakeClearedSurface(self, other, 111, 640, 480);
    // Fade level 0 with variable 67 at 0 starts the fade-in: the draw handler adds 10 per call
    // until the level is 180. Variable 67 at 1 selects the fade-out instead.
    SetInt(Var(self, 66), 0);
    SetInt(Var(self, 67), 0);
    SetInt(Var(self, 560), 1);
    // This and variables 231 and 232 are the latches for confirm, up and down on the pad. At 0
    // they are armed, so the first held input runs its script.
    SetInt(Var(self, 153), 0);
    SetInt(Var(self, 231), 0);
    SetInt(Var(self, 232), 0);
    SetInt(Global(175), 0);
    SetInt(Var(self, 561), 0);
    {
        // Element gives access to entry 0 of the alarm array, so the write below starts alarm 0.
        // Its handler spawns a streak and sets the same 45 again.
        Tmp alarm = Element(Var(self, 6), 0u);
        SetInt(alarm, 45);
    }
    // Ten streaks, each aged as if spawned 45 steps before the next.
    SetInt(Global(107), 1);
    SetInt(Global(46), 0);
    // Pass n multiplies the new streak's variable 64 by 1.01 exactly 45 * n times. The first keeps
    // its starting value, the second grows by about 1.57, and the tenth, after 405
    // multiplications, by about 56. The screen thus starts filled instead of waiting for the
    // alarm.
    for (int spawn = 0; spawn < 10; ++spawn) {
        Tmp created;
        vrt::CreateInstanceAt(created.handle(), Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(),
                              Object<61>().value().ToObjectTable());
        Set(Var(self, 42), created);
        // Inside the callback, streak is the new instance, while the repeat count comes from
        // global 46. That global is a different variable from the instance variable 46 used as a
        // drawing counter.
        WithValue(VarHandle(self, 42), self, [](Self streak, Self) {
            Repeat([] { return Box(TimesInt(Global(46), 45)); },
                   [&] { Set(Var(streak, 64), TimesReal(Var(streak, 64), 1.01)); });
        });
        // Has to follow the growth above, since the count is read from this global.
        AddInt(Global(46), 1);
    }
    // The online service's text, emptied.
    PostOnlineServiceText(U"");
    SetInt(Global(644), 0);
    SetInt(Global(586), 0);
    SetInt(Global(663), 0);
    {
        Tmp first;
        MakeText(first.handle(), 1207);
        Tmp element = Element(Global(601), 0u);
        Set(element, first);
    }
    {
        Tmp second;
        MakeText(second.handle(), 1208);
        Tmp element = Element(Global(601), 1u);
        Set(element, second);
    }
    Set(Global(254), Room<131>());
    Set(Global(574), Room<12>());
    SetInt(Global(165), 0);
    SetInt(Global(72), 1);
    SetInt(Global(58), 0);
    Set(Global(618), Room<1>());
    SetInt(Var(self, 285), 0);
    RunScript(scripts::LoadAchievementsFile, self, other);
    // The checks come after the achievements file script, so they work on the state it leaves, and
    // are skipped as a group when slot 627 is not true.
    if (Truth(Global(627))) {
        RunScript(scripts::CheckZooKeeperAchievement, self, other);
        RunScript(scripts::CheckNewFriendsAchievement, self, other);
        RunScript(scripts::CheckEyeForDetailsAchievement, self, other);
        RunScript(scripts::CheckAlwaysOnTopAchievement, self, other);
        RunScript(scripts::CheckKnifeForProsAchievement, self, other);
        RunScript(scripts::CheckGunsForShowAchievement, self, other);
        RunScript(scripts::CheckSoundsOfAnimalsFightingAchievement, self, other);
        RunScript(scripts::CheckPitcherAchievement, self, other);
    }
}

}  // namespace handlers
}  // namespace vgame
