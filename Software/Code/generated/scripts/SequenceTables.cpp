// FillSequenceTables: writes into self's sequence tables where the worn mask
// sits in each frame of the sprite it is given. Every row of the table that
// matches is written, in table order; the default row only when none did.
// Entries past a row's end keep what they held.
#include "vgame/SequenceTables.h"

#include "SequenceTableRows.inc"  // the rows, written by the build
#include "vgame/PlayerSlots.h"
#include "vgame/Scripts.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace {

bool RowMatches(const sequence::Row& row, ScriptValueInterface& sprite, Self self) {
    for (size_t i = 0; i < row.spriteCount; ++i) {
        if (Equal(sprite, row.sprites[i]())) return true;
    }
    return row.selfSprite != nullptr && Equal(Var(self, vrt::kVarSpriteIndex), row.selfSprite());
}

// Entry i of both tables from frame 0 upwards, the horizontal one first.
void WriteRow(const sequence::Row& row, Self self) {
    for (uint32_t i = 0; i < row.entryCount; ++i) {
        Tmp dx = Element(Var(self, player_var::kWornMaskOffsetX), i);
        SetInt(dx, row.entries[i].dx);
        Tmp dy = Element(Var(self, player_var::kWornMaskOffsetY), i);
        SetInt(dy, row.entries[i].dy);
    }
}

}  // namespace

namespace scripts {

void FillSequenceTables(Self self, Self /*other*/, const Args& args) {
    bool matched = false;
    for (size_t r = 0; r < sequence::kRowCount; ++r) {
        if (!RowMatches(sequence::kRows[r], args[0], self)) continue;
        WriteRow(sequence::kRows[r], self);
        matched = true;
    }
    if (!matched) WriteRow(sequence::kDefaultRow, self);
}

}  // namespace scripts
}  // namespace vgame
