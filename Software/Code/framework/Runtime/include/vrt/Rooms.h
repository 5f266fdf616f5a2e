// Rooms: the current room, the stored states of left persistent rooms with
// their serialised instances, the room switch, the room's assets, and the
// view set-up and background layers of the room being drawn.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vrt/DataRecords.h"
#include "vrt/InstanceTable.h"
#include "vrt/Neighbours.h"

namespace vrt {

class ByteStream;

inline constexpr int kRoomStateBlockCount = 10;
inline constexpr size_t kRoomStateBlockSize = 0x40000;     // 262,144 bytes
inline constexpr size_t kRoomViewBufferSize = 1024;
inline constexpr size_t kRoomInstanceBufferSize = kRoomStateBlockSize - kRoomViewBufferSize;
inline constexpr int kMaxPlacedInstances = 1024;
inline constexpr int kOverlayRoom = 68;

// A fixed window of a room block with the length written last and a
// read/write position.
struct RoomBuffer {
    uint8_t* data = nullptr;
    size_t capacity = 0;
    size_t size = 0;
};

class RoomState {
public:
    RoomState(int32_t room, uint8_t* block);
    ~RoomState();
    RoomState(const RoomState&) = delete;
    RoomState& operator=(const RoomState&) = delete;

    int32_t Room() const { return room_; }
    bool persistent = false;
    bool notYetLoaded = true;
    uint8_t* Block() const { return block_; }
    std::vector<InstanceRecord*>& Parked() { return parked_; }
    RoomBuffer& ViewBuffer() { return views_; }
    RoomBuffer& InstanceBuffer() { return instances_; }

    // Placed instances (at most 1,024; more are skipped, warned), their
    // creation codes, then their create events.
    void CreateInstances(const RoomRecord& record);
    void RunCreationCode();
    void SendFirstRoomEvent();
    void SendRoomStartEvent();
    void SendRoomEndEvent();
    // Serialises and releases the parked instances; false (logged) when they
    // do not fit: nothing is stored then and they are released all the same.
    bool StoreParkedInstances();
    // Reads the stored instances into fresh parked records; false (logged)
    // when the buffer is malformed or records run out.
    bool LoadParkedInstances();
    bool SaveViews(bool current);
    bool RestoreViews();
    void ReleaseParked();

    // Game-state records.
    // The current room's instances are those of the step list; with
    // `countAt` only their count is written, at that position.
    bool Write(ByteStream& stream, bool current, size_t* countAt = nullptr);
    bool Read(ByteStream& stream);

private:
    int32_t room_;
    uint8_t* block_;
    std::vector<InstanceRecord*> parked_;
    RoomBuffer views_;
    RoomBuffer instances_;
};

class RoomManager {
public:
    RoomManager();
    ~RoomManager();
    RoomManager(const RoomManager&) = delete;
    RoomManager& operator=(const RoomManager&) = delete;

    RoomState* Current() const { return current_; }
    int32_t CurrentRoomIndex() const { return current_ != nullptr ? current_->Room() : -1; }
    int32_t PendingRoom() const { return pending_; }
    int32_t RoomBeforeOverlay() const { return roomBeforeOverlay_; }
    RoomState* StoredState(int32_t room) const;
    int32_t BlockOfRoom(int32_t room) const;
    int BlocksInUse() const;

    void RequestRoomChange(int32_t room);
    // Forgets a requested room change (a bench holds the game in one room).
    void CancelRoomChange() { pending_ = -1; }
    bool RoomExists(int32_t room) const;
    void GotoNextRoom();
    void GotoPreviousRoom();
    void RestartRoom();
    bool UpdateRoomSwitch();
    void SetRoom(RoomState* state);
    // Null (warned) when no block is free.
    RoomState* CreateRoomState(int32_t room);
    void ReleaseRoomState(RoomState* state);
    void ReleaseOtherRoomStates();
    void ResetRooms();
    // The application's exit: the current room's state released (logged),
    // the stored states freed with it; no room is current afterwards.
    void ReleaseAllRooms();
    void SwitchRoomAssets(int32_t from, int32_t to);
    void ReleaseRoomAssets(int32_t from, int32_t to);
    void CarryPersistentInstances(RoomState* from, RoomState* to);
    static bool IsPurgeRoom(int32_t room);
    static bool IsSwitchPurgeRoom(int32_t room);

    // Views and layers.
    void SetUpView(int32_t view);
    void DrawBackgrounds();
    void UpdateBackgrounds();
    void DrawTileLayersBetween(int32_t view, int32_t previousDepth, int32_t depth);
    int FindTileLayerSurface(int32_t depth);
    void InitializeLayers();
    void SetViewChanged() { viewChanged_ = true; }
    bool ViewChanged() const { return viewChanged_; }
    int32_t LastView() const { return lastView_; }
    const ViewCamera& Camera() const { return camera_; }
    const ViewportRect& Viewport() const { return viewport_; }

    // Game state: section 4.
    // With `currentCountAt`, the current room's instances are left out but
    // for their count, whose position it receives.
    void WriteRoomStates(ByteStream& stream, size_t* currentCountAt = nullptr);
    // Reads a section already checked by the game-state reader.
    void LoadRoomStates(ByteStream& stream);

private:
    int TakeBlock(int32_t room);
    void FreeBlockOf(const RoomState* state);

    RoomState* current_ = nullptr;
    std::array<RoomState*, kRoomCount> slots_{};
    int32_t pending_ = -1;
    int32_t roomBeforeOverlay_ = -1;
    std::unique_ptr<uint8_t[]> blocks_;
    std::array<bool, kRoomStateBlockCount> blockUsed_{};
    std::array<int32_t, kRoomCount> blockOfRoom_{};
    bool viewChanged_ = false;
    int32_t lastView_ = 0;
    ViewCamera camera_;
    ViewportRect viewport_;
};

RoomManager* Rooms();
RoomManager* SetRoomManager(RoomManager* manager);

// The camera of a view (xv, yv, wv, hv, angle in degrees) and the projection
// of a room point through it to clip space (x, y in -1..1 inside the view).
ViewCamera MakeViewCamera(double xv, double yv, double wv, double hv, double angleDegrees);
void ProjectRoomPoint(const ViewCamera& camera, double x, double y, double& clipX, double& clipY);
// The viewport of a port in the 1365.33-unit port space, for a view of the
// given pixel size (y measured from the bottom).
ViewportRect MakeViewport(double xp, double yp, double wp, double hp, int viewWidth, int viewHeight);

}  // namespace vrt
