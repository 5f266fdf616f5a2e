#pragma once
// Services of other parts of the runner that the loading units call, set by
// those parts when they start (explicit calls, never static initialisation).
// Each hook may be empty; the behaviour without it is given below.
#include <cstdint>
#include <functional>
#include <string>

namespace tarvo {

struct CoreHooks {
    // Name of a callable to its id (built-in index, 100000 + script,
    // 500000 + extension function); false when no function has the name.
    // Empty: action function names stay unresolved (id -1), nothing logged.
    std::function<bool(const std::string& name, int32_t& id)> functionFind;
    // Error shown with the place of the action that runs (non-fatal or
    // fatal). Empty: the message goes to the log as an error.
    std::function<void(const std::string& message, bool fatal)> errorShowAction;
    // Loading screen progress (percentage, text), after the log line.
    std::function<void(int32_t percent, const std::string& text)> displayProgress;
};

CoreHooks& CORE_HOOKS();
void RESET_CORE_HOOKS();

// ERROR_SHOW_ACTION through the hook, or the log.
void CORE_ERROR_SHOW_ACTION(const std::string& message, bool fatal);

}  // namespace tarvo
