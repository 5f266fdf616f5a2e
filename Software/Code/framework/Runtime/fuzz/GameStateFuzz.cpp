// Fuzz target of the game-state reader: any input is checked; an input the
// scan accepts must be accepted by the reading, an input the checker accepts
// must load, and the loaded simulation must save again into
// a file the checker accepts. A refused input must change nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vrtkit/FakeGame.h"
#include "vrtkit/RunFrame.h"

using namespace vrt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vrtkit::FakeGame* game = [] {
        auto* g = new vrtkit::FakeGame(vrtkit::FakeGame::Managers::Real);
        // The objects and rooms of sim-demo, whose saved states seed the corpus.
        g->DefineObject(1, -1, 3);
        g->DefineObject(2).persistent = 1;
        g->sprites.DefineSprite(3, 16, 16, 2);
        for (int room : {9, 5, 6}) g->tables.DefineRoom(room, 320, 240, room == 5);
        g->tables.SetRoomOrder({5, 6});
        g->tables.PlaceInstance(5, 100001, 1, 40, 40);
        InitSimulation();
        vrtkit::RunFrame();
        return g;
    }();
    game->Log().clear();
    const bool accepted = CheckGameState(data, size, nullptr);
    // The scan that makes no values accepts nothing the reading refuses, and
    // refuses only for the reading's own reason.
    std::string scanReason, readingReason;
    const bool scanned = ScanGameState(data, size, &scanReason);
    const bool read = ReadGameStateBack(data, size, &readingReason);
    if (scanned && !read) std::abort();
    if (!scanReason.empty() && (read || scanReason != readingReason)) std::abort();
    const int32_t before = Objects()->GetInstanceCount();
    game->files.files["fuzz.sav"].assign(data, data + size);
    Builtins().load_request.value->AssignString(U"fuzz.sav");
    const bool loaded = LoadGameState();
    if (loaded != accepted) std::abort();
    if (!loaded && Objects()->GetInstanceCount() != before) std::abort();
    if (loaded) {
        if (!SaveGameState(U"again.sav")) return 0;  // too large to save: refused, logged
        const std::vector<uint8_t>& again = game->files.files["again.sav"];
        std::string reason;
        if (!CheckGameState(again.data(), again.size(), &reason)) {
            std::fprintf(stderr, "a saved state is refused: %s\n", reason.c_str());
            std::abort();
        }
    }
    return 0;
}
