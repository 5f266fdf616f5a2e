// Fuzz target of the room state record of saved games, instances and their
// variables inside. A record that reads back must write the same bytes again.
#include "core/Stream.h"
#include "objects/Object.h"
#include "world/Room.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        tarvo::OBJECT_INIT();
        for (int i = 0; i < 3; ++i) tarvo::OBJECT_ADD();
        tarvo::OBJECT_DATA(1)->parent = 0;
        tarvo::OBJECT_DATA(2)->parent = 1;
        return true;
    }();
    (void)ready;
    tarvo::CSTREAM stream(std::vector<uint8_t>(data, data + size));
    tarvo::CROOM room;
    bool ok = false;
    try {
        ok = room.LOADGAMEFROMSTREAM(stream);
    } catch (const std::exception&) {
        // A read error: the caller's failure path; the room is empty.
        if (room.INSTANCECOUNT() + room.INSTANCECOUNTDEACT() + room.TILECOUNT() != 0) std::abort();
    }
    if (!ok) return 0;
    tarvo::CSTREAM written;
    room.SAVEGAMETOSTREAM(written);
    written.Seek(0);
    tarvo::CROOM again;
    if (!again.LOADGAMEFROMSTREAM(written)) std::abort();
    tarvo::CSTREAM rewritten;
    again.SAVEGAMETOSTREAM(rewritten);
    if (rewritten.Bytes() != written.Bytes()) std::abort();
    room.SORTINSTANCES();
    room.UPDATEACTIVE();
    for (int32_t o = -1; o < 4; ++o) (void)room.OBJ_NUMBER_RECURSIVE(o);
    return 0;
}
