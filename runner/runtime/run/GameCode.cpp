/*
 * Compiles the text of actions and scripts into CCODE before the game runs, and runs scripts by
 * index. The prepare routines walk the objects and time lines down to ACTION_COMPILE, setting the
 * CURRENT_ globals on the way so that an error can be shown with its place. The error is reported
 * where it occurs, and the levels above only pass the false on. Script calls from outside and
 * through the language's hook share performScript, which fills the argument slots around the run.
 */
#include "run/GameCode.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "core/ZdrHost.h"
#include "lang/Code.h"
#include "lang/Errors.h"
#include "lang/Interpreter.h"
#include "objects/Action.h"
#include "objects/Event.h"
#include "objects/Object.h"
#include "objects/TimeLine.h"
#include "resources/Script.h"

namespace tarvo {

namespace {
// A compile error is fatal: shown with the place of the action; the error
// record is cleared so that the next compilation records its own.
void reportCompileError(const std::string& message) {
    ERROR_SHOW_ACTION(message + CODE_ERROR_STRING, true);
    G_CODE_ERROR_OCCURED = false;
}
}  // namespace

// Rewrites the action in place and empties its texts as it goes, so each action is to be compiled
// once: a second pass would compile the emptied argument texts as expressions.
bool ACTION_COMPILE(CACTION& a) {
    if (a.kind == ACTION_VARIABLE) {
        // The texts "x" and "5" give "x = 5", or "x += 5" when relative. With the argument count
        // set to 0 the argument loop below has nothing to do, since both texts are already part of
        // the code.
        a.code_text = a.argument_texts[0] + (a.relative ? " += " : " = ") + a.argument_texts[1];
        a.kind = ACTION_NORMAL;
        a.argument_count = 0;
    } else if (a.kind == ACTION_CODE) {
        a.code_text = a.argument_texts[0];
        a.kind = ACTION_NORMAL;
        a.argument_count = 0;
    }
    a.code.reset();
    // Other execution kinds carry no program of their own; their code pointer stays null.
    if (a.execution_kind == 2) {
        a.code = std::make_shared<CCODE>(a.code_text, false);
        if (!a.code->COMPILE()) {
            reportCompileError("COMPILATION ERROR in code action.");
            return false;
        }
    }
    a.code_text.clear();
    for (auto& c : a.argument_codes) c.reset();
    for (int32_t i = 0; i < a.argument_count && i < ACTION_MAX_ARGUMENTS; ++i) {
        const auto k = static_cast<size_t>(i);
        std::string& text = a.argument_texts[k];
        int32_t& argKind = a.argument_kinds[k];
        // Kind 2 is settled by the first character: text that opens with a quote is compiled as an
        // expression, while plain text such as hello, and empty text, is taken literally as a
        // string.
        if (argKind == 2) argKind = !text.empty() && (text[0] == '\'' || text[0] == '"') ? 0 : 1;
        if (argKind == 1 || argKind == 15) {
            a.argument_values[k] = RVALUE::String(text);
            argKind = -1;
        } else {
            argKind = 0;
            auto c = std::make_shared<CCODE>(text, true);
            if (!c->COMPILE()) {
                reportCompileError("COMPILATION ERROR in argument : " + std::to_string(i) + " ");
                return false;
            }
            // An expression that compiles to a constant is stored as its value and its program
            // dropped. Kind -1 marks an argument whose value is ready; kind 0 marks one whose
            // program in argument_codes has to be evaluated.
            if (c->kind == CODE_KIND_CONSTANT) {
                a.argument_values[k] = c->value;
                argKind = -1;
            } else {
                a.argument_codes[k] = std::move(c);
            }
        }
        text.clear();
    }
    return true;
}

bool EVENT_COMPILE(CEVENT& event) {
    for (int32_t i = 0; i < event.Count(); ++i) {
        CURRENT_ACTION_INDEX = i;
        if (!ACTION_COMPILE(*event.actions[static_cast<size_t>(i)])) return false;
    }
    return true;
}

bool OBJECT_COMPILE(COBJECT& object) {
    for (int32_t t = 0; t < EVENT_TYPE_COUNT; ++t) {
        CURRENT_EVENT_TYPE = t;
        const auto& list = object.events[static_cast<size_t>(t)];
        for (size_t n = 0; n < list.size(); ++n) {
            CURRENT_EVENT_NUMBER = static_cast<int32_t>(n);
            // The position in the type's list is the event number, so numbers without an event
            // hold null and are skipped.
            if (list[n] && !EVENT_COMPILE(*list[n])) return false;
        }
    }
    return true;
}

bool TIMELINE_COMPILE(CTIMELINE& timeline) {
    CURRENT_EVENT_TYPE = EVENT_TIMELINE;
    for (int32_t i = 0; i < timeline.Count(); ++i) {
        // The steps and events lists run in parallel. Errors name the step, not the position: a
        // first moment at step 30 is reported as 30.
        CURRENT_EVENT_NUMBER = timeline.steps[static_cast<size_t>(i)];
        if (!EVENT_COMPILE(*timeline.events[static_cast<size_t>(i)])) return false;
    }
    return true;
}

// Only records the error; SCRIPT_PREPARE shows it. After a failure the script still holds the
// program that did not compile.
bool SCRIPT_COMPILE(CSCRIPT& script) {
    script.code = std::make_shared<CCODE>(script.GETTEXT(), false);
    return script.code->COMPILE();
}

bool OBJECT_PREPARE() {
    for (int32_t i = 0; i < OBJECT_NUMBER(); ++i) {
        if (!OBJECT_EXISTS(i)) continue;
        CURRENT_OBJECT = i;
        if (!OBJECT_COMPILE(*OBJECT_DATA(i))) return false;
    }
    return true;
}

bool TIMELINE_PREPARE() {
    for (int32_t i = 0; i < TIMELINE_LIST.NUMBER; ++i) {
        if (!TIMELINE_EXISTS(i)) continue;
        // Holds a time line's index here, not an object's; the event type EVENT_TIMELINE set by
        // TIMELINE_COMPILE tells the two apart.
        CURRENT_OBJECT = i;
        if (!TIMELINE_COMPILE(*TIMELINE_DATA(i))) return false;
    }
    return true;
}

bool SCRIPT_PREPARE() {
    for (int32_t i = 0; i < SCRIPT_LIST.NUMBER; ++i) {
        // The order of the tests matters: an empty index is skipped before its data is
        // dereferenced, and a script that compiles goes straight on to the next.
        if (!SCRIPT_EXISTS(i) || SCRIPT_COMPILE(*SCRIPT_DATA(i))) continue;
        const std::string name = SCRIPT_NAME(i);
        LOG_ERROR("COMPILATION ERROR in Script: " + name, "Script_Prepare");
        ERROR_SHOW("COMPILATION ERROR in Script: " + name + "\r" + CODE_ERROR_STRING, true);
        G_CODE_ERROR_OCCURED = false;
        return false;
    }
    return true;
}

namespace {

// The code script `index` runs (none: never compiled, which its execution
// reports); false for no such script.
bool scriptCode(int32_t index, const CCODE*& code) {
    const CSCRIPT* script = SCRIPT_LIST.Data(index);
    if (!script) return false;
    code = script->code.get();
    return true;
}

// The parameter pack goes to CARGUMENTCALL unchanged, so the same routine serves callers that keep
// their argument values and callers that hand them over.
template <typename... Passing>
bool performScript(int32_t index, CINSTANCE* self, CINSTANCE* other, RVALUE& result, int32_t argc,
                   Passing... arguments) {
    // The index is checked before the argument slots are touched. The slots belong to the script
    // for as long as the named object `call` lives, so it has to outlast the execution; its end at
    // the return gives the caller its slots back.
    const CCODE* code = nullptr;
    if (!scriptCode(index, code)) return false;
    CARGUMENTCALL call(argc, arguments...);
    return CODE_EXECUTE_SPECIAL(self, other, code, result);
}

}  // namespace

bool SCRIPT_PERFORM(int32_t index, CINSTANCE* self, CINSTANCE* other, int32_t argc, const RVALUE* args,
                    RVALUE& result) {
    // Passed without the Take tag, because the caller's values are const and stay its own.
    return performScript(index, self, other, result, argc, args);
}

void SCRIPT_INSTALL_HOOKS() {
    auto& hooks = ZDR_HOST();
    hooks.scriptFind = [](const std::string& name) { return SCRIPT_FIND(name); };
    // The calls through the hook hand over their argument values.
    hooks.scriptPerform = [](int32_t index, CINSTANCE* self, CINSTANCE* other, int32_t argc, RVALUE* args,
                             RVALUE& result) {
        return performScript(index, self, other, result, argc, args, CARGUMENTCALL::Take {});
    };
    // The language's own calls run the code themselves (as performScript).
    hooks.scriptCode = scriptCode;
}

}  // namespace tarvo
