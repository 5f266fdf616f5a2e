// The title menu object's key, alarm, game-start and room-start handlers:
// each key maps to one menu script (arrows perform the letter keys' events),
// the alarm keeps spawning the streaks, the room start removes the mask
// marker file.
#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsStubs.h"
#include "vrt/Events.h"
#include "vrt/InstanceTable.h"
#include "vrt/ObjectManager.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace handlers {

// Routes the menu's events to its scripts. Letter and command keys run a script directly, while
// arrow keys perform the matching letter's event on the same instance, so each action has one
// home. The step handler's rebound keys arrive at the W and S handlers by the same kind of call.
// Alarm 0 keeps itself going by setting its own timer again, after the create handler has started
// it.
void Object20_Alarm0(Self self, Self other);
void Object20_Keyboard37(Self self, Self other);
void Object20_Keyboard39(Self self, Self other);
void Object20_Keyboard65(Self self, Self other);
void Object20_Keyboard68(Self self, Self other);
void Object20_GameStart(Self self, Self other);
void Object20_RoomStart(Self self, Self other);
void Object20_KeyPress13(Self self, Self other);
void Object20_KeyPress27(Self self, Self other);
void Object20_KeyPress38(Self self, Self other);
void Object20_KeyPress40(Self self, Self other);
void Object20_KeyPress83(Self self, Self other);
void Object20_KeyPress87(Self self, Self other);

}  // namespace handlers

namespace {

// The event type for a key being held, as opposed to the press type below. Volume uses the held
// type and selection the press type, so a held arrow keeps changing the volume but moves the
// selection only per press.
constexpr int32_t kKeyboard = 5;
constexpr int32_t kKeyPress = 9;

// Performs another event of self's own object, as the arrows do for letters.
void PerformOwnEvent(Self self, Self other, int32_t kind, const char32_t* letter) {
    Tmp me = InstanceRef(self);
    // With no other instance, Undefined is passed in its place.
    Tmp caller = other != nullptr ? InstanceRef(other) : Undefined();
    vrt::Builtin_PerformEventOf(me.handle(), caller.handle(), kind, vrt::Builtin_ord(letter));
}

// Joins the working directory and a name that brings its own leading backslash. If the directory
// has no value, the result is the name alone.
ScriptString StoreName(const char32_t* name) {
    ValueHandle& directory = vrt::Builtins().working_directory;
    ScriptString path = directory.value != nullptr ? vrt::StringOf(*directory.value) : ScriptString();
    return path + name;
}

}  // namespace

namespace handlers {

void Object20_Alarm0(Self self, Self /*other*/) {
    Tmp created;
    vrt::CreateInstanceAt(created.handle(), Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(),
                          Object<61>().value().ToObjectTable());
    // An alarm runs out once, so it has to be set again here; without this the streaks would stop
    // after one more. The interval of 45 matches the spacing that the create handler gives its
    // first ten.
    Tmp alarm = Element(Var(self, 6), 0u);
    SetInt(alarm, 45);
}

// Goes through the event of A instead of the volume script, so a change to that handler also
// applies to the arrow. The bindings in the global slots play no part, so arrows keep working
// after a rebind.
void Object20_Keyboard37(Self self, Self other) { PerformOwnEvent(self, other, kKeyboard, U"A"); }
void Object20_Keyboard39(Self self, Self other) { PerformOwnEvent(self, other, kKeyboard, U"D"); }
void Object20_Keyboard65(Self self, Self other) { RunScript(scripts::MainMenuVolumeDown, self, other); }
void Object20_Keyboard68(Self self, Self other) { RunScript(scripts::MainMenuVolumeUp, self, other); }

void Object20_GameStart(Self self, Self other) {
    vrt::EmptyBuiltin15();
    SetInt(Global(594), 1);
    RunScript(scripts::BindSteamExtensionFunctions, self, other);
}

void Object20_RoomStart(Self /*self*/, Self /*other*/) {
    // A marker left from earlier is removed whenever a room starts with this object in it; if
    // there is none, nothing happens.
    const ScriptString marker = StoreName(U"\\mask.tmp");
    if (vrt::Builtin_file_exists(marker)) vrt::Builtin_file_delete(marker);
}

void Object20_KeyPress13(Self self, Self other) { RunScript(scripts::MainMenuConfirm, self, other); }
void Object20_KeyPress27(Self self, Self other) { RunScript(scripts::MainMenuBack, self, other); }
// Up stands for W and, below, down for S. Both use the press type, which leads to the two
// selection handlers at the end.
void Object20_KeyPress38(Self self, Self other) { PerformOwnEvent(self, other, kKeyPress, U"W"); }
void Object20_KeyPress40(Self self, Self other) { PerformOwnEvent(self, other, kKeyPress, U"S"); }
// S moves on to the next entry and W back to the previous one, also when the step handler performs
// these events for a rebound key.
void Object20_KeyPress83(Self self, Self other) { RunScript(scripts::MainMenuSelectNext, self, other); }
void Object20_KeyPress87(Self self, Self other) { RunScript(scripts::MainMenuSelectPrevious, self, other); }

}  // namespace handlers
}  // namespace vgame
