/*
 * Supplies modal displays with window size and events: a poll first checks whether waiting must
 * end, then asks a replacement source if one is set, and otherwise the graphics layer's queue.
 */
#include "support/ModalEvents.h"

#include "core/RunGlobals.h"
#include "graphics/GraphicsLayer.h"
#include "lang/Errors.h"

namespace tarvo {
namespace {
std::function<bool(WindowEvent&)>& source() {
    static std::function<bool(WindowEvent&)> s;
    return s;
}
}  // namespace

bool MODAL_HAS_WINDOW() { return G_SCREEN != nullptr; }
int MODAL_WINDOW_WIDTH() { return MODAL_HAS_WINDOW() ? GRAPHICS().WindowGetWidth() : 0; }
int MODAL_WINDOW_HEIGHT() { return MODAL_HAS_WINDOW() ? GRAPHICS().WindowGetHeight() : 0; }

bool MODAL_WAIT_ENDS() { return TERMINATION_REQUESTED() || ENDING_FROM_OUTSIDE(); }

bool MODAL_POLL_EVENT(WindowEvent& event) {
    if (MODAL_WAIT_ENDS()) {
        static bool closeGiven = false;
        // The flag outlives the display: one that stops at its close request leaves the next
        // display a first look that finds nothing.
        closeGiven = !closeGiven;
        if (closeGiven) event = WindowEvent::Quit();
        return closeGiven;
    }
    if (source()) return source()(event);
    return GRAPHICS().EventPoll(event);
}

void SetModalEventSource(std::function<bool(WindowEvent&)> s) { source() = std::move(s); }

void MODAL_UNICODE(bool on) { GRAPHICS().EventCharacters(on); }

}  // namespace tarvo
