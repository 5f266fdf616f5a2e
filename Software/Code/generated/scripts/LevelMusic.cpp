// Level progression and music: the level chain a finished level advances
// through (global 574 holds the level room), its older shorter form, and the
// music file a room plays. The rows are data (data/level-music.txt); the
// first matching row applies, except in the music's last stage, where every
// row is its own test.
#include "vgame/Constants.h"
#include "vgame/LookupData.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"

namespace vgame {
namespace {

using lookups::IsNone;
using lookups::LookupCell;

constexpr int32_t kLevelRoom = 574;
constexpr int32_t kRoomAfter44 = 254;
constexpr int32_t kRoomTexts = 601;
constexpr int32_t kMusicFile = 114;  // self's variable, and the global of the level music
constexpr int32_t kMusicChange = 168;

void SetFromCell(ScriptValueInterface& target, const LookupCell& cell) {
    Tmp value = lookups::CellValue(cell);
    Set(target, value);
}

// The texts of global 601, the room after room 44 and the level room.
void AdvanceChain(const LookupCell* row, int texts) {
    if (!IsNone(row[texts])) {
        Tmp first = Element(Global(kRoomTexts), 0u);
        SetFromCell(first, row[texts]);
        Tmp second = Element(Global(kRoomTexts), 1u);
        SetFromCell(second, row[texts + 1]);
    }
    if (!IsNone(row[texts + 2])) SetFromCell(Global(kRoomAfter44), row[texts + 2]);
    SetFromCell(Global(kLevelRoom), row[1]);
}

void SetMusic(ScriptValueInterface& target, const LookupCell& cell) {
    Tmp name = lookups::MusicName(cell);
    Set(target, name);
}

}  // namespace

namespace scripts {

// select: FINISHED, LEVEL ROOM, RESULT, TEXT, TEXT, ROOM AFTER 44, MUSIC,
// GLOBAL 94, TITLE, NAME.
void SelectLevelMusic(ValueHandle& result, Self self, Self /*other*/, const Args& args) {
    for (const auto& row : lookups::kSelect) {
        if (!lookups::Matches(args[0], row[0])) continue;
        AdvanceChain(row, 3);
        if (!IsNone(row[7])) {
            SetFromCell(Global(94), row[7]);
            SetFromCell(Global(577), row[8]);
            SetFromCell(Global(100), row[9]);
        }
        if (!IsNone(row[6])) SetMusic(Var(self, kMusicFile), row[6]);
        if (IsNone(row[2])) Return(result, GlobalHandle(kLevelRoom));
        else Return(result, lookups::CellValue(row[2]));
        return;
    }
}

// Three stages; the first that names a file returns it.
void GetMusicTrackFile(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    Tmp none;
    ScriptValueInterface& room = CurrentRoom(none);
    if (EqInt(Global(69), 1)) {
        for (const auto& row : lookups::kClearedMusic) {
            if (lookups::Matches(args[0], row[0])) {
                Return(result, lookups::MusicName(row[1]));
                return;
            }
        }
    } else {
        for (const auto& row : lookups::kUnclearedMusic) {
            if (lookups::Matches(room, row[0])) {
                Return(result, lookups::MusicName(row[1]));
                return;
            }
        }
    }
    for (const auto& row : lookups::kRoomMusic) {
        if (lookups::Matches(args[0], row[0])) {
            Return(result, lookups::MusicName(row[1]));
            return;
        }
    }
    for (const auto& row : lookups::kLevelMusic) {
        if (!lookups::Matches(room, row[0])) continue;
        Tmp flag = Field(Object<1>(), kMusicChange);
        SetInt(flag, 0);
        SetMusic(Global(kMusicFile), row[1]);
    }
}

// advance: FINISHED, LEVEL ROOM, TEXT, TEXT, ROOM AFTER 44, MUSIC.
void AdvanceLevelRoom(ValueHandle& result, Self self, Self /*other*/, const Args& args) {
    for (const auto& row : lookups::kAdvance) {
        if (!lookups::Matches(args[0], row[0])) continue;
        if (!IsNone(row[5])) SetMusic(Var(self, kMusicFile), row[5]);
        AdvanceChain(row, 2);
        Return(result, GlobalHandle(kLevelRoom));
        return;
    }
}

}  // namespace scripts
}  // namespace vgame
