// The lookup chains written as data (data/item-tables.txt, level-music.txt,
// lookup-tables.txt, topic-pages.txt): the build turns every row into one
// row of cells (vgame/LookupData.h); scripts walk a table's rows in order and
// the first match wins unless a script says every row is its own test.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vgame/Constants.h"
#include "vgame/Support.h"

namespace vgame::lookups {

enum class LookupKind : uint8_t { None, Int, Constant, Text, Literal };

// One cell of a row: an integer, a resource constant, a localised text's id
// or a text literal; an empty cell is None.
struct LookupCell {
    LookupKind kind = LookupKind::None;
    int32_t number = 0;  // the integer, the constant's index or the text's id
    ConstantRef (*constant)() = nullptr;
    const char32_t* literal = nullptr;
};

inline bool IsNone(const LookupCell& cell) { return cell.kind == LookupKind::None; }
// The cell as a new temporary: a constant shared, a text localised, a
// literal as a new string, an integer as a new integer; None undefined.
Tmp CellValue(const LookupCell& cell);
// Whether a value equals the cell: an integer cell with ValueEqualsInt, the
// others with ValuesEqual against the cell's value; None matches nothing.
bool Matches(ScriptValueInterface& value, const LookupCell& cell);
// A music file's name: a literal beginning with a backslash follows the
// runtime's file-name prefix; any other is used as it stands.
Tmp MusicName(const LookupCell& cell);

template <typename Row, size_t N>
constexpr size_t RowCount(const Row (&)[N]) {
    return N;
}

}  // namespace vgame::lookups
