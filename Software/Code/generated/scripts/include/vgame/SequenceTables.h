// The rows of FillSequenceTables: where the worn mask sits on a figure, frame
// by frame, for the sprites each row matches. The build writes them from
// data/sequence-tables.txt (scripts/cmake/SequenceTables.cmake) into the file
// the script includes, in table order, with the row written when none matched.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vgame/Constants.h"

namespace vgame::sequence {

// The mask's offset from the instance's position in one frame.
struct Offset {
    int16_t dx;
    int16_t dy;
};

struct Row {
    int32_t number;                      // the row's place in the table, from 1; 0 for the default row
    ConstantRef (*const* sprites)();     // the sprites the argument is compared with
    size_t spriteCount;
    ConstantRef (*selfSprite)();         // also matches while self shows this sprite; null for none
    const Offset* entries;               // from frame 0 upwards
    size_t entryCount;
};

extern const Row kRows[];
extern const size_t kRowCount;
extern const Row kDefaultRow;

}  // namespace vgame::sequence
