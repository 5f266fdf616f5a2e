// The simulation over the game managers' own services: rooms and objects
// from data tables written by the table writer, and the game state kept in
// the memory file store's preallocated "tempsave.sav" slot.
#include <gtest/gtest.h>

#include "tablewriter/TableWriter.h"
#include "vgm/DataTables.h"
#include "vgm/MemoryFileStore.h"
#include "vgm/StoreFileService.h"
#include "vgm/TablesService.h"
#include "vrtkit/FakeGame.h"
#include "vrtkit/RunFrame.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/ViewGlobals.h"

using namespace vrt;

namespace {

class OnManagers : public ::testing::Test {
protected:
    OnManagers() : game(vrtkit::FakeGame::Managers::Real), tablesService(data), fileService(files) {
        game.DefineObject(1);  // the object table of the fake compiled game
        const std::vector<vgm::ObjectRecord> objects = {tablewriter::MakeObject(1)};
        const tablewriter::Bytes objectBytes = tablewriter::WriteObjects(objects);
        EXPECT_EQ(data.ParseObjects(objectBytes.data(), objectBytes.size()), PE_NOERROR);
        tablewriter::RoomSource first = tablewriter::MakeRoom(0, 320, 240);
        tablewriter::RoomSource second = tablewriter::MakeRoom(2, 640, 480);
        second.header.persistent = 1;
        second.instances.push_back(vgm::InstanceEntry{100200, 1, 5, 6, 0});
        const tablewriter::Bytes roomBytes = tablewriter::WriteRooms({first, second}, {0, 2});
        EXPECT_EQ(data.ParseRooms(roomBytes.data(), roomBytes.size()), PE_NOERROR);
        previousTables = Install(&tablesService);
        previousFiles = Install(&fileService);
        InitSimulation();
    }
    ~OnManagers() override {
        ShutdownSimulation();
        Install(previousTables);
        Install(previousFiles);
    }

    vrtkit::FakeGame game;
    vgm::ZPXDataManager data;
    vgm::FileHandleTable files;
    vgm::TablesService tablesService;
    // The store over the file-handle table; no save image, no asset files.
    struct StoreOnly : vgm::StoreFileService {
        using vgm::StoreFileService::StoreFileService;
        void SerializeSaveImage() override {}
        bool ReadAssetFile(const std::string&, std::vector<uint8_t>& bytes) override {
            bytes.clear();
            return false;
        }
    } fileService;
    DataTablesService* previousTables = nullptr;
    FileStoreService* previousFiles = nullptr;
};

TEST_F(OnManagers, RoomsComeFromTheDataTables) {
    vrtkit::RunFrame();
    EXPECT_EQ(game.RoomManager()->CurrentRoomIndex(), 0);
    EXPECT_EQ(Builtins().room_width.value->ToInt(), 320);
    game.RoomManager()->RequestRoomChange(2);
    vrtkit::RunFrame();
    ASSERT_EQ(game.RoomManager()->CurrentRoomIndex(), 2);
    InstanceRecord* placed = game.ObjectManager()->FindInstanceById(100200);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->x, 5);
    EXPECT_EQ(placed->y, 6);
    EXPECT_EQ(Builtins().room_persistent.value->ToInt(), 1);
}

TEST_F(OnManagers, GameStateLivesInTheTemporarySlot) {
    vrtkit::RunFrame();
    game.RoomManager()->RequestRoomChange(2);
    vrtkit::RunFrame();
    InstanceRecord* placed = game.ObjectManager()->FindInstanceById(100200);
    GetInstanceVariable(placed->table, 300)->value->AssignReal(6.5);
    ASSERT_TRUE(SaveGameState(U"\\tempsave.sav"));
    vgm::MemoryFile* slot = vgm::MemoryFileStore::GetInstance()->OpenForRead("tempsave.sav");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetSize(), vgm::MemoryFileStore::kGameStateSize);  // read as its whole slot
    GetInstanceVariable(placed->table, 300)->value->AssignReal(0);
    // The slot is read where it is kept: the store's own bytes, and no handle
    // slot is taken (every one of the 16 is open here).
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(fileService.ViewFile("tempsave.sav", data, size));
    EXPECT_EQ(data, slot->GetData());
    EXPECT_EQ(size, vgm::MemoryFileStore::kGameStateSize);
    std::vector<vgm::FileHandle*> open;
    for (int i = 0; i < vgm::FileHandleTable::kHandleCount; ++i)
        open.push_back(files.Open("busy" + std::to_string(i), vgm::FileHandleTable::kWriteBytes));
    ASSERT_NE(open.back(), nullptr);
    Builtins().load_request.value->AssignString(U"tempsave.sav");
    ASSERT_TRUE(LoadGameState());
    for (vgm::FileHandle* h : open) files.Close(h);
    placed = game.ObjectManager()->FindInstanceById(100200);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(GetInstanceVariable(placed->table, 300)->value->ToReal(), 6.5);
}

// room_set_view writes the view entry of the tables' own room record (reals
// truncated, the object as an integer; room 0 is refused), and the room
// entered afterwards shows that view.
TEST_F(OnManagers, RoomSetViewWritesTheTablesRoomRecord) {
    vrtkit::RunFrame();
    ScopedHandle object(NewIntValue(42));
    Builtin_room_set_view(2, 1, 1, 10.7, 20.2, 300.9, 200, 5, 6, 300, 200, 32, 33, -1, -2, &object.get());
    Builtin_room_set_view(0, 1, 1, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, nullptr);
    const RoomView& v = data.GetRoomRecord(2)->header.views[1];
    const std::vector<int32_t> written = {v.visible, v.viewX,      v.viewY,    v.viewWidth, v.viewHeight,
                                          v.portX,   v.portY,      v.portWidth, v.portHeight, v.extra[0],
                                          v.extra[1], v.extra[2], v.extra[3], v.extra[4]};
    EXPECT_EQ(written, (std::vector<int32_t>{1, 10, 20, 300, 200, 5, 6, 300, 200, 32, 33, -1, -2, 42}));
    EXPECT_EQ(data.GetRoomRecord(0)->header.views[1].viewX, 0);
    game.RoomManager()->RequestRoomChange(2);
    vrtkit::RunFrame();
    ASSERT_EQ(game.RoomManager()->CurrentRoomIndex(), 2);
    EXPECT_EQ(ViewElementInt(Builtins().view_xview, 1), 10);
    EXPECT_EQ(ViewElementInt(Builtins().view_wview, 1), 300);
}

}  // namespace
