/*
 * Runs one frame of the runtime in a fixed order: room switch, drawing of each visible view,
 * stepping, loading of a saved state, collision and key events. Pending destroys are flushed
 * between phases so that later ones do not meet dead instances. A quit request ends the frame
 * early.
 */
#include "vrtkit/RunFrame.h"

#include "vrt/Runtime.h"

namespace vrtkit {

using namespace vrt;

namespace {
int g_frame = 0;
bool g_holdRestartAndQuit = false;

// True when the frame ends here (quit requested).
bool ServeRestartAndQuit(RoomManager& rooms, FrameResult& result) {
    BuiltinGlobals& g = Builtins();
    if (g_holdRestartAndQuit) {
        for (ValueHandle* request : {&g.quit_request, &g.restart_request}) {
            if (request->value == nullptr || request->value->ToInt() == 0) continue;
            // A held request is cleared and counted, so it does not carry over into the next
            // frame.
            request->value->AssignInt(0);
            ++result.requestsHeld;
        }
        return false;
    }
    if (g.quit_request.value != nullptr && g.quit_request.value->ToInt() != 0) {
        result.quitRequested = true;
        return true;
    }
    if (g.restart_request.value != nullptr && g.restart_request.value->ToInt() != 0) {
        // Cleared before the restart so that the same request is not served twice.
        g.restart_request.value->AssignInt(0);
        RestartGame(rooms);
    }
    return false;
}

bool RoomIsSteady(RoomManager& rooms, bool switched) {
    if (switched || rooms.PendingRoom() != -1 || rooms.Current() == nullptr) return false;
    BuiltinGlobals& g = Builtins();
    // The room variable must agree with the current room; a difference means the collision pass is
    // skipped for this frame.
    return g.room.value != nullptr && g.room.value->ToInt() == rooms.CurrentRoomIndex();
}
}  // namespace

void HoldRestartAndQuit(bool on) { g_holdRestartAndQuit = on; }

// Only this overload advances the shared counter; a frame count passed explicitly leaves it alone.
FrameResult RunFrame() { return RunFrame(g_frame++); }

FrameResult RunFrame(int elapsedFrames) {
    FrameResult result;
    RoomManager* rooms = Rooms();
    ObjectManager* objects = Objects();
    if (rooms == nullptr || objects == nullptr) return result;
    Sprites().BeginFrame();
    // Converts frames to milliseconds at 60 per second. Multiplying first keeps the precision: 1
    // frame gives 16 and 90 give 1500.
    Builtins().current_time.value->AssignInt(elapsedFrames * 1000 / 60);
    Sprites().FlushDynamicSpriteRemovals();
    result.roomSwitched = rooms->UpdateRoomSwitch();
    FlushPendingDestroys();
    const RoomRecord* record =
        rooms->Current() != nullptr ? Tables().GetRoomRecord(rooms->CurrentRoomIndex()) : nullptr;
    for (int32_t view = 0; view < kViewCount && record != nullptr; ++view) {
        if (record->header.views[view].visible == 0) continue;
        rooms->SetUpView(view);
        SetDrawnViewIndex(view);
        rooms->DrawBackgrounds();
        objects->DrawAll(view);
        FlushPendingDestroys();
        Render().PopViewport();
        if (ServeRestartAndQuit(*rooms, result)) return result;
    }
    if (rooms->Current() != nullptr) {
        rooms->SetUpView(0);
        Render().PopViewport();
    }
    rooms->UpdateBackgrounds();
    objects->StepAll();
    FlushPendingDestroys();
    result.stateLoaded = LoadGameState();
    FlushPendingDestroys();
    if (ServeRestartAndQuit(*rooms, result)) return result;
    if (RoomIsSteady(*rooms, result.roomSwitched)) Collision().RunCollisionPass();
    Input().SendInputEvents();
    FlushPendingDestroys();
    return result;
}

}  // namespace vrtkit
