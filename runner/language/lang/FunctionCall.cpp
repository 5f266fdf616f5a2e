/*
 * Sorts a callable id by range, highest first, and forwards the call to the extension hook, the
 * script hook or a built-in's routine.
 */
#include "lang/FunctionCall.h"

#include <array>

#include "core/ZdrHost.h"
#include "lang/NameTables.h"

namespace tarvo {

bool CALL_FUNCTION_ID(int32_t id, CINSTANCE* self, CINSTANCE* other, int32_t argc, RVALUE* args, RVALUE& result) {
    // Cleared before the arguments are read, so result must not be an element of args.
    result = RVALUE {};
    auto& hooks = ZDR_HOST();
    // Tested ahead of scripts, whose lower base such ids also pass: 500003 is extension 3, not
    // script 400003.
    if (id >= FUNCTION_EXTENSION_BASE) {
        return hooks.extensionFunctionPerform &&
               hooks.extensionFunctionPerform(id - FUNCTION_EXTENSION_BASE, self, other, argc, args, result);
    }
    if (id >= FUNCTION_SCRIPT_BASE)
        return hooks.scriptPerform && hooks.scriptPerform(id - FUNCTION_SCRIPT_BASE, self, other, argc, args, result);
    if (id < 0 || id >= THE_NUMB() || FUNCTION_ENTRY(id).routine == nullptr) return false;
    // Built-ins receive all 16 slots, the unused ones real 0.
    std::array<RVALUE, 16> slots {};
    for (int32_t i = 0; i < argc && i < 16; ++i) slots[static_cast<size_t>(i)] = args[i];
    result = FUNCTION_ENTRY(id).routine(self, other, argc, slots.data());
    return true;
}

}  // namespace tarvo
