// Event lookup and event calls: the direct tables, the dispatcher, key and
// collision events, alarms and the two built-ins that raise events.
#include "World.h"

namespace worldtest {
namespace {

class Events : public World {
protected:
    void SetUp() override {
        World::SetUp();
        game.DefineObject(1);     // A
        game.DefineObject(2, 1);  // B, child of A
        game.DefineObject(3, 2);  // C, child of B
        game.DefineObject(4);
    }
};

TEST_F(Events, LookupReadsTheRightTable) {
    Code().SetCreate(4, Code().Tracer("create"));
    Code().SetDraw(4, Code().Tracer("draw"));
    Code().SetStep(4, Code().Tracer("step"));
    Code().SetDispatched(4, ev_step, ev_step_begin, Code().Tracer("begin"));
    struct Case {
        int kind, number;
        const char* found;  // null: none
    } cases[] = {
        {0, 0, "create"}, {0, 5, "create"}, {8, 0, "draw"}, {8, 3, "draw"}, {3, 0, "step"},
        {3, 1, "begin"},  {3, 2, nullptr},  {11, 0, nullptr}, {-1, 0, nullptr}, {7, 4, nullptr},
    };
    InstanceRecord* r = Make(4);
    for (const Case& c : cases) {
        Trace().clear();
        const bool ran = Instance::PerformEvent(r, c.kind, c.number);
        EXPECT_EQ(ran, c.found != nullptr) << c.kind << "," << c.number;
        if (c.found != nullptr) {
            EXPECT_EQ(Lines(), std::vector<std::string>{std::string(c.found) + " 120001"});
        }
    }
}

TEST_F(Events, BeginAndEndStepOnlyThroughTheDispatcher) {
    // A normal step handler gives no begin step to an object without dispatcher.
    Code().SetStep(1, Code().Tracer("step"));
    InstanceRecord* r = Make(1);
    EXPECT_FALSE(Instance::PerformBeginStepEvent(r));
    EXPECT_FALSE(Instance::PerformEndStepEvent(r));
    EXPECT_TRUE(Instance::PerformEvent(r, 3, 0));
}

TEST_F(Events, ObjectsOutsideTheTablesHaveNoHandlers) {
    Code().SetCreate(4, Code().Tracer("create"));
    for (int object : {-1, 876, 100000}) EXPECT_FALSE(FindEventHandler(object, 0, 0)) << object;
}

TEST_F(Events, RecordWithoutTableRunsNothing) {
    Code().SetCreate(4, Code().Tracer("create"));
    InstanceRecord* r = Make(4);
    Trace().clear();
    InstanceVariableTable* table = r->table;
    r->table = nullptr;
    EXPECT_FALSE(Instance::PerformEvent(r, 0, 0));
    r->table = table;
    EXPECT_TRUE(Lines().empty());
}

TEST_F(Events, KeyEventsComeTwiceSecondAsAnyKey) {
    for (int kind : {5, 9, 10}) {
        Code().SetDispatched(4, kind, 65, Code().Tracer("key " + std::to_string(kind)));
        Code().SetDispatched(4, kind, vk_anykey, Code().Tracer("any " + std::to_string(kind)));
    }
    InstanceRecord* r = Make(4);
    Trace().clear();
    Instance::PerformKeyboardEvent(r, 65);
    Instance::PerformKeyPressEvent(r, 65);
    Instance::PerformKeyReleaseEvent(r, 65);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"key 5 120001", "any 5 120001", "key 9 120001", "any 9 120001",
                                                 "key 10 120001", "any 10 120001"}));
}

TEST_F(Events, MouseEventsUseTheGlobalCodes) {
    Code().SetDispatched(4, 6, 51, Code().Tracer("held right"));
    Code().SetDispatched(4, 6, 53, Code().Tracer("pressed left"));
    Code().SetDispatched(4, 6, 58, Code().Tracer("released middle"));
    InstanceRecord* r = Make(4);
    Trace().clear();
    Instance::PerformGlobalMouseButtonEvent(r, 1);
    Instance::PerformGlobalMousePressEvent(r, 0);
    Instance::PerformGlobalMouseReleaseEvent(r, 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"held right 120001", "pressed left 120001", "released middle 120001"}));
}

TEST_F(Events, SendToAllWalksThePositionsOnce) {
    // a (object 4) destroys c, which stands after it, and makes d; b (object
    // 1) has no handler. Neither c, destroyed before its turn, nor d, made
    // during the send, is reached; a's any-key handler follows its own.
    InstanceRecord* a = Make(4);
    Make(1);
    InstanceRecord* c = Make(4);
    const int32_t cId = c->instanceId;
    Code().SetDispatched(4, ev_keypress, 65, [&](InstanceVariableTable* self, InstanceVariableTable*) {
        Trace().push_back("key " + std::to_string(self->GetId()));
        if (self->GetId() == a->instanceId) {
            InstanceRecord* doomed = Objects().FindInstanceById(cId);
            if (doomed != nullptr) Destroy(doomed);
            Make(4);
        }
    });
    Code().SetDispatched(4, ev_keypress, vk_anykey, Code().Tracer("any"));
    Code().SetDispatched(4, ev_mouse, ev_global_right_press, Code().Tracer("right press"));
    Code().SetDispatched(4, ev_mouse, vk_anykey, Code().Tracer("mouse any"));
    Trace().clear();
    SendEventToAll(ev_keypress, 65, true);
    const std::string aId = std::to_string(a->instanceId);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"key " + aId, "any " + aId}));
    // A mouse send runs no any-key handler; the instances are a, b and the
    // one a made.
    Trace().clear();
    SendEventToAll(ev_mouse, ev_global_right_press, false);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"right press " + aId, "right press " + std::to_string(cId + 1)}));
}

TEST_F(Events, CollisionClimbsTheOtherObjectsAncestors) {
    // Handlers of object 4 for colliding with C, B or A; the nearest wins.
    struct Case {
        std::vector<int> handlersFor;
        const char* expected;
    } cases[] = {
        {{3, 2, 1}, "with 3"},
        {{2, 1}, "with 2"},
        {{1}, "with 1"},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        Code().ClearHandlers();
        for (int object : c.handlersFor)
            Code().SetDispatched(4, ev_collision, object, Code().Tracer("with " + std::to_string(object)));
        InstanceRecord* self = Make(4);
        InstanceRecord* other = Make(3);
        Trace().clear();
        Instance::PerformCollisionEvent(self, 3, other);
        if (c.expected != nullptr) {
            EXPECT_EQ(Lines(), std::vector<std::string>{std::string(c.expected) + " " + std::to_string(self->instanceId)});
        } else {
            EXPECT_TRUE(Lines().empty());
        }
    }
}

TEST_F(Events, CollisionPassesTheOtherInstanceAsOther) {
    int32_t seenOther = 0;
    Code().SetDispatched(4, ev_collision, 1, [&](InstanceVariableTable*, InstanceVariableTable* other) {
        seenOther = other->GetId();
    });
    InstanceRecord* self = Make(4);
    InstanceRecord* other = Make(2);
    Instance::PerformCollisionEvent(self, 2, other);
    EXPECT_EQ(seenOther, other->instanceId);
    Instance::PerformCollisionEvent(self, 2, nullptr);  // no other: nothing
}

TEST_F(Events, DestroyFlagsEvenWithoutHandler) {
    InstanceRecord* r = Make(4);
    EXPECT_FALSE(Instance::PerformDestroyEvent(r));
    EXPECT_EQ(r->destroyed, 1);
}

TEST_F(Events, AlarmsCountOnlyInBeginStep) {
    Code().SetDispatched(4, ev_alarm, 0, Code().Tracer("alarm 0"));
    Code().SetDispatched(4, ev_alarm, 1, Code().Tracer("alarm 1"));
    Code().SetDispatched(4, ev_alarm, 2, Code().Tracer("alarm 2"));
    InstanceRecord* r = Make(4);
    AlarmArray* alarms = r->table->GetAlarms();
    alarms->GetOrCreate(0)->Set(1);   // fires at the next begin step
    alarms->GetOrCreate(1)->Set(0);   // never fires, keeps 0
    alarms->GetOrCreate(2)->Set(-3);  // never fires, keeps -3
    Trace().clear();
    Instance::PerformEvent(r, 3, 0);
    Instance::PerformEndStepEvent(r);
    EXPECT_TRUE(Lines().empty());
    Instance::PerformBeginStepEvent(r);
    EXPECT_EQ(Lines(), std::vector<std::string>{"alarm 0 120001"});
    EXPECT_EQ(alarms->Find(1)->Get(), 0);
    EXPECT_EQ(alarms->Find(2)->Get(), -3);
    Instance::PerformBeginStepEvent(r);
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(Events, AlarmSetInItsHandlerWaitsHigherOneCountsNow) {
    // Alarm 0's handler sets itself to 1 again and a new alarm 5 to 1.
    Code().SetDispatched(4, ev_alarm, 0, [this](InstanceVariableTable* self, InstanceVariableTable*) {
        Trace().push_back("alarm 0");
        self->GetAlarms()->GetOrCreate(0)->Set(1);
        self->GetAlarms()->GetOrCreate(5)->Set(1);
    });
    Code().SetDispatched(4, ev_alarm, 5, Code().Tracer("alarm 5"));
    InstanceRecord* r = Make(4);
    r->table->GetAlarms()->GetOrCreate(0)->Set(1);
    Trace().clear();
    Instance::PerformBeginStepEvent(r);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"alarm 0", "alarm 5 120001"}));
    Trace().clear();
    Instance::PerformBeginStepEvent(r);  // alarm 0 set in its handler fires once more
    EXPECT_EQ(Lines(), (std::vector<std::string>{"alarm 0", "alarm 5 120001"}));
}

TEST_F(Events, InheritedTakesTheInstancesOwnParent) {
    // C inherits B's draw through its own table entry; B's handler calls
    // event_inherited, which reaches B's parent... of C, which is B again.
    int depth = 0;
    Code().SetDraw(1, Code().Tracer("draw A"));
    vrtkit::HandlerFunction drawB = [&](InstanceVariableTable* self, InstanceVariableTable* other) {
        Trace().push_back("draw B");
        if (++depth < 3) Builtin_event_inherited(self, other, ev_draw, 0);
    };
    Code().SetDraw(2, drawB);
    Code().SetDraw(3, drawB);
    InstanceRecord* c = Make(3);
    InstanceRecord* a = Make(1);
    Trace().clear();
    Instance::PerformEvent(c, ev_draw, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"draw B", "draw B", "draw B"}));
    Trace().clear();
    Builtin_event_inherited(a->table, a->table, ev_draw, 0);  // A has no parent
    EXPECT_TRUE(Lines().empty());
}

TEST_F(Events, PerformEventOfRunsTheSelfInstancesHandler) {
    std::pair<int32_t, int32_t> seen{0, 0};
    Code().SetDispatched(4, ev_mouse, 54, [&](InstanceVariableTable* self, InstanceVariableTable* other) {
        seen = {self->GetId(), other != nullptr ? other->GetId() : -1};
    });
    InstanceRecord* r = Make(4);
    InstanceRecord* o = Make(1);
    ValueHandle self{}, other{};
    MakeInstanceRefValue(self, r->table);
    MakeInstanceRefValue(other, o->table);
    Builtin_PerformEventOf(self, other, ev_mouse, 54);
    EXPECT_EQ(seen, std::make_pair(r->instanceId, o->instanceId));
    // A self that designates no instance runs nothing.
    seen = {0, 0};
    ValueHandle none = NewIntValue(999999);
    Builtin_PerformEventOf(none, other, ev_mouse, 54);
    EXPECT_EQ(seen, std::make_pair(0, 0));
    ReleaseHandle(self);
    ReleaseHandle(other);
    ReleaseHandle(none);
}

}  // namespace
}  // namespace worldtest
