/*
 * Reads and writes variables by numeric id: ids below kBuiltinLimit go through a table of getters
 * and setters, the others to a variable list. VARIABLE_GETVALUE and VARIABLE_SETVALUE turn a
 * selector into instances, skip marked ones and hand over to the _DIRECT routines. Lookup by
 * instance id shares two remembered positions, so earlier lookups can affect which of several
 * instances with one id is found. Global variables live in one shared record of values and
 * declaration flags, which can be saved and loaded as a whole.
 */
#include "lang/VariableAccess.h"

#include <algorithm>
#include <memory>

#include <kxplat/Dialogs.h>

#include "core/Stream.h"
#include "instances/Instance.h"
#include "instances/InstanceList.h"
#include "core/ZdrHost.h"
#include "values/VariableList.h"

namespace tarvo {

namespace {

constexpr int32_t kBuiltinLimit = VARIABLE_BUILTIN_LIMIT;
// Serves two number ranges: the first variable id that has a declaration flag, and the first
// selector that means an instance id and not an object.
constexpr int32_t kUserBase = 100000;

// Both vectors are indexed by built-in id and must grow together; VARIABLE_BUILTIN_ADD is where
// they do.
struct BuiltinTable {
    std::vector<RBUILTINVAR> entries;
    std::vector<uint32_t> writesArguments;  // by id: the argument slots its setter writes
};

BuiltinTable& builtins() {
    static BuiltinTable t;
    return t;
}

// Positions in the current instance list, newest first. They can be out of date, so
// VARIABLE_FIND_INSTANCE checks range and id before using one.
int32_t g_lastInd1 = 0;
int32_t g_lastInd2 = 0;

// Reads four bytes, lowest first: BC 02 00 00 gives 0x2BC = 700. Needs pos <= size, because size -
// pos is unsigned and would wrap. On failure pos and v stay as they were.
bool readInt(const uint8_t* data, size_t size, size_t& pos, int32_t& v) {
    if (size - pos < 4) return false;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(data[pos + static_cast<size_t>(i)]) << (8 * i);
    pos += 4;
    v = static_cast<int32_t>(u);
    return true;
}

void writeInt(std::string& out, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

}  // namespace

std::array<int8_t, BUILTIN_MAX> VARIABLE_BUILTIN_ARGUMENT_SLOT = [] {
    std::array<int8_t, BUILTIN_MAX> none {};
    none.fill(-1);
    return none;
}();

namespace {

// N for the name argumentN (N from 0 to 15 without leading zeros), else -1.
int8_t argumentSlotOf(const std::string& name) {
    const std::string prefix = "argument";
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    const std::string digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos || (digits.size() > 1 && digits[0] == '0'))
        return -1;
    // At most two digits get here, so stoi cannot overflow. "argument7" gives 7, while
    // "argument07" was turned away above and "argument16" fails the range test below.
    const int n = std::stoi(digits);
    return n < 16 ? static_cast<int8_t>(n) : -1;
}

}  // namespace

// A variable's id is its place in the order of registration, so changing that order changes the
// ids. A full table shows a dialog and adds nothing.
void VARIABLE_BUILTIN_ADD(const std::string& name, TGETVARROUTINE getter, TSETVARROUTINE setter, bool canSet) {
    BuiltinTable& t = builtins();
    if (static_cast<int32_t>(t.entries.size()) >= BUILTIN_MAX) {
        kxplat::ShowMessageDialog("Error", "INTERNAL ERROR: Adding too many variables", kxplat::DialogKind::Error, {});
        return;
    }
    RBUILTINVAR v;
    v.name.assign(name, 0, 64);  // (no temporary copy)
    v.getter = getter;
    v.setter = setter;
    v.can_set = canSet;
    const int8_t slot = argumentSlotOf(v.name);
    // Must come before the push to entries, while entries.size() is still the id of the new
    // variable.
    VARIABLE_BUILTIN_ARGUMENT_SLOT[t.entries.size()] = getter ? slot : -1;
    // One bit per argument slot: argument3 gives 1 << 3 = 8. Plain "argument" sets all 16 bits, as
    // its index may pick any slot.
    t.writesArguments.push_back(slot >= 0 ? 1u << slot : v.name == "argument" ? 0xFFFFu : 0u);
    t.entries.push_back(std::move(v));
}

int32_t BUILTIN_NUMB() { return static_cast<int32_t>(builtins().entries.size()); }

int32_t VARIABLE_BUILTIN_FIND(const std::string& name) {
    const BuiltinTable& t = builtins();
    for (size_t i = 0; i < t.entries.size(); ++i)
        if (t.entries[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

std::string VARIABLE_BUILTIN_FIND_NAME(int32_t id) {
    if (id < 0 || id >= BUILTIN_NUMB()) return "<unknown built-in variable>";
    return builtins().entries[static_cast<size_t>(id)].name;
}

// The slot array is cleared with the table because ids start again at 0 and old slots would attach
// to new variables.
void RESET_BUILTIN_VARIABLES() {
    builtins() = BuiltinTable{};
    VARIABLE_BUILTIN_ARGUMENT_SLOT.fill(-1);
}

void VARIABLE_GLOBAL_INIT() {
    RGLOBALVARIABLES& g = VARIABLE_GLOBALS();
    g.list.CLEAR();
    g.declared.assign(10000, 0);
    g.anyDeclared = false;
}

void VARIABLE_GLOBAL_DECLARE(int32_t id) {
    RGLOBALVARIABLES& g = VARIABLE_GLOBALS();
    // Widened to 64 bits so that a very low id cannot overflow the subtraction; ids under the base
    // are ignored.
    int64_t k = static_cast<int64_t>(id) - kUserBase;
    if (k < 0) return;
    // Grows with 1000 spare flags: after VARIABLE_GLOBAL_INIT, id 110000 gives k = 10000 and a new
    // size of 11000.
    if (static_cast<size_t>(k) >= g.declared.size()) g.declared.resize(static_cast<size_t>(k) + 1000, 0);
    g.declared[static_cast<size_t>(k)] = 1;
    g.anyDeclared = true;
    g.list.INIT(id);
}

size_t VARIABLE_GLOBAL_DECLCOUNT() { return VARIABLE_GLOBALS().declared.size(); }

CVARIABLELIST& VARIABLE_GLOBAL_LIST() { return VARIABLE_GLOBALS().list; }

void VARIABLE_GLOBAL_SETVAR(int32_t id, int32_t index, const RVALUE& value) {
    VARIABLE_GLOBALS().list.SETVAR(id, index, value);
}

// A missing variable either fails or reads as real 0 with success, depending on
// OPTION_VARIABLEERRORS_SET.
bool VARIABLE_LIST_GETVAR(const CVARIABLELIST& list, int32_t id, int32_t index, RVALUE& value) {
    if (list.GETVAR(id, index, value)) return true;
    if (!OPTION_VARIABLEERRORS_SET()) return false;
    value.kind = VALUE_REAL;
    value.real = 0.0;
    return true;
}

bool VARIABLE_GLOBAL_GETVAR(int32_t id, int32_t index, RVALUE& value) {
    return VARIABLE_LIST_GETVAR(VARIABLE_GLOBALS().list, id, index, value);
}

// Layout: the number 700, the variable list, the flag count, then four bytes for each flag.
// VARIABLE_GLOBAL_LOADFROMBYTES must read the same order.
void VARIABLE_GLOBAL_SAVETOBYTES(std::string& out) {
    RGLOBALVARIABLES& g = VARIABLE_GLOBALS();
    writeInt(out, 700);
    g.list.SAVETOBYTES(out);
    writeInt(out, static_cast<int32_t>(g.declared.size()));
    for (uint8_t d : g.declared) writeInt(out, d != 0 ? 1 : 0);
}

bool VARIABLE_GLOBAL_LOADFROMBYTES(const uint8_t* data, size_t size, size_t& consumed) {
    RGLOBALVARIABLES& g = VARIABLE_GLOBALS();
    size_t pos = 0;
    consumed = 0;
    int32_t version = 0;
    if (!readInt(data, size, pos, version)) return false;
    // Another leading number counts as success: only its four bytes are consumed and the globals
    // keep their values.
    if (version != 700) {
        consumed = pos;
        return true;
    }
    // Everything is read into locals first, so damaged data returns false with the globals
    // untouched and consumed at 0.
    CVARIABLELIST list;
    size_t used = 0;
    if (!list.LOADFROMBYTES(data + pos, size - pos, used)) return false;
    pos += used;
    int32_t n = 0;
    if (!readInt(data, size, pos, n)) return false;
    if (n < 0) n = 0;
    // Checked before allocating, so a damaged count cannot demand a huge vector: 10 bytes left
    // allow 10 / 4 = 2 flags. It also means the reads in the loop cannot run out of data.
    if (static_cast<size_t>(n) > (size - pos) / 4) return false;
    std::vector<uint8_t> declared(static_cast<size_t>(n), 0);
    for (int32_t i = 0; i < n; ++i) {
        int32_t b = 0;
        readInt(data, size, pos, b);
        declared[static_cast<size_t>(i)] = b > 0 ? 1 : 0;
    }
    g.list = std::move(list);
    // Has to be worked out before the flags are moved away on the next line.
    g.anyDeclared = std::find(declared.begin(), declared.end(), 1) != declared.end();
    g.declared = std::move(declared);
    consumed = pos;
    return true;
}

void VARIABLE_GLOBAL_SAVETOSTREAM(CSTREAM& stream) {
    std::string bytes;
    VARIABLE_GLOBAL_SAVETOBYTES(bytes);
    stream.WriteBytes(bytes.data(), bytes.size());
}

void VARIABLE_GLOBAL_LOADFROMSTREAM(CSTREAM& stream) {
    size_t used = 0;
    // With nothing left the pointer is null and the size 0, so the first readInt fails before
    // touching it. The stream moves on only after a successful load.
    const uint8_t* at = stream.Remaining() ? stream.Memory() + stream.Position() : nullptr;
    if (!VARIABLE_GLOBAL_LOADFROMBYTES(at, stream.Remaining(), used))
        throw StreamReadError("Damaged global variables.");
    stream.Seek(stream.Position() + used);
}

bool VARIABLE_GETVALUE_DIRECT(CINSTANCE* instance, int32_t id, int32_t index, RVALUE& value) {
    if (id < kBuiltinLimit) {
        if (id < 0 || id >= BUILTIN_NUMB()) return false;
        const RBUILTINVAR& b = builtins().entries[static_cast<size_t>(id)];
        return b.getter ? b.getter(instance, index, value) : false;
    }
    return VARIABLE_LIST_GETVAR(instance->variables, id, index, value);
}

bool VARIABLE_SETVALUE_DIRECT(CINSTANCE* instance, int32_t id, int32_t index, const RVALUE& value) {
    if (id < kBuiltinLimit) {
        if (id < 0 || id >= BUILTIN_NUMB()) return false;
        const RBUILTINVAR& b = builtins().entries[static_cast<size_t>(id)];
        if (!b.can_set || !b.setter) return false;
        // Marked before the setter runs, so the bits are set even if the setter then fails; a
        // read-only variable returns above without marking.
        ARGUMENT_WRITTEN |= builtins().writesArguments[static_cast<size_t>(id)];
        return b.setter(instance, index, value);
    }
    instance->variables.SETVAR(id, index, value);
    return true;
}

CINSTANCE* VARIABLE_FIND_INSTANCE(int32_t id) { return VARIABLE_FIND_INSTANCE(id, false); }

// Returns null if no instance has the id. The result may be a marked instance, even with
// passMarked, so callers test that themselves.
CINSTANCE* VARIABLE_FIND_INSTANCE(int32_t id, bool passMarked) {
    CINSTANCELIST& list = CURRENT_INSTANCES();
    // The last two positions found are remembered (they decide which of
    // several instances with one id is found), the list's index finds the
    // others.
    const int32_t position = list.POSITION_OF_ID(id);
    if (position >= 0) {
        // A new position pushes the older one out: with 4 and 9 remembered, finding 2 leaves 2 and
        // 4. A position already remembered changes nothing.
        if (position != g_lastInd1 && position != g_lastInd2) {
            g_lastInd2 = g_lastInd1;
            g_lastInd1 = position;
        }
        return list.GET(position);
    }
    if (position == CINSTANCELIST::NO_ID) {
        // Leaves the remembered pair as the scan below would after finding nothing.
        g_lastInd2 = g_lastInd1;
        return nullptr;
    }
    const int32_t n = list.COUNT();
    // A remembered instance with the id is taken, except by a read when it
    // is marked: the read goes on to the next place to look.
    const auto remembered = [&](int32_t at) {
        if (n <= at || at < 0) return false;
        const CINSTANCE* inst = list.GET(at);
        return inst->id == id && !(passMarked && inst->marked);
    };
    if (remembered(g_lastInd1)) return list.GET(g_lastInd1);
    if (remembered(g_lastInd2)) return list.GET(g_lastInd2);
    g_lastInd2 = g_lastInd1;
    // Runs from the end, so among several instances with the id the one at the highest position
    // wins.
    for (int32_t i = n - 1; i >= 0; --i) {
        if (list.GET(i)->id == id) {
            g_lastInd1 = i;
            return list.GET(i);
        }
    }
    return nullptr;
}

// Reads from one instance only: the first unmarked one for -3 or an object, or the one found for
// an instance id. If that read fails, no other instance is tried.
bool VARIABLE_GETVALUE(int32_t selector, int32_t id, int32_t index, RVALUE& value) {
    CINSTANCELIST& list = CURRENT_INSTANCES();
    if (selector == -3) {
        for (int32_t i = 0; i < list.COUNT(); ++i) {
            CINSTANCE* inst = list.GET(i);
            if (!inst->marked) return VARIABLE_GETVALUE_DIRECT(inst, id, index, value);
        }
        return false;
    }
    if (selector < 0) return false;
    if (selector < kUserBase) {
        for (CINSTANCE* inst : list.OBJ_INSTANCES_RECURSIVE(selector))
            if (!inst->marked) return VARIABLE_GETVALUE_DIRECT(inst, id, index, value);
        return false;
    }
    CINSTANCE* inst = VARIABLE_FIND_INSTANCE(selector, true);
    if (inst && !inst->marked) return VARIABLE_GETVALUE_DIRECT(inst, id, index, value);
    return false;
}

// Writes to every unmarked match, unlike the read. The result is that of the last write, and stays
// true when a valid selector matches nothing.
bool VARIABLE_SETVALUE(int32_t selector, int32_t id, int32_t index, const RVALUE& value) {
    CINSTANCELIST& list = CURRENT_INSTANCES();
    bool result = true;
    if (selector == -3) {
        const int32_t n = list.COUNT();
        // Bounded twice because a setter may change the list: instances added beyond the starting
        // count are not visited, and a shrunken list is not overrun.
        for (int32_t i = 0; i < n && i < list.COUNT(); ++i) {
            CINSTANCE* inst = list.GET(i);
            if (!inst->marked) result = VARIABLE_SETVALUE_DIRECT(inst, id, index, value);
        }
        return result;
    }
    if (selector < 0) return false;
    if (selector < kUserBase) {
        for (CINSTANCE* inst : list.OBJ_INSTANCES_RECURSIVE(selector))
            if (!inst->marked) result = VARIABLE_SETVALUE_DIRECT(inst, id, index, value);
        return result;
    }
    CINSTANCE* inst = VARIABLE_FIND_INSTANCE(selector);
    if (inst && !inst->marked) result = VARIABLE_SETVALUE_DIRECT(inst, id, index, value);
    return result;
}

}  // namespace tarvo
