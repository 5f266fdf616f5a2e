/*
 * Starts, restarts and shuts down the simulation, and owns the built-in globals that it shares
 * with the rest of the runtime. InitSimulation creates the value pools, fills the built-ins and
 * the numbered global slots, then has the game set its constants. ShutdownSimulation releases the
 * holders of values before it destroys the pools. RestartGame resets the numbered slots and rooms
 * but keeps the pools, constants and built-ins. The view helpers read and write per-view elements
 * of the built-in arrays.
 */
#include "vrt/Simulation.h"

#include "vrt/BuiltinsSound.h"
#include "vrt/Color.h"
#include "vrt/Globals.h"
#include "vrt/Handles.h"
#include "vrt/Host.h"
#include "vrt/Neighbours.h"
#include "vrt/ObjectManager.h"
#include "vrt/Services.h"
#include "vrt/Rooms.h"
#include "vrt/ValuePool.h"
#include "vrt/ViewGlobals.h"

namespace vrt {

// True from the end of InitSimulation to the end of ShutdownSimulation, which passes it to the
// constant release calls before clearing it.
bool SimulationInitialized = false;

// Allocated on first use and never deleted, so no destructor touches the handles at process exit.
// ShutdownSimulation releases what they hold instead.
BuiltinGlobals& Builtins() {
    static BuiltinGlobals* globals = new BuiltinGlobals();  // lives for the process
    return *globals;
}

// ------------------------------------------------------------ view arrays

namespace {
// The caller must release the returned handle in both cases. A global that isn't an array is
// returned whole, so a plain 90 reads as 90 for view 0 and view 3 alike. A negative view takes the
// same path, which keeps it out of the unsigned cast.
ValueHandle Element(const ValueHandle& global, int32_t view) {
    if (global.value == nullptr || global.value->GetType() != kArray || view < 0) return CopyHandle(global);
    return global.value->ArrayElement(static_cast<uint32_t>(view));
}
}  // namespace

// A null global or element reads as 0.0. The number is taken out before the temporary handle is
// released.
double ViewElementReal(const ValueHandle& global, int32_t view) {
    if (global.value == nullptr) return 0.0;
    ValueHandle e = Element(global, view);
    const double r = e.value != nullptr ? e.value->ToReal() : 0.0;
    ReleaseHandle(e);
    return r;
}

int32_t ViewElementInt(const ValueHandle& global, int32_t view) {
    if (global.value == nullptr) return 0;
    ValueHandle e = Element(global, view);
    const int32_t i = e.value != nullptr ? e.value->ToInt() : 0;
    ReleaseHandle(e);
    return i;
}

// Unlike the readers, this goes straight to ArrayElement with no fallback for a plain value.
// Negative views are dropped first, since the cast would turn -1 into 4294967295.
void SetViewElementInt(const ValueHandle& global, int32_t view, int32_t value) {
    if (global.value == nullptr || view < 0) return;
    ValueHandle e = global.value->ArrayElement(static_cast<uint32_t>(view));
    if (e.value != nullptr) e.value->AssignInt(value);
    ReleaseHandle(e);
}

void SetViewElementReal(const ValueHandle& global, int32_t view, double value) {
    if (global.value == nullptr || view < 0) return;
    ValueHandle e = global.value->ArrayElement(static_cast<uint32_t>(view));
    if (e.value != nullptr) e.value->AssignReal(value);
    ReleaseHandle(e);
}

// Replaces whatever the handle held with an array whose elements 0 to kViewCount - 1 are integer
// zero.
void MakeViewArray(ValueHandle& global) {
    ReleaseHandle(global);
    MakeEmptyValue(global, kArray);
    for (int32_t v = 0; v < kViewCount; ++v) SetViewElementInt(global, v, 0);
}

// ------------------------------------------------------------- start, stop

namespace {
// Treats the struct as an array of handles starting at room. The loops that use it run to
// kBuiltinGlobalCount, so room must stay first and that many handles must follow on without other
// fields between them.
ValueHandle* AllHandles(BuiltinGlobals& g) { return &g.room; }

void MakeColourConstants(BuiltinGlobals& g) {
    struct Rgb {
        ValueHandle* handle;
        int r, gr, b;
    };
    const Rgb colours[] = {
        {&g.c_aqua, 0, 255, 255},      {&g.c_black, 0, 0, 0},         {&g.c_blue, 0, 0, 255},
        {&g.c_dkgray, 64, 64, 64},     {&g.c_fuchsia, 255, 0, 255},   {&g.c_gray, 128, 128, 128},
        {&g.c_green, 0, 128, 0},       {&g.c_lime, 0, 255, 0},        {&g.c_ltgray, 192, 192, 192},
        {&g.c_maroon, 128, 0, 0},      {&g.c_navy, 0, 0, 128},        {&g.c_olive, 128, 128, 0},
        {&g.c_orange, 255, 160, 64},   {&g.c_purple, 128, 0, 128},    {&g.c_red, 255, 0, 0},
        {&g.c_silver, 192, 192, 192},  {&g.c_teal, 0, 128, 128},      {&g.c_white, 255, 255, 255},
        {&g.c_yellow, 255, 255, 0},
    };
    for (const Rgb& c : colours) {
        ReleaseHandle(*c.handle);
        // Red sits in the low byte, green in the next and blue above. Orange (255, 160, 64) gives
        // 64 * 65536 + 160 * 256 + 255 = 4235519.
        const uint32_t packed = static_cast<uint32_t>(c.b) * 65536u + static_cast<uint32_t>(c.gr) * 256u +
                                static_cast<uint32_t>(c.r);
        MakeColorValue(*c.handle, ColorValue::FromPacked(packed));
    }
}

// Releasing before making lets this run over handles that are already filled. Each built-in first
// becomes undefined, which gives the assignments below a value to write into; those not named
// below stay undefined until other code sets them.
void MakeBuiltinGlobals(BuiltinGlobals& g) {
    ValueHandle* all = AllHandles(g);
    for (int i = 0; i < kBuiltinGlobalCount; ++i) {
        ReleaseHandle(all[i]);
        MakeEmptyValue(all[i], kUndefined);
    }
    g.room_width.value->AssignInt(0);
    g.room_height.value->AssignInt(0);
    g.room_persistent.value->AssignInt(0);
    for (ValueHandle* v : {&g.view_xview, &g.view_yview, &g.view_wview, &g.view_hview, &g.view_xport,
                           &g.view_yport, &g.view_wport, &g.view_hport})
        MakeViewArray(*v);
    // A plain integer, not a view array: ViewElementReal and ViewElementInt would return it for
    // whichever view is asked.
    g.view_angle.value->AssignInt(0);
    g.mouse_x.value->AssignReal(0.0);
    g.mouse_y.value->AssignReal(0.0);
    g.current_time.value->AssignInt(0);
    ReleaseHandle(g.AltPointerX);
    MakeEmptyValue(g.AltPointerX, kArray);
    ReleaseHandle(g.AltPointerY);
    MakeEmptyValue(g.AltPointerY, kArray);
    MakeColourConstants(g);
}

// These helpers use the slot's value without a null check, so the slot must already hold one.
void SetSlot(int32_t slot, int32_t value) { Globals().Slot(slot).value->AssignInt(value); }
void SetSlotReal(int32_t slot, double value) { Globals().Slot(slot).value->AssignReal(value); }
void SetSlotText(int32_t slot, const char32_t* text) { Globals().Slot(slot).value->AssignString(text); }
// Fetches element 0 only for its effect on the slot's value; the handle itself is released at
// once.
void SetSlotArray(int32_t slot) {
    ValueHandle first = Globals().Slot(slot).value->ArrayElement(0);
    ReleaseHandle(first);
}
}  // namespace

// Runs on first start and again on restart, so a default changed here reaches both. The view and
// resolution figures are read afresh from the application service each time.
void SetBuiltinGlobalDefaults() {
    ApplicationService& app = App();
    SetSlotText(14, U"W");
    SetSlotText(15, U"S");
    SetSlotText(16, U"A");
    SetSlotText(17, U"D");
    SetSlotText(18, U"R");
    SetSlotArray(31);
    SetSlotArray(32);
    SetSlotReal(631, app.GetViewScale());
    SetSlotReal(762, app.GetResolutionWidth());
    SetSlotReal(763, app.GetResolutionHeight());
    SetSlotReal(637, app.GetViewWidth());
    SetSlotReal(638, app.GetViewHeight());
    SetSlot(594, 1);
    SetSlotReal(781, 0.125);
    SetSlot(20, -1);
    SetSlot(19, 1);
    SetSlot(600, 11);
    SetSlot(621, 12);
    SetSlot(629, 11);
    SetSlot(657, 5);
    SetSlot(606, 11);
    SetSlot(605, 22500);
    SetSlot(679, 22500);
    SetSlot(665, 11);
    SetSlot(627, 1);
    SetSlot(617, 0);
    SetSlot(581, 0);
    SetSlot(759, app.IsTriggerSwapOn() ? 1 : 0);
    SetSlot(777, 0);
    SetSlot(687, 1);
    SetSlot(782, 0);
}

// The order matters: pools come before the values made from them, and the built-ins must exist
// before the assignments that follow.
void InitSimulation() {
    CreateValuePools();
    BuiltinGlobals& g = Builtins();
    MakeBuiltinGlobals(g);
    g.restart_request.value->AssignInt(0);
    g.quit_request.value->AssignInt(0);
    g.keyboard_lastkey.value->AssignInt(0);
    SetBuiltinGlobalDefaults();
    g.working_directory.value->AssignString(U"");
    CompiledGameService& game = Game();
    game.InitSpriteConstants();
    game.InitObjectConstants();
    game.InitRoomConstants();
    game.InitSoundConstants();
    game.InitFontConstants();
    // Starts at the first room in the room order, not at room index 0. If the host has no handle
    // for it, the room built-in stays undefined.
    RoomHandle* first = Host().GetRoomIndexValue(Tables().GetRoomAtOrderPosition(0));
    if (first != nullptr) g.room.value->AssignRoom(first);
    SimulationInitialized = true;
}

void ShutdownSimulation() {
    // Instances and queued draws hold values: they go before the pools.
    FlushPendingDestroys();
    if (RoomManager* rooms = Rooms()) rooms->ReleaseAllRooms();
    if (ObjectManager* objects = Objects()) objects->ReleaseAll();
    // The constants are released while the pools still exist, and while the flag still tells
    // whether initialization reached its end.
    CompiledGameService& game = Game();
    game.ReleaseObjectConstants(SimulationInitialized);
    game.ReleaseSpriteConstants(SimulationInitialized);
    game.ReleaseRoomConstants(SimulationInitialized);
    game.ReleaseSoundConstants(SimulationInitialized);
    game.ReleaseFontConstants(SimulationInitialized);
    App().ClearAchievementStats();
    Globals().Destroy();
    ValueHandle* all = AllHandles(Builtins());
    // Only the held values go; the struct itself remains, so its handles can be filled again.
    for (int i = 0; i < kBuiltinGlobalCount; ++i) ReleaseHandle(all[i]);
    DestroyValuePools();
    SimulationInitialized = false;
}

// The table is reset before the defaults are written, as the other order would lose them.
void RestartGame(RoomManager& rooms) {
    ResetGlobalVariableTable(Globals());
    SetBuiltinGlobalDefaults();
    rooms.ResetRooms();
    rooms.RequestRoomChange(1);
    // This slot is set to 0 apart from the shared defaults, and its value is created first if the
    // slot is empty.
    ValueHandle& visited = Globals().Slot(kGlobalTitleVisited);
    if (visited.value == nullptr)
        MakeIntValue(visited, 0);
    else
        visited.value->AssignInt(0);
    // A null directory value counts as empty text, which leaves just the backslash and file name.
    // A directory of "data" would give "data\Track01.mp3".
    const ValueHandle& prefix = Builtins().working_directory;
    Builtin_PlayMusic((prefix.value != nullptr ? StringOf(*prefix.value) : ScriptString()) + U"\\Track01.mp3");
    Sprites().ClearDynamicSprites();
    Sound().StopAll();
}

bool Builtin_IsNonEnglishLanguage() { return App().IsNonEnglishLanguage(); }

}  // namespace vrt
