/*
 * Turns stored action records into something that can run. An action is filled from a stream, by
 * copying, or from plain code text, and COMPILE then replaces its source texts with compiled code
 * and ready values. Since those texts are consumed, compiling comes once, after the action is
 * complete. Library init texts are loaded separately into two globals and are not compiled here.
 */
#include "objects/Action.h"

#include <algorithm>

#include "core/Hooks.h"
#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "instances/Instance.h"
#include "lang/Code.h"
#include "lang/Errors.h"

namespace tarvo {

std::vector<std::string> LIBCODE;
int32_t LIBNUMB = 0;

// The text goes into argument 0 while the argument count stays 0, so COMPILE takes it as the
// action's body and never as an argument expression.
std::unique_ptr<CACTION> CACTION::CREATECODE(const std::string& text) {
    auto a = std::make_unique<CACTION>(ACTION_CODE);
    a->execution_kind = 2;
    a->may_be_relative = a->question = a->applies_something = false;
    a->argument_count = 0;
    a->argument_texts[0] = text;
    return a;
}

// Resets only the texts and the function id; kinds, flags and compiled code keep their values.
void CACTION::CLEAR() {
    for (auto& t : argument_texts) t.clear();
    function_id = -1;
}

// Memberwise copy: compiled code is held by shared pointers, so both actions then share it.
void CACTION::ASSIGN(const CACTION& s) {
    if (&s == this) return;
    *this = s;
}

bool CACTION::LOADFROMSTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != ACTION_VERSION) return false;
    library_id = stream.READINTEGER();
    action_id = stream.READINTEGER();
    kind = stream.READINTEGER();
    may_be_relative = stream.READBOOLEAN();
    question = stream.READBOOLEAN();
    applies_something = stream.READBOOLEAN();
    execution_kind = stream.READINTEGER();
    function_name = stream.READSTRING();
    code_text = stream.READSTRING();
    argument_count = stream.READINTEGER();
    if (argument_count < 0 || argument_count > ACTION_MAX_ARGUMENTS) return false;
    // The record stores its own counts of kinds and texts, apart from argument_count. Slots past
    // them keep kind 0 and an empty text.
    const int32_t n = stream.READINTEGER();
    if (n < 0 || n > ACTION_MAX_ARGUMENTS) return false;
    argument_kinds.fill(0);
    for (int32_t i = 0; i < n; ++i) argument_kinds[static_cast<size_t>(i)] = stream.READINTEGER();
    applies_to = stream.READINTEGER();
    relative = stream.READBOOLEAN();
    const int32_t m = stream.READINTEGER();
    if (m < 0 || m > ACTION_MAX_ARGUMENTS) return false;
    for (int32_t i = 0; i < m; ++i) argument_texts[static_cast<size_t>(i)] = stream.READSTRING();
    not_flag = stream.READBOOLEAN();

    // An unknown function does not fail the load: the id stays -1, and only execution kind 1 logs
    // it.
    function_id = -1;
    if (CORE_HOOKS().functionFind) {
        int32_t id = -1;
        if (CORE_HOOKS().functionFind(function_name, id)) {
            function_id = id;
        } else if (execution_kind == 1) {
            LOG_ERROR("Failed to locate action function " + function_name, "CAction.LoadFromStream");
        }
    }
    return true;
}

bool LIBRARY_LOAD_INITCODE(CSTREAM& stream) {
    LIBCODE.clear();
    LIBNUMB = 0;
    if (stream.READINTEGER() != LIBRARY_INITCODE_VERSION) return false;
    const int32_t count = stream.READINTEGER();
    if (!stream.ListCountFits(count, 4)) return false;
    LIBCODE.resize(static_cast<size_t>(count));
    for (auto& text : LIBCODE) text = stream.READSTRING();
    // Set last, so a read that throws midway leaves the count at 0.
    LIBNUMB = count;
    return true;
}

// --- Compiling ----------------------------------------------------------------

namespace {
// A compile error is fatal: shown with the place of the action; the error
// record is cleared so that the next compilation records its own.
void reportCompileError(const std::string& message) {
    ERROR_SHOW_ACTION(message + CODE_ERROR_STRING, true);
    G_CODE_ERROR_OCCURED = false;
}
}  // namespace

bool CACTION::COMPILE() {
    if (kind == ACTION_VARIABLE) {
        // With "score" and "5" this gives "score += 5" when relative, else "score = 5". It is
        // compiled below only if execution_kind is 2.
        code_text = argument_texts[0] + (relative ? " += " : " = ") + argument_texts[1];
        kind = ACTION_NORMAL;
        argument_count = 0;
    } else if (kind == ACTION_CODE) {
        code_text = argument_texts[0];
        kind = ACTION_NORMAL;
        argument_count = 0;
    }
    code.reset();
    if (execution_kind == 2) {
        code = std::make_shared<CCODE>(code_text, false);
        if (!code->COMPILE()) {
            reportCompileError("COMPILATION ERROR in code action.");
            return false;
        }
    }
    code_text.clear();
    for (auto& c : argument_codes) c.reset();
    for (int32_t i = 0; i < argument_count && i < ACTION_MAX_ARGUMENTS; ++i) {
        const auto k = static_cast<size_t>(i);
        std::string& text = argument_texts[k];
        int32_t& argKind = argument_kinds[k];
        // Kind 2 is settled by the first character: 'abc' in quotes becomes an expression (0),
        // while a bare abc or an empty text becomes a literal string (1).
        if (argKind == 2) argKind = !text.empty() && (text[0] == '\'' || text[0] == '"') ? 0 : 1;
        if (argKind == 1 || argKind == 15) {
            argument_values[k] = RVALUE::String(text);
            argKind = -1;
        } else {
            argKind = 0;
            auto c = std::make_shared<CCODE>(text, true);
            if (!c->COMPILE()) {
                reportCompileError("COMPILATION ERROR in argument : " + std::to_string(i) + " ");
                return false;
            }
            // Kind -1 marks a finished value in argument_values; kind 0 means argument_codes holds
            // code still to be evaluated.
            if (c->kind == CODE_KIND_CONSTANT) {
                argument_values[k] = c->value;
                argKind = -1;
            } else {
                argument_codes[k] = std::move(c);
            }
        }
        text.clear();
    }
    return true;
}

}  // namespace tarvo
