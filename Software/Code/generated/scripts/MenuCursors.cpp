// The cursors of the list menu (object 171), the level-select screen (176)
// and the mask-select screen (137): variable 62 moves with wrap, rows that
// cannot be chosen are skipped in the direction of travel, and every move
// plays its menu sound.
#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace {

constexpr int32_t kCursor = 62;
constexpr int32_t kExitFlag = 67;
constexpr int32_t kListOpen = 79;
// The list menu.
constexpr int32_t kRow1Unavailable = 56;
constexpr int32_t kConfirmOpen = 63;
constexpr int32_t kConfirmStage = 257;
// The level-select screen.
constexpr int32_t kLastLevel = 197;
constexpr int32_t kPreviews = 94;
constexpr int32_t kSecondChoiceOpen = 63;
constexpr int32_t kSecondChoice = 273;
constexpr int32_t kLevelChanged = 266;
constexpr int32_t kPreviewCountdown = 204;
constexpr int32_t kPreviewShown = 339;
constexpr int32_t kLeaving = 185;
// The mask-select screen.
constexpr int32_t kMaskCount = 147;

void Play(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

bool ListMenuRefuses(Self self) { return EqInt(Var(self, kListOpen), 0) || EqInt(Var(self, kExitFlag), 1); }

bool Row1Skipped(Self self) { return EqInt(Var(self, kCursor), 1) && EqInt(Var(self, kRow1Unavailable), 1); }
bool Row2Skipped(Self self) { return EqInt(Var(self, kCursor), 2) && Equal(Global(618), Room<1>()); }

// Nothing once the screen is leaving; else the sound, then the second choice
// flips when it is open, or the level moves and its preview is shown.
template <typename Move>
void MoveLevel(Self self, const ConstantRef& sound, Move&& move) {
    if (EqInt(Var(self, kExitFlag), 1)) return;
    Play(sound);
    if (EqInt(Var(self, kSecondChoiceOpen), 1)) {
        if (!Truth(Var(self, kSecondChoice))) SetInt(Var(self, kSecondChoice), 1);
        else SetInt(Var(self, kSecondChoice), 0);
        return;
    }
    SetInt(Var(self, kLevelChanged), 180);
    move();
    SetInt(Var(self, kPreviewCountdown), 8);
    if (EqInt(Var(self, kCursor), 0) || EqInt(Var(self, kCursor), 8)) SetInt(Var(self, kPreviewCountdown), 16);
    SetInt(Var(self, kPreviewShown), 0);
    Tmp preview = Element(Var(self, kPreviews), Var(self, kCursor));
    Set(Var(self, vrt::kVarSpriteIndex), preview);
}

}  // namespace

namespace scripts {

void ListMenuSelectNext(Self self, Self /*other*/, const Args& /*args*/) {
    if (ListMenuRefuses(self)) return;
    if (LtInt(Var(self, kCursor), 3)) AddInt(Var(self, kCursor), 1);
    else SetInt(Var(self, kCursor), 0);
    if (Row1Skipped(self)) SetInt(Var(self, kCursor), 2);
    if (Row2Skipped(self)) SetInt(Var(self, kCursor), 3);
    Play(Sound<74>());
}

void ListMenuSelectPrevious(Self self, Self /*other*/, const Args& /*args*/) {
    if (ListMenuRefuses(self)) return;
    if (GtInt(Var(self, kCursor), 0)) SubInt(Var(self, kCursor), 1);
    else SetInt(Var(self, kCursor), 3);
    if (Row2Skipped(self)) SetInt(Var(self, kCursor), 1);
    if (Row1Skipped(self)) SetInt(Var(self, kCursor), 0);
    Play(Sound<74>());
}

void ListMenuBack(Self self, Self /*other*/, const Args& /*args*/) {
    if (EqInt(Var(self, kConfirmOpen), 0)) {
        SetInt(Global(622), 1);
        if (GeInt(Var(self, kConfirmStage), 1)) SetInt(Var(self, kListOpen), 0);
    }
    Play(Sound<77>());
}

void LevelSelectMoveLeft(Self self, Self /*other*/, const Args& /*args*/) {
    MoveLevel(self, Sound<75>(), [&] {
        if (GtInt(Var(self, kCursor), 0)) SubInt(Var(self, kCursor), 1);
        else Set(Var(self, kCursor), Var(self, kLastLevel));
    });
}

void LevelSelectMoveRight(Self self, Self /*other*/, const Args& /*args*/) {
    MoveLevel(self, Sound<74>(), [&] {
        if (Less(Var(self, kCursor), Var(self, kLastLevel))) AddInt(Var(self, kCursor), 1);
        else SetInt(Var(self, kCursor), 0);
    });
}

void LevelSelectBack(Self self, Self /*other*/, const Args& /*args*/) {
    Play(Sound<77>());
    if (EqInt(Var(self, kSecondChoiceOpen), 1)) {
        SetInt(Var(self, kSecondChoiceOpen), 0);
    } else {
        SetInt(Var(self, kLeaving), 1);
        SetInt(Var(self, kExitFlag), 1);
    }
}

void MaskMenuSelectPrevious(Self self, Self /*other*/, const Args& /*args*/) {
    if (!Truth(Var(self, kListOpen))) return;
    SubInt(Var(self, kCursor), 1);
    if (LtInt(Var(self, kCursor), 0)) Set(Var(self, kCursor), MinusInt(Var(self, kMaskCount), 1));
    Play(Sound<74>());
}

void MaskMenuSelectNext(Self self, Self /*other*/, const Args& /*args*/) {
    if (!Truth(Var(self, kListOpen))) return;
    AddInt(Var(self, kCursor), 1);
    Tmp last = Box(MinusInt(Var(self, kMaskCount), 1));
    if (Greater(Var(self, kCursor), last)) SetInt(Var(self, kCursor), 0);
    Play(Sound<75>());
}

}  // namespace scripts
}  // namespace vgame
