// Fuzz target: compiles arbitrary text and runs it for one instance in a room
// of three. Loops run too: every run is stopped after a few thousand loop
// turns, as a quit request stops the game's code (a loop may never end); code
// with with-statements nested over several instances is compiled only. Any
// code must end with a value, a stop or a recorded error, never crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "instances/Instance.h"
#include "core/ZdrHost.h"
#include "instances/InstanceList.h"
#include "lang/Code.h"
#include "lang/Constants.h"
#include "lang/Errors.h"
#include "lang/Interpreter.h"
#include "lang/NameTables.h"
#include "lang/Tokens.h"
#include "lang/VariableAccess.h"

namespace {

using namespace tarvo;

RVALUE firstArgument(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* args) { return args[0]; }

// The argument variables the runner's built-ins add (argument0 ... argument3
// here), read by the interpreter through their slots.
template <size_t Slot>
bool argumentVariable(CINSTANCE*, int32_t, RVALUE& value) {
    value = ARGUMENT[Slot];
    return true;
}

// The script `scr`, served as a script list serves it: a switch on its
// argument and a comparison of a call's value, the forms a state kept in a
// variable is run by (`if (scr(state) < 2)`). It calls no script itself.
constexpr const char* kScript =
    "switch (argument0) { case 0: return 1; case 1: return 'a'; case 'b': return f(argument1); "
    "case 2: case 3: if (f(argument1) < 3) return -argument0; break; default: return argument0 * 2; } "
    "return argument1";
// The script `lf`, a leaf script of numbers (var locals, stores, ifs and
// returns over its arguments, constants and locals): the interpreter runs its
// calls after the first of an execution without an execution of their own,
// and the usual way wherever that gives up (an argument that is not a plain
// number, a division or mod by 0).
constexpr const char* kLeaf =
    "var p, q; p = argument0 * 2 + argument1; q = p mod 3; if (q < 1) q = -q; "
    "else if (argument2 != 0) q = q / argument2; else return p div 2; return q - (p & 7) + argument2 mod p";
CCODE* g_script = nullptr;
CCODE* g_leaf = nullptr;

bool serveScript(int32_t index, const CCODE*& code) {
    code = index == 0 ? g_script : g_leaf;
    return index == 0 || index == 1;
}

bool prepare() {
    // Strings of at most 64 KiB: a run's loops stop within some ten thousand
    // turns, and code that keeps a string of each turn in an element of its
    // own (`a[i] = i * 'text'`) then holds under a gigabyte, within the
    // fuzzer's memory limit (with 1 MiB, 1.3 GB for 3,700 turns).
    VALUE_MAX_STRING_LENGTH = 1 << 16;
    // The loops' stop test asks this every 2^20 turns of all loops (see
    // stopSoon).
    ZDR_HOST().windowQuitWaiting = [] { return true; };
    CODE_CONSTANT_INIT();
    FUNCTION_ADD("f", firstArgument, -1);
    FUNCTION_ADD("g", firstArgument, 2);
    VARIABLE_BUILTIN_ADD("argument0", argumentVariable<0>, nullptr, false);
    VARIABLE_BUILTIN_ADD("argument1", argumentVariable<1>, nullptr, false);
    VARIABLE_BUILTIN_ADD("argument2", argumentVariable<2>, nullptr, false);
    VARIABLE_BUILTIN_ADD("argument3", argumentVariable<3>, nullptr, false);
    static CCODE script(kScript, false);
    if (!script.COMPILE()) __builtin_trap();
    g_script = &script;
    static CCODE leaf(kLeaf, false);
    // (A leaf it must be, or the target no longer reaches the leaf runs.)
    if (!leaf.COMPILE() || leaf.leaf.operations.empty()) __builtin_trap();
    g_leaf = &leaf;
    ZDR_HOST().scriptFind = [](const std::string& name) { return name == "scr" ? 0 : name == "lf" ? 1 : -1; };
    ZDR_HOST().scriptCode = serveScript;
    return true;
}

// With-statements nested over several instances may run for very long.
bool tooLong(const RTOKEN& root) {
    std::vector<const RTOKEN*> stack{&root};
    int withs = 0;
    while (!stack.empty()) {
        const RTOKEN* n = stack.back();
        stack.pop_back();
        if (n->kind == TK_WITH && ++withs > 4) return true;
        for (const RTOKEN& c : n->children) stack.push_back(&c);
    }
    return false;
}

// The shared count of loop turns put 8,192 turns short of its next multiple
// of 2^20, where the stop test asks windowQuitWaiting, which requests the
// stop: the run's loops end within about that many turns (each loop adds its
// turns to the count every 1,024).
void stopSoon() {
    errors_detail::g_turns = (errors_detail::g_turns | 0xFFFFFu) - 8191u;
    CLEAR_TERMINATION_REQUEST();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = prepare();
    (void)prepared;
    const std::string text(reinterpret_cast<const char*>(data), size);
    VARIABLE_GLOBAL_INIT();
    CINSTANCE a(0, 0, 100001, 0), b(0, 0, 100002, 1), c(0, 0, 100003, 0);
    c.marked = true;
    CINSTANCELIST room;
    room.ADD(&a);
    room.ADD(&b);
    room.ADD(&c);
    SET_CURRENT_INSTANCES(&room);
    for (bool expression : {false, true}) {
        CCODE code(text, expression);
        if (code.COMPILE() && !tooLong(code.tree)) {
            stopSoon();
            RVALUE result;
            if (!EXECUTEIT(&a, &b, &code, result) && CODE_ERROR_STRING.empty()) __builtin_trap();
        }
        RESET_ERROR_STATE();
        CLEAR_TERMINATION_REQUEST();
    }
    SET_CURRENT_INSTANCES(nullptr);
    if (VARNUMB() > 100000) RESET_VARIABLE_NAMES();
    return 0;
}
