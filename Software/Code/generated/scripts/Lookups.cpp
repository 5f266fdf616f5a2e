// The cells of the lookup data as values.
#include "vgame/Lookups.h"

#include "vgame/CreationCode.h"
#include "vrt/Simulation.h"

namespace vgame::lookups {

// A constant is passed on through Share, while the other kinds build a new value. A cell of kind
// None gives undefined, not 0 or an empty text.
Tmp CellValue(const LookupCell& cell) {
    switch (cell.kind) {
    case LookupKind::Int:
        return Int(cell.number);
    case LookupKind::Constant:
        return Share(cell.constant());
    case LookupKind::Text: {
        Tmp text;
        MakeText(text.handle(), cell.number);
        return text;
    }
    case LookupKind::Literal:
        return Text(cell.literal);
    case LookupKind::None:
        break;
    }
    return Undefined();
}

// Integers and constants are compared directly; both text kinds go through CellValue first. A None
// cell matches nothing, not even an undefined value.
bool Matches(ScriptValueInterface& value, const LookupCell& cell) {
    switch (cell.kind) {
    case LookupKind::Int:
        return EqInt(value, cell.number);
    case LookupKind::Constant:
        return Equal(value, cell.constant());
    case LookupKind::Text:
    case LookupKind::Literal: {
        Tmp text = CellValue(cell);
        return Equal(value, text);
    }
    case LookupKind::None:
        break;
    }
    return false;
}

// A literal that starts with a backslash is a path below the working directory, which goes in
// front unchanged. Without a working directory the literal stays as it is.
Tmp MusicName(const LookupCell& cell) {
    if (cell.kind != LookupKind::Literal) return CellValue(cell);
    if (cell.literal[0] != U'\\') return Text(cell.literal);
    ValueHandle& prefix = vrt::Builtins().working_directory;
    if (prefix.value == nullptr) return Text(cell.literal);
    return Box(Concat(*prefix.value, cell.literal));
}

}  // namespace vgame::lookups
