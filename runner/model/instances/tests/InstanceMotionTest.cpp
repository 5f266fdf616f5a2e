// Instances: coupled setters, motion, paths, bounding boxes, collision tests
// (the pixel tests through a recording fake) and the saved-game record.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Stream.h"
#include "core/ZdrHost.h"
#include "instances/Instance.h"
#include "instances/InstanceList.h"
#include "resources/PreciseCollision.h"
#include "objects/Object.h"
#include "resources/Path.h"
#include "resources/Sprite.h"

namespace tarvo {
namespace {

class InstanceWorld : public ::testing::Test {
protected:
    static constexpr int32_t kBare = 0;
    void SetUp() override {
        SPRITE_INIT();
        PATH_INIT();
        OBJECT_INIT();
        RESET_ZDR_HOST();
        PRECISE_COLLISION() = PreciseCollision {};
        ASSERT_EQ(OBJECT_ADD(), kBare);  // no sprite, no mask
    }
    void TearDown() override {
        SPRITE_INIT();
        PATH_INIT();
        OBJECT_INIT();
        PRECISE_COLLISION() = PreciseCollision {};
    }
    // A sprite with the box (l, t, r, b), origin (xo, yo) and n frames.
    static int32_t sprite(TRECT box, int32_t xo, int32_t yo, int32_t frames, bool precise = false) {
        const int32_t i = SPRITE_ADDEMPTY();
        CSPRITE* s = SPRITE_DATA(i);
        s->bbox = box;
        s->xorigin = xo;
        s->yorigin = yo;
        s->frame_count = frames;
        s->precise = precise;
        return i;
    }
    // A straight path from (0, 0) to (100, 0), length 100, speed factor 100.
    static int32_t straightPath() {
        const int32_t i = PATH_LIST.AddEmpty();
        CPATH* p = PATH_DATA(i);
        p->SETCLOSED(false);
        p->ADDPOINT(0, 0, 100);
        p->ADDPOINT(100, 0, 100);
        return i;
    }
    static TRECT box(const CINSTANCE& i) { return {i.bbox_left, i.bbox_top, i.bbox_right, i.bbox_bottom}; }
};

TEST_F(InstanceWorld, SpeedAndDirectionStayCoupled) {
    CINSTANCE a(0, 0, 100001, kBare);
    a.SET_DIRECTION(90);
    a.SET_SPEED(5);
    EXPECT_EQ(a.hspeed, 0.0);  // snapped, no residue
    EXPECT_EQ(a.vspeed, -5.0);

    CINSTANCE b(0, 0, 100002, kBare);
    b.SET_HSPEED(1);
    b.SET_VSPEED(1);
    EXPECT_EQ(b.direction, 315);
    EXPECT_DOUBLE_EQ(b.speed, std::sqrt(2.0));
    b.SET_VSPEED(0);
    b.SET_HSPEED(-1);
    EXPECT_EQ(b.direction, 180);
    EXPECT_EQ(b.speed, 1);

    struct Case {
        double in, stored;
    };
    for (Case c : {Case {-90, 270}, Case {720, 0}, Case {359.5, 359.5}, Case {-360, 0}}) {
        CINSTANCE d(0, 0, 1, kBare);
        d.SET_DIRECTION(c.in);
        EXPECT_EQ(d.direction, c.stored) << c.in;
    }

    CINSTANCE g(0, 0, 1, kBare);
    g.ADDTO_SPEED(270, 2);
    EXPECT_EQ(g.direction, 270);
    EXPECT_EQ(g.vspeed, 2);
}

TEST_F(InstanceWorld, FrictionThenGravity) {
    struct Case {
        double speed, friction, gravity, hspeed, vspeed;
    };
    const Case cases[] = {
        {3, 5, 0, 0, 0},    // stops at 0, never -2
        {-3, 1, 0, -2, 0},  // negative speed loses friction towards 0
        {3, 1, 0, 2, 0},
        {3, 5, 1, 0, 1},  // friction first: stopped, then one step of gravity down
        {0, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CINSTANCE a(0, 0, 1, kBare);
        a.SET_SPEED(c.speed);
        a.friction = c.friction;
        a.gravity = c.gravity;
        a.ADAPT_SPEED();
        EXPECT_NEAR(a.hspeed, c.hspeed, 1e-12) << c.speed << " " << c.friction;
        EXPECT_EQ(a.vspeed, c.vspeed) << c.speed << " " << c.friction;
    }
}

TEST_F(InstanceWorld, SpriteChangeKeepsImageBelowFrameCount) {
    const int32_t two = sprite({0, 0, 9, 9}, 0, 0, 2);
    CINSTANCE a(0, 0, 1, kBare);
    a.image_index = 2.7;
    a.SET_SPRITEINDEX(two);
    EXPECT_EQ(a.image_index, 0);
    a.image_index = 1.9;
    a.SET_SPRITEINDEX(two);
    EXPECT_EQ(a.image_index, 1.9);
    EXPECT_EQ(a.GET_IMAGENUMBER(), 2);
    a.SET_SPRITEINDEX(77);
    EXPECT_EQ(a.GET_IMAGENUMBER(), 0);
    EXPECT_EQ(a.image_index, 0);
}

TEST_F(InstanceWorld, BoundingBoxes) {
    const int32_t s = sprite({2, 3, 9, 7}, 4, 5, 1);  // 8 x 5 pixels around origin (4, 5)
    struct Case {
        const char* name;
        double xscale, yscale, angle;
        TRECT expected;
    };
    const Case cases[] = {
        {"plain", 1, 1, 0, {98, 198, 105, 202}},
        {"scale 2", 2, 1, 0, {96, 198, 111, 202}},
        {"mirrored", -1, 1, 0, {93, 198, 102, 202}},  // mirrored around the origin, left <= right
        {"flipped", 1, -1, 0, {98, 196, 105, 202}},
        {"angle 360", 1, 1, 360, {98, 198, 105, 202}},
        {"angle 90", 1, 1, 90, {98, 195, 102, 202}},
    };
    for (const Case& c : cases) {
        CINSTANCE a(100, 200, 1, kBare);
        a.SET_SPRITEINDEX(s);
        a.SET_IMAGESCALEX(c.xscale);
        a.SET_IMAGESCALEY(c.yscale);
        a.SET_IMAGEANGLE(c.angle);
        EXPECT_EQ(box(a), c.expected) << c.name;
    }

    // A full turn still takes the rotated formula: the sine's residue moves
    // a half-way left edge to the other side.
    const int32_t thin = sprite({0, 3, 0, 3}, 2, 5, 1);
    for (double angle : {0.0, 360.0}) {
        CINSTANCE r(100.5, 0, 1, kBare);
        r.SET_SPRITEINDEX(thin);
        r.SET_IMAGESCALEY(1e14);
        r.SET_IMAGEANGLE(angle);
        EXPECT_EQ(r.bbox_left, angle == 0 ? 98 : 99);
    }

    // The mask decides, and a missing mask never falls back to the sprite.
    CINSTANCE m(100, 200, 1, kBare);
    m.SET_SPRITEINDEX(s);
    m.SET_MASKINDEX(55);
    EXPECT_EQ(box(m), (TRECT {-100000, -100000, -100000, -100000}));
    EXPECT_FALSE(m.precise);
    m.SET_MASKINDEX(-1);
    EXPECT_EQ(box(m), (TRECT {98, 198, 105, 202}));
    m.SETPOSITION(101, 200);
    EXPECT_EQ(m.bbox_left, 99);
}

TEST_F(InstanceWorld, WithoutAnObjectTheObjectFieldsStayZeroed) {
    sprite({0, 0, 9, 9}, 0, 0, 1);
    CINSTANCE a(10, 20, 100001, 7);
    EXPECT_EQ(a.object_ref, nullptr);
    EXPECT_EQ(a.sprite_index, 0);
    EXPECT_EQ(a.mask_index, 0);  // so sprite 0 is the mask
    EXPECT_FALSE(a.visible);
    EXPECT_EQ(box(a), (TRECT {10, 20, 19, 29}));
}

TEST_F(InstanceWorld, ObjectFieldsFromTheObjectList) {
    const int32_t s = sprite({0, 0, 9, 9}, 0, 0, 1);
    const int32_t o = OBJECT_ADD();
    COBJECT* obj = OBJECT_DATA(o);
    obj->sprite = s;
    obj->depth = -7;
    obj->solid = true;
    obj->visible = false;
    CINSTANCE a(10, 20, 100005, o);
    EXPECT_EQ(a.object_ref, obj);
    EXPECT_EQ(a.sprite_index, s);
    EXPECT_EQ(a.depth, -7);
    EXPECT_TRUE(a.solid);
    EXPECT_FALSE(a.visible);
    EXPECT_EQ(box(a), (TRECT {10, 20, 19, 29}));
    // An index without an object keeps the object-derived fields.
    a.SET_OBJECTINDEX(9);
    EXPECT_EQ(a.object_ref, nullptr);
    EXPECT_EQ(a.depth, -7);
}

TEST_F(InstanceWorld, PathStartAndEndActions) {
    const int32_t p = straightPath();
    CINSTANCE a(5, 5, 1, kBare);
    a.ASSIGN_PATH(p, -10, 1, 0, false, 0);
    EXPECT_EQ(a.path_position, 1);  // negative speed starts at the end
    EXPECT_EQ(a.x, 100);
    a.ASSIGN_PATH(p, 10, -1, 0, true, 0);
    EXPECT_EQ(a.path_index, -1);  // negative scale cancels
    a.ASSIGN_PATH(42, 10, 1, 0, true, 0);
    EXPECT_EQ(a.path_index, -1);

    struct Case {
        const char* name;
        double speed;
        int32_t endaction;
        double position, x, pathSpeed;
        int32_t pathIndex;
    };
    // Each starts relative at (0, 0) and takes steps of 30 pixels until the
    // first end; the stop action leaves the instance at position 1 even when
    // it ran backwards.
    const Case cases[] = {
        {"stop", 30, 0, 1, 100, 30, -1},
        {"stop backwards", -30, 0, 1, 100, -30, -1},
        {"unknown is stop", 30, 9, 1, 100, 30, -1},
        {"restart", 30, 1, 0.2, 20, 30, 0},
        {"continue", 30, 2, 0.2, 120, 30, 0},
        {"continue backwards", -30, 2, 0.8, -20, -30, 0},
        {"reverse", 30, 3, 0.8, 80, -30, 0},
        {"reverse backwards", -30, 3, 0.2, 20, 30, 0},
    };
    for (const Case& c : cases) {
        CINSTANCE b(0, 0, 1, kBare);
        b.ASSIGN_PATH(p, c.speed, 1, 0, c.speed > 0, c.endaction);
        if (c.speed < 0) {  // started at the end, absolutely; move the start back to 0
            b.path_xstart = 0;
            b.SETPOSITION(100, 0);
        }
        bool ended = false;
        for (int step = 0; step < 4; ++step) ended = b.ADAPT_PATH();
        EXPECT_TRUE(ended) << c.name;
        EXPECT_NEAR(b.path_position, c.position, 1e-9) << c.name;
        EXPECT_NEAR(b.x, c.x, 1e-9) << c.name;
        EXPECT_EQ(b.path_speed, c.pathSpeed) << c.name;
        EXPECT_EQ(b.path_index, c.pathIndex == 0 ? p : -1) << c.name;
        EXPECT_EQ(b.speed, 0) << c.name;  // no speed of its own
    }
}

TEST_F(InstanceWorld, PathKeepsDirectionOfTravel) {
    const int32_t p = straightPath();
    CINSTANCE a(0, 0, 1, kBare);
    a.ASSIGN_PATH(p, 10, 1, 90, true, 0);  // turned a quarter: travels up
    EXPECT_FALSE(a.ADAPT_PATH());
    EXPECT_NEAR(a.y, -10, 1e-9);
    EXPECT_EQ(a.direction, 90);
    EXPECT_EQ(a.speed, 0);
}

class Collisions : public InstanceWorld {
protected:
    void SetUp() override {
        InstanceWorld::SetUp();
        plain = sprite({0, 0, 9, 9}, 0, 0, 1, false);
        exact = sprite({0, 0, 9, 9}, 0, 0, 1, true);
        PRECISE_COLLISION().shape = [this](const PreciseImage& im, const PreciseShape& sh) {
            images.push_back(im);
            shapes.push_back(sh);
            return answer;
        };
        PRECISE_COLLISION().images = [this](const PreciseImage& a, const PreciseImage& b) {
            images.push_back(a);
            images.push_back(b);
            return answer;
        };
    }
    int32_t plain = -1, exact = -1;
    bool answer = false;
    std::vector<PreciseImage> images;
    std::vector<PreciseShape> shapes;
};

TEST_F(Collisions, BoxIsHalfOpen) {
    CINSTANCE a(10, 20, 1, kBare);  // box 10..19 x 20..29
    a.SET_SPRITEINDEX(plain);
    struct Case {
        double x, y;
        bool hit;
    };
    for (Case c : {Case {19, 29, true}, Case {19.9, 20, true}, Case {20, 25, false}, Case {10, 30, false},
                   Case {9.99, 25, false}})
        EXPECT_EQ(a.COLLISION_POINT(c.x, c.y, true), c.hit) << c.x << "," << c.y;
    EXPECT_TRUE(a.COLLISION_RECTANGLE(19.5, 29.5, 40, 40, false));
    EXPECT_FALSE(a.COLLISION_RECTANGLE(20, 0, 40, 40, false));
    EXPECT_FALSE(a.COLLISION_LINE(0, 0, 100, 10, false));  // passes above the box
    EXPECT_TRUE(a.COLLISION_LINE(0, 0, 40, 50, false));
    EXPECT_TRUE(a.COLLISION_LINE(40, 50, 0, 0, false));

    CINSTANCE b(19, 29, 2, kBare);
    b.SET_SPRITEINDEX(plain);
    EXPECT_TRUE(a.COLLISION_INSTANCE(b, false));
    b.SETPOSITION(20, 29);
    EXPECT_FALSE(a.COLLISION_INSTANCE(b, false));
    EXPECT_FALSE(a.COLLISION_INSTANCE(a, false));  // never with itself
    b.SETPOSITION(15, 25);
    b.marked = true;
    EXPECT_FALSE(a.COLLISION_INSTANCE(b, false));
    EXPECT_FALSE(b.COLLISION_POINT(16, 26, false));
    EXPECT_TRUE(images.empty());
}

TEST_F(Collisions, BoxesBeyondThe32BitRangeStayOnTheirSide) {
    // Far right and far left of every 32-bit place: the boxes do not meet,
    // and neither reaches the lowest 32-bit place.
    CINSTANCE right(3e9, 0, 1, kBare), left(-3e9, 0, 2, kBare);
    right.SET_SPRITEINDEX(plain);
    left.SET_SPRITEINDEX(plain);
    EXPECT_FALSE(right.COLLISION_INSTANCE(left, false));
    EXPECT_FALSE(right.COLLISION_POINT(-2147483648.0, 5, false));
    EXPECT_TRUE(left.COLLISION_POINT(-2147483648.0, 5, false));
}

TEST_F(Collisions, EllipseTouchesOnlyNearItsCurve) {
    CINSTANCE a(0, 0, 1, kBare);  // box 0..9 x 0..9
    a.SET_SPRITEINDEX(plain);
    // The ellipse inscribed in (8, 8)-(40, 40) misses the box's corner (9, 9).
    EXPECT_FALSE(a.COLLISION_ELLIPSE(8, 8, 40, 40, false));
    EXPECT_TRUE(a.COLLISION_RECTANGLE(8, 8, 40, 40, false));
    EXPECT_FALSE(a.COLLISION_ELLIPSE(5, 8, 40, 40, false));
    EXPECT_TRUE(a.COLLISION_ELLIPSE(-4, 5, 12, 40, false));   // centre x within the box's columns
    EXPECT_TRUE(a.COLLISION_ELLIPSE(-20, 5, 40, 40, false));  // corner (9, 9) inside
    EXPECT_TRUE(a.COLLISION_ELLIPSE(8, 8, 8.2, 40, false));   // degenerate: the rectangle decides
}

TEST_F(Collisions, PreciseTestsGetRoundedValues) {
    CINSTANCE a(10.4, 20.6, 1, kBare);
    a.SET_SPRITEINDEX(exact);
    a.image_index = 0.9;
    a.image_xscale = 1;
    answer = true;
    EXPECT_TRUE(a.COLLISION_POINT(12.5, 22.5, true));
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(images[0].sprite, exact);
    EXPECT_EQ(images[0].frame, 0);
    EXPECT_EQ(images[0].x, 10);
    EXPECT_EQ(images[0].y, 21);
    EXPECT_EQ(images[0].box, box(a));
    EXPECT_EQ(shapes[0].kind, PreciseShapeKind::Point);
    EXPECT_EQ(shapes[0].x1, 12);  // halves to even
    EXPECT_EQ(shapes[0].y1, 22);
    // An image index beyond the 32-bit range gives its floor's low 32 bits,
    // as the language converts: 2^32 + 1.5 shows image 1.
    a.image_index = 4294967297.5;
    a.COLLISION_POINT(12.5, 22.5, true);
    EXPECT_EQ(images.back().frame, 1);
    a.image_index = 0.9;

    answer = false;
    EXPECT_FALSE(a.COLLISION_RECTANGLE(30, 30, 11, 22, true));
    EXPECT_EQ(shapes.back().kind, PreciseShapeKind::Rectangle);
    EXPECT_EQ((TRECT {shapes.back().x1, shapes.back().y1, shapes.back().x2, shapes.back().y2}),
              (TRECT {11, 22, 30, 30}));
    // The line is clipped to the box's x range before it is passed on.
    EXPECT_FALSE(a.COLLISION_LINE(0, 25, 40, 25, true));
    EXPECT_EQ(shapes.back().kind, PreciseShapeKind::Line);
    EXPECT_EQ(shapes.back().x1, 10);
    EXPECT_EQ(shapes.back().x2, 20);
    // Without the flag, the box answers and the sprite is not asked.
    const size_t asked = shapes.size();
    EXPECT_TRUE(a.COLLISION_POINT(12.5, 22.5, false));
    EXPECT_EQ(shapes.size(), asked);

    CINSTANCE b(12, 22, 2, kBare);
    b.SET_SPRITEINDEX(plain);
    EXPECT_FALSE(a.COLLISION_INSTANCE(b, true));  // one precise party: the pixel test
    EXPECT_EQ(images.back().sprite, plain);
    EXPECT_EQ(images[images.size() - 2].sprite, exact);
    // A precise mask without frames never collides precisely.
    SPRITE_DATA(exact)->frame_count = 0;
    EXPECT_FALSE(a.COLLISION_POINT(12.5, 22.5, true));
}

TEST_F(InstanceWorld, SavedRecordRoundTrip) {
    const int32_t o = OBJECT_ADD();
    CINSTANCE a(12.5, -3, 100009, o);
    a.SET_SPEED(4);
    a.SET_DIRECTION(45);
    a.SET_TIMER(3, 17);
    a.path_endaction = 3;
    a.timeline_speed = 2;
    a.bbox_left = 7;  // stored fields come back as stored, nothing recomputed
    a.creation_code = "x = 1;";
    a.variables.SETVAR(100000, 0, RVALUE::Real(6));
    CSTREAM st;
    a.SAVETOSTREAM(st);
    st.Seek(0);
    CINSTANCE b(0, 0, 0, 0);
    b.LOADFROMSTREAM(st);
    EXPECT_EQ(st.Remaining(), 0u);
    CSTREAM again;
    b.SAVETOSTREAM(again);
    EXPECT_EQ(again.Bytes(), st.Bytes());
    EXPECT_EQ(b.object_ref, OBJECT_DATA(o));
    EXPECT_EQ(b.bbox_left, 7);
    EXPECT_EQ(b.GET_TIMER(3), 17);

    CSTREAM cut(std::vector<uint8_t>(st.Bytes().begin(), st.Bytes().begin() + 40));
    EXPECT_THROW(b.LOADFROMSTREAM(cut), StreamReadError);
}

}  // namespace
}  // namespace tarvo
