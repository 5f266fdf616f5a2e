// The collision, movement, path and motion-grid built-ins as the compiled
// game calls them.
#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "CollisionWorld.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/Paths.h"

using namespace vrt;
using vrtkit::CollisionWorld;

namespace {

// A handle that releases itself.
struct Arg {
    ValueHandle h;
    // An undefined value, which the tests also use to pass "no object".
    Arg() { MakeEmptyValue(h, kUndefined); }
    // The value refers to the instance through its variable table, though the tests hold the
    // record.
    explicit Arg(InstanceRecord* r) { MakeInstanceRefValue(h, r->table); }
    explicit Arg(ObjectVariableTable* t) { MakeObjectValue(h, t); }
    explicit Arg(int32_t i) { MakeIntValue(h, i); }
    explicit Arg(double d) { MakeRealValue(h, d); }
    ~Arg() { ReleaseHandle(h); }
    // A copy would hold the same handle and release it a second time.
    Arg(const Arg&) = delete;
    Arg& operator=(const Arg&) = delete;
    // Lets &arg be passed wherever a built-in takes a ValueHandle*. The plain address of the Arg
    // itself is not available this way.
    ValueHandle* operator&() { return &h; }
};

struct BuiltinWorld : CollisionWorld {
    BuiltinWorld() {
        // Sprite 0 has the box 0 to 15 both ways, so an instance at (100, 100) covers 100 to 115.
        // The overlap sums below rest on this.
        Sprite(0, 0, 0, 15, 15);
        manager.BuildGrid(1000, 600);
    }
    ObjectVariableTable* Object(int index) { return GetObjectVariableTable(index); }
};

TEST(CollisionBuiltins, PlaceMeetingForms) {
    BuiltinWorld w;
    InstanceRecord* self = w.Spawn(1, 0, 100, 100);
    InstanceRecord* target = w.Spawn(2, 0, 300, 300);
    w.Spawn(3, 0, 500, 300);
    Arg none;
    // The values are declared after the world, so they are released while its instances still
    // exist.
    Arg selfArg(self);
    Arg targetArg(target);
    Arg obj2(w.Object(2)), obj1(w.Object(1)), obj3(w.Object(3));
    const struct {
        const char* what;
        ValueHandle* self;
        ValueHandle* obj;
        double x, y;
        bool result;
    } cases[] = {
        {"object at the target's place", &selfArg, &obj2, 295, 295, true},
        {"object elsewhere", &selfArg, &obj2, 100, 100, false},
        {"descendants only", &selfArg, &obj3, 295, 295, false},
        {"instance", &selfArg, &targetArg, 295, 295, true},
        {"object as self, instance as obj: swapped", &obj1, &selfArg, 100, 100, false},
        {"two objects", &obj1, &obj2, 295, 295, false},
        {"undefined obj", &selfArg, &none, 295, 295, false},
    };
    // At 295 the box of self reaches 310 and meets the target's, which starts at 300. Self is
    // placed there only for the test, and its own position must read 100 again after each call,
    // whether something was found or not.
    for (const auto& c : cases) {
        EXPECT_EQ(Builtin_place_meeting(c.self, nullptr, c.x, c.y, c.obj), c.result) << c.what;
        EXPECT_EQ(self->x, 100) << c.what;  // the probe is undone
    }
    // Swapped form equals the call with the two exchanged.
    EXPECT_EQ(Builtin_place_meeting(&obj2, nullptr, 95, 95, &selfArg),
              Builtin_place_meeting(&selfArg, nullptr, 95, 95, &obj2));
}

TEST(CollisionBuiltins, PlaceMeetingWithAnIdSkipsTheGrid) {
    CollisionWorld w;  // no grid at all: only the id form can find anything
    w.Sprite(0, 0, 0, 15, 15);
    InstanceRecord* self = w.Spawn(1, 0, 100, 100);
    InstanceRecord* target = w.Spawn(2, 0, 110, 100);
    Arg selfArg(self);
    Arg id(target->instanceId);
    Arg obj(w.GetObjectVariableTable(2));
    // The boxes do overlap, 100 to 115 against 110 to 125. The id leads straight to the instance,
    // while the object form searches the grid and finds nothing there.
    EXPECT_TRUE(Builtin_place_meeting(&selfArg, nullptr, 100, 100, &id));
    EXPECT_FALSE(Builtin_place_meeting(&selfArg, nullptr, 100, 100, &obj));
}

TEST(CollisionBuiltins, PlaceMeetingArrayReadsOnlyExistingElements) {
    BuiltinWorld w;
    InstanceRecord* self = w.Spawn(1, 0, 100, 100);
    w.Spawn(4, 0, 300, 300);
    Arg selfArg(self);
    Arg list;
    // [5, obj 2, 7 (no object), obj 4]: the count claims more than exist.
    {
        // ArrayElement makes the element if it is missing and hands out a handle that has to be
        // released, so each one is released once it is filled. The first call also turns the
        // undefined value into an array.
        ValueHandle e0 = list.h.value->ArrayElement(0);
        e0.value->AssignInt(5);
        ReleaseHandle(e0);
        ValueHandle e1 = list.h.value->ArrayElement(1);
        e1.value->AssignObject(w.Object(2));
        ReleaseHandle(e1);
        ValueHandle e2 = list.h.value->ArrayElement(2);
        e2.value->AssignInt(7);
        ReleaseHandle(e2);
        ValueHandle e3 = list.h.value->ArrayElement(3);
        e3.value->AssignObject(w.Object(4));
        ReleaseHandle(e3);
    }
    auto* array = dynamic_cast<ScriptValue*>(list.h.value)->ArrayPayload();
    ASSERT_EQ(array->elements.size(), 4u);
    // The numbers 5 and 7 name no object that is there and object 2 has no instance, so only the
    // last element can give the hit. The search must go on past the others.
    EXPECT_TRUE(Builtin_place_meeting(&selfArg, nullptr, 295, 295, &list));
    EXPECT_FALSE(Builtin_place_meeting(&selfArg, nullptr, 600, 295, &list));
    // Asking for an element beyond the end could create it, so the size shows that the search
    // stayed within the four.
    EXPECT_EQ(array->elements.size(), 4u);
}

// Every cell's bodies in filing order (slots), then the moved list.
std::vector<std::vector<int>> Filing(CollisionManager& m) {
    // One list for each cell, row by row, with empty cells included so that positions match.
    // Bodies are given by slot number and not by address, which lets two separately built worlds
    // be compared.
    std::vector<std::vector<int>> out;
    CollisionGrid& g = m.Grid();
    for (int r = 0; r < g.Rows(); ++r) {
        for (int c = 0; c < g.Columns(); ++c) {
            const CollisionGridCell& cell = g.Cell(c, r);
            std::vector<int> slots;
            for (int i = 0; i < cell.count; ++i) slots.push_back(cell.bodies[static_cast<size_t>(i)]->slotIndex);
            out.push_back(slots);
        }
    }
    std::vector<int> moved;
    for (int i = 0; i < m.MovedCount(); ++i) moved.push_back(m.MovedAt(i)->slotIndex);
    out.push_back(moved);
    return out;
}

// Self (object 1) among instances of objects 2 (at 300, 300), 3 (a child of
// 2, at 500, 300) and 4 (at 700, 300); self and then an object-4 instance
// moved since the last flush, so that the first query files that instance
// after self in their shared cells.
struct PlaceWorld : BuiltinWorld {
    PlaceWorld() {
        self = Spawn(1, 0, 100, 100);
        Spawn(2, 0, 300, 300);
        Spawn(4, 0, 700, 300);
        Spawn(2, 0, 310, 305);
        Spawn(3, 0, 500, 300, 2);
        InstanceRecord* late = Spawn(4, 0, 900, 500);
        // Everything is filed here at its first position. The moves after it stay on the moved
        // list, self first and then the late instance, until a query files them in that order.
        manager.FlushMovedBodies();
        SetReal(self, kVarX, 102.0);
        SetReal(late, kVarX, 705.0);
        SetReal(late, kVarY, 300.0);
    }
    InstanceRecord* self = nullptr;
};

TEST(CollisionBuiltins, PlaceMeetingFirstAnswersAsPlaceMeetingInTurn) {
    // The answer is an index into this list, and 4, its length, means no hit. The -1 is skipped
    // but keeps its place, so object 3 still has index 3.
    const int32_t objects[] = {4, 2, -1, 3};
    const struct {
        const char* what;
        double x, y;
        int32_t first;
    } cases[] = {
        {"object 2's instance", 295, 295, 1},
        {"a child of 2 is found by 2's test first", 495, 295, 1},
        {"object 4 before the others", 695, 295, 0},
        {"nothing there", 102, 100, 4},
        {"several tests until the last, none", 1000, 100, 4},
        {"beside the moved instance, in its cell", 740, 260, 4},
    };
    // Each case runs twice in fresh worlds, once through the single call and once as separate
    // place tests. A shared world would not do, because the first query already files the moved
    // bodies.
    for (const auto& c : cases) {
        std::vector<std::vector<int>> one, inTurn;
        {
            PlaceWorld w;
            // The child at (500, 300) is found at index 1, because instances of object 3 also
            // answer for their parent 2, which comes earlier in the list.
            EXPECT_EQ(PlaceMeetingFirst(w.self->table, c.x, c.y, objects, 4), c.first) << c.what;
            EXPECT_EQ(w.self->x, 102) << c.what;  // the probe is undone
            one = Filing(w.manager);
        }
        {
            PlaceWorld w;
            Arg selfArg(w.self);
            // The model for the single call: the objects are tried in order and the search stops
            // at the first hit. Later objects are not tested.
            for (int32_t object : objects) {
                if (object < 0) continue;
                Arg target(w.Object(object));
                if (Builtin_place_meeting(&selfArg, nullptr, c.x, c.y, &target)) break;
            }
            inTurn = Filing(w.manager);
        }
        // In the last case self at (740, 260) and the late instance at (705, 300) share the
        // 64-pixel cell in column 11, row 4, yet their boxes do not touch. The order within a cell
        // matters here, not just its contents.
        EXPECT_EQ(one, inTurn) << c.what << ": the grid is filed as the place tests leave it";
    }
    PlaceWorld w;
    const int32_t none[] = {-1, -1};
    // Taken while two moves are still waiting. Equal filing afterwards shows that a call with
    // nothing to test does not even flush them.
    const std::vector<std::vector<int>> before = Filing(w.manager);
    EXPECT_EQ(PlaceMeetingFirst(w.self->table, 295, 295, none, 2), 2);
    EXPECT_EQ(PlaceMeetingFirst(nullptr, 295, 295, objects, 4), 4);
    EXPECT_EQ(Filing(w.manager), before) << "no object named, no self: nothing touched";
}

// Each body's mask and shape as its last update left them.
std::vector<std::vector<int>> Shapes(CollisionManager& m) {
    std::vector<std::vector<int>> out;
    for (int32_t k = 0; k < CollisionManager::kBodyCount; ++k) {
        const CollisionBody& b = m.Body(k);
        // Only bodies in use are listed, each with its slot, so a body that was left out of date
        // differs in one row between two worlds.
        if (b.inUse) out.push_back({k, b.maskSprite, b.maskFrame, b.shapeSprite});
    }
    return out;
}

// Self (object 1, a 16 x 16 box from its position) at (100, 100) in a room of
// 64-pixel cells, with instances of object 2 at (300, 100), of its child 3 at
// (300, 300), of 4 at (600, 100) and, beside the row of self but clear of it,
// of 5 (another child of 2, drawn with a masked sprite of three frames) at
// (200, 122), its frame changed since the last update; self and then an object-4 instance beside self
// moved since the last flush (the first query files that instance after self
// in their shared cell).
struct LineWorld : BuiltinWorld {
    LineWorld() {
        Sprite(1, 0, 0, 15, 15);
        CollisionMask mask;
        mask.spriteIndex = 1;
        // One bit for each pixel: 16 pixels take 2 bytes a row, and 2 bytes x 16 rows x 3 frames
        // fill the mask below.
        mask.rowBytes = 2;
        mask.width = mask.height = 16;
        mask.frameCount = 3;
        mask.bits.assign(2 * 16 * 3, 0xff);
        manager.Masks().Add(mask);
        self = Spawn(1, 0, 98, 100);
        Spawn(2, 0, 300, 100);
        Spawn(3, 0, 300, 300, 2);
        Spawn(4, 0, 600, 100);
        masked = Spawn(5, 1, 200, 122, 2);
        InstanceRecord* late = Spawn(4, 0, 900, 500);
        manager.FlushMovedBodies();
        // Written straight into the record after the flush, so the body still has its earlier
        // frame until something updates it. That makes it visible which bodies a query touched.
        masked->image_index = 2;
        // Self was created at 98 so that this is a real move and puts it on the moved list, ahead
        // of the late instance.
        SetReal(self, kVarX, 100.0);
        SetReal(late, kVarX, 120.0);
        SetReal(late, kVarY, 70.0);
    }
    InstanceRecord* self = nullptr;
    InstanceRecord* masked = nullptr;
};

TEST(CollisionBuiltins, PlaceMeetingAlongLineWalksAsPlaceTestsAtEveryPoint) {
    const struct {
        const char* what;
        double dx, dy;
        int32_t steps;
        std::vector<int32_t> objects;
        // The first point where self's bounds (each trunc(v + 0.5)) meet the
        // other's box, edges included.
        int32_t hit;
    } cases[] = {
        {"east onto object 2 (its left 300 from x >= 284.5)", 4, 0, 60, {4, 2, -1, 3}, 47},
        {"east past the masked instance, stopping short", 4, 0, 40, {2}, 0},
        {"object 4 alone, self re-filed after the late instance (x >= 584.5)", 4, 0, 150, {4}, 122},
        {"object 3 only: the child below is never reached", 4, 0, 150, {3}, 0},
        {"south-east through several cells to the child (x >= 284.5)", 2, 2, 150, {3, -1}, 93},
        {"west out of the room, clamped to the edge cells", -4, 0, 80, {2, 4}, 0},
        {"quarter-pixel steps within few cells", 0.25, 0, 300, {2, 3}, 0},
        {"quarter-pixel steps onto the late instance (its bottom 85 from y < 85.5)", 0.25, -0.125, 300, {4}, 117},
        {"no object named: nothing touched", 4, 0, 60, {-1, -1}, 0},
        {"no steps", 4, 0, 0, {2}, 0},
    };
    // The hit is the number of the step, counted from 1, with 0 for none. In the first case x must
    // reach 284.5, where trunc(284.5 + 0.5) + 15 = 300. That takes 184.5 / 4 = 46.1 steps, so step
    // 47 at x = 288. The upward case needs 0.125 x steps above 14.5, which is first true at step
    // 117.
    for (const auto& c : cases) {
        const auto count = static_cast<int32_t>(c.objects.size());
        std::vector<std::vector<int>> walked, tested, walkedShapes, testedShapes;
        {
            LineWorld w;
            const int32_t hit = PlaceMeetingAlongLine(w.self->table, 100, 100, c.dx, c.dy, c.steps, c.objects.data(),
                                                      count);
            EXPECT_EQ(hit, c.hit) << c.what;
            EXPECT_EQ(w.self->x, 100) << c.what;  // put back
            EXPECT_EQ(w.self->y, 100) << c.what;
            // Both runs end by setting self to the start. The place tests leave it at their last
            // point, so the filings could not be compared otherwise.
            CollisionWorld::SetReal(w.self, kVarX, 100.0);
            CollisionWorld::SetReal(w.self, kVarY, 100.0);
            walked = Filing(w.manager);
            walkedShapes = Shapes(w.manager);
        }
        {
            LineWorld w;
            Arg selfArg(w.self);
            // The point is added up step by step, the way the walk is expected to go, and not
            // worked out as start plus step times distance.
            double px = 100, py = 100;
            int32_t hit = 0;
            for (int32_t step = 1; step <= c.steps && hit == 0; ++step) {
                px += c.dx;
                py += c.dy;
                // Each step really moves self before it is tested, so its body goes through the
                // moved list and is filed again as it would be in a game.
                CollisionWorld::SetReal(w.self, kVarX, px);
                CollisionWorld::SetReal(w.self, kVarY, py);
                for (int32_t object : c.objects) {
                    Arg none;
                    // Object 0 only fills the place when the entry is -1. The call then gets the
                    // undefined value instead.
                    Arg target(w.Object(object < 0 ? 0 : object));
                    if (Builtin_place_meeting(&selfArg, nullptr, px, py, object < 0 ? &none : &target)) {
                        hit = step;
                        break;
                    }
                }
            }
            EXPECT_EQ(hit, c.hit) << c.what << ": the place tests themselves";
            CollisionWorld::SetReal(w.self, kVarX, 100.0);
            CollisionWorld::SetReal(w.self, kVarY, 100.0);
            tested = Filing(w.manager);
            testedShapes = Shapes(w.manager);
        }
        EXPECT_EQ(walked, tested) << c.what << ": the grid and the moved list as the place tests leave them";
        EXPECT_EQ(walkedShapes, testedShapes) << c.what << ": the bodies the place tests brought up to date";
    }
    LineWorld w;
    const int32_t objects[] = {2};
    EXPECT_EQ(PlaceMeetingAlongLine(nullptr, 100, 100, 4, 0, 60, objects, 1), 0);
    // Read before the walk. The masked instance at (200, 122) lies below self's row, 100 to 115,
    // so it is never hit, but it shares cells with the way and must be updated when self passes.
    const int32_t frame = w.manager.Body(static_cast<CollisionBody*>(w.masked->collisionBody)->slotIndex).maskFrame;
    PlaceMeetingAlongLine(w.self->table, 100, 100, 4, 0, 40, objects, 1);
    EXPECT_NE(CollisionWorld::Body(w.masked)->maskFrame, frame) << "the fixture's stale frame is brought up to date";
}

TEST(CollisionBuiltins, PlaceFreeAndMoves) {
    BuiltinWorld w;
    w.DefineObject(9);
    // Object 9 is created without a body, and a place is free for an instance that cannot collide.
    InstanceRecord* bodiless = w.Create(9, 50, 50)->GetRecord();
    Arg bodilessArg(bodiless);
    EXPECT_TRUE(Builtin_place_free(&bodilessArg, nullptr, 50, 50));

    InstanceRecord* self = w.Spawn(1, 0, 100, 100);
    InstanceRecord* block = w.Spawn(2, 0, 108, 100);  // not solid
    Arg selfArg(self);
    // The boxes overlap, 108 to 123 on both sides, but the block is not solid and place_free looks
    // at solid instances only.
    EXPECT_TRUE(Builtin_place_free(&selfArg, nullptr, 108, 100));
    Builtin_move_outside_solid(&selfArg, nullptr, 180, -1);
    EXPECT_EQ(self->x, 100);
    Builtin_move_outside_all(&selfArg, nullptr, 180, -1);
    // Moving left stops at the first clear place: 92 + 15 = 107, one short of the block's left
    // edge at 108. The solid form above did not move at all, as nothing solid was in the way.
    EXPECT_EQ(self->x, 92);
    CollisionWorld::SetReal(block, kVarSolid, 1);
    EXPECT_FALSE(Builtin_place_free(&selfArg, nullptr, 100, 100));
    EXPECT_FALSE(Collision().PlaceFree(self->table, 100, 100));  // the native routines' form
    EXPECT_TRUE(Collision().PlaceFree(bodiless->table, 100, 100));
    Builtin_move_contact_solid(&selfArg, nullptr, 0, 0);
    // One pixel to the right, where self's right edge, 93 + 15 = 108, is the block's left edge.
    EXPECT_EQ(self->x, 92);

    // Bounce with and without "advanced" alike.
    double direction[2];
    for (int k = 0; k < 2; ++k) {
        // Position, direction and speed are set again for each pass, since the bounce changes them
        // and the second pass must start alike. From 90 a step of 5 takes the right edge to 110,
        // into the block at 108, so the direction turns from 0 to 180.
        CollisionWorld::SetReal(self, kVarX, 90);
        CollisionWorld::SetReal(self, kVarDirection, 0);
        CollisionWorld::SetReal(self, kVarSpeed, 5);
        Builtin_move_bounce_solid(&selfArg, nullptr, static_cast<uint8_t>(k));
        direction[k] = self->direction;
    }
    EXPECT_EQ(direction[0], 180);
    EXPECT_EQ(direction[1], 180);
}

TEST(CollisionBuiltins, CollisionLineTestsBoxEdgesOfEveryInstance) {
    BuiltinWorld w;
    std::vector<InstanceRecord*> many;
    // The 299 boxes start at 20 to 914 and the last of them ends at 929. A line at x = 970
    // therefore meets only the one at 960 to 975, and a search that gave up early would miss it.
    for (int i = 0; i < 299; ++i) many.push_back(w.Spawn(2, 0, 20 + i * 3, 500));
    many.push_back(w.Spawn(2, 0, 960, 500));
    InstanceRecord* self = w.Spawn(1, 0, 100, 100);
    Arg selfArg(self);
    ObjectVariableTable* obj2 = w.Object(2);
    ObjectVariableTable* obj1 = w.Object(1);
    const struct {
        const char* what;
        double x1, y1, x2, y2;
        ObjectVariableTable* obj;
        uint8_t notme;
        bool result;
    } cases[] = {
        {"crosses only the last of 300", 970, 480, 970, 530, obj2, 0, true},
        {"passes them all", 0, 400, 990, 400, obj2, 0, false},
        {"inside a box", 104, 104, 110, 110, obj1, 0, false},
        {"through self", 90, 105, 130, 105, obj1, 0, true},
        {"through self, notme", 90, 105, 130, 105, obj1, 1, false},
        {"no object", 90, 105, 130, 105, nullptr, 0, false},
    };
    // A line lying wholly inside a box, from 104 to 110 in 100 to 115, crosses no edge and does
    // not count as a hit. The line from 90 to 130 crosses the left and right edges.
    for (const auto& c : cases) {
        EXPECT_EQ(Builtin_collision_line(&selfArg, nullptr, c.x1, c.y1, c.x2, c.y2, c.obj, 1, c.notme), c.result)
            << c.what;
    }
}

TEST(CollisionBuiltins, CastCollisionLineCodes) {
    struct Case {
        const char* what;
        bool table, solid;
        double x2, step;
        int code;
    } cases[] = {
        {"table object before a solid one", true, true, 300, 4, 1},
        {"only the table object", true, false, 300, 4, 2},
        {"clear", false, false, 300, 4, 0},
        {"to its own position", true, true, 0, 4, 0},
        // A length that is not finite has no direction either.
        {"to infinity", true, true, INFINITY, 4, 0},
        {"to not a number", true, true, NAN, 4, 0},
        {"a step below 1 advances by 1", true, false, 300, 0.25, 2},
    };
    // The cast runs along y = 100 from x = 0, past the object at 100 and then the solid one at
    // 200. Code 1 needs both on the way, 2 means the object alone and 0 means no hit. A target
    // equal to the start has no direction to go in, so it gives 0 too.
    for (const Case& c : cases) {
        BuiltinWorld w;
        w.Sprite(1, 0, 0, 15, 15, 8, 8);
        InstanceRecord* self = w.Spawn(1, 1, 0, 100);
        if (c.table) w.Spawn(50, 1, 100, 100);
        if (c.solid) CollisionWorld::SetReal(w.Spawn(60, 1, 200, 100), kVarSolid, 1);
        ValueHandle result;
        Arg x2(c.x2), y2(100.0), step(c.step);
        CastCollisionLine(&result, self->table, self->table, &x2, &y2, &step);
        EXPECT_EQ(result.value->ToInt(), c.code) << c.what;
        // The cast must leave self where it was, whichever way it ended.
        EXPECT_EQ(self->x, 0) << c.what;
        ReleaseHandle(result);
        // The native routines reach the same cast through the collision service.
        EXPECT_EQ(Collision().CastCollisionLine(self->table, self->table, c.x2, 100.0, c.step), c.code) << c.what;
    }
}

TEST(PathBuiltins, PathsAndGridsThroughValues) {
    BuiltinWorld w;
    InstanceRecord* self = w.Spawn(1, 0, 40, 40);
    Arg selfArg(self);
    // Both handles are filled by the create calls and released at the end of the test.
    ValueHandle grid, path;
    Builtin_mp_grid_create(&grid, 0, 0, 10, 10, 16, 16);
    Builtin_path_add(&path);
    ASSERT_NE(grid.value->GetMotionGrid(), nullptr);
    ASSERT_NE(path.value->GetPath(), nullptr);
    Arg obj1(w.Object(1));
    Builtin_mp_grid_add_instances(grid.value->GetMotionGrid(), &obj1, 1);
    // Cells are 16 wide and 10 to a row. Self at (40, 40) begins in column 40 / 16 = 2 and row 2,
    // so index 2 + 2 x 10 = 22 must be blocked.
    EXPECT_NE(grid.value->GetMotionGrid()->cells[2 + 2 * 10], 0);
    // From (8, 8) to (150, 8) is column 0 to column 9 of the top row, which the blocked cells do
    // not touch, so a path exists.
    EXPECT_TRUE(Builtin_mp_grid_path(grid.value->GetMotionGrid(), path.value->GetPath(), 8, 8, 150, 8, 0));
    const double length = Builtin_path_get_length(path.value->GetPath());
    EXPECT_GT(length, 0);
    EXPECT_TRUE(Builtin_path_exists(path.value->GetPath()));
    EXPECT_FALSE(Builtin_path_exists(nullptr));
    EXPECT_EQ(Builtin_path_get_length(nullptr), 0);

    Builtin_path_start(&selfArg, nullptr, &path, 3, 1, 0);
    PathValue* own = GetInstanceVariable(self->table, kVarPathIndex)->value->GetPath();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, path.value->GetPath());  // the instance holds its own copy
    // The original loses its points while the instance is following its copy, which must keep its
    // own.
    PathClearPoints(*path.value->GetPath());
    EXPECT_FALSE(own->points.empty());
    EXPECT_EQ(GetInstanceVariable(self->table, kVarPathSpeed)->value->ToReal(), 3);
    // Ending drops the instance's copy and sets the speed to 0. The path given at the start is not
    // affected and is still released below.
    Builtin_path_end(&selfArg, nullptr);
    EXPECT_EQ(GetInstanceVariable(self->table, kVarPathIndex)->value->GetPath(), nullptr);
    EXPECT_EQ(GetInstanceVariable(self->table, kVarPathSpeed)->value->ToInt(), 0);
    ReleaseHandle(grid);
    ReleaseHandle(path);
}

}  // namespace
