/*
 * Turns the loaded extension packages into tables of callable functions and runs those functions
 * by id. Preparation fills parallel tables indexed by function id, where CALLKIND decides whether
 * a call goes to the library entry in CALLLIST or to the compiled program in CALLCODE.
 * EXTENSION_FUNCTION_PERFORM reads these tables both for calls from game code and for the
 * packages' own initialisation and finalisation functions, so EXTENSION_PREPARE has to come before
 * either. The lookups by name or id walk EXTENSION_ITEMS instead and do not depend on the tables.
 */
#include "run/ExtensionCalls.h"

#include <algorithm>

#include "core/RunGlobals.h"
#include "run/RunHooks.h"
#include "core/Support.h"
#include "instances/Instance.h"
#include "lang/Code.h"
#include "lang/Constants.h"
#include "lang/Errors.h"
#include "core/ZdrHost.h"
#include "lang/Zdr.h"
#include "resources/ExternalCalls.h"
#include "resources/Extension.h"

namespace tarvo {

// Largest function id found by the last preparation. It is 0 both for "only id 0" and for "no
// functions", so it cannot tell whether the tables are filled.
int32_t MAXFUNCTION = 0;
std::vector<int32_t> CALLLIST;
// 0 sends a call to DLL_CALL with the CALLLIST entry, 1 runs the CALLCODE program. Ids that no
// function uses stay at kind 0 with list entry -1.
std::vector<int32_t> CALLKIND;
std::vector<std::unique_ptr<CCODE>> CALLCODE;

namespace {

constexpr const char* kSecure = "In secure mode you cannot use extension packages.";

template <class F> void eachFunction(F&& f) {
    for (const auto& package : EXTENSION_ITEMS)
        for (const auto& file : package->includes)
            for (const auto& function : file->functions) f(*package, *file, *function);
}

// Runs the initialisation or finalisation function of each file in package order and stops at the
// first failure, which is shown as a fatal error. Files that name no such function are passed over
// first, so secure mode raises its error only when there is something to run.
bool runFileFunctions(bool initialize) {
    for (const auto& package : EXTENSION_ITEMS) {
        for (const auto& file : package->includes) {
            const std::string& name = initialize ? file->init_function : file->final_function;
            if (name.empty()) continue;
            if (SECURE_MODE) {
                ERROR_SHOW(kSecure, true);
                return false;
            }
            CEXTENSIONFUNCTION* function = file->FUNCTIONFINDNAME(name);
            if (!function) {
                ERROR_SHOW(std::string(initialize ? "Could not locate initialization function "
                                                  : "Could not locate finalization function ") +
                               name,
                           true);
                return false;
            }
            // No game instance is involved, so a temporary one stands in as both self and other
            // and is gone before the next file. With an argument count of 0, a script function
            // sees real 0 in all its slots.
            CINSTANCE instance(0.0, 0.0, 0, 0);
            RVALUE arguments[16];
            RVALUE result;
            if (!EXTENSION_FUNCTION_PERFORM(function->id, &instance, &instance, 0, arguments, result)) {
                ERROR_SHOW(CODE_ERROR_STRING, true);
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Registers the constants before any package code is compiled, sizes the tables by the largest id,
// then fills them. A package program that does not compile is a fatal error and ends the
// preparation, with the slots after it left unfilled.
bool EXTENSION_PREPARE() {
    for (const auto& package : EXTENSION_ITEMS)
        for (const auto& file : package->includes)
            for (const auto& constant : file->constants) CODE_CONSTANT_ADD(constant->name, constant->value);
    MAXFUNCTION = 0;
    eachFunction([](const CEXTENSIONPACKAGE&, const CEXTENSIONFILE&, const CEXTENSIONFUNCTION& f) {
        MAXFUNCTION = std::max(MAXFUNCTION, f.id);
    });
    // Ids index the tables directly: a largest id of 7 needs 8 slots, 0 to 7. Without any
    // functions one unused slot remains.
    const size_t slots = static_cast<size_t>(MAXFUNCTION) + 1;
    CALLLIST.assign(slots, -1);
    CALLKIND.assign(slots, 0);
    CALLCODE.clear();
    CALLCODE.resize(slots);
    for (const auto& package : EXTENSION_ITEMS) {
        const std::string folder = package->FolderPath() + "/";
        for (const auto& file : package->includes) {
            for (const auto& function : file->functions) {
                // Negative ids have no place in the tables (no call can name them).
                if (function->id < 0) continue;
                const size_t id = static_cast<size_t>(function->id);
                if (file->kind == 1) {
                    int32_t types[17];
                    // Only type 1 is handed on as 1; every other type becomes 0. The result kind
                    // below is reduced in the same way.
                    for (int32_t i = 0; i < 17; ++i) types[i] = function->GETARGTYPE(i) == 1 ? 1 : 0;
                    CALLLIST[id] = DLL_DEFINE(folder + file->file_name, function->external_name,
                                              function->convention == 12 ? 0 : 1, function->argument_count, types,
                                              function->result_kind == 1 ? 1 : 0);
                    CALLKIND[id] = 0;
                } else if (file->kind == 2) {
                    // Matters when an id occurs twice: the earlier function's program must not
                    // answer for the later one. If the later one has no code, the slot stays empty
                    // and a call of it returns false.
                    CALLCODE[id].reset();
                    if (function->code_text.empty()) continue;
                    CALLCODE[id] = std::make_unique<CCODE>(function->code_text, false);
                    // The source is released here, so a second preparation of the same loaded
                    // package would find nothing to compile.
                    function->code_text.clear();
                    if (!CALLCODE[id]->COMPILE()) {
                        ERROR_SHOW("COMPILATION ERROR in extension package " + package->name + "\r" +
                                       CODE_ERROR_STRING,
                                   true);
                        return false;
                    }
                    // Set only after a successful compile, so kind 1 is not given to a slot whose
                    // program failed.
                    CALLKIND[id] = 1;
                }
            }
        }
    }
    return true;
}

bool EXTENSION_INITIALIZE() { return runFileFunctions(true); }
bool EXTENSION_FINALIZE() { return runFileFunctions(false); }

// The first package that knows the name decides when several share it; -1 when none does.
int32_t EXTENSION_FUNCTION_GETID(const std::string& name) {
    for (const auto& package : EXTENSION_ITEMS)
        if (CEXTENSIONFUNCTION* f = package->FUNCTIONFINDNAME(name)) return f->id;
    return -1;
}

// Returns -100 for an unknown id. A negative argument count does not end the search: a later
// package with the same id may still supply a count of 0 or more, otherwise the last negative
// count found is returned.
int32_t EXTENSION_FUNCTION_GETARGUMENTS(int32_t id) {
    int32_t result = -100;
    for (const auto& package : EXTENSION_ITEMS) {
        if (CEXTENSIONFUNCTION* f = package->FUNCTIONFINDID(id)) result = f->argument_count;
        if (result >= 0) break;
    }
    return result;
}

// A function with an empty name does not end the search; the result is empty when no package gives
// a name.
std::string EXTENSION_FUNCTION_GETNAME(int32_t id) {
    for (const auto& package : EXTENSION_ITEMS)
        if (CEXTENSIONFUNCTION* f = package->FUNCTIONFINDID(id))
            if (!f->name.empty()) return f->name;
    return {};
}

// Calls a function through its table slot. A library call reports true whatever it returned, while
// a script function reports whether its program ran without error. An id out of range or a slot
// without a program gives false and leaves CODE_ERROR_STRING as it was.
bool EXTENSION_FUNCTION_PERFORM(int32_t id, CINSTANCE* self, CINSTANCE* other, int32_t argument_count,
                                const RVALUE* arguments, RVALUE& result) {
    // The size test is needed besides MAXFUNCTION: before preparation and after
    // EXTENSION_UNIT_FINISH the maximum is 0 and the tables are empty, so id 0 would pass the
    // range test alone.
    if (id < 0 || id > MAXFUNCTION || static_cast<size_t>(id) >= CALLKIND.size()) return false;
    if (SECURE_MODE) {
        CODE_ERROR_STRING = kSecure;
        return false;
    }
    const size_t slot = static_cast<size_t>(id);
    if (CALLKIND[slot] == 0) {
        result = DLL_CALL(CALLLIST[slot], argument_count, arguments);
        return true;
    }
    const CCODE* code = CALLCODE[slot].get();
    if (!code) return false;
    // The argument slots are global and may belong to a script that is still running, so all 16
    // are copied here and put back below, after a failed call too.
    const std::array<RVALUE, 16> saved = ARGUMENT;
    ARGUMENT_WRITTEN |= 0xFFFFu;
    for (int32_t k = 0; k < 16; ++k) {
        RVALUE& a = ARGUMENT[static_cast<size_t>(k)];
        // With an argument count of 2, slots 0 and 1 are copied and 2 to 15 become real 0.
        // Arguments beyond the sixteenth are not passed on.
        if (k < argument_count) {
            a = arguments[k];
        } else {
            a.kind = VALUE_REAL;
            a.real = 0;
        }
    }
    const bool ok = CODE_EXECUTE_SPECIAL(self, other, code, result);
    // Puts the function's name in front of the error text, which the caller then reports.
    if (!ok) CODE_ERROR_STRING = "In extension function " + EXTENSION_FUNCTION_GETNAME(id) + ":\r" + CODE_ERROR_STRING;
    ARGUMENT = saved;
    return ok;
}

void EXTENSION_UNIT_START() {
    ZdrHost& lang = ZDR_HOST();
    lang.extensionFunctionGetId = EXTENSION_FUNCTION_GETID;
    lang.extensionFunctionGetArguments = EXTENSION_FUNCTION_GETARGUMENTS;
    lang.extensionFunctionPerform = [](int32_t id, CINSTANCE* self, CINSTANCE* other, int32_t argc, RVALUE* args,
                                       RVALUE& result) {
        return EXTENSION_FUNCTION_PERFORM(id, self, other, argc, args, result);
    };
    RunHooks& run = RUN_HOOKS();
    run.extensionPrepare = EXTENSION_PREPARE;
    run.extensionInitialize = EXTENSION_INITIALIZE;
    run.extensionFinalize = EXTENSION_FINALIZE;
}

// The tables go before the libraries are closed, so no entry outlives the library it refers to.
// Afterwards EXTENSION_FUNCTION_PERFORM rejects every id until the next preparation.
void EXTENSION_UNIT_FINISH() {
    CALLLIST.clear();
    CALLKIND.clear();
    CALLCODE.clear();
    MAXFUNCTION = 0;
    DLL_FREE_ALL();
}

}  // namespace tarvo
