/*
 * Keeps one shared set of hooks, built on first use; after a reset, errors go to the log again.
 */
#include "core/Hooks.h"

#include "core/RunnerLog.h"

namespace tarvo {

CoreHooks& CORE_HOOKS() {
    static CoreHooks hooks;
    return hooks;
}

void RESET_CORE_HOOKS() { CORE_HOOKS() = CoreHooks {}; }

void CORE_ERROR_SHOW_ACTION(const std::string& message, bool fatal) {
    if (CORE_HOOKS().errorShowAction)
        CORE_HOOKS().errorShowAction(message, fatal);
    else
        LOG_ERROR(message, "Error_Show_Action");
}

}  // namespace tarvo
