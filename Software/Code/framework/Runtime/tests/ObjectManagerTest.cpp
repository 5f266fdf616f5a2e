// The object manager: ids, records, parking and restoring, the draw queue,
// capacity; instance creation and destruction.
#include "World.h"

namespace worldtest {
namespace {

// Drives the object manager through a small fake game and checks instance ids, record fields, list
// order and pool counts after each operation. The fixture defines three objects, one sprite and
// two rooms, then enters room 0, so every test starts inside a live room. Instances made at run
// time draw on one id counter, which is why the tests can name ids such as 120001 outright.
// Destruction has two phases, marking and then flushing, and tests that look at an instance in
// between depend on that order. Handles a test creates are released by the test itself or by a
// scoped wrapper.
class Manager : public World {
protected:
    Manager() {
        // A depth other than zero, so that a new instance which failed to take its object's depth
        // would show up in the checks for 7.
        game.DefineObject(1).depth = 7;
        game.DefineObject(2, 1).persistent = 1;
        game.DefineObject(3, -1, 5);  // sprite 5
        game.sprites.DefineSprite(5, 16, 16, 4);
        Room(0);
        Room(1);
    }
    void SetUp() override {
        World::SetUp();
        ASSERT_TRUE(Rooms().UpdateRoomSwitch());  // enters room 0
    }
};

TEST_F(Manager, IdsAndPlacedInstances) {
    EXPECT_EQ(Make(1)->instanceId, 120001);
    EXPECT_EQ(Make(1)->instanceId, 120002);
    // Placed instances carry their own id, 100373 here. The run-time counter must not move for
    // them: the ids before and after this one are 120002 and 120003.
    const InstanceEntry entry{100373, 1, 30, 40, 0};
    InstanceRecord* placed = Objects().CreateRoomInstance(1, &entry);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->instanceId, 100373);
    EXPECT_EQ(placed->x, 30);
    EXPECT_EQ(placed->y, 40);
    EXPECT_EQ(placed->depth, 7);
    EXPECT_EQ(Make(1)->instanceId, 120003);
    EXPECT_EQ(Objects().CreateRoomInstance(1, nullptr), nullptr);
    EXPECT_EQ(Objects().CreateRoomInstance(500, &entry), nullptr);  // no such object
}

TEST_F(Manager, NewInstanceTakesItsObjectsDepthAndPositionBeforeCreate) {
    std::pair<double, double> seen;
    // The handler records the position it sees while create runs. Reading the record only after
    // Make returned would not show whether the position was set before or after the event.
    Code().SetCreate(1, [&](InstanceVariableTable* self, InstanceVariableTable*) {
        seen = {self->GetRecord()->x, self->GetRecord()->y};
    });
    InstanceRecord* r = Make(1, 12, 34);
    EXPECT_EQ(seen, std::make_pair(12.0, 34.0));
    EXPECT_EQ(r->depth, 7);
    EXPECT_EQ(r->roomIndex, 0);
}

TEST_F(Manager, CreationRefusedWhenEveryRecordIsTaken) {
    // The loop below must fill the record pool exactly, so the test first makes sure that nothing
    // else holds a record at this point.
    const int32_t free = static_cast<int32_t>(InstanceRecordPool().BlockCount()) - InstanceRecordPool().InUse();
    ASSERT_EQ(free, kMaxInstances);
    int creates = 0;
    Code().SetCreate(4, [&](InstanceVariableTable*, InstanceVariableTable*) { ++creates; });
    game.DefineObject(4);
    for (int i = 0; i < kMaxInstances; ++i) ASSERT_NE(Make(4), nullptr) << i;
    // Filling the pool ran the create handler too; the counter starts again so that it covers only
    // the refused creation.
    creates = 0;
    // Starts as the integer 5, so the undefined result checked below can only come from the
    // refused call overwriting it.
    ValueHandle result = NewIntValue(5);
    CreateInstanceAt(result, 1, 2, game.GetObjectVariableTable(4));
    EXPECT_EQ(result.value->GetType(), kUndefined);
    EXPECT_EQ(creates, 0);
    EXPECT_EQ(Objects().GetInstanceCount(), kMaxInstances);
    EXPECT_TRUE(game.Logged("in use"));
    ReleaseHandle(result);
}

TEST_F(Manager, ParkAndRestoreKeepValuesIdsAndOrder) {
    InstanceRecord* a = Make(1);
    InstanceRecord* p = Make(2);  // persistent
    InstanceRecord* b = Make(1);
    SetReal(a, 300, 1.5);
    SetReal(b, 300, 2.5);
    // With a, p and b as 120001, 120002 and 120003, parking takes the two ordinary instances and
    // leaves the persistent p in the lists.
    RoomState state(0, nullptr);
    Objects().MoveRoomInstancesToRoomState(state);
    ASSERT_EQ(state.Parked().size(), 2u);
    EXPECT_EQ(StepIds(), std::vector<int32_t>{p->instanceId});
    EXPECT_EQ(DrawIds(), StepIds());
    // Made while a and b are parked, as 120004. Restoring appends the parked pair behind it in
    // their old relative order, giving 120002, 120004, 120001, 120003.
    InstanceRecord* c = Make(1);
    Objects().RestoreRoomStateInstances(state);
    EXPECT_EQ(StepIds(), (std::vector<int32_t>{120002, c->instanceId, 120001, 120003}));
    EXPECT_EQ(DrawIds(), StepIds());
    EXPECT_EQ(Real(a, 300), 1.5);
    EXPECT_EQ(Real(b, 300), 2.5);
    EXPECT_TRUE(state.Parked().empty());
}

TEST_F(Manager, ReleasedRoomLeavesDrawListEqualToStepList) {
    Make(1);
    Make(2);
    Make(1)->roomIndex = 1;
    // By object index the step order becomes 120001, 120003, 120002, since 120002 is of object 2.
    // Releasing must therefore remove the right entries from two lists whose positions no longer
    // match.
    Objects().StepAll();  // sorts the step list differently from the draw list
    Objects().ReleaseRoomInstances(0);
    EXPECT_EQ(Objects().GetInstanceCount(), 1);
    EXPECT_EQ(DrawIds(), StepIds());
}

TEST_F(Manager, QueuedDrawKeepsItsValuesAndEmpties) {
    ValueHandle sprite{};
    MakeEmptyValue(sprite, kUndefined);
    sprite.value->AssignSprite(game.GetSpriteHandle(5));
    ValueHandle frame = NewIntValue(-3);
    ValueHandle x = NewRealValue(10), y = NewRealValue(20), xs = NewRealValue(2), ys = NewRealValue(3);
    ValueHandle angle = NewRealValue(90);
    ValueHandle colour{};
    MakeColorValue(colour, ColorValue(1.0, 0.5, 0.25));
    ValueHandle alpha = NewRealValue(0.75);
    Objects().QueueSpriteDraw(sprite, frame, x, y, xs, ys, angle, colour, alpha);
    colour.value->AssignColor(ColorValue(0, 0, 0));  // the queue holds its own copy
    // Every handle is given back before the draw happens, so the queued entry has to live on what
    // it took for itself in QueueSpriteDraw.
    for (ValueHandle* h : {&sprite, &frame, &x, &y, &xs, &ys, &angle, &colour, &alpha}) ReleaseHandle(*h);
    Objects().DrawQueuedSprites();
    ASSERT_EQ(game.sprites.Drawn().size(), 1u);
    const vrt::SpriteItem& item = game.sprites.Drawn()[0].item;
    EXPECT_EQ(item.frame, 3);  // the draw takes |frame| modulo the sprite's frame count
    // The 16 by 16 sprite scaled by 2 and 3 gives 32 by 48.
    EXPECT_EQ(item.width, 32);
    EXPECT_EQ(item.height, 48);
    EXPECT_FLOAT_EQ(item.colors[3][0], 1.0f);
    EXPECT_FLOAT_EQ(item.colors[3][1], 0.5f);
    EXPECT_FLOAT_EQ(item.colors[3][2], 0.25f);
    // The separate alpha argument ends up as the fourth colour component, next to the three from
    // the colour value.
    EXPECT_FLOAT_EQ(item.colors[3][3], 0.75f);
    EXPECT_EQ(Objects().QueuedDrawCount(), 0u);
    // A second flush with an empty queue draws nothing, so the total stays at one.
    Objects().DrawQueuedSprites();
    EXPECT_EQ(game.sprites.Drawn().size(), 1u);
}

TEST_F(Manager, SpriteReferencesFollowSpriteIndex) {
    game.sprites.DefineSprite(6, 8, 8);
    InstanceRecord* r = Make(3);
    // Creating the instance already takes the reference on its object's sprite, before any
    // explicit sync.
    EXPECT_EQ(game.sprites.References(5), 1);
    Instance::SyncSprite(r);
    EXPECT_EQ(game.sprites.References(5), 1);  // unchanged: no new reference
    ValueHandle six{};
    MakeEmptyValue(six, kUndefined);
    six.value->AssignSprite(game.GetSpriteHandle(6));
    // Writes only the script variable. The sync that follows compares it with the sprite held so
    // far, drops the reference on 5 and takes one on 6.
    Var(r, kVarSpriteIndex).value->Assign(*six.value);
    ReleaseHandle(six);
    Instance::SyncSprite(r);
    EXPECT_EQ(game.sprites.References(5), 0);
    EXPECT_EQ(game.sprites.References(6), 1);
    // An index of -1 means no sprite: the old reference is dropped and no new one is taken.
    Var(r, kVarSpriteIndex).value->AssignInt(-1);
    Instance::SyncSprite(r);
    EXPECT_EQ(game.sprites.References(6), 0);
}

TEST_F(Manager, DestroyRunsOnceAndFlushReleases) {
    int destroys = 0;
    Code().SetDispatched(1, ev_destroy, 0, [&](InstanceVariableTable*, InstanceVariableTable*) { ++destroys; });
    InstanceRecord* r = Make(1);
    // Kept apart from the record, because the id is still needed after the flush has released the
    // instance.
    const int32_t id = r->instanceId;
    ValueHandle byId = NewIntValue(id);
    Builtin_instance_destroy(byId);
    // The second destroy finds the instance already marked, so it neither runs the event again nor
    // adds a second pending entry.
    Destroy(r);
    EXPECT_EQ(destroys, 1);
    EXPECT_EQ(PendingDestroyCount(), 1u);
    EXPECT_EQ(Objects().FindInstanceById(id), r);  // destroyed but not flushed
    ValueHandle object{};
    MakeObjectValue(object, game.GetObjectVariableTable(1));
    // A loop over the object skips an instance that is marked for destruction, even though lookup
    // by id still finds it until the flush.
    EXPECT_TRUE(vrtkit::RunWithLoop(object, [](InstanceVariableTable*) {}).empty());
    FlushPendingDestroys();
    EXPECT_EQ(Objects().FindInstanceById(id), nullptr);
    EXPECT_EQ(Objects().GetInstanceCount(), 0);
    EXPECT_EQ(PendingDestroyCount(), 0u);
    Builtin_instance_destroy(byId);  // designates no instance any more
    EXPECT_EQ(destroys, 1);
    ReleaseHandle(byId);
    ReleaseHandle(object);
}

// An instance value read back from a stream holds a detached copy of the
// instance's table, with no record: it designates no live instance, so it
// neither exists nor is destroyed, and its table goes back to the pool once,
// with the value.
TEST_F(Manager, ADetachedCopyIsNoInstance) {
    InstanceRecord* r = Make(1);
    ByteBuffer buffer;
    ByteStream out(buffer);
    ScriptValue(r->table).Write(out);
    const int32_t tablesBefore = InstanceTablePool().InUse();
    ScopedHandle copy(NewEmptyValue(kUndefined));
    // The reader is limited to the bytes really written, not to the whole buffer.
    ByteStream in(buffer.Data(), out.GetPosition());
    ASSERT_TRUE(copy->Read(in));
    ASSERT_NE(copy->ToInstance(), nullptr);
    ASSERT_EQ(copy->ToInstance()->GetRecord(), nullptr);
    EXPECT_EQ(InstanceTablePool().InUse(), tablesBefore + 1);
    EXPECT_FALSE(Builtin_instance_exists(&copy.get()));
    Builtin_instance_destroy(copy.get());
    EXPECT_EQ(PendingDestroyCount(), 0u);
    FlushPendingDestroys();
    // Released by hand instead of at the end of the scope, so that the pool count can be compared
    // while the test is still running.
    ReleaseHandle(copy.get());
    EXPECT_EQ(InstanceTablePool().InUse(), tablesBefore);
    EXPECT_EQ(Objects().FindInstanceById(r->instanceId), r);  // the live instance is untouched
}

}  // namespace
}  // namespace worldtest
