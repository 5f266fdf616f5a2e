// The data tables as the simulation runtime's data-tables service: the
// runtime reads object, sprite, background and room records, room positions,
// the room order and the ancestry matrix through it.
#pragma once

#include "vgm/DataTables.h"
#include "vrt/Neighbours.h"

namespace vgm {

class TablesService : public vrt::DataTablesService {
public:
    explicit TablesService(const ZPXDataManager& tables) : tables_(tables) {}

    const ObjectRecord* GetObjectRecord(int objectIndex) override { return tables_.GetObjectRecord(objectIndex); }
    bool IsValidObject(int objectIndex) override { return tables_.IsValidObject(objectIndex); }
    const SpriteRecord* GetSpriteRecord(int spriteIndex) override { return tables_.GetSpriteRecord(spriteIndex); }
    const BackgroundRecord* GetBackgroundRecord(int index) override { return tables_.GetBackgroundRecord(index); }
    const RoomRecord* GetRoomRecord(int roomIndex) override { return tables_.GetRoomRecord(roomIndex); }
    int GetRoomPosition(int roomIndex) override { return tables_.GetRoomPosition(roomIndex); }
    int GetRoomOrderCount() override { return static_cast<int>(tables_.GetRoomOrderCount()); }
    int GetRoomAtOrderPosition(int position) override { return tables_.GetRoomAtOrderPosition(position); }
    int FindRoomOrderPosition(int roomIndex) override { return tables_.FindRoomOrderPosition(roomIndex); }
    double GetRoomScale() override { return tables_.GetRoomScale(); }
    const uint8_t* GetAncestryMatrix() override { return tables_.GetAncestryMatrix(); }

private:
    const ZPXDataManager& tables_;
};

}  // namespace vgm
