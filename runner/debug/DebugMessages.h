#pragma once
// The messages a game sends with "show_debug_message": kept for the debug
// form's message view while the runner is in debug mode (DEBUGMODE), each
// as a line followed by an empty line, and written to the runner log as
// well (a run without a display has no form to show them). Outside debug
// mode a message goes nowhere.
#include <string>

namespace tarvo {

void ADDDEBUGMESSAGE(const std::string& message);

// The message view's text so far ("message\r\n\r\n" per message).
const std::string& DEBUG_MESSAGE_TEXT();
// Empties the view's text (tests; a new run).
void DEBUG_MESSAGES_CLEAR();

}  // namespace tarvo
