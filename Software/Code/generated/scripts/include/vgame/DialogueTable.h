// The rows of the localised dialogue script, generated at build time from
// data/dialogue-localized.txt (vgame-tablegen --dialogue) in the order the
// script tests them; consecutive rows of one room form its block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"

namespace vgame {

enum class DialogueSpeaker : uint8_t {
    Object,     // the speaker equals the object constant (ValuesEqual)
    Number,     // the speaker equals the integer (ValueEqualsInt)
    Any,        // no test: the block's room-level row
    ZeroTwice,  // tested against 0, and again around the pages and last page
};
enum class DialogueLamp : uint8_t { None, Aqua, Yellow, Red };
enum class DialogueScale : uint8_t { None, Object, Each };

using ConstantAccessor = ConstantRef (*)();

struct DialogueRow {
    ConstantAccessor room;
    ConstantAccessor room2;  // the block's other room, tested when the first fails; null for none
    DialogueSpeaker speaker;
    int32_t speakerNumber;
    ConstantAccessor speakerObject;
    ConstantAccessor boxSprite;     // null: no sprite
    ConstantAccessor objectSprite;  // object 1's instances' sprite (the box's unless the row gives another)
    int32_t lastPage;               // -1: no pages and no last page
    int32_t firstId;
    int32_t var65;    // -1: none
    int32_t boxSlot;  // another variable of the box := boxValue; -1 none
    int32_t boxValue;
    DialogueLamp lamp;  // with every instance of object 153: 125 := (102 = colour)
    bool markObject260; // with every instance of object 260: 79 := 1
    DialogueScale scale;
    int32_t globalSlot;  // := globalValue; -1 none
    int32_t globalValue;
    bool fillLines;  // the block hands the speaker and the box to FillTextBoxLines
};

extern const DialogueRow kDialogueRows[];
extern const size_t kDialogueRowCount;

}  // namespace vgame

namespace vgame {

// The literal dialogue rows, generated at build time from
// data/dialogue-literal.txt and the texts of Software/Content/dialogue.txt
// (vgame-tablegen --literal): one constant list of the distinct texts, each
// page a pair of indices into it.
enum class LiteralTest : uint8_t { None, Object, Number };
struct LiteralSetting {
    enum Kind : uint8_t { SpeedZero, Frame, ObjectScale, ColourAqua, ColourYellow, ColourRed, FlagLoop, ScaledLoop, SpriteLoop };
    Kind kind;
    int32_t argument;  // Frame: the frame
};
struct LiteralPage {
    uint16_t upper, lower;  // into kLiteralTexts
};
struct LiteralRow {
    ConstantAccessor room;
    ConstantAccessor room2;  // the block's other room, tested when the first fails; null for none
    bool blockSpeedZero;     // the block's own write, made before its first row is tested
    LiteralTest test;
    int32_t testNumber;
    ConstantAccessor testObject;
    bool speedZeroBeforeSprite;
    ConstantAccessor sprite;
    ConstantAccessor loopSprite;
    LiteralSetting settings[4];
    uint8_t settingCount;
    bool pageTestZero;
    uint16_t firstPage, pageCount;  // into kLiteralPages
    int32_t followUpGlobal;         // := 1 after the last page; -1 none
};

extern const char32_t* const kLiteralTexts[];
extern const size_t kLiteralTextCount;
extern const LiteralPage kLiteralPages[];
extern const size_t kLiteralPageCount;
extern const LiteralRow kLiteralRows[];
extern const size_t kLiteralRowCount;

}  // namespace vgame

namespace vgame {

// The text box's variables the dialogue scripts write.
namespace dialogue {
constexpr int kCreatedInstance = 42;  // self's
constexpr int kUpperLines = 44;
constexpr int kLowerLines = 45;
constexpr int kPortraitSprite = 50;
constexpr int kPortraitFrame = 65;
constexpr int kLastPage = 73;
constexpr int kPortraitFrameSpeed = 248;

// Variable n of the box self's created_instance names, fetched afresh for
// each write (a temporary when no instance has that id). The field is taken
// on a copy of the variable's value: a value that names no instance (self
// absent, so the variable is the runtime's scratch) then turns only the copy
// into the table the write lands in, and that table is released with it.
inline Tmp BoxField(Self self, int32_t n) {
    Tmp box = Undefined();
    Set(box, Var(self, kCreatedInstance));
    return Field(box, n);
}

// Whether the current room is the block's room (or, failing that, its other).
template <typename Row>
bool InBlockRoom(const Row& row) {
    Tmp none;
    ScriptValueInterface& room = CurrentRoom(none);
    if (Equal(room, row.room())) return true;
    return row.room2 != nullptr && Equal(room, row.room2());
}

// Creates the box at self's y then x, keeps it in created_instance and resets
// the scales of object 1's first instance to the integer 1.
inline void OpenBox(Self self) {
    const double y = Y(self);
    const double x = X(self);
    {
        Tmp box = CreateAt(x, y, Object<68>());
        Set(Var(self, kCreatedInstance), box);
    }
    SetInt(Field(Object<1>(), vrt::kVarImageXScale), 1);
    SetInt(Field(Object<1>(), vrt::kVarImageYScale), 1);
}
}  // namespace dialogue

}  // namespace vgame
