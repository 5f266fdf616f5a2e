/*
 * Holds the single hook table, created on first use; a reset empties it in place, so references to
 * it stay valid.
 */
#include "run/RunHooks.h"

namespace tarvo {

RunHooks& RUN_HOOKS() {
    static RunHooks hooks;
    return hooks;
}

void RESET_RUN_HOOKS() { RUN_HOOKS() = RunHooks {}; }

}  // namespace tarvo
