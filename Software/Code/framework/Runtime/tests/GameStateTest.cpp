// Game-state save and load: round trips, persistent rooms, the temporary
// slot, the size limit and damaged files.
#include <algorithm>
#include <cstring>
#include <functional>

#include "World.h"

namespace worldtest {
namespace {

class GameState : public World {
protected:
    GameState() {
        game.DefineObject(1);
        Room(0);
        Room(2, true);
        Room(3);
        game.tables.PlaceInstance(0, 100001, 1, 10, 10);
        game.tables.PlaceInstance(2, 100200, 1, 5, 5);
        Code().SetCreate(1, Code().Tracer("create"));
        Code().SetDispatched(1, ev_other, ev_room_start, Code().Tracer("start"));
    }
    void SetUp() override {
        World::SetUp();
        vrtkit::RunFrame();
    }
    void GoTo(int room) {
        Rooms().RequestRoomChange(room);
        vrtkit::RunFrame();
        ASSERT_EQ(Rooms().CurrentRoomIndex(), room);
    }
    void RequestLoad(const char32_t* name) { Builtins().load_request.value->AssignString(name); }
    static void Put(ValueHandle& holder, ValueHandle value) {
        ReleaseHandle(holder);
        holder = value;
    }
    // Values of every kind but surfaces in a global and in the placed
    // instance, another instance nested in it (an instance value writes its
    // whole table), alarms set; the state saved, its bytes returned.
    std::vector<uint8_t> SaveEveryKind() {
        InstanceRecord* r = Objects().FindInstanceById(100001);
        InstanceRecord* other = Make(1, 3, 4);
        SetReal(other, 300, 2.5);
        other->table->GetAlarms()->GetOrCreate(2)->Set(9);
        r->table->GetAlarms()->GetOrCreate(0)->Set(5);
        ValueHandle array = NewEmptyValue(kUndefined);
        { ScopedHandle e(array.value->ArrayElement(0)); e->AssignInt(5); }
        { ScopedHandle e(array.value->ArrayElement(1)); e->AssignString(U"x"); }
        { ScopedHandle e(array.value->ArrayElement(3)); e->AssignReal(0.5); }
        Put(Var(r, 300), array);
        ValueHandle list = NewEmptyValue(kUndefined);
        ValueList* items = ValueList::Create();
        list.value->AssignList(items);
        ScopedHandle one(NewIntValue(1)), two(NewStringValue(U"two"));
        ValueList::PushBack(items, one.get());
        ValueList::PushBack(items, two.get());
        Put(Var(r, 301), list);
        ValueHandle nested;
        MakeInstanceRefValue(nested, other->table);
        Put(Var(r, 302), nested);
        ValueHandle table = NewEmptyValue(kVariableTable);
        { ScopedHandle f(table.value->Field(3)); f->AssignString(U"in a table"); }
        Put(Var(r, 303), table);
        ValueHandle colour;
        MakeColorValue(colour, ColorValue(0.25, 0.5, 1.0));
        Put(Var(r, 304), colour);
        Put(Var(r, 305), NewEmptyValue(kUndefined));
        Var(r, 305).value->AssignRoom(game.GetRoomIndexValue(2));
        Put(Var(r, 306), NewEmptyValue(kUndefined));
        Var(r, 306).value->AssignSprite(game.GetSpriteHandle(3));
        ValueHandle object;
        MakeObjectValue(object, game.GetObjectVariableTable(1));
        Put(Var(r, 307), object);
        ValueHandle sound;
        MakeSoundValue(sound, StreamSoundHandle(4));
        Put(Var(r, 308), sound);
        PathValue* path = new PathValue();
        path->totalLength = 12.5;
        path->points = {{1, 2, 0.25}, {3, 4, 0.75}};
        ScriptValue pathSource(path);
        Put(Var(r, 309), NewEmptyValue(kUndefined));
        Var(r, 309).value->Assign(pathSource);
        MotionGrid* grid = new MotionGrid();
        grid->columns = 3;
        grid->rows = 2;
        grid->cells = {0, 1, 0, 1, 1, 0};
        ScriptValue gridSource(grid);
        Put(Var(r, 310), NewEmptyValue(kUndefined));
        Var(r, 310).value->Assign(gridSource);
        Put(Var(r, 311), NewEmptyValue(kUndefined));
        Var(r, 311).value->AssignSurfaceSprite(new SurfaceSpriteHandle(3, 1));
        Put(Var(r, 312), NewEmptyValue(kUndefined));
        Var(r, 312).value->AssignFont(new FontHandle(6));
        Globals().Slot(500).value->AssignString(U"saved");
        EXPECT_TRUE(SaveGameState(U"tempsave.sav"));
        return Saved();
    }
    std::vector<uint8_t>& Saved() { return game.files.files["tempsave.sav"]; }
    // Length of sections 1 to 3 of the current simulation.
    size_t RoomsSectionOffset() { return StateBytes(false).size(); }
    // The state as a save writes it (without the rooms: sections 1 to 3).
    std::vector<uint8_t> StateBytes(bool rooms = true) {
        ByteBuffer buffer;
        ByteStream out(buffer);
        Globals().Write(out);
        BuiltinGlobals& g = Builtins();
        for (ValueHandle* v : {&g.room_width, &g.room_height, &g.view_xview, &g.view_yview, &g.view_wview,
                               &g.view_hview, &g.view_hport, &g.view_wport, &g.view_xport, &g.view_yport,
                               &g.working_directory, &g.room, &g.room_persistent, &g.restart_request,
                               &g.quit_request})
            WriteHandleValue(*v, out);
        if (rooms) Rooms().WriteRoomStates(out);
        out.Finish();
        return buffer.Bytes();
    }
};

TEST_F(GameState, RoundTripRestoresGlobalsRoomAndInstances) {
    InstanceRecord* placed = Objects().FindInstanceById(100001);
    ASSERT_NE(placed, nullptr);
    SetReal(placed, 300, 3.25);
    Instance::SetPosition(placed, 70, 80);
    Globals().Slot(500).value->AssignInt(42);
    SetViewElementInt(Builtins().view_xview, 0, 33);
    ASSERT_TRUE(SaveGameState(U"\\tempsave.sav"));
    ASSERT_EQ(game.files.files.count("tempsave.sav"), 1u);

    Globals().Slot(500).value->AssignInt(7);
    SetReal(placed, 300, 0);
    Make(1);
    GoTo(3);
    SetViewElementInt(Builtins().view_xview, 0, 0);
    Trace().clear();
    const int copies = game.files.reads;
    RequestLoad(U"tempsave.sav");
    ASSERT_TRUE(LoadGameState());
    EXPECT_EQ(game.files.views, 1);        // the game-state slot is read where the store keeps it
    EXPECT_EQ(game.files.reads, copies);   // and not copied out first
    EXPECT_EQ(Globals().Slot(500).value->ToInt(), 42);
    EXPECT_EQ(Rooms().CurrentRoomIndex(), 0);
    EXPECT_EQ(RoomName(), "0");
    EXPECT_EQ(Builtins().room_width.value->ToInt(), 640);
    EXPECT_EQ(ViewElementInt(Builtins().view_xview, 0), 33);
    EXPECT_EQ(StepIds(), std::vector<int32_t>{100001});
    InstanceRecord* back = Objects().FindInstanceById(100001);
    EXPECT_EQ(Real(back, 300), 3.25);
    EXPECT_EQ(back->x, 70);
    EXPECT_EQ(back->y, 80);
    EXPECT_TRUE(Lines("create").empty());
    EXPECT_TRUE(Lines("start").empty());
    EXPECT_EQ(Builtins().load_request.value->GetType(), kUndefined);
}

// Any other store file is read into a buffer of its own.
TEST_F(GameState, OtherFilesAreReadIntoABuffer) {
    Globals().Slot(500).value->AssignInt(42);
    ASSERT_TRUE(SaveGameState(U"\\checkpoint.sav"));
    Globals().Slot(500).value->AssignInt(7);
    RequestLoad(U"checkpoint.sav");
    ASSERT_TRUE(LoadGameState());
    EXPECT_EQ(game.files.reads, 1);
    EXPECT_EQ(game.files.views, 0);
    EXPECT_EQ(Globals().Slot(500).value->ToInt(), 42);
}

TEST_F(GameState, ReferenceToItselfIsNotKept) {
    InstanceRecord* r = Objects().FindInstanceById(100001);
    MakeInstanceRefValue(Var(r, 310), r->table);
    ASSERT_TRUE(SaveGameState(U"tempsave.sav"));
    RequestLoad(U"tempsave.sav");
    ASSERT_TRUE(LoadGameState());
    EXPECT_EQ(Var(Objects().FindInstanceById(100001), 310).value->GetType(), kUndefined);
}

TEST_F(GameState, StoredPersistentRoomSurvivesSaveAndLoad) {
    GoTo(2);
    SetReal(Objects().FindInstanceById(100200), 300, 8.5);
    GoTo(3);
    ASSERT_TRUE(SaveGameState(U"tempsave.sav"));
    RequestLoad(U"tempsave.sav");
    ASSERT_TRUE(LoadGameState());
    ASSERT_NE(Rooms().StoredState(2), nullptr);
    EXPECT_EQ(Rooms().CurrentRoomIndex(), 3);
    Trace().clear();
    GoTo(2);
    EXPECT_TRUE(Lines("create").empty());
    EXPECT_EQ(Real(Objects().FindInstanceById(100200), 300), 8.5);
}

TEST_F(GameState, LoadingNothingChangesNothing) {
    Globals().Slot(500).value->AssignInt(5);
    // The slot when nothing was saved, and a store file that does not exist:
    // the request is consumed, nothing changes and no line is written.
    for (const char32_t* name : {U"tempsave.sav", U"nothere.sav"}) {
        game.Log().clear();
        RequestLoad(name);
        EXPECT_FALSE(LoadGameState());
        EXPECT_EQ(Builtins().load_request.value->GetType(), kUndefined);  // consumed
        EXPECT_EQ(Globals().Slot(500).value->ToInt(), 5);
        EXPECT_EQ(Objects().GetInstanceCount(), 1);
        EXPECT_FALSE(game.Logged("LoadGameState"));
    }
    EXPECT_FALSE(LoadGameState());  // no request: nothing to do
}

TEST_F(GameState, StateBeyondTwoMebibytesStoresNothing) {
    ASSERT_TRUE(SaveGameState(U"tempsave.sav"));
    const std::vector<uint8_t> older = Saved();
    const int writes = game.files.writes;
    Globals().Slot(600).value->AssignString(std::u32string(600000, U'x'));  // 2.4 MB of text
    EXPECT_FALSE(SaveGameState(U"tempsave.sav"));
    EXPECT_EQ(game.files.writes, writes);
    EXPECT_EQ(Saved(), older);
    EXPECT_TRUE(game.Logged("does not fit"));
}

// The saves write into one 2 MiB buffer, made at its whole size and never
// reallocated, and zeroed before each save: a save after a longer one writes
// its own bytes alone, and the buffer past them holds zeros.
TEST_F(GameState, ASaveAfterALongerOneWritesItsOwnBytesAlone) {
    ASSERT_TRUE(SaveGameState(U"tempsave.sav"));
    const ByteBuffer& buffer = GameStateSaveBuffer();
    ASSERT_EQ(buffer.Size(), kGameStateCapacity);
    const uint8_t* const start = buffer.Data();
    Globals().Slot(600).value->AssignString(std::u32string(200000, U'x'));  // 800 KB of text
    ASSERT_TRUE(SaveGameState(U"tempsave.sav"));
    const size_t longer = Saved().size();
    EXPECT_EQ(buffer.Data(), start);
    Globals().Slot(600).value->AssignString(U"y");
    ASSERT_TRUE(SaveGameState(U"tempsave.sav"));
    EXPECT_LT(Saved().size(), longer);
    EXPECT_EQ(Saved(), StateBytes());
    EXPECT_EQ(buffer.Data(), start);
    ASSERT_EQ(buffer.Size(), kGameStateCapacity);
    EXPECT_TRUE(std::all_of(buffer.Bytes().begin() + static_cast<std::ptrdiff_t>(Saved().size()), buffer.Bytes().end(),
                            [](uint8_t b) { return b == 0; }));
}

TEST_F(GameState, RoomTooLargeToLoadAgainIsNotSaved) {
    ASSERT_TRUE(SaveGameState(U"tempsave.sav"));
    const std::vector<uint8_t> older = Saved();
    // 280,000 bytes of text in one instance: more than a room's block holds.
    Var(Objects().FindInstanceById(100001), 301).value->AssignString(std::u32string(70000, U'x'));
    const uint64_t written = InstanceTablesWritten();
    EXPECT_FALSE(SaveGameState(U"tempsave.sav"));
    EXPECT_EQ(InstanceTablesWritten(), written);  // refused without writing the room's instances
    EXPECT_TRUE(game.Logged("could not be loaded again (a room's instances exceed its block)"));
    EXPECT_EQ(Saved(), older);
    // The scan refuses it for the reading's reason, without reading it.
    const std::vector<uint8_t> bytes = StateBytes();
    std::string scanned, read;
    EXPECT_FALSE(ScanGameState(bytes.data(), bytes.size(), &scanned));
    EXPECT_FALSE(ReadGameStateBack(bytes.data(), bytes.size(), &read));
    EXPECT_EQ(scanned, "a room's instances exceed its block");
    EXPECT_EQ(read, scanned);
}

// Holds blocks of a pool until it has `free` left, and gives them back.
class PoolHold {
public:
    PoolHold(ValuePool& pool, uint32_t free) : pool_(pool) {
        while (pool.FreeCount() > free) held_.push_back(pool.Take());
    }
    ~PoolHold() {
        for (void* b : held_) pool_.GiveBack(b);
    }

private:
    ValuePool& pool_;
    std::vector<void*> held_;
};

// The bytes of the current room's instances (their count and records) in a
// state as a save writes it, room 0 its only room.
size_t RoomInstanceBytes(const std::vector<uint8_t>& bytes, size_t roomsAt) {
    int32_t viewBytes = 0;
    std::memcpy(&viewBytes, bytes.data() + roomsAt + 14, 4);
    return bytes.size() - (roomsAt + 18 + static_cast<size_t>(viewBytes)) - 4;  // the end marker after them
}

// The save's line of a refusal, as the check of the state's written bytes
// would give it.
std::string RefusalLine(const std::string& reason) {
    return "SaveGameState - the game state could not be loaded again (" + reason +
           "); \"tempsave.sav\" is kept as it was\n";
}

// A room's instances are counted, not written, when they outgrow its block:
// at the block's last byte the state is saved as written; one byte more and
// it is refused for the written state's reason with none of the instances
// written. Values of every kind but surfaces, an instance nested in another
// both ways round (a cycle), make the count's sum.
TEST_F(GameState, AtItsBlocksEndARoomIsSavedAndOneByteOverRefusedUnwritten) {
    SaveEveryKind();
    InstanceRecord* r = Objects().FindInstanceById(100001);
    InstanceRecord* other = Objects().FindInstanceById(Var(r, 302).value->ToInstance()->GetId());
    MakeInstanceRefValue(Var(other, 301), r->table);
    InstanceRecord* padded = Make(1, 5, 6);  // named by no other value: written once
    auto pad = [&](size_t chars, int32_t cells) {
        Var(padded, 320).value->AssignString(std::u32string(chars, U'p'));
        MotionGrid* grid = new MotionGrid();
        grid->columns = cells;
        grid->rows = 1;
        grid->cells.assign(static_cast<size_t>(cells), 1);
        ScriptValue source(grid);
        Put(Var(padded, 321), NewEmptyValue(kUndefined));
        Var(padded, 321).value->Assign(source);
        return RoomInstanceBytes(StateBytes(), RoomsSectionOffset());
    };
    const size_t base = pad(1, 0);
    ASSERT_LT(base, kRoomInstanceBufferSize);
    const size_t extra = kRoomInstanceBufferSize - base;
    const size_t chars = 1 + extra / 4;
    const int32_t cells = static_cast<int32_t>(extra % 4);
    ASSERT_EQ(pad(chars, cells), kRoomInstanceBufferSize);
    ASSERT_TRUE(SaveGameState(U"tempsave.sav"));
    EXPECT_EQ(Saved(), StateBytes());
    const std::vector<uint8_t> older = Saved();

    ASSERT_EQ(pad(chars, cells + 1), kRoomInstanceBufferSize + 1);
    const std::vector<uint8_t> bytes = StateBytes();
    std::string reason;
    EXPECT_FALSE(CheckGameState(bytes.data(), bytes.size(), &reason));
    EXPECT_EQ(reason, "a room's instances exceed its block");
    game.Log().clear();
    const uint64_t written = InstanceTablesWritten();
    EXPECT_FALSE(SaveGameState(U"tempsave.sav"));
    EXPECT_EQ(InstanceTablesWritten(), written);
    ASSERT_EQ(game.Log().size(), 1u);
    EXPECT_EQ(game.Log()[0].text, RefusalLine(reason));
    EXPECT_EQ(Saved(), older);
}

// A room past its block whose state the check refuses for another reason
// first (its 2 MiB, the pools, values nested deeper than the reader goes) is
// refused for that reason, as the check of its written bytes gives it.
TEST_F(GameState, ARoomPastItsBlockIsRefusedForTheReasonTheCheckOfItsBytesGives) {
    struct Case {
        const char* what;
        size_t chars;
        int nesting;
        uint32_t freeValues;  // 0: the pools as they are
    } cases[] = {
        {"the block alone", 70000, 0, 0},
        {"a state past 2 MiB", 600000, 0, 0},
        {"the value pools at their reserve", 70000, 0, kPoolReserve + 20},
        {"arrays 250 deep", 70000, 250, 0},
    };
    InstanceRecord* r = Objects().FindInstanceById(100001);
    for (const Case& c : cases) {
        Var(r, 301).value->AssignString(std::u32string(c.chars, U'x'));
        ValueHandle nested = NewIntValue(1);
        for (int i = 0; i < c.nesting; ++i) {  // an array whose one element is the value before
            ValueHandle array = NewEmptyValue(kArray);
            const ValueArray* payload = static_cast<ScriptValue*>(array.value)->ArrayPayload();
            ASSERT_NE(payload, nullptr);
            const_cast<ValueArray*>(payload)->elements.push_back(nested);
            nested = array;
        }
        Put(Var(r, 302), nested);
        const std::vector<uint8_t> bytes = StateBytes();
        PoolHold hold(ValueObjectPool(), c.freeValues != 0 ? c.freeValues : ValueObjectPool().FreeCount());
        std::string reason;
        if (bytes.size() <= kGameStateCapacity) {
            EXPECT_FALSE(CheckGameState(bytes.data(), bytes.size(), &reason)) << c.what;
        }
        game.Log().clear();
        EXPECT_FALSE(SaveGameState(U"tempsave.sav")) << c.what;
        ASSERT_FALSE(game.Log().empty()) << c.what;
        const std::string& line = game.Log().back().text;
        if (bytes.size() > kGameStateCapacity) {
            EXPECT_NE(line.find("does not fit"), std::string::npos) << c.what << ": " << line;
        } else {
            EXPECT_EQ(line, RefusalLine(reason)) << c.what;
        }
    }
}

// The instances after the one whose record takes the room past its block are
// not looked at: one that the check of the written state would refuse for a
// reason of its own (values nested deeper than the reader goes) leaves the
// refusal the room's block, and the surface one holds is not made and let go
// (the check of the written state does both; docs/benchmarks.md).
TEST_F(GameState, TheInstancesAfterTheOneThatPassesTheBlockAreNotLookedAt) {
    InstanceRecord* first = Objects().FindInstanceById(100001);
    Var(first, 301).value->AssignString(std::u32string(70000, U'x'));
    InstanceRecord* later = Make(1, 7, 8);
    ValueHandle nested = NewIntValue(1);
    for (int i = 0; i < 250; ++i) {
        ValueHandle array = NewEmptyValue(kArray);
        const_cast<ValueArray*>(static_cast<ScriptValue*>(array.value)->ArrayPayload())->elements.push_back(nested);
        nested = array;
    }
    Put(Var(later, 302), nested);
    Put(Var(later, 303), NewEmptyValue(kUndefined));
    Var(later, 303).value->AssignSurface(new SurfaceHandle(game.CreateSurface(8, 8)));
    const std::vector<uint8_t> bytes = StateBytes();
    std::string reason;
    EXPECT_FALSE(CheckGameState(bytes.data(), bytes.size(), &reason));
    EXPECT_NE(reason, "a room's instances exceed its block");  // the written state's check: the nesting
    game.Log().clear();
    game.QueuedSurfaceRemovals().clear();
    const uint64_t written = InstanceTablesWritten();
    EXPECT_FALSE(SaveGameState(U"tempsave.sav"));
    EXPECT_EQ(InstanceTablesWritten(), written);
    ASSERT_EQ(game.Log().size(), 1u);
    EXPECT_EQ(game.Log()[0].text, RefusalLine("a room's instances exceed its block"));
    EXPECT_TRUE(game.QueuedSurfaceRemovals().empty());
}

// Runs `run` as the game runs a save: inside a handler.
void InHandler(const std::function<void()>& run) {
    EventHandler handler([](const void* context, InstanceVariableTable*, InstanceVariableTable*) {
        (*static_cast<const std::function<void()>*>(context))();
    }, &run);
    handler(nullptr, nullptr);
}

// What a save's count found of an instance whose values are the table's
// own stands for the instance's walk in the next save while nothing reaches
// the table, and not after: between two saves made from handlers (the first
// refused, the room a few bytes past its block in three instances' texts),
// a change decides the second as its data says, refused unwritten with the
// written state's reason or saved as written. Nothing changed, the second
// walks no table.
TEST_F(GameState, ARefusedSaveIsRememberedUntilItsInstancesChange) {
    struct Case {
        const char* what;
        std::function<void(InstanceRecord* a, InstanceRecord* b, InstanceRecord* c)> during;  // after the first save, in its handler
        std::function<void(InstanceRecord* a, InstanceRecord* b, InstanceRecord* c)> between;
        bool saved;
    };
    ValueHandle* held = nullptr;
    const Case cases[] = {
        {"nothing", nullptr, nullptr, false},
        {"a text written one character shorter", nullptr,
         [&](InstanceRecord*, InstanceRecord*, InstanceRecord* c) {
             ScriptString* text = Var(c, 301).value->GetString();
             text->pop_back();
         },
         true},
        {"a text shortened through its holder, taken before the first save in its handler",
         [&](InstanceRecord*, InstanceRecord*, InstanceRecord*) { held->value->GetString()->pop_back(); }, nullptr,
         true},
        {"an instance destroyed", nullptr, [&](InstanceRecord* a, InstanceRecord*, InstanceRecord*) {
             Destroy(a);
             FlushPendingDestroys();
         },
         true},
        {"an instance destroyed and its table taken by a small one", nullptr,
         [&](InstanceRecord* a, InstanceRecord*, InstanceRecord*) {
             Destroy(a);
             FlushPendingDestroys();
             Var(Make(1, 9, 9), 301).value->AssignString(U"small");
         },
         true},
        {"the room left for an empty one (the last case: the room stays)", nullptr,
         [&](InstanceRecord*, InstanceRecord*, InstanceRecord*) { GoTo(3); }, true},
    };
    const std::vector<uint8_t> older = [&] {
        EXPECT_TRUE(SaveGameState(U"tempsave.sav"));
        return Saved();
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstanceRecord* a = Make(1, 1, 1);
        InstanceRecord* b = Make(1, 2, 2);
        InstanceRecord* p = Make(1, 3, 3);
        Var(a, 301).value->AssignString(std::u32string(25000, U'a'));
        Var(b, 301).value->AssignString(std::u32string(25000, U'b'));
        Var(p, 301).value->AssignString(U"p");
        const size_t base = RoomInstanceBytes(StateBytes(), RoomsSectionOffset());
        ASSERT_LT(base, kRoomInstanceBufferSize);
        Var(p, 301).value->AssignString(std::u32string(2 + (kRoomInstanceBufferSize - base) / 4, U'p'));
        ASSERT_GT(RoomInstanceBytes(StateBytes(), RoomsSectionOffset()), kRoomInstanceBufferSize);
        ASSERT_LE(RoomInstanceBytes(StateBytes(), RoomsSectionOffset()), kRoomInstanceBufferSize + 4);
        game.Log().clear();
        const uint64_t written = InstanceTablesWritten();
        InHandler([&] {
            if (c.during) held = &Var(p, 301);
            EXPECT_FALSE(SaveGameState(U"tempsave.sav"));
            if (c.during) c.during(a, b, p);
        });
        if (c.between) c.between(a, b, p);
        const uint64_t counted = InstanceTablesCounted();
        bool saved = false;
        InHandler([&] { saved = SaveGameState(U"tempsave.sav"); });
        EXPECT_EQ(saved, c.saved);
        if (c.saved) {
            EXPECT_EQ(Saved(), StateBytes());
        } else {
            EXPECT_EQ(InstanceTablesWritten(), written);  // both refused unwritten
            EXPECT_EQ(InstanceTablesCounted(), counted);  // the second walked no table
            ASSERT_EQ(game.Log().size(), 2u);
            EXPECT_EQ(game.Log()[0].text, RefusalLine("a room's instances exceed its block"));
            EXPECT_EQ(game.Log()[1].text, game.Log()[0].text);
            EXPECT_EQ(Saved(), older);
        }
        for (InstanceRecord* r : std::vector<InstanceRecord*>(Objects().StepList().begin(), Objects().StepList().end()))
            if (r->instanceId != 100001 && r->destroyed == 0) Destroy(r);
        FlushPendingDestroys();
        ASSERT_TRUE(SaveGameState(U"tempsave.sav"));
    }
}

// The other way: the room 5 to 8 bytes within its block and saved, an alarm
// made for one of its instances (its table not reached) or a text written
// two characters longer takes it past the block, and the next save is
// refused without writing any instance.
TEST_F(GameState, ASavedRoomGrownPastItsBlockIsRefusedUnwritten) {
    struct Case {
        const char* what;
        std::function<void(InstanceRecord*)> grow;
    } cases[] = {
        {"an alarm made", [](InstanceRecord* r) { r->table->GetAlarms()->GetOrCreate(4)->Set(30); }},
        {"a text written two characters longer", [&](InstanceRecord* r) { Var(r, 301).value->GetString()->append(U"qq"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstanceRecord* a = Make(1, 1, 1);
        InstanceRecord* p = Make(1, 3, 3);
        Var(a, 301).value->AssignString(std::u32string(50000, U'a'));
        Var(p, 301).value->AssignString(U"p");
        const size_t base = RoomInstanceBytes(StateBytes(), RoomsSectionOffset());
        ASSERT_LT(base, kRoomInstanceBufferSize);
        Var(p, 301).value->AssignString(std::u32string(1 + (kRoomInstanceBufferSize - 5 - base) / 4, U'p'));
        ASSERT_LE(RoomInstanceBytes(StateBytes(), RoomsSectionOffset()), kRoomInstanceBufferSize - 5);
        ASSERT_GE(RoomInstanceBytes(StateBytes(), RoomsSectionOffset()), kRoomInstanceBufferSize - 8);
        bool saved = false;
        InHandler([&] { saved = SaveGameState(U"tempsave.sav"); });
        ASSERT_TRUE(saved);
        const std::vector<uint8_t> older = Saved();
        c.grow(p);
        ASSERT_GT(RoomInstanceBytes(StateBytes(), RoomsSectionOffset()), kRoomInstanceBufferSize);
        game.Log().clear();
        const uint64_t written = InstanceTablesWritten();
        InHandler([&] { saved = SaveGameState(U"tempsave.sav"); });
        EXPECT_FALSE(saved);
        EXPECT_EQ(InstanceTablesWritten(), written);
        ASSERT_EQ(game.Log().size(), 1u);
        EXPECT_EQ(game.Log()[0].text, RefusalLine("a room's instances exceed its block"));
        EXPECT_EQ(Saved(), older);
        Destroy(a);
        Destroy(p);
        FlushPendingDestroys();
    }
}

// A room of instances at their least: each writes its five fields, its
// table's id, object index and end marker, and the raw forms of its 20
// mirrored variables (13 reals of 12 bytes with their numbers, 7 integers and
// sprites of 8): 244 bytes. A room's block holds 261,120 bytes of instances
// (their count and records): 1,070 such instances fit, 1,071 do not.
class LeastRoom : public GameState {
protected:
    static constexpr size_t kLeastInstanceBytes = 20 + 12 + 13 * 12 + 7 * 8;
    // Its presets made undefined: the instance writes nothing but the above.
    void AtItsLeast(InstanceRecord* r) {
        for (int n : {kVarObjectIndex, kVarAlarm, kVarImageBlend, kVar13, kVarPathIndex, kVarImageSpeed}) {
            ScriptValue none;
            Var(r, n).value->Assign(none);
        }
    }
    // And its mirrored variables held by undefined values in place of the
    // table's own references: five fields, id, object index, end marker.
    void Bare(InstanceRecord* r) {
        for (int slot = 0; slot < 20; ++slot) Put(Var(r, MirroredVariable(slot)), NewEmptyValue(kUndefined));
    }
    // `least` instances at their least and `bare` bare ones (the placed one
    // among the first), checked against the room's bytes as a save writes them.
    void Fill(int least, int bare) {
        AtItsLeast(Objects().FindInstanceById(100001));
        for (int i = 1; i < least + bare; ++i) AtItsLeast(Make(1, i, i));
        int made = 0;
        for (InstanceRecord* r : Objects().StepList())
            if (r->instanceId != 100001 && made < bare) {
                Bare(r);
                ++made;
            }
        ASSERT_EQ(RoomInstanceBytes(StateBytes(), RoomsSectionOffset()),
                  4 + kLeastInstanceBytes * static_cast<size_t>(least) + kMinBare * static_cast<size_t>(bare));
    }
    static constexpr size_t kMinBare = 32;
};

// At their least, 1,070 instances are saved as written; 1,071 are refused
// for the room's block before any instance is counted or written.
TEST_F(LeastRoom, InstancesPastTheBlockAtTheirLeastAreRefusedBeforeTheirCount) {
    Fill(1070, 0);
    ASSERT_EQ(RoomInstanceBytes(StateBytes(), RoomsSectionOffset()), kRoomInstanceBufferSize - 36);
    bool saved = false;
    InHandler([&] { saved = SaveGameState(U"tempsave.sav"); });
    ASSERT_TRUE(saved);
    EXPECT_EQ(Saved(), StateBytes());
    const std::vector<uint8_t> older = Saved();

    AtItsLeast(Make(1, 5, 5));
    ASSERT_EQ(RoomInstanceBytes(StateBytes(), RoomsSectionOffset()), kRoomInstanceBufferSize + 208);
    game.Log().clear();
    const uint64_t counted = InstanceTablesCounted();
    const uint64_t written = InstanceTablesWritten();
    InHandler([&] { saved = SaveGameState(U"tempsave.sav"); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(InstanceTablesCounted(), counted);
    EXPECT_EQ(InstanceTablesWritten(), written);
    ASSERT_EQ(game.Log().size(), 1u);
    EXPECT_EQ(game.Log()[0].text, RefusalLine("a room's instances exceed its block"));
    EXPECT_EQ(Saved(), older);
}

// What a save tells of a table's least is kept from one save to the next
// until one of its mirrored variables' holders or mirrored values is handed
// out to be given another value. The room 8 bytes past its block (1,069
// instances at their least, 9 bare): refused before the count; one of its
// mirrored variables written as nothing takes it to its block or under, and
// the next save is taken as written. Work on a variable's value through its
// shared holder changes nothing: refused again, nothing counted.
TEST_F(LeastRoom, TheLeastOfATableIsToldAgainOnceAMirroredHolderIsHandedOut) {
    struct Case {
        const char* what;
        std::function<void(InstanceRecord*)> during;   // in the first save's handler, after it
        std::function<void(InstanceRecord*)> between;  // after that handler
        bool saved;
    };
    ValueHandle* held = nullptr;
    auto none = [] { return NewEmptyValue(kUndefined); };
    const Case cases[] = {
        {"nothing", nullptr, nullptr, false},
        {"x and y worked on through their shared holders, x read through a field", nullptr,
         [](InstanceRecord* r) {
             InstanceVariableHolder(r->table, kVarX).value->AssignReal(3.5);
             InstanceVariableHolder(r->table, kVarY).value->AddAssignInt(2);
             ScriptValue self(r->table);
             ScopedHandle x(self.Field(kVarX));
             EXPECT_EQ(x->ToReal(), 3.5);
         },
         false},
        {"x's holder given an undefined value", nullptr, [&](InstanceRecord* r) { Put(Var(r, kVarX), none()); }, true},
        {"solid's holder given an undefined value (the block's last byte)", nullptr,
         [&](InstanceRecord* r) { Put(Var(r, kVarSolid), none()); }, true},
        {"image_alpha's holder given an undefined value", nullptr,
         [&](InstanceRecord* r) { Put(Var(r, kVarImageAlpha), none()); }, true},
        {"mask_index's mirrored value made undefined through its handle", nullptr,
         [](InstanceRecord* r) {
             ScriptValue undefined;
             r->table->GetBuiltinHandle(kVarMaskIndex)->value->Assign(undefined);
         },
         true},
        {"x's holder taken before the first save in its handler, given an undefined value after it",
         [&](InstanceRecord*) { Put(*held, none()); }, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(1069, 9);
        ASSERT_EQ(RoomInstanceBytes(StateBytes(), RoomsSectionOffset()), kRoomInstanceBufferSize + 8);
        InstanceRecord* last = Objects().StepList().back();
        game.Log().clear();
        const std::vector<uint8_t> older = Saved();
        const uint64_t counted = InstanceTablesCounted();
        bool saved = true;
        InHandler([&] {
            if (c.during) held = GetInstanceVariable(last->table, kVarX);
            saved = SaveGameState(U"tempsave.sav");
            if (c.during) c.during(last);
        });
        EXPECT_FALSE(saved);
        if (c.between) c.between(last);
        InHandler([&] { saved = SaveGameState(U"tempsave.sav"); });
        EXPECT_EQ(saved, c.saved);
        if (c.saved) {
            EXPECT_LE(RoomInstanceBytes(StateBytes(), RoomsSectionOffset()), kRoomInstanceBufferSize);
            EXPECT_EQ(Saved(), StateBytes());
        } else {
            EXPECT_EQ(InstanceTablesCounted(), counted);
            ASSERT_EQ(game.Log().size(), 2u);
            EXPECT_EQ(game.Log()[1].text, RefusalLine("a room's instances exceed its block"));
            EXPECT_EQ(Saved(), older);
        }
        for (InstanceRecord* r : std::vector<InstanceRecord*>(Objects().StepList().begin(), Objects().StepList().end()))
            if (r->instanceId != 100001) Destroy(r);
        FlushPendingDestroys();
    }
}

// A file whose only record of a room that is not persistent is not the
// current room's (no room current): the record is read and let go again, so
// it holds no block.
TEST_F(GameState, ARoomRecordNeitherCurrentNorPersistentHoldsNoBlock) {
    GoTo(2);
    GoTo(3);
    ASSERT_TRUE(SaveGameState(U"tempsave.sav"));
    std::vector<uint8_t> bytes = Saved();
    const int32_t none = -1;
    std::memcpy(bytes.data() + RoomsSectionOffset(), &none, 4);
    game.files.files["nocurrent.sav"] = bytes;
    RequestLoad(U"nocurrent.sav");
    ASSERT_TRUE(LoadGameState());
    EXPECT_EQ(Rooms().CurrentRoomIndex(), -1);
    EXPECT_NE(Rooms().StoredState(2), nullptr);
    EXPECT_EQ(Rooms().BlockOfRoom(3), -1);
    EXPECT_EQ(Rooms().BlocksInUse(), 1) << "room 2's stored state alone";
}

TEST_F(GameState, DamagedFilesAreRefusedWhole) {
    GoTo(2);
    GoTo(3);
    Globals().Slot(500).value->AssignInt(1);
    ASSERT_TRUE(SaveGameState(U"tempsave.sav"));
    const std::vector<uint8_t> good = Saved();
    const size_t r = RoomsSectionOffset();
    auto put = [](std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); };
    int32_t viewBytes = 0;
    std::memcpy(&viewBytes, good.data() + r + 14, 4);
    const size_t countAt = r + 18 + static_cast<size_t>(viewBytes);
    int32_t count = 0;
    std::memcpy(&count, good.data() + countAt, 4);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"cut in the globals", [](std::vector<uint8_t>& b) { b.resize(10); }},
        {"cut in the rooms", [&](std::vector<uint8_t>& b) { b.resize(r + 30); }},
        {"cut before the end marker", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        {"global slot 9999", [&](std::vector<uint8_t>& b) { put(b, 0, 9999); }},
        {"current room 500", [&](std::vector<uint8_t>& b) { put(b, r, 500); }},
        {"room index 200", [&](std::vector<uint8_t>& b) { put(b, r + 4, 200); }},
        {"record of another room", [&](std::vector<uint8_t>& b) { put(b, r + 8, 77); }},
        {"flag 7", [&](std::vector<uint8_t>& b) { b[r + 12] = 7; }},
        {"view block of 5000 bytes", [&](std::vector<uint8_t>& b) { put(b, r + 14, 5000); }},
        {"view block length off by one", [&](std::vector<uint8_t>& b) { put(b, r + 14, viewBytes - 1); }},
        {"100000 instances", [&](std::vector<uint8_t>& b) { put(b, countAt, 100000); }},
        {"one instance more", [&](std::vector<uint8_t>& b) { put(b, countAt, count + 1); }},
        {"instance of object 900", [&](std::vector<uint8_t>& b) { put(b, countAt + 4, 900); }},
        {"bytes after the end", [](std::vector<uint8_t>& b) { b.push_back(1); }},
    };
    ASSERT_GT(count, 0);
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        game.files.files["damaged.sav"] = bad;
        Globals().Slot(500).value->AssignInt(2);
        const std::vector<int32_t> ids = StepIds();
        game.Log().clear();
        RequestLoad(U"damaged.sav");
        EXPECT_FALSE(LoadGameState()) << c.what;
        EXPECT_TRUE(game.Logged("damaged")) << c.what;
        EXPECT_EQ(Globals().Slot(500).value->ToInt(), 2) << c.what;
        EXPECT_EQ(StepIds(), ids) << c.what;
        EXPECT_EQ(Rooms().CurrentRoomIndex(), 3) << c.what;
        EXPECT_NE(Rooms().StoredState(2), nullptr) << c.what;
        EXPECT_EQ(Builtins().load_request.value->GetType(), kUndefined) << c.what;
    }
    // The undamaged file still loads, from its zero-padded slot.
    RequestLoad(U"tempsave.sav");
    EXPECT_TRUE(LoadGameState());
    EXPECT_EQ(Globals().Slot(500).value->ToInt(), 1);
}

TEST_F(GameState, CheckAnswersAsTheReadingWhenThePoolsAreNearlyFull) {
    const std::vector<uint8_t> bytes = SaveEveryKind();
    const uint8_t* data = bytes.data();
    // The save's own bytes are accepted without being read back.
    EXPECT_TRUE(ScanGameState(data, bytes.size(), nullptr));
    // The fewest free value blocks with which reading the state back accepts it.
    ValuePool& values = ValueObjectPool();
    uint32_t refused = 0;
    uint32_t accepted = values.FreeCount();
    ASSERT_TRUE(ReadGameStateBack(data, bytes.size(), nullptr));
    while (accepted - refused > 1) {
        const uint32_t middle = refused + (accepted - refused) / 2;
        PoolHold hold(values, middle);
        (ReadGameStateBack(data, bytes.size(), nullptr) ? accepted : refused) = middle;
    }
    ASSERT_GT(accepted, kPoolReserve);
    for (uint32_t free = accepted - 40; free <= accepted + 40; ++free) {
        PoolHold hold(values, free);
        const bool reading = ReadGameStateBack(data, bytes.size(), nullptr);
        EXPECT_EQ(reading, free >= accepted) << free;
        EXPECT_EQ(CheckGameState(data, bytes.size(), nullptr), reading) << free;
        if (!reading) {
            EXPECT_FALSE(ScanGameState(data, bytes.size(), nullptr)) << free;
        }
    }
    // A save refused for want of blocks keeps the older file; one block more
    // and it is written.
    const std::vector<uint8_t> older = Saved();
    Globals().Slot(500).value->AssignString(U"later");
    const int writes = game.files.writes;
    {
        PoolHold hold(values, accepted - 1);
        EXPECT_FALSE(SaveGameState(U"tempsave.sav"));
        EXPECT_TRUE(game.Logged("could not be loaded again"));
        EXPECT_EQ(game.files.writes, writes);
        EXPECT_EQ(Saved(), older);
    }
    {
        PoolHold hold(values, accepted);
        EXPECT_TRUE(SaveGameState(U"tempsave.sav"));
        EXPECT_NE(Saved(), older);
    }
    // No instance table left for the nested instance: refused by both.
    PoolHold noTables(InstanceTablePool(), 0);
    EXPECT_FALSE(ScanGameState(data, bytes.size(), nullptr));
    EXPECT_FALSE(CheckGameState(data, bytes.size(), nullptr));
}

TEST_F(GameState, ScanAcceptsNoDamagedStateTheReadingRefuses) {
    const std::vector<uint8_t> bytes = SaveEveryKind();
    int scanned = 0;
    int read = 0;
    auto compare = [&](const std::vector<uint8_t>& bad, const std::string& what) {
        std::string scanReason, readingReason;
        const bool scan = ScanGameState(bad.data(), bad.size(), &scanReason);
        const bool reading = ReadGameStateBack(bad.data(), bad.size(), &readingReason);
        scanned += scan ? 1 : 0;
        read += reading ? 1 : 0;
        if (scan) {
            EXPECT_TRUE(reading) << what;
        }
        if (!scanReason.empty()) {
            EXPECT_FALSE(reading) << what;
            EXPECT_EQ(scanReason, readingReason) << what;
        }
    };
    for (size_t at = 0; at < bytes.size(); ++at) {
        for (uint8_t flip : {0x01, 0x10, 0x80, 0xFF}) {
            std::vector<uint8_t> bad = bytes;
            bad[at] ^= flip;
            compare(bad, "byte " + std::to_string(at) + " ^ " + std::to_string(flip));
        }
        compare(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(at)),
                "cut at " + std::to_string(at));
    }
    // Most damage the reading still takes (a number changed) the scan takes too.
    EXPECT_GT(read, 0);
    EXPECT_GT(scanned, read * 9 / 10);
}

TEST_F(GameState, SurfacesOfTheStateAreMadeAndLetGoAsTheReadingDoes) {
    const int id = game.CreateSurface(64, 32);
    InstanceRecord* r = Objects().FindInstanceById(100001);
    Put(Var(r, 300), NewEmptyValue(kUndefined));
    Var(r, 300).value->AssignSurface(new SurfaceHandle(id));
    Put(Globals().Slot(501), NewEmptyValue(kUndefined));
    Globals().Slot(501).value->AssignSurface(new SurfaceHandle(-1));
    ASSERT_TRUE(SaveGameState(U"tempsave.sav"));
    const std::vector<uint8_t> bytes = Saved();
    EXPECT_TRUE(ScanGameState(bytes.data(), bytes.size(), nullptr));
    // The log, the surfaces let go and the next surface's slot after a check.
    auto effects = [&](const std::function<bool()>& check) {
        game.Log().clear();
        game.QueuedSurfaceRemovals().clear();
        EXPECT_TRUE(check());
        std::vector<std::string> seen;
        for (const auto& line : game.Log()) seen.push_back(line.text);
        for (int removed : game.QueuedSurfaceRemovals()) seen.push_back("removed " + std::to_string(removed));
        const int next = game.CreateSurface(1, 1);
        seen.push_back("next " + std::to_string(next));
        game.QueueRemoveSurface(next);
        return seen;
    };
    const std::vector<std::string> reading = effects([&] { return ReadGameStateBack(bytes.data(), bytes.size(), nullptr); });
    EXPECT_EQ(std::count(reading.begin(), reading.end(), "removed " + std::to_string(id + 1)), 1);
    EXPECT_EQ(effects([&] { return CheckGameState(bytes.data(), bytes.size(), nullptr); }), reading);

    // A save refused unwritten (the room past its block) makes and lets go
    // the same surfaces, logged the same, as the check of its written bytes,
    // and then logs its refusal.
    Var(r, 301).value->AssignString(std::u32string(70000, U'x'));
    const std::vector<uint8_t> outgrown = StateBytes();
    std::vector<std::string> checked = effects([&] { return !CheckGameState(outgrown.data(), outgrown.size(), nullptr); });
    EXPECT_EQ(std::count_if(checked.begin(), checked.end(), [](const std::string& e) { return e.rfind("removed ", 0) == 0; }),
              1);  // the instance's surface, made and let go
    std::vector<std::string> saved = effects([&] { return !SaveGameState(U"tempsave.sav"); });
    const auto refusal = std::find(saved.begin(), saved.end(), RefusalLine("a room's instances exceed its block"));
    ASSERT_NE(refusal, saved.end());
    saved.erase(refusal);
    EXPECT_EQ(saved, checked);
}

TEST_F(GameState, LoadRequestServedByTheFrame) {
    ASSERT_TRUE(SaveGameState(U"tempsave.sav"));
    Make(1);
    RequestLoad(U"tempsave.sav");
    const vrtkit::FrameResult frame = vrtkit::RunFrame();
    EXPECT_TRUE(frame.stateLoaded);
    EXPECT_EQ(Objects().GetInstanceCount(), 1);
}

}  // namespace
}  // namespace worldtest
