// The localised dialogue script: hands the call to the literal twin when the
// mask globals ask for it; otherwise creates the text box at self, resets the
// portrait scales of object 1's first instance and applies the dialogue rows
// of the current room (each room and speaker test on its own), room 131
// handing the box to the line tables.
#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vgame/DialogueTable.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/Simulation.h"

namespace vgame {

const DialogueRow kDialogueRows[] = {
#include "DialogueTableRows.inc"
};
const size_t kDialogueRowCount = sizeof(kDialogueRows) / sizeof(kDialogueRows[0]);

namespace {

using namespace dialogue;

ScriptValueInterface& LampColour(DialogueLamp lamp) {
    vrt::BuiltinGlobals& b = vrt::Builtins();
    return *(lamp == DialogueLamp::Aqua ? b.c_aqua : lamp == DialogueLamp::Yellow ? b.c_yellow : b.c_red).value;
}

bool SpeakerMatches(const DialogueRow& row, ScriptValueInterface& speaker) {
    switch (row.speaker) {
        case DialogueSpeaker::Object: return Equal(speaker, row.speakerObject());
        case DialogueSpeaker::Number: return EqInt(speaker, row.speakerNumber);
        case DialogueSpeaker::ZeroTwice: return EqInt(speaker, 0);
        case DialogueSpeaker::Any: return true;
    }
    return false;
}

void FillPages(Self self, const DialogueRow& row) {
    for (int32_t p = 0; p <= row.lastPage; ++p) {
        for (int32_t line = 0; line < 2; ++line) {
            Tmp text;
            MakeText(text.handle(), row.firstId + 2 * p + line);
            Tmp lines = BoxField(self, line == 0 ? kUpperLines : kLowerLines);
            Tmp element = Element(lines, static_cast<uint32_t>(p));
            Set(element, text);
        }
    }
}

// Steps a-j of a row: sprite, variable 65, other box variables, the lamp and
// mark loops, the object-form scale, object 1's instances, pages, last page,
// globals.
void ApplyRow(Self self, const DialogueRow& row, ScriptValueInterface& speaker) {
    if (row.boxSprite != nullptr) Set(BoxField(self, kPortraitSprite), row.boxSprite());
    if (row.var65 >= 0) SetInt(BoxField(self, kPortraitFrame), row.var65);
    if (row.boxSlot >= 0) SetInt(BoxField(self, row.boxSlot), row.boxValue);
    if (row.lamp != DialogueLamp::None) {
        WithObject(Object<153>(), self, [&](Self lamp, Self) {
            SetInt(Var(lamp, 125), Equal(Var(lamp, 102), LampColour(row.lamp)) ? 1 : 0);
        });
    }
    if (row.markObject260) WithObject(Object<260>(), self, [](Self marked, Self) { SetInt(Var(marked, 79), 1); });
    if (row.scale == DialogueScale::Object) {
        SetReal(Field(Object<1>(), vrt::kVarImageXScale), 1.5);
        SetReal(Field(Object<1>(), vrt::kVarImageYScale), 1.5);
    }
    if (row.scale == DialogueScale::Each || row.objectSprite != nullptr) {
        WithObject(Object<1>(), self, [&](Self portrait, Self) {
            if (row.scale == DialogueScale::Each) {
                SetReal(Var(portrait, vrt::kVarImageXScale), 1.5);
                SetReal(Var(portrait, vrt::kVarImageYScale), 1.5);
            }
            if (row.objectSprite != nullptr) Set(Var(portrait, kPortraitSprite), row.objectSprite());
        });
    }
    if (row.lastPage >= 0 && (row.speaker != DialogueSpeaker::ZeroTwice || EqInt(speaker, 0))) {
        FillPages(self, row);
        SetInt(BoxField(self, kLastPage), row.lastPage);
    }
    if (row.globalSlot >= 0) SetInt(Global(row.globalSlot), row.globalValue);
}

}  // namespace

namespace scripts {

void ShowDialogueLocalized(Self self, Self other, const Args& args) {
    if (EqInt(Global(58), 19) && EqInt(Global(72), 1)) {
        Tmp speaker = Share(args.Handle(0));
        RunScript(ShowDialogueLiteral, self, other, speaker);
        return;
    }
    OpenBox(self);

    for (size_t i = 0; i < kDialogueRowCount;) {
        size_t end = i + 1;
        while (end < kDialogueRowCount && kDialogueRows[end].room == kDialogueRows[i].room) ++end;
        if (InBlockRoom(kDialogueRows[i])) {
            for (size_t r = i; r < end; ++r) {
                const DialogueRow& row = kDialogueRows[r];
                if (row.fillLines) {
                    Tmp box = Share(VarHandle(self, kCreatedInstance));
                    Tmp speaker = Share(args.Handle(0));
                    RunScript(FillTextBoxLines, self, other, speaker, box);
                    continue;
                }
                if (SpeakerMatches(row, args[0])) ApplyRow(self, row, args[0]);
            }
        }
        i = end;
    }
}

}  // namespace scripts
}  // namespace vgame
