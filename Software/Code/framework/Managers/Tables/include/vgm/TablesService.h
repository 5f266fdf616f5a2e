// The data tables as the simulation runtime's data-tables service: the
// runtime reads object, sprite and room records, room positions, the room
// order and the ancestry matrix through it, and room_set_view writes a room's
// view entry.
#pragma once

#include "vgm/DataTables.h"
#include "vrt/Neighbours.h"

namespace vgm {

class TablesService : public vrt::DataTablesService {
public:
    // room_set_view writes the tables' room records, so they are held writable.
    explicit TablesService(ZPXDataManager& tables) : tables_(tables) {}

    const ObjectRecord* GetObjectRecord(int objectIndex) override { return tables_.GetObjectRecord(objectIndex); }
    bool IsValidObject(int objectIndex) override { return tables_.IsValidObject(objectIndex); }
    const SpriteRecord* GetSpriteRecord(int spriteIndex) override { return tables_.GetSpriteRecord(spriteIndex); }
    const RoomRecord* GetRoomRecord(int roomIndex) override { return tables_.GetRoomRecord(roomIndex); }
    int GetRoomPosition(int roomIndex) override { return tables_.GetRoomPosition(roomIndex); }
    int GetRoomOrderCount() override { return static_cast<int>(tables_.GetRoomOrderCount()); }
    int GetRoomAtOrderPosition(int position) override { return tables_.GetRoomAtOrderPosition(position); }
    int FindRoomOrderPosition(int roomIndex) override { return tables_.FindRoomOrderPosition(roomIndex); }
    double GetRoomScale() override { return tables_.GetRoomScale(); }
    const uint8_t* GetAncestryMatrix() override { return tables_.GetAncestryMatrix(); }
    bool SetRoomView(int roomIndex, int view, const vrt::RoomView& entry) override {
        return tables_.SetRoomView(roomIndex, view, entry);
    }

private:
    ZPXDataManager& tables_;
};

}  // namespace vgm
