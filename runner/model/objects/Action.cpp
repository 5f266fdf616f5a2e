/*
 * Builds action records from a code text or a stream, and loads library initialisation texts into
 * the globals LIBCODE and LIBNUMB. The stream carries no field names, so the reads must keep their
 * order: one moved or dropped shifts all that follow. Both loaders return false on a bad version
 * or count.
 */
#include "objects/Action.h"

#include <algorithm>

#include "core/Hooks.h"
#include "core/RunGlobals.h"
#include "core/RunnerLog.h"

namespace tarvo {

std::vector<std::string> LIBCODE;
int32_t LIBNUMB = 0;

std::unique_ptr<CACTION> CACTION::CREATECODE(const std::string& text) {
    auto a = std::make_unique<CACTION>(ACTION_CODE);
    a->execution_kind = 2;
    a->may_be_relative = a->question = a->applies_something = false;
    a->argument_count = 0;
    a->argument_texts[0] = text;
    return a;
}

void CACTION::CLEAR() {
    for (auto& t : argument_texts) t.clear();
    function_id = -1;
}

void CACTION::ASSIGN(const CACTION& s) {
    if (&s == this) return;
    *this = s;
}

bool CACTION::LOADFROMSTREAM(CSTREAM& stream) {
    // Runs before the version check, so a refused record has already lost its texts and function
    // id. It also leaves the texts from m upwards empty.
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
    const int32_t n = stream.READINTEGER();
    // Checked apart from argument_count, since n and later m bound the writes into arrays of
    // eight.
    if (n < 0 || n > ACTION_MAX_ARGUMENTS) return false;
    argument_kinds.fill(0);
    for (int32_t i = 0; i < n; ++i) argument_kinds[static_cast<size_t>(i)] = stream.READINTEGER();
    applies_to = stream.READINTEGER();
    relative = stream.READBOOLEAN();
    const int32_t m = stream.READINTEGER();
    if (m < 0 || m > ACTION_MAX_ARGUMENTS) return false;
    for (int32_t i = 0; i < m; ++i) argument_texts[static_cast<size_t>(i)] = stream.READSTRING();
    not_flag = stream.READBOOLEAN();

    // An unresolved name keeps -1 and the load still succeeds; only execution kind 1 logs it.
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
    if (count < 0) return false;
    stream.RequireCount(count, 4, "init code count");
    // Tested before the resize, so a count over the limit leaves LIBCODE empty.
    if (count > RESOURCE_LIST_LIMIT) return false;
    LIBCODE.resize(static_cast<size_t>(count));
    for (auto& text : LIBCODE) text = stream.READSTRING();
    // Set last: if a read throws midway, LIBNUMB stays 0.
    LIBNUMB = count;
    return true;
}

}  // namespace tarvo
