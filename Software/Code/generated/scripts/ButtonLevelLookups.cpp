// Small keys to numbers: a controller button's mask, the level number and
// index of the level room (global 574), a grade text's number, and the two
// tables of the level-select menu. The rows are data
// (data/lookup-tables.txt); the first match wins.
#include "vgame/Constants.h"
#include "vgame/LookupData.h"
#include "vgame/Scripts.h"

namespace vgame {
namespace {

// The number of the first row whose key matches, else the default (none:
// undefined).
template <typename Rows>
void ReturnFirst(ValueHandle& result, ScriptValueInterface& key, const Rows& rows, const int32_t* fallback) {
    for (const auto& row : rows) {
        if (lookups::Matches(key, row[0])) {
            Return(result, Int(row[1].number));
            return;
        }
    }
    if (fallback != nullptr) Return(result, Int(*fallback));
}

}  // namespace

namespace scripts {

// The button number is taken as an integer first (2.7 is button 2).
void GetControllerButtonMask(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    const int32_t button = args[0].ToInt();
    for (const auto& row : lookups::kButtonMask) {
        if (row[0].number == button) {
            Return(result, Int(row[1].number));
            return;
        }
    }
}

void GetLevelNumberForRoom(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& /*args*/) {
    static const int32_t kFirstLevel = 1;
    ReturnFirst(result, Global(574), lookups::kLevelNumber, &kFirstLevel);
}

void GetLevelIndexForRoom(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& /*args*/) {
    ReturnFirst(result, Global(574), lookups::kLevelIndex, nullptr);
}

void GetGradeNumber(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    static const int32_t kNoGrade = 0;
    ReturnFirst(result, args[0], lookups::kGradeNumber, &kNoGrade);
}

void GetLevelSlotForMenuEntry(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    static const int32_t kNoSlot = -1;
    ReturnFirst(result, args[0], lookups::kMenuSlot, &kNoSlot);
}

void GetLetterForMenuPosition(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    ReturnFirst(result, args[0], lookups::kMenuLetter, nullptr);
}

}  // namespace scripts
}  // namespace vgame
