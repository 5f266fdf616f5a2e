// The simulation is built on the loading thread and afterwards run only by
// the main thread, handed over through a polled flag.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "vrtkit/FakeGame.h"
#include "vrtkit/RunFrame.h"

using namespace vrt;

// Builds the simulation on a loader thread, then runs five frames on the main thread that cross a
// room change, a save and a load. The release store and acquire load of the flag make everything
// InitSimulation wrote visible before the first frame; the join comes only after the last.
TEST(SimulationThreads, StartedOnTheLoadingThreadRunOnTheMainThread) {
    vrtkit::FakeGame game(vrtkit::FakeGame::Managers::Real);
    game.DefineObject(1);
    game.tables.DefineRoom(0, 320, 240);
    game.tables.DefineRoom(2, 320, 240, true);
    game.tables.PlaceInstance(0, 100001, 1, 10, 10);
    int creates = 0;
    game.compiled.SetCreate(1, [&](InstanceVariableTable*, InstanceVariableTable*) { ++creates; });

    std::atomic<bool> loadingDone{false};
    std::thread loader([&] {
        InitSimulation();
        loadingDone.store(true, std::memory_order_release);
    });
    while (!loadingDone.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    for (int frame = 0; frame < 5; ++frame) {
        if (frame == 2) game.RoomManager()->RequestRoomChange(2);
        if (frame == 3) {
            ASSERT_TRUE(SaveGameState(U"tempsave.sav"));
        }
        if (frame == 4) Builtins().load_request.value->AssignString(U"tempsave.sav");
        vrtkit::RunFrame();
    }
    loader.join();
    EXPECT_TRUE(SimulationInitialized);
    EXPECT_EQ(game.RoomManager()->CurrentRoomIndex(), 2);
    // The first room's one placed instance is created once; the persistent room has no placed
    // instances, and saving and loading add no create event.
    EXPECT_EQ(creates, 1);
    ShutdownSimulation();
}
