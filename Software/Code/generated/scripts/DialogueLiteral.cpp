// The literal dialogue script: the localised script's twin with texts of its
// own. Creates the text box at self, resets the portrait scales of object 1's
// first instance, then tests every block's room and every row of the block
// that runs on its own, applying the row's sprite, settings, pages, last
// page and follow-up global.
#include "vgame/Constants.h"
#include "vgame/DialogueTable.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/Simulation.h"

namespace vgame {

#include "LiteralDialogueRows.inc"
// These sizeof divisions count elements only while the three tables are true arrays visible here;
// the row count bounds the walk in ShowDialogueLiteral.
const size_t kLiteralTextCount = sizeof(kLiteralTexts) / sizeof(kLiteralTexts[0]);
const size_t kLiteralPageCount = sizeof(kLiteralPages) / sizeof(kLiteralPages[0]);
const size_t kLiteralRowCount = sizeof(kLiteralRows) / sizeof(kLiteralRows[0]);

namespace {

using namespace dialogue;

bool TestHolds(const LiteralRow& row, ScriptValueInterface& speaker) {
    switch (row.test) {
        case LiteralTest::Object: return Equal(speaker, row.testObject());
        case LiteralTest::Number: return EqInt(speaker, row.testNumber);
        case LiteralTest::None: return true;
    }
    // Reached only when the test holds a value outside the three enumerators; such a row does not
    // apply.
    return false;
}

// Writes both outcomes, 1 for a matching lamp and 0 for the others, so a later colour setting
// replaces an earlier one instead of adding to it.
void Lamps(Self self, ScriptValueInterface& colour) {
    WithObject(Object<153>(), self, [&](Self lamp, Self) {
        SetInt(Var(lamp, 125), Equal(Var(lamp, 102), colour) ? 1 : 0);
    });
}

void ApplySetting(Self self, const LiteralRow& row, const LiteralSetting& s) {
    vrt::BuiltinGlobals& b = vrt::Builtins();
    switch (s.kind) {
        case LiteralSetting::SpeedZero: SetInt(BoxField(self, kPortraitFrameSpeed), 0); break;
        case LiteralSetting::Frame: SetInt(BoxField(self, kPortraitFrame), s.argument); break;
        case LiteralSetting::ObjectScale:
            // Written through the object itself, whereas the loop settings below write to the
            // instances one by one.
            SetReal(Field(Object<1>(), vrt::kVarImageXScale), 1.5);
            SetReal(Field(Object<1>(), vrt::kVarImageYScale), 1.5);
            break;
        case LiteralSetting::ColourAqua: Lamps(self, *b.c_aqua.value); break;
        case LiteralSetting::ColourYellow: Lamps(self, *b.c_yellow.value); break;
        case LiteralSetting::ColourRed: Lamps(self, *b.c_red.value); break;
        case LiteralSetting::FlagLoop:
            WithObject(Object<260>(), self, [](Self flagged, Self) { SetInt(Var(flagged, 79), 1); });
            break;
        case LiteralSetting::ScaledLoop:
        case LiteralSetting::SpriteLoop: {
            // Both loop kinds set the sprite, so a row using either must supply loopSprite; only
            // ScaledLoop also touches the scale.
            const bool scaled = s.kind == LiteralSetting::ScaledLoop;
            WithObject(Object<1>(), self, [&](Self portrait, Self) {
                if (scaled) {
                    SetReal(Var(portrait, vrt::kVarImageXScale), 1.5);
                    SetReal(Var(portrait, vrt::kVarImageYScale), 1.5);
                }
                Set(Var(portrait, kPortraitSprite), row.loopSprite());
            });
            break;
        }
    }
}

void ApplyRow(Self self, const LiteralRow& row, ScriptValueInterface& speaker) {
    if (row.speedZeroBeforeSprite) SetInt(BoxField(self, kPortraitFrameSpeed), 0);
    Set(BoxField(self, kPortraitSprite), row.sprite());
    for (uint8_t k = 0; k < row.settingCount; ++k) ApplySetting(self, row, row.settings[k]);
    // For such a row the sprite and settings above apply to any speaker that passed its test, but
    // pages, last page and follow-up global need speaker 0.
    if (row.pageTestZero && !EqInt(speaker, 0)) return;
    for (uint16_t p = 0; p < row.pageCount; ++p) {
        // With firstPage 10 and pageCount 3, table pages 10 to 12 fill box elements 0 to 2.
        const LiteralPage& page = kLiteralPages[row.firstPage + p];
        {
            Tmp upper = Text(kLiteralTexts[page.upper]);
            Tmp lines = BoxField(self, kUpperLines);
            Set(Element(lines, p), upper);
        }
        Tmp lower = Text(kLiteralTexts[page.lower]);
        Tmp lines = BoxField(self, kLowerLines);
        Set(Element(lines, p), lower);
    }
    // The box keeps an index, not a count: three pages store 2.
    SetInt(BoxField(self, kLastPage), row.pageCount - 1);
    // A negative slot means no follow-up; 0 is a usable global.
    if (row.followUpGlobal >= 0) SetInt(Global(row.followUpGlobal), 1);
}

}  // namespace

namespace scripts {

void ShowDialogueLiteral(Self self, Self /*other*/, const Args& args) {
    OpenBox(self);

    for (size_t i = 0; i < kLiteralRowCount;) {
        // A block is a run of neighbouring rows with one room: rooms 5, 5, 7 give rows 0 to 1,
        // then row 2. Starting at i + 1 guarantees progress.
        size_t end = i + 1;
        while (end < kLiteralRowCount && kLiteralRows[end].room == kLiteralRows[i].room) ++end;
        if (InBlockRoom(kLiteralRows[i])) {
            // Read from the block's first row only, and applied even if no row's test holds.
            if (kLiteralRows[i].blockSpeedZero) SetInt(BoxField(self, kPortraitFrameSpeed), 0);
            // There is no early exit: when several rows hold, each is applied in table order and
            // later writes win.
            for (size_t r = i; r < end; ++r)
                if (TestHolds(kLiteralRows[r], args[0])) ApplyRow(self, kLiteralRows[r], args[0]);
        }
        i = end;
    }
}

}  // namespace scripts
}  // namespace vgame
