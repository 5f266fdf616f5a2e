#pragma once
// The debug form's window (GTK 3), in tarvo_debug_ui: only the runner
// program links it. It shows the debug model and passes the user's commands
// to it; the main loop keeps it alive through the debugTick hook, which
// never waits.
#include <string>

namespace tarvo {

class CDEBUGMODEL;

// Installs the run hooks: debugForm (creates the model, and the window when a
// display is present; without one the message lines go to the runner log)
// and debugTick (pumps the window's pending events and refreshes every 50 ms).
void USE_DEBUG_WINDOW();

// Opens the window over `model` (false without a display); closes it.
bool DEBUG_WINDOW_OPEN(CDEBUGMODEL& model);
void DEBUG_WINDOW_CLOSE();
bool DEBUG_WINDOW_IS_OPEN();
// One turn of the main loop: pending events, and a refresh when 50 ms have
// passed since the last one.
void DEBUG_WINDOW_TICK();

// For tests: the grid's cell text, a press of the window's close box, and the
// window's pixels as a PNG file.
std::string DEBUG_WINDOW_CELL(int row, int column);
void DEBUG_WINDOW_CLOSE_BOX();
bool DEBUG_WINDOW_SCREENSHOT(const std::string& path);

}  // namespace tarvo
