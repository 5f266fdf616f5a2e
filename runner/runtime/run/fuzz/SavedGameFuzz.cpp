// Fuzz target of the saved-game reader. A file that is refused must leave
// the whole state as it was; a file that loads must write back to bytes that
// load again and write the same.
#include "core/RunGlobals.h"
#include "core/Stream.h"
#include "lang/Zdr.h"
#include "objects/Object.h"
#include "run/RoomCommands.h"
#include "run/RunLoopInternal.h"
#include "world/Room.h"
#include "world/RunRoom.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Image() {
    tarvo::CSTREAM st;
    tarvo::SAVEGAME_WRITE(st);
    return st.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        tarvo::LANG_UNIT_START();
        tarvo::OBJECT_INIT();
        for (int i = 0; i < 3; ++i) tarvo::OBJECT_ADD();
        tarvo::OBJECT_DATA(1)->parent = 0;
        tarvo::GAME_ID = 7;
        tarvo::CURRENT_ROOM = 0;
        tarvo::RUN_ROOM_LIST.resize(2);
        tarvo::RUN_ROOM_LIST[0] = std::make_unique<tarvo::CROOM>();
        tarvo::RUN_ROOM_LIST[0]->ADDINSTANCE(4, 5, 1);
        tarvo::RUN_ROOM = tarvo::RUN_ROOM_LIST[0].get();
        return true;
    }();
    (void)ready;
    const std::vector<uint8_t> before = Image();
    tarvo::CSTREAM stream(std::vector<uint8_t>(data, data + size));
    std::string message;
    const bool ok = tarvo::SAVEGAME_READ(stream, message);
    tarvo::RUN_FREE_RETIRED_ROOMS();
    if (!ok) {
        if (message.empty() || Image() != before) std::abort();
        return 0;
    }
    if (tarvo::RUN_ROOM == nullptr || tarvo::RUN_ROOM != tarvo::RUN_ROOM_LIST[static_cast<size_t>(tarvo::CURRENT_ROOM)].get())
        std::abort();
    const std::vector<uint8_t> written = Image();
    tarvo::CSTREAM again(written);
    if (!tarvo::SAVEGAME_READ(again, message)) std::abort();
    tarvo::RUN_FREE_RETIRED_ROOMS();
    if (Image() != written) std::abort();
    return 0;
}
