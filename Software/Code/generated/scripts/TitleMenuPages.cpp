// The title menu's pages and cursor: the start page and the second page with
// their entry rows and row texts, the view-scale page, the cursor moves, and
// the reset of the progress globals before a new game. Every script acts on
// the title object's instance (self).
#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/ObjectManager.h"
#include "vrt/Host.h"

namespace vgame {
namespace {

// Instance variables of the title object.
constexpr int32_t kPage = 94;
constexpr int32_t kEntryRows = 140;
constexpr int32_t kRowTexts = 249;
constexpr int32_t kEntryCount = 356;
constexpr int32_t kCursor = 62;
constexpr int32_t kInputDelay = 61;
constexpr int32_t kExitFlag = 67;
constexpr int32_t kCloudSync = 424;
constexpr int32_t kHighlightPhase = 204;
constexpr int32_t kCounter = 46;

void SetRow(Self self, uint32_t entry, int32_t row) {
    Tmp element = Element(Var(self, kEntryRows), entry);
    SetInt(element, row);
}

// Writes a localised text at the entry's row when the entry is shown.
void SetRowText(Self self, int32_t entry, int32_t text) {
    Tmp index = Int(entry);
    Tmp row = Element(Var(self, kEntryRows), index);
    if (!GeInt(row, 0)) return;
    Tmp value;
    MakeText(value.handle(), text);
    Tmp slot = Element(Var(self, kRowTexts), row);
    Set(slot, value);
}

bool EntryShown(Self self, uint32_t entry) {
    Tmp row = Element(Var(self, kEntryRows), entry);
    return GeInt(row, 0);
}

// The largest row in use among the first `entry count` entries, or -1.
Tmp LargestRow(Self self) {
    Tmp largest = Int(-1);
    SetInt(Var(self, kCounter), 0);
    while (Less(Var(self, kCounter), Var(self, kEntryCount))) {
        Tmp row = Element(Var(self, kEntryRows), Var(self, kCounter));
        if (Greater(row, largest)) Set(largest, row);
        AddInt(Var(self, kCounter), 1);
    }
    return largest;
}

// The checks and the delay shared by both cursor moves; false when the
// cursor may not move now.
bool CursorMayMove(Self self) {
    if (EqInt(Var(self, kExitFlag), 1)) return false;
    if (GtInt(Var(self, kInputDelay), 0)) return false;
    if (Truth(Var(self, kCloudSync))) return false;
    SetInt(Var(self, kInputDelay), 3);
    SetInt(Var(self, kHighlightPhase), 0);
    return true;
}

}  // namespace

namespace scripts {

void BuildMainMenuStartPage(Self self, Self /*other*/, const Args& /*args*/) {
    SetRow(self, 0, 0);
    SetRow(self, 1, 1);
    SetRow(self, 2, 2);
    SetRow(self, 3, 3);
    SetRow(self, 4, -1);
    SetInt(Var(self, kEntryCount), 5);
    if (Truth(Global(627))) {
        if (Truth(Global(777))) {
            SetRow(self, 4, 4);
        } else {
            SetRow(self, 2, -1);
            SetRow(self, 3, 2);
            SetRow(self, 4, 3);
        }
    }
    SetInt(Var(self, kCursor), 0);
    SetRowText(self, 0, 1497);
    if (EntryShown(self, 1)) {
        SetInt(Var(self, kCounter), 0);
        // Ends at the first element that is not 1: at the latest one past the
        // array's end, which reads undefined.
        for (;;) {
            Tmp flag = Element(Global(197), Var(self, kCounter));
            if (!EqInt(flag, 1)) break;
            AddInt(Var(self, kCounter), 1);
        }
        SetRowText(self, 1, GeInt(Var(self, kCounter), 20) ? 1499 : 1498);
        SetInt(Var(self, kCounter), 0);
    }
    SetRowText(self, 2, 1815);
    SetRowText(self, 3, 1500);
    SetRowText(self, 4, 1869);
    SetInt(Var(self, kPage), 0);
    SetInt(Var(self, kCursor), 0);
}

void BuildMainMenuEntries(Self self, Self /*other*/, const Args& /*args*/) {
    SetRow(self, 0, 0);
    SetRow(self, 2, 2);
    SetRow(self, 1, 1);
    SetRow(self, 3, 3);
    SetRow(self, 4, -1);
    SetInt(Var(self, kEntryCount), 5);
    if (Truth(Global(627))) {
        SetRow(self, 3, -1);
        SetRow(self, 2, -1);
    }
    if (Truth(Global(617))) {
        SetRow(self, 4, 2);
        SetRow(self, 2, 3);
        SetRow(self, 3, 4);
    }
    SetInt(Var(self, kPage), 1);
    SetInt(Var(self, kCursor), 0);
    SetRowText(self, 0, 1505);
    SetRowText(self, 1, 1506);
    SetRowText(self, 2, 1753);
    SetRowText(self, 3, 1664);
    SetRowText(self, 4, 1871);
    WithObject(Object<873>(), self, [](Self scaler, Self /*caller*/) {
        Tmp it = InstanceRef(scaler);
        vrt::Builtin_instance_destroy(it.handle());
    });
}

void OpenViewScalePage(Self self, Self /*other*/, const Args& /*args*/) {
    SetInt(Var(self, kPage), 3);
    SetInt(Var(self, kCursor), 0);
    Tmp created;
    vrt::CreateInstanceAt(created.handle(), 0.0, 0.0, Object<873>().value().ToObjectTable());
    SetInt(Var(self, kEntryCount), 0);
}

void RestoreViewScaleFromPage(Self self, Self /*other*/, const Args& /*args*/) {
    WithObject(Object<873>(), self, [](Self scaler, Self /*caller*/) { Set(Global(631), Var(scaler, 522)); });
}

void MainMenuSelectPrevious(Self self, Self /*other*/, const Args& /*args*/) {
    if (!CursorMayMove(self)) return;
    Tmp largest = LargestRow(self);
    if (GtInt(Var(self, kCursor), 0)) SubInt(Var(self, kCursor), 1);
    else Set(Var(self, kCursor), largest);
    vrt::Builtin_sound_play(Sound<74>().value().GetSound());
}

void MainMenuSelectNext(Self self, Self /*other*/, const Args& /*args*/) {
    if (!CursorMayMove(self)) return;
    Tmp largest = LargestRow(self);
    if (Less(Var(self, kCursor), largest)) AddInt(Var(self, kCursor), 1);
    else SetInt(Var(self, kCursor), 0);
    vrt::Builtin_sound_play(Sound<75>().value().GetSound());
}

void ResetProgressForNewGame(Self self, Self /*other*/, const Args& /*args*/) {
    SetInt(Var(self, kCounter), 0);
    SetInt(Global(620), 0);
    for (int pass = 0; pass < 16; ++pass) {
        Tmp element = Element(Global(690), Var(self, kCounter));
        SetInt(element, 0);
        AddInt(Var(self, kCounter), 1);
    }
    for (int32_t slot : {591, 105, 576, 643, 582, 578, 669, 653, 654, 659}) SetInt(Global(slot), 0);
    for (int32_t slot : {660, 648, 670, 671, 672, 673, 616}) SetInt(Global(slot), 1);
    for (int32_t slot : {130, 76, 608, 304}) SetInt(Global(slot), 0);
    SetInt(Var(self, kCounter), 0);
    for (int pass = 0; pass < 39; ++pass) {
        Tmp element = Element(Global(667), Var(self, kCounter));
        SetInt(element, 0);
        AddInt(Var(self, kCounter), 1);
    }
}

}  // namespace scripts
}  // namespace vgame
