#include "lang/NameTables.h"

#include <deque>
#include <unordered_map>

#include "core/ZdrHost.h"
#include "lang/NameIndex.h"
#include "lang/VariableAccess.h"

namespace tarvo {

// Constant-initialised, so a call reads it without a guard.
std::vector<TROUTINE> FUNCTION_ROUTINES;

namespace {

// The built-ins and the index of their names (the first entry with each).
// The table lives for the whole process and is never destroyed, so a run
// does not spend its exit freeing it; its room for the built-ins registered
// at start-up is made at once. An entry refers to the registration table's
// row where it was written; an entry given by its parts is kept in `owned`
// (a name given as a string copied into `ownedNames` first). The names are
// indexed by the first look-up after entries were added, the index's room
// made then (a run that looks up no name, as a program calling no function,
// never hashes them).
struct FunctionTable {
    std::vector<const RFUNCTION*> entries;
    std::deque<RFUNCTION> owned;  // never moved, as the two below
    std::deque<std::string> ownedNames;
    NameIndex index;
    size_t indexed = 0;  // the entries entered in the index
    bool indexRoom = false;

    std::string_view nameOf(size_t k) const { return entries[k]->name; }
    const NameIndex& Index() {
        if (!indexRoom && indexed < entries.size()) {
            index.Reserve(std::max(kExpected, entries.size()));
            indexRoom = true;
        }
        for (; indexed < entries.size(); ++indexed)
            index.Enter(indexed, false, [this](size_t k) { return nameOf(k); });
        return index;
    }
    static constexpr size_t kExpected = 2048;
};

FunctionTable& functions() {
    static FunctionTable& t = *[] {
        auto* table = new FunctionTable;
        table->entries.reserve(FunctionTable::kExpected);
        FUNCTION_ROUTINES.reserve(FunctionTable::kExpected);
        return table;
    }();
    return t;
}

struct VariableNames {
    std::vector<std::string> names;
    std::unordered_map<std::string, int32_t> index;
};

VariableNames& variables() {
    static VariableNames& v = *new VariableNames;
    return v;
}

}  // namespace

void FUNCTION_ADD_ROW(const RFUNCTION& row) {
    if (row.name.size() > 64) {
        FUNCTION_ADD_FIXED(row.name, row.routine, row.argument_count);
        return;
    }
    functions().entries.push_back(&row);
    FUNCTION_ROUTINES.push_back(row.routine);
}

void FUNCTION_ADD_FIXED(std::string_view name, TROUTINE routine, int32_t argumentCount) {
    FunctionTable& t = functions();
    RFUNCTION& f = t.owned.emplace_back();
    f.name = name.substr(0, 64);
    f.routine = routine;
    f.argument_count = argumentCount;
    t.entries.push_back(&f);
    FUNCTION_ROUTINES.push_back(routine);
}

void FUNCTION_ADD(const std::string& name, TROUTINE routine, int32_t argumentCount) {
    FunctionTable& t = functions();
    t.ownedNames.emplace_back(name, 0, 64);
    FUNCTION_ADD_FIXED(t.ownedNames.back(), routine, argumentCount);
}

int32_t THE_NUMB() { return static_cast<int32_t>(functions().entries.size()); }

const RFUNCTION& FUNCTION_ENTRY(int32_t id) { return *functions().entries.at(static_cast<size_t>(id)); }

int32_t FUNCTION_GETARGUMENTS(int32_t id) {
    if (id >= FUNCTION_EXTENSION_BASE) {
        auto& h = ZDR_HOST().extensionFunctionGetArguments;
        return h ? h(id - FUNCTION_EXTENSION_BASE) : -1;
    }
    if (id >= FUNCTION_SCRIPT_BASE) return -1;
    if (id < 0 || id >= THE_NUMB()) return -100;
    return functions().entries[static_cast<size_t>(id)]->argument_count;
}

bool CODE_FUNCTION_FIND(const std::string& name, int32_t& id) {
    auto& hooks = ZDR_HOST();
    if (hooks.scriptFind) {
        int32_t s = hooks.scriptFind(name);
        if (s >= 0) {
            id = FUNCTION_SCRIPT_BASE + s;
            return true;
        }
    }
    if (hooks.extensionFunctionGetId) {
        int32_t e = hooks.extensionFunctionGetId(name);
        if (e >= 0) {
            id = FUNCTION_EXTENSION_BASE + e;
            return true;
        }
    }
    id = -1;
    FunctionTable& t = functions();
    const int32_t k = t.Index().Find(name, [&t](size_t j) { return t.nameOf(j); });
    if (k < 0) return false;
    id = k;
    return true;
}

int32_t VARNUMB() { return static_cast<int32_t>(variables().names.size()); }

int32_t VARIABLE_FINDNAME(const std::string& name) {
    VariableNames& v = variables();
    auto it = v.index.find(name);
    if (it != v.index.end()) return VARIABLE_USER_BASE + it->second;
    int32_t k = static_cast<int32_t>(v.names.size());
    v.names.push_back(name);
    v.index.emplace(name, k);
    return VARIABLE_USER_BASE + k;
}

std::string VARIABLE_GETNAME(int32_t id) {
    const VariableNames& v = variables();
    int64_t k = static_cast<int64_t>(id) - VARIABLE_USER_BASE;
    if (k < 0 || k >= static_cast<int64_t>(v.names.size())) return "<unknown variable>";
    return v.names[static_cast<size_t>(k)];
}

int32_t CODE_VARIABLE_FIND(const std::string& name) {
    int32_t b = VARIABLE_BUILTIN_FIND(name);
    if (b >= 0) return b;
    return VARIABLE_FINDNAME(name);
}

std::string CODE_VARIABLE_FIND_NAME(int32_t id) {
    if (id >= VARIABLE_USER_BASE) return VARIABLE_GETNAME(id);
    return VARIABLE_BUILTIN_FIND_NAME(id);
}

void RESET_FUNCTION_TABLE() {
    // Emptied, keeping its room.
    FunctionTable& t = functions();
    t.entries.clear();
    t.owned.clear();
    t.ownedNames.clear();
    t.index.Clear();
    t.indexed = 0;
    FUNCTION_ROUTINES.clear();
}
void RESET_VARIABLE_NAMES() { variables() = VariableNames{}; }

}  // namespace tarvo
