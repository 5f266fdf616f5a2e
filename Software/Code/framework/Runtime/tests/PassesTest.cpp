// Step and draw passes: walk order, abort, flushing, paths, animation,
// outside events, motion, and the interleaving of layers and queued draws.
#include <climits>

#include "World.h"

namespace worldtest {
namespace {

// Runs whole step and draw passes, and single instance steps, and compares the lines that event
// handlers wrote to a shared trace with the expected order. The fixture enters room 0 and then
// clears the trace, so each test sees only what it caused. Tests install handlers first, create
// instances, run a pass and read the trace, filtered by prefix where only one event matters. A
// derived fixture adds draw handlers that log depth and switches on sprite tracing, so layers,
// queued sprites and instances appear in one sequence.
class Passes : public World {
protected:
    Passes() {
        game.DefineObject(1);
        game.DefineObject(2);
        game.DefineObject(3, -1, 5);  // with a 4-frame sprite
        game.sprites.DefineSprite(5, 16, 16, 4);
        // Keeps sprite draws out of the trace while step events are being checked; the draw
        // fixture turns it on again.
        game.sprites.traceDraws = false;
        Room(0);
        Room(1);
    }
    void SetUp() override {
        World::SetUp();
        ASSERT_TRUE(Rooms().UpdateRoomSwitch());
        Trace().clear();
    }
    void TraceAllSteps(int object) {
        Code().SetDispatched(object, ev_step, ev_step_begin, Code().Tracer("begin"));
        Code().SetStep(object, Code().Tracer("step"));
        Code().SetDispatched(object, ev_step, ev_step_end, Code().Tracer("end"));
    }
};

TEST_F(Passes, InstanceCreatedInBeginStepGetsAllThreeAfterOlderOnes) {
    TraceAllSteps(1);
    TraceAllSteps(2);
    bool made = false;
    Code().SetDispatched(1, ev_step, ev_step_begin, [&](InstanceVariableTable* self, InstanceVariableTable*) {
        Trace().push_back("begin " + std::to_string(self->GetId()));
        // The new instance is of the same object and runs this handler in the same pass. Without
        // the flag each one would create another and the pass would not end.
        if (!made) {
            made = true;
            Make(1);
        }
    });
    Make(2);
    Make(1);
    Trace().clear();
    // 120003 is created while 120002 is in its begin step and joins the end of the walk. It
    // therefore comes after 120001 in this pass, although its object index is lower.
    Objects().StepAll();
    // Step order: object index, so 120002 (object 1) before 120001 (object 2).
    EXPECT_EQ(Lines(), (std::vector<std::string>{"begin 120002", "begin 120001", "begin 120003", "step 120002",
                                                 "step 120001", "step 120003", "end 120002", "end 120001",
                                                 "end 120003"}));
}

TEST_F(Passes, StepOrderIsObjectThenDepthThenId) {
    TraceAllSteps(1);
    TraceAllSteps(2);
    Make(2);
    InstanceRecord* low = Make(1);
    InstanceRecord* high = Make(1);
    // Within one object the greater depth steps first: 120003 at 5, 120004 at its default 0, then
    // 120002 at -5. 120001 comes last because it is of object 2.
    Instance::SetDepth(low, -5);
    Instance::SetDepth(high, 5);
    Make(1);
    Objects().StepAll();
    EXPECT_EQ(Lines("step"), (std::vector<std::string>{"step 120003", "step 120004", "step 120002", "step 120001"}));
}

TEST_F(Passes, InstanceDestroyedInItsStepGetsNoEndStep) {
    TraceAllSteps(1);
    Code().SetStep(1, [this](InstanceVariableTable* self, InstanceVariableTable*) {
        Trace().push_back("step " + std::to_string(self->GetId()));
        // Destroying in the middle of the walk must not disturb the other instance's turn. By the
        // end of the pass the destroyed one is gone from both lists without a separate flush.
        if (self->GetId() == 120001) Destroy(self->GetRecord());
    });
    Make(1);
    Make(1);
    Objects().StepAll();
    EXPECT_EQ(Lines("end"), std::vector<std::string>{"end 120002"});
    EXPECT_EQ(StepIds(), std::vector<int32_t>{120002});
    EXPECT_EQ(DrawIds(), std::vector<int32_t>{120002});
}

TEST_F(Passes, RoomChangeInBeginStepAbortsThePass) {
    TraceAllSteps(1);
    Code().SetDispatched(1, ev_step, ev_step_begin, [this](InstanceVariableTable*, InstanceVariableTable*) {
        Trace().push_back("begin");
        // The request takes effect between two instances of the same phase: the second one does
        // not even get its begin step.
        Rooms().RequestRoomChange(1);
    });
    Make(1);
    Make(1);
    Objects().StepAll();
    EXPECT_EQ(Lines(), std::vector<std::string>{"begin"});
}

TEST_F(Passes, AssigningRoomOrRestartAbortsAPass) {
    EXPECT_FALSE(IsFramePassAborted());
    Builtins().restart_request.value->AssignInt(1);
    EXPECT_TRUE(IsFramePassAborted());
    // Cleared again, so that the next check can only be true because of the room variable, which
    // is set to a room other than the current one.
    Builtins().restart_request.value->AssignInt(0);
    Builtins().room.value->AssignRoom(game.GetRoomIndexValue(1));
    EXPECT_TRUE(IsFramePassAborted());
}

TEST_F(Passes, PathIsFollowedToItsEnd) {
    InstanceRecord* r = Make(1, 50, 50);
    // Two points 100 apart: (0, 0) - (100, 0).
    auto* made = new PathValue();
    // The third number is the fraction that Finalise fills in, so it starts at 0.
    made->points = {{0, 0, 0}, {100, 0, 0}};
    made->Finalise();
    ValueHandle path = AdoptValueObject(new (TakeValueBlock()) ScriptValue(made));
    // The variable holds the path independently of the local handle. Reaching the end clears the
    // variable only, and the handle is still released at the end of the test.
    Var(r, kVarPathIndex).value->Assign(*path.value);
    ASSERT_NE(Var(r, kVarPathIndex).value->GetPath(), nullptr);
    SetReal(r, kVarPathSpeed, 10);
    // From here one step runs past the end, and the position is held at exactly 1.0.
    SetReal(r, kVarPathPosition, 0.95);
    Instance::Step(r);
    EXPECT_EQ(Real(r, kVarPathPosition), 1.0);
    EXPECT_EQ(Var(r, kVarPathIndex).value->GetPath(), nullptr);
    EXPECT_EQ(r->x, 100);
    EXPECT_EQ(r->y, 0);
    EXPECT_EQ(r->speed, 0);
    // The direction points from where the instance stood before the step, (50, 50), to its new
    // place on the path.
    EXPECT_NEAR(r->direction, Builtin_point_direction(50, 50, 100, 0), 1e-9);
    ReleaseHandle(path);
}

TEST(Paths, LengthFractionsAndPositions) {
    PathValue p;
    p.points = {{0, 0, 0}, {30, 40, 0}, {30, 100, 0}};
    p.Finalise();
    // The first segment is 50 long (sides 30 and 40) and the second 60. Each fraction belongs to
    // the segment that starts at its point, so the last point has 0.
    EXPECT_DOUBLE_EQ(p.GetLength(), 110);
    EXPECT_DOUBLE_EQ(p.points[0].fraction, 50.0 / 110);
    EXPECT_DOUBLE_EQ(p.points[1].fraction, 60.0 / 110);
    EXPECT_DOUBLE_EQ(p.points[2].fraction, 0);
    PathValue still;  // every point in one place: length 0
    still.points = {{5, 6, 0}, {5, 6, 0}};
    still.Finalise();
    PathValue empty;
    empty.Finalise();
    struct Case {
        const PathValue* path;
        double position, x, y;
    } cases[] = {
        {&p, 0.5, 30, 45}, {&p, 0, 0, 0},      {&p, 1, 30, 100},     {&p, 2, 30, 100},
        {&still, 0.5, 5, 6}, {&still, -1, 5, 6}, {&still, 1, 5, 6},   {&empty, 0.5, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, so that the expected (0, 0) of the empty path proves the call wrote its
        // outputs. For p at 0.5 the distance is 55: 50 to the corner and 5 more downwards, hence
        // (30, 45). Positions beyond 1 stay on the last point.
        double x = -1, y = -1;
        c.path->PositionAt(c.position, x, y);
        EXPECT_NEAR(x, c.x, 1e-9) << c.position;
        EXPECT_NEAR(y, c.y, 1e-9) << c.position;
    }
    // With a total length of 0 a plain division would give NaN, so the fractions are checked to be
    // zero.
    for (const PathPoint& point : still.points) EXPECT_EQ(point.fraction, 0.0);
}

TEST_F(Passes, FollowingAPathOfLengthZeroEndsAtOnceOnItsPoint) {
    InstanceRecord* r = Make(1, 50, 50);
    auto* made = new PathValue();
    made->points = {{7, 8, 0}, {7, 8, 0}};
    made->Finalise();
    ValueHandle path = AdoptValueObject(new (TakeValueBlock()) ScriptValue(made));
    Var(r, kVarPathIndex).value->Assign(*path.value);
    // Even without any speed the path must finish in one step, since a length of zero leaves
    // nothing to travel.
    SetReal(r, kVarPathSpeed, 0);
    Instance::Step(r);
    EXPECT_EQ(r->x, 7);
    EXPECT_EQ(r->y, 8);
    EXPECT_EQ(Real(r, kVarPathPosition), 1.0);
    EXPECT_EQ(Var(r, kVarPathIndex).value->GetPath(), nullptr);
    ReleaseHandle(path);
}

TEST_F(Passes, AnimationWrapsAndReports) {
    Code().SetDispatched(3, ev_other, ev_animation_end, Code().Tracer("animation end"));
    struct Case {
        double index, speed, expected;
        size_t events;
    } cases[] = {
        {3.5, 0.5, 0.0, 1}, {-0.5, 0, -0.5, 0}, {-1.5, 0, 2.5, 1}, {-4, 0, 4, 1}, {1, 1, 2, 0},
    };
    // The sprite has four frames. 3.5 + 0.5 reaches 4 and wraps to 0 with one event; -1.5 wraps
    // upwards by 4 to 2.5, also with one event; -0.5 is left alone and reports nothing.
    for (const Case& c : cases) {
        InstanceRecord* r = Make(3, 10, 10);
        Instance::SyncSprite(r);
        SetReal(r, kVarImageIndex, c.index);
        SetReal(r, kVarImageSpeed, c.speed);
        // Only lines written by the following step may count as animation events.
        Trace().clear();
        Instance::Step(r);
        EXPECT_DOUBLE_EQ(Real(r, kVarImageIndex), c.expected) << c.index << " + " << c.speed;
        EXPECT_EQ(Lines().size(), c.events) << c.index;
    }
}

TEST_F(Passes, OutsideEventEveryStepWhileOutside) {
    Code().SetDispatched(1, ev_other, ev_outside, Code().Tracer("outside"));
    InstanceRecord* r = Make(1, -1, 10);
    // The event repeats on every step spent outside, and not just on the step that crosses the
    // border.
    for (int i = 0; i < 3; ++i) Instance::Step(r);
    EXPECT_EQ(Lines().size(), 3u);
    Instance::SetPosition(r, 640, 480);  // on the edge is inside
    Instance::Step(r);
    EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(Passes, FrictionSlowsToZeroWithoutReversing) {
    struct Case {
        double speed;
        std::vector<double> after;
    } cases[] = {{3, {2, 1, 0}}, {0.5, {0}}, {-3, {-2, -1, 0}}};
    for (const Case& c : cases) {
        InstanceRecord* r = Make(1, 100, 100);
        Instance::SetFriction(r, 1);
        Instance::SetSpeed(r, c.speed);
        // Friction works towards zero from either sign: 3 goes 2, 1, 0 and -3 goes -2, -1, 0. A
        // speed of 0.5 stops at 0 and does not overshoot to -0.5.
        for (double expected : c.after) {
            Instance::Step(r);
            EXPECT_DOUBLE_EQ(r->speed, expected) << c.speed;
        }
    }
}

TEST_F(Passes, MotionMovesAlongDirectionOnlyWithoutBody) {
    InstanceRecord* r = Make(1, 100, 100);
    Instance::SetDirection(r, 90);
    Instance::SetSpeed(r, 4);
    Instance::Step(r);
    EXPECT_NEAR(r->x, 100, 1e-9);
    // Direction 90 lowers y, so a speed of 4 goes from 100 to 96.
    EXPECT_NEAR(r->y, 96, 1e-9);  // up on screen
    EXPECT_EQ(r->xprevious, 100);
    // Once a body is registered, the instance's own step must leave the position alone; otherwise
    // y would be 92 after the next step.
    game.collision.RegisterBody(r);
    Instance::Step(r);
    EXPECT_NEAR(r->y, 96, 1e-9);  // moved by the collision pass instead
}

class DrawPass : public Passes {
protected:
    void QueueOne() {
        ValueHandle s{};
        MakeEmptyValue(s, kUndefined);
        s.value->AssignSprite(game.GetSpriteHandle(5));
        ValueHandle f = NewIntValue(0), x = NewRealValue(1), y = NewRealValue(1), one = NewRealValue(1),
                    zero = NewRealValue(0);
        ValueHandle c{};
        MakeColorValue(c, ColorValue(1, 1, 1));
        // One value serves as both scales and the alpha, so it is passed three times but released
        // once below.
        Objects().QueueSpriteDraw(s, f, x, y, one, one, zero, c, one);
        for (ValueHandle* h : {&s, &f, &x, &y, &one, &zero, &c}) ReleaseHandle(*h);
    }
    void At(int object, int depth, bool visible = true) {
        InstanceRecord* r = Make(object);
        Instance::SetDepth(r, depth);
        // Visibility is stored both in the script variable and in the record, and the two are
        // written together so that they agree.
        Var(r, kVarVisible).value->AssignInt(visible ? 1 : 0);
        r->visible = visible ? 1 : 0;
    }
    void SetUp() override {
        Passes::SetUp();
        // Object 3 is left without a draw handler on purpose, which leaves it to the default
        // drawing.
        for (int o : {1, 2}) {
            Code().SetDraw(o, [this](InstanceVariableTable* self, InstanceVariableTable*) {
                Trace().push_back("draw " + std::to_string(self->GetRecord()->depth));
            });
        }
        game.sprites.traceDraws = true;
    }
};

TEST_F(DrawPass, LayersAndQueueInterleaveByDepth) {
    game.layers.layerDepths = {INT_MAX, 20, 10, 5, 0, -50, -100, -200};
    At(1, 10);
    At(1, 0);
    At(1, -100);
    QueueOne();
    // Each gap between neighbouring depths includes both ends, so layer 10 is drawn before and
    // again after the instance at 10. The queued sprite comes after the layers of the gap from 0
    // to -100 and before the instance at -100. Layer -200 lies below the last instance and is not
    // drawn.
    Objects().DrawAll(0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"layer 2147483647", "layer 20", "layer 10", "draw 10", "layer 10",
                                                 "layer 5", "layer 0", "draw 0", "layer 0", "layer -50",
                                                 "layer -100", "sprite 5 frame 0 at 1,1", "draw -100"}));
    EXPECT_EQ(Objects().QueuedDrawCount(), 0u);
}

TEST_F(DrawPass, QueueWaitsWhenTheGapRuleNeverHolds) {
    At(1, 0);
    // Splits the distance from 0 to -100 into gaps of 99 and 1. The queue is drawn in the tests
    // where the full gap of 100 is present, but not here.
    At(1, -99);
    At(1, -100);
    QueueOne();
    Objects().DrawAll(0);
    EXPECT_EQ(Lines("sprite").size(), 0u);
    EXPECT_EQ(Objects().QueuedDrawCount(), 1u);
    // Waited through one pass without its threshold: the next such pass
    // drops it, so the queue cannot grow frame after frame.
    Objects().DrawAll(0);
    EXPECT_EQ(Objects().QueuedDrawCount(), 0u);
    EXPECT_EQ(Lines("sprite").size(), 0u);
}

TEST_F(DrawPass, QueuedAfterTheThresholdWaitsForTheNextPass) {
    At(1, 0);
    At(1, -100);
    Code().SetDraw(1, [this](InstanceVariableTable* self, InstanceVariableTable*) {
        // Queues while the instance at -100 is drawing, which is after the point where this pass
        // draws the queue.
        if (self->GetRecord()->depth == -100) QueueOne();
    });
    Objects().DrawAll(0);
    EXPECT_EQ(Objects().QueuedDrawCount(), 1u);
    Objects().DrawAll(0);  // drawn at this pass's threshold, one more queued
    EXPECT_EQ(Lines("sprite").size(), 1u);
    EXPECT_EQ(Objects().QueuedDrawCount(), 1u);
}

TEST_F(DrawPass, InvisibleInstanceStillSplitsLayers) {
    game.layers.layerDepths = {10};
    At(1, 20);
    // Hidden, yet it still ends one gap and starts another. The second "layer 10" comes from the
    // gap between the two instances at depth 10.
    At(1, 10, false);
    At(1, 10);
    Objects().DrawAll(0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"draw 20", "layer 10", "layer 10", "draw 10"}));
}

TEST_F(DrawPass, DefaultDrawingWithoutHandler) {
    InstanceRecord* r = Make(3, 40, 50);
    Instance::SetDepth(r, 1);
    SetReal(r, kVarImageAlpha, 0.5);
    Objects().DrawAll(0);
    ASSERT_EQ(game.sprites.Drawn().size(), 1u);
    EXPECT_EQ(game.sprites.Drawn()[0].spriteIndex, 5);
    EXPECT_EQ(game.sprites.Drawn()[0].item.x, 40);
    // The instance's alpha variable reaches the fourth colour component of the drawn item.
    EXPECT_FLOAT_EQ(game.sprites.Drawn()[0].item.colors[0][3], 0.5f);
}

TEST_F(DrawPass, ViewRestoredAfterAHandlerChangesIt) {
    Code().SetDraw(1, [this](InstanceVariableTable*, InstanceVariableTable*) {
        game.render.PushViewport(ViewportRect{5, 5, 10, 10});
        Rooms().SetViewChanged();
    });
    Rooms().SetUpView(0);
    // A copy, because the list of viewports grows during the pass and a reference into it might no
    // longer be valid.
    const ViewportRect room = game.render.viewports.back();
    At(1, 5);
    // A second instance behind the one that changes the view, so the pass continues after the
    // handler has returned.
    At(2, 0);
    Objects().DrawAll(0);
    EXPECT_FALSE(Rooms().ViewChanged());
    ASSERT_FALSE(game.render.viewports.empty());
    EXPECT_EQ(game.render.viewports.back().width, room.width);
    EXPECT_EQ(game.render.viewports.size(), 2u);  // the room's view once more on top of the first
}

}  // namespace
}  // namespace worldtest
