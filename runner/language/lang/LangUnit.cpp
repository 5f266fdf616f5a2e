/*
 * Start-up initialises constants and global variables, then points the core's hooks at this
 * module's function look-up and error display; a run reset leaves the constants and hooks alone.
 */
#include "lang/Zdr.h"

#include "core/Hooks.h"
#include "lang/Constants.h"
#include "lang/Errors.h"
#include "lang/NameTables.h"
#include "lang/VariableAccess.h"

namespace tarvo {

void LANG_UNIT_START() {
    CODE_CONSTANT_INIT();
    VARIABLE_GLOBAL_INIT();
    CORE_HOOKS().functionFind = [](const std::string& name, int32_t& id) { return CODE_FUNCTION_FIND(name, id); };
    CORE_HOOKS().errorShowAction = [](const std::string& message, bool fatal) { ERROR_SHOW_ACTION(message, fatal); };
}

void LANG_RESET_RUN() {
    RESET_ERROR_STATE();
    VARIABLE_GLOBAL_INIT();
}

}  // namespace tarvo
