/*
 * Gathers debug messages in one string that grows until it is cleared.
 */
#include "debug/DebugMessages.h"

#include "core/RunGlobals.h"
#include "core/RunnerLog.h"

namespace tarvo {
namespace {
// Built on first use, so it is ready even during static initialisation elsewhere.
std::string& text() {
    static std::string t;
    return t;
}
}  // namespace

void ADDDEBUGMESSAGE(const std::string& message) {
    if (!DEBUGMODE) return;
    text() += message + "\r\n\r\n";
    RunnerLog::Instance().Write(LogLevel::Status, message, "Debug message");
}

const std::string& DEBUG_MESSAGE_TEXT() { return text(); }

void DEBUG_MESSAGES_CLEAR() { text().clear(); }

}  // namespace tarvo
