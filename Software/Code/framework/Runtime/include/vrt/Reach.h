// When an instance's table was last reached, for the save's count of the
// current room's instances (GameState.cpp), which keeps what it found of a
// table until the table is reached again.
//
// Every way to a table's variables (a holder looked up or made, a mirrored
// value's handle, a setter, a binding, a read, the teardown) stamps the table
// with the clock below. The clock moves when the outermost handler of this
// thread starts and again when it ends (EventHandler, Neighbours.h), so a
// table stamped before the current outermost handler started was reached by
// nothing that is still running: no reference to its values can be held
// across a save in that handler and written after it.
#pragma once

#include <cstdint>

namespace vrt {

namespace reach {
inline thread_local uint64_t clock = 1;
inline thread_local int depth = 0;
inline thread_local uint64_t outer = 0;  // the clock when the outermost running handler started
}  // namespace reach

// The stamp below which a table was reached by nothing still running: the
// clock when the outermost running handler started (the passes that call
// handlers hold no reference to a variable across the call); with no handler
// running, the clock of this stretch between handlers.
inline uint64_t ReachBarrier() { return reach::depth > 0 ? reach::outer : reach::clock; }

// Held while a handler runs.
class HandlerReach {
public:
    HandlerReach() {
        if (reach::depth++ == 0) reach::outer = ++reach::clock;
    }
    ~HandlerReach() {
        if (--reach::depth == 0) ++reach::clock;
    }
    HandlerReach(const HandlerReach&) = delete;
    HandlerReach& operator=(const HandlerReach&) = delete;
};

}  // namespace vrt
