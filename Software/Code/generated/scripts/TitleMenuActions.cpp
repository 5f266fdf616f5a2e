// The title menu's volume row and its confirm action on every page. Self is
// the title object's instance.
#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vgame/MenuServices.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/Host.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace {

constexpr int32_t kPage = 94;
// Indexed by entry, holding the screen row that entry occupies, or -1 when the page hides it.
constexpr int32_t kEntryRows = 140;
constexpr int32_t kRowTexts = 249;
constexpr int32_t kCursor = 62;
// A value above 0 blocks volume changes; each accepted call sets it to 2 again.
constexpr int32_t kInputDelay = 61;
constexpr int32_t kLeaving = 67;
constexpr int32_t kHighlight = 204;
constexpr int32_t kCloudSync = 424;
constexpr int32_t kMusicVolume = 615;

// The function-local static is the one slot shared by SetCloudSyncStarter and StartSync; it stays
// null until a starter is installed.
CloudSyncStarter& Starter() {
    static CloudSyncStarter starter = nullptr;
    return starter;
}

void PlayConfirmSound() { vrt::Builtin_sound_play(Sound<76>().value().GetSound()); }

// Volume row text: text 1509, a space, the volume as a whole percentage, "%".
void WriteVolumeRow(Self self) {
    // The volume moves in steps of 0.01 that binary reals can't hold exactly, so the product is
    // rounded: a stored 0.37 shows as 37.
    Tmp scaled = Box(TimesInt(Global(kMusicVolume), 100));
    Tmp percent = Int(vrt::Builtin_round(scaled->ToReal()));
    const ScriptString digits = vrt::Builtin_string(&percent.handle());
    Tmp label;
    MakeText(label.handle(), 1509);
    Tmp row = Box(Concat(label, U" "));
    Append(row, digits);
    Append(row, U"%");
    Tmp slot = Element(Var(self, kRowTexts), 0u);
    Set(slot, row);
}

// The shared frame of both volume scripts; `change` moves the volume when
// the cursor is on the volume row.
template <typename Change>
void ChangeVolume(Self self, Change&& change) {
    if (EqInt(Var(self, kLeaving), 1)) return;
    if (GtInt(Var(self, kInputDelay), 0)) return;
    // Delay and highlight are reset before the page test, so a call on another page uses up the
    // delay too.
    SetInt(Var(self, kInputDelay), 2);
    SetInt(Var(self, kHighlight), 0);
    if (!EqInt(Var(self, kPage), 2)) return;
    if (EqInt(Var(self, kCursor), 0)) {
        change();
        vrt::Builtin_SetMusicVolume(1.0);
    }
    WriteVolumeRow(self);
}

// The cursor holds a row, not an entry number, so the two meet through the row table. If the start
// page puts entry 3 on row 2 and hides entry 2 with -1, a cursor of 2 matches action 3 only.
bool CursorOn(Self self, uint32_t action) {
    Tmp row = Element(Var(self, kEntryRows), action);
    return Equal(Var(self, kCursor), row);
}

void LeaveAndDeleteSkipMarker(Self self) {
    SetInt(Var(self, kLeaving), 1);
    ValueHandle& directory = vrt::Builtins().working_directory;
    // With no working directory set, the path is just "\skip".
    ScriptString path = directory.value != nullptr ? vrt::StringOf(*directory.value) : ScriptString();
    path += U"\\skip";
    vrt::Builtin_file_delete(path);
}

void StartSync(Self self) {
    if (Starter() != nullptr) {
        Starter()(self);
        return;
    }
    static bool warned = false;
    if (!warned) vrt::RuntimeLog(vrt::kLogWarning, "Title menu: no cloud sync is installed\n");
    warned = true;
}

}  // namespace

// Hands back the previous starter so that a caller can reinstall it later; null uninstalls.
CloudSyncStarter SetCloudSyncStarter(CloudSyncStarter starter) {
    CloudSyncStarter before = Starter();
    Starter() = starter;
    return before;
}

namespace scripts {

void OpenVolumeMenuPage(Self self, Self /*other*/, const Args& /*args*/) {
    SetInt(Var(self, kPage), 2);
    SetInt(Var(self, kCursor), 0);
    // With an entry count of 1, LargestRow looks at entry 0 alone, which both page builders put on
    // row 0, so the cursor moves stay on the volume row.
    SetInt(Var(self, 356), 1);
    WriteVolumeRow(self);
}

void MainMenuVolumeUp(Self self, Self /*other*/, const Args& /*args*/) {
    ChangeVolume(self, [] {
        // The limit is tested before the step: 0.5 becomes 0.51, while a volume of 1 stays put.
        if (LtInt(Global(kMusicVolume), 1)) AddReal(Global(kMusicVolume), 0.01);
    });
}

void MainMenuVolumeDown(Self self, Self /*other*/, const Args& /*args*/) {
    ChangeVolume(self, [] {
        if (GtInt(Global(kMusicVolume), 0)) SubReal(Global(kMusicVolume), 0.01);
    });
}

void MainMenuConfirm(Self self, Self other, const Args& /*args*/) {
    // While this flag is set, confirm does nothing on any page.
    if (Truth(Var(self, kCloudSync))) return;
    if (EqInt(Var(self, kPage), 0)) {
        if (CursorOn(self, 0)) {
            SetInt(Var(self, kLeaving), 1);
            RunScript(ResetProgressForNewGame, self, other);
        } else if (CursorOn(self, 1)) {
            SetInt(Var(self, kLeaving), 1);
            RunScript(ResetProgressForNewGame, self, other);
        } else if (CursorOn(self, 3)) {
            RunScript(BuildMainMenuEntries, self, other);
        } else if (CursorOn(self, 4)) {
            LeaveAndDeleteSkipMarker(self);
        } else if (CursorOn(self, 2)) {
            LeaveAndDeleteSkipMarker(self);
        }
        PlayConfirmSound();
        // BuildMainMenuEntries has already set the page to 1 here; without this return the same
        // press would also confirm an entry of that page.
        return;
    }
    if (EqInt(Var(self, kPage), 1)) {
        bool matched = true;
        if (CursorOn(self, 2)) StartSync(self);
        else if (CursorOn(self, 0)) SetInt(Var(self, kLeaving), 1);
        else if (CursorOn(self, 1)) RunScript(OpenVolumeMenuPage, self, other);
        else if (CursorOn(self, 3)) LeaveAndDeleteSkipMarker(self);
        else if (CursorOn(self, 4)) RunScript(OpenViewScalePage, self, other);
        else matched = false;
        if (matched) {
            PlayConfirmSound();
            // Needed because OpenVolumeMenuPage sets page 2 and OpenViewScalePage page 3, whose
            // branches below would save and close the new page at once.
            return;
        }
    }
    if (EqInt(Var(self, kPage), 2)) {
        RunScript(SaveVolumeFile, self, other);
        PlayConfirmSound();
        // Sets the page to 1, so the page 3 test below fails for this press.
        RunScript(BuildMainMenuEntries, self, other);
    }
    if (EqInt(Var(self, kPage), 3)) {
        PlayConfirmSound();
        // Saved before the rebuild, which destroys the object 873 instances that OpenViewScalePage
        // created.
        RunScript(SaveDisplayScaleFile, self, other);
        RunScript(BuildMainMenuEntries, self, other);
    }
}

}  // namespace scripts
}  // namespace vgame
