// Rooms at run time: instance bookkeeping with per-object and family lists,
// depth order, tiles, the room state record, and the room list operations.
#include <gtest/gtest.h>

#include <vector>

#include "core/Stream.h"
#include "instances/Instance.h"
#include "objects/Object.h"
#include "world/Room.h"

namespace tarvo {
namespace {

// Objects A (0), B (1) child of A, C (2) child of B, D (3) alone.
class RoomWorld : public ::testing::Test {
protected:
    void SetUp() override {
        OBJECT_INIT();
        ROOM_INIT();
        for (int i = 0; i < 4; ++i) OBJECT_ADD();
        OBJECT_DATA(1)->parent = 0;
        OBJECT_DATA(2)->parent = 1;
        // ADDINSTANCE and ADDTILE raise these counters before using them, so with fixed bases the
        // first instance of a test gets id 100001 and the first tile 10000001. The expected ids
        // below depend on this.
        ROOM_MAXID = 100000;
        ROOM_MAXTILEID = 10000000;
    }
    void TearDown() override {
        // A test may have pointed the current instances at the list inside its own local CROOM,
        // which is destroyed before TearDown runs. The pointer is dropped first, so nothing called
        // afterwards can follow it.
        SET_CURRENT_INSTANCES(nullptr);
        ROOM_INIT();
        OBJECT_INIT();
    }
    // Ids come out in list order, so comparing with this checks the order as well as the
    // membership. Deactivated instances do not appear, since they sit in a separate list.
    static std::vector<int32_t> ids(const CROOM& r) {
        std::vector<int32_t> out;
        for (const CINSTANCE* i : r.INSTANCES().ITEMS()) out.push_back(i->id);
        return out;
    }
    // Fills only position, size and depth. The id is given by ADDTILE, and the other fields keep
    // what RTILE starts with.
    static RTILE tile(double x, double y, int32_t w, int32_t h, double depth) {
        RTILE t;
        t.x = x;
        t.y = y;
        t.width = w;
        t.height = h;
        t.depth = depth;
        return t;
    }
};

TEST_F(RoomWorld, NewRoomDefaults) {
    CROOM r;
    EXPECT_EQ(r.speed, 30);
    EXPECT_EQ(r.width, 640);
    EXPECT_EQ(r.height, 480);
    // 12632256 is 0xC0C0C0, that is 192 in each of the three colour bytes.
    EXPECT_EQ(r.color, 12632256);
    EXPECT_TRUE(r.show_color);
    EXPECT_FALSE(r.views_enabled);
    for (const CVIEW& v : r.views) {
        EXPECT_EQ(v.wview, 640);
        EXPECT_EQ(v.hport, 480);
        EXPECT_EQ(v.hborder, 32);
        EXPECT_EQ(v.vspeed, -1);
        EXPECT_EQ(v.object, -1);
    }
    for (const CBACK& b : r.backgrounds) {
        EXPECT_FALSE(b.visible);
        EXPECT_EQ(b.index, -1);
        EXPECT_TRUE(b.htiled && b.vtiled);
    }
    // Lookups outside the range answer nullptr, and object counts answer 0. The fixture made
    // objects 0 to 3, so 4 is the first index without an object.
    EXPECT_EQ(r.GETVIEW(8), nullptr);
    EXPECT_EQ(r.GETBACKGROUND(-1), nullptr);
    EXPECT_EQ(r.GETINSTANCE(0), nullptr);
    EXPECT_EQ(r.OBJ_NUMBER(-1), 0);
    EXPECT_EQ(r.OBJ_NUMBER(4), 0);
}

TEST_F(RoomWorld, AddedInstancesGetIdsAndFamilies) {
    CROOM r;
    CINSTANCE* c1 = r.ADDINSTANCE(1, 2, 2);
    CINSTANCE* c2 = r.ADDINSTANCE(3, 4, 2);
    CINSTANCE* d = r.ADDINSTANCE(5, 6, 3);
    EXPECT_EQ(c1->id, 100001);
    EXPECT_EQ(c2->id, 100002);
    EXPECT_EQ(d->id, 100003);
    EXPECT_EQ(ROOM_MAXID, 100003);
    EXPECT_EQ(r.OBJ_INSTANCE(2, 0), c1);
    EXPECT_EQ(r.OBJ_INSTANCE(2, 1), c2);
    // Two instances of object 2 exist, at positions 0 and 1, so position 2 is just past the end.
    EXPECT_EQ(r.OBJ_INSTANCE(2, 2), nullptr);
    EXPECT_EQ(r.OBJ_INSTANCE(2, -1), nullptr);
    struct Case {
        int32_t object, own, family;
    };
    // An instance counts in the family of its own object and of every ancestor. c1 and c2 are of
    // object 2, whose parents are 1 and then 0, so all three families hold 2 while only object 2
    // has instances of its own.
    for (Case c : {Case {0, 0, 2}, Case {1, 0, 2}, Case {2, 2, 2}, Case {3, 1, 1}}) {
        EXPECT_EQ(r.OBJ_NUMBER(c.object), c.own) << c.object;
        EXPECT_EQ(r.OBJ_NUMBER_RECURSIVE(c.object), c.family) << c.object;
    }
    // The language walks the same family lists once the room runs.
    SET_CURRENT_INSTANCES(&r.INSTANCES());
    EXPECT_EQ(CURRENT_INSTANCES().OBJ_NUMBER_RECURSIVE(0), 2);
    EXPECT_EQ(CURRENT_INSTANCES().OBJ_INSTANCES_RECURSIVE(1), (std::vector<CINSTANCE*> {c1, c2}));

    // Objects added while the game runs get lists too.
    const int32_t e = OBJECT_ADD();
    // This object was created after the room had built its lists, so adding the instance has to
    // make room for index 4 as well.
    r.ADDINSTANCE(0, 0, e);
    EXPECT_EQ(r.OBJ_NUMBER(e), 1);
}

TEST_F(RoomWorld, LoopingParentChainEnds) {
    OBJECT_DATA(0)->parent = 2;  // A -> C -> B -> A
    CROOM r;
    // The walk up from object 1 goes to 0, then 2, then would reach 1 again. It must stop there,
    // with the instance entered once in each family.
    r.ADDINSTANCE(0, 0, 1);
    EXPECT_EQ(r.OBJ_NUMBER_RECURSIVE(0), 1);
    EXPECT_EQ(r.OBJ_NUMBER_RECURSIVE(2), 1);
    // Rebuilding starts from the instances already in the room. A count of 2 afterwards would mean
    // old entries were kept or the loop was walked twice.
    r.CREATE_LISTS_RECURSIVE();
    EXPECT_EQ(r.OBJ_NUMBER_RECURSIVE(1), 1);
}

TEST_F(RoomWorld, RemovalActivationAndClearing) {
    CROOM r;
    for (int i = 0; i < 5; ++i) r.ADDINSTANCE(i, 0, i % 2 == 0 ? 2 : 3);  // ids 100001..100005
    // Positions 1 and 3 hold 100002 and 100004, the only instances of object 3, so its list must
    // end up empty while the three of object 2 stay.
    r.GETINSTANCE(1)->marked = true;
    r.GETINSTANCE(3)->marked = true;
    r.REMOVEMARKED();
    EXPECT_EQ(ids(r), (std::vector<int32_t> {100001, 100003, 100005}));
    EXPECT_EQ(r.OBJ_NUMBER(3), 0);
    EXPECT_EQ(r.OBJ_NUMBER_RECURSIVE(0), 3);

    r.GETINSTANCE(0)->deactivated = true;
    r.UPDATEACTIVE();
    EXPECT_EQ(ids(r), (std::vector<int32_t> {100003, 100005}));
    EXPECT_EQ(r.INSTANCECOUNTDEACT(), 1);
    EXPECT_EQ(r.OBJ_NUMBER(2), 2);  // deactivated instances leave the lists
    // Changing a flag moves nothing by itself. 100001 is now due to return and 100003 due to
    // leave, and both wait for UPDATEACTIVE.
    r.GETINSTANCEDEACT(0)->deactivated = false;
    r.GETINSTANCE(0)->deactivated = true;
    r.UPDATEACTIVE();  // back in at the end, then the other one out
    EXPECT_EQ(ids(r), (std::vector<int32_t> {100005, 100001}));
    EXPECT_EQ(r.GETINSTANCEDEACT(0)->id, 100003);

    // CLEARINSTANCES empties the active list and its object lists but leaves the deactivated
    // 100003 in place; CLEAR drops that one too.
    r.CLEARINSTANCES();
    EXPECT_EQ(r.INSTANCECOUNT(), 0);
    EXPECT_EQ(r.INSTANCECOUNTDEACT(), 1);
    EXPECT_EQ(r.OBJ_NUMBER_RECURSIVE(0), 0);
    r.CLEAR();
    EXPECT_EQ(r.INSTANCECOUNTDEACT(), 0);
}

TEST_F(RoomWorld, DepthSortIsStableAndLeavesObjectLists) {
    CROOM r;
    for (double depth : {0.0, 10.0, 0.0, 10.0}) r.ADDINSTANCE(0, 0, 3)->depth = depth;
    // Greater depth comes first and equal depths keep the order of adding: 100002 and 100004 at
    // depth 10, then 100001 and 100003 at 0.
    r.SORTINSTANCES();
    EXPECT_EQ(ids(r), (std::vector<int32_t> {100002, 100004, 100001, 100003}));
    // The list of object 3 still follows the order of adding, so it starts with 100001 although
    // that instance is now third in the room.
    EXPECT_EQ(r.OBJ_INSTANCE(3, 0)->id, 100001);

    for (double depth : {5.0, -1.0, 5.0, 7.0}) r.ADDTILE(tile(0, 0, 1, 1, depth));
    r.SORTTILES();
    std::vector<int32_t> order;
    for (const RTILE& t : r.tiles) order.push_back(t.id);
    EXPECT_EQ(order, (std::vector<int32_t> {10000004, 10000001, 10000003, 10000002}));
}

TEST_F(RoomWorld, TileEdgesAndDepthZero) {
    CROOM r;
    const int32_t a = r.ADDTILE(tile(10, 10, 20, 20, 0));
    // ADDTILE returns the position in the tile list, not the id, so the result can index tiles
    // directly.
    EXPECT_EQ(r.tiles[static_cast<size_t>(a)].id, 10000001);
    EXPECT_EQ(r.last_found_tile, 0);
    struct Find {
        int32_t x, y;
        bool foreground;
        int32_t found;
    };
    // A tile at 10 with size 20 covers 10 to 29 for finding, and 30 is already outside. Depth 0
    // counts as background, so asking for the foreground misses it.
    for (Find f : {Find {10, 10, false, 0}, Find {29, 29, false, 0}, Find {30, 20, false, -1}, Find {20, 30, false, -1},
                   Find {20, 20, true, -1}})
        EXPECT_EQ(r.FINDTILEAT(f.x, f.y, f.foreground), f.found) << f.x << "," << f.y << " " << f.foreground;

    // Deleting takes the far edges and depth 0 with either flag.
    r.DELETETILESAT(30, 30, true);
    EXPECT_EQ(r.TILECOUNT(), 0);
    r.ADDTILE(tile(10, 10, 20, 20, 0));
    r.ADDTILE(tile(10, 10, 20, 20, -5));
    r.ADDTILE(tile(10, 10, 20, 20, 5));
    // The point x = 30 lies on the far edge, 10 + 20, which deleting includes. With the flag false
    // the tiles at depth 0 and 5 go and the one at -5 stays.
    r.DELETETILESAT(30, 20, false);
    ASSERT_EQ(r.TILECOUNT(), 1);
    EXPECT_EQ(r.tiles[0].depth, -5);

    r.ADDTILE(tile(0, 0, 4, 4, 3));
    r.ADDTILE(tile(0, 0, 4, 4, 3));
    // Two equal tiles sit at positions 1 and 2, and the search gives the first. y = 4 is the
    // excluded far edge, 0 + 4.
    EXPECT_EQ(r.FINDTILEATDEPTH(3, 3, 3), 1);
    EXPECT_EQ(r.FINDTILEATDEPTH(3, 4, 3), -1);
    r.SHIFTTILESDEPTH(3, 2, 1);
    // Looking at the second of the two tiles shows that the shift does not stop at the first
    // match.
    EXPECT_EQ(r.tiles[2].x, 2);
    r.HIDETILESDEPTH(3);
    EXPECT_FALSE(r.tiles[1].visible);
    EXPECT_TRUE(r.tiles[0].visible);
    r.CHANGETILESDEPTH(3, 4);
    r.DELETETILESDEPTH(4);
    EXPECT_EQ(r.TILECOUNT(), 1);

    // The hint is checked before it is trusted.
    const int32_t id = r.tiles[0].id;
    // Position 7 is past the end of a list holding one tile, so FINDTILE must not index with the
    // hint as it stands.
    r.last_found_tile = 7;
    EXPECT_EQ(r.FINDTILE(id), 0);
    EXPECT_EQ(r.FINDTILE(42), -1);
    RTILE copy = tile(1, 1, 1, 1, 1);
    // An index out of range makes GETTILE return false without touching the caller's tile, and
    // makes SETTILE and DELETETILE do nothing.
    EXPECT_FALSE(r.GETTILE(3, copy));
    EXPECT_EQ(copy.x, 1);
    r.SETTILE(3, copy);
    r.DELETETILE(5);
    EXPECT_EQ(r.TILECOUNT(), 1);
}

TEST_F(RoomWorld, AssignIsDeep) {
    CROOM a;
    a.caption = "hall";
    a.ADDINSTANCE(1, 1, 2)->variables.SETVAR(100000, 0, RVALUE::Real(4));
    a.ADDINSTANCE(2, 2, 3)->deactivated = true;
    a.UPDATEACTIVE();
    a.ADDTILE(tile(0, 0, 1, 1, 0));
    CROOM b;
    b.ASSIGN(a);
    EXPECT_EQ(b.caption, "hall");
    ASSERT_EQ(b.INSTANCECOUNT(), 1);
    // The copy is a separate instance object but keeps the id; assigning a room hands out no new
    // ids.
    EXPECT_NE(b.GETINSTANCE(0), a.GETINSTANCE(0));
    EXPECT_EQ(b.GETINSTANCE(0)->id, 100001);
    EXPECT_EQ(b.INSTANCECOUNTDEACT(), 1);
    EXPECT_EQ(b.OBJ_NUMBER_RECURSIVE(0), 1);
    // Changing the source after the copy shows whether the variables are shared: b must still read
    // 4, not 5.
    a.GETINSTANCE(0)->variables.SETVAR(100000, 0, RVALUE::Real(5));
    RVALUE v;
    ASSERT_TRUE(b.GETINSTANCE(0)->variables.GETVAR(100000, 0, v));
    EXPECT_EQ(v.real, 4);
    // Assigning a room to itself must keep its contents. Clearing the target before copying would
    // also empty the source.
    b.ASSIGN(b);
    EXPECT_EQ(b.INSTANCECOUNT(), 1);

    // The list operations copy the same way.
    const int32_t first = ROOM_ADD();
    ROOM_DATA(first)->ASSIGN(a);
    const int32_t copy = ROOM_DUPLICATE(first);
    EXPECT_EQ(ROOM_DATA(copy)->INSTANCECOUNT(), 1);
    EXPECT_NE(ROOM_DATA(copy)->GETINSTANCE(0), ROOM_DATA(first)->GETINSTANCE(0));
    // ROOM_NUMBER() is one past the last index, so there is no room there to assign to.
    EXPECT_FALSE(ROOM_ASSIGN(ROOM_NUMBER(), first));
    EXPECT_TRUE(ROOM_ASSIGN(first, first));
    EXPECT_EQ(ROOM_DATA(first)->caption, "hall");
}

TEST_F(RoomWorld, StateRecordRoundTrip) {
    CROOM a;
    a.caption = "cave";
    a.width = 800;
    a.views_enabled = true;
    a.views[3].angle = 12.5;
    a.views[3].object = 100001;
    a.backgrounds[7].xscale = 2.5;
    a.backgrounds[7].hspeed = -1;
    CINSTANCE* i = a.ADDINSTANCE(4, 5, 2);
    i->SET_SPEED(3);
    i->variables.SETVAR(100001, 0, RVALUE::String("x"));
    a.ADDINSTANCE(6, 7, 3)->deactivated = true;
    a.UPDATEACTIVE();
    RTILE t = tile(1.5, 2, 3, 4, -6);
    t.alpha = 0.5;
    t.visible = false;
    a.ADDTILE(t);

    CSTREAM st;
    a.SAVEGAMETOSTREAM(st);
    // Writing leaves the position at the end of the stream, so it must be rewound before loading.
    // Nothing remaining afterwards shows that the loader takes exactly what the saver wrote.
    st.Seek(0);
    CROOM b;
    ASSERT_TRUE(b.LOADGAMEFROMSTREAM(st));
    EXPECT_EQ(st.Remaining(), 0u);
    CSTREAM again;
    b.SAVEGAMETOSTREAM(again);
    // Saving the loaded room again must give identical bytes, which covers every stored field
    // without naming each. A field that is never saved would not show up here.
    EXPECT_EQ(again.Bytes(), st.Bytes());
    EXPECT_EQ(b.views[3].angle, 12.5);
    EXPECT_EQ(b.backgrounds[7].xscale, 2.5);
    EXPECT_EQ(b.GETINSTANCE(0)->speed, 3);
    EXPECT_EQ(b.OBJ_NUMBER_RECURSIVE(0), 1);  // lists rebuilt
    EXPECT_EQ(b.INSTANCECOUNTDEACT(), 1);
    EXPECT_FALSE(b.tiles[0].visible);

    // A package record's version, and damaged counts, are refused with the
    // room cleared; a cut record throws with the room cleared.
    std::vector<uint8_t> bytes = st.Bytes();
    // Gives true when the load is refused. The room starts with an instance in it, so the checks
    // inside show that a failed load clears earlier contents too.
    const auto refused = [](std::vector<uint8_t> data) {
        CSTREAM s(std::move(data));
        CROOM r;
        r.ADDINSTANCE(0, 0, 3);
        const bool ok = r.LOADGAMEFROMSTREAM(s);
        EXPECT_EQ(r.INSTANCECOUNT(), 0);
        EXPECT_EQ(r.caption, "");
        return !ok;
    };
    std::vector<uint8_t> v541 = bytes;
    // 541 is 0x021D, stored low byte first as 0x1D, 0x02. The upper two bytes stay as saved.
    v541[0] = 541 & 0xff;
    v541[1] = 541 >> 8;
    EXPECT_TRUE(refused(v541));
    // version, caption "cave", size and speed, three flags and colours, empty code
    const size_t backgroundCount = 4 + (4 + 4) + 4 * 3 + 4 * 3 + 4;
    std::vector<uint8_t> nine = bytes;
    // The offset adds up to 40. The low byte of the count there goes from 8 to 9, one more
    // background than a room holds.
    nine[backgroundCount] = 9;
    EXPECT_TRUE(refused(nine));
    // A count below 0 gives no record, as 0 does: a record that states -1
    // and holds no background loads with the default backgrounds.
    std::vector<uint8_t> negative = bytes;
    for (size_t k = 0; k < 4; ++k) negative[backgroundCount + k] = 0xFF;
    // One background takes 12 + 16 + 8 + 32 + 4 + 8 = 80 bytes, so the erase below removes 640
    // bytes directly after the count. Any change to the saved background fields must be matched
    // here.
    const size_t backgroundRecord = 4 * 3 + 8 * 2 + 4 * 2 + 8 * 4 + 4 + 8;
    negative.erase(negative.begin() + static_cast<std::ptrdiff_t>(backgroundCount + 4),
                   negative.begin() + static_cast<std::ptrdiff_t>(backgroundCount + 4 + 8 * backgroundRecord));
    CSTREAM none(negative);
    CROOM c;
    ASSERT_TRUE(c.LOADGAMEFROMSTREAM(none));
    EXPECT_EQ(none.Remaining(), 0u);
    EXPECT_EQ(c.backgrounds[7].xscale, 1.0);
    EXPECT_EQ(c.backgrounds[0].index, -1);
    // The view behind the removed backgrounds still reads correctly, so the loader went on right
    // after the count.
    EXPECT_EQ(c.views[3].angle, 12.5);
    EXPECT_EQ(c.INSTANCECOUNTDEACT(), 1);
    // Every cut record fails: refused or thrown, the room cleared each time.
    int thrown = 0;
    // n stops one short of the full size, so each proper prefix is tried, from the empty stream up
    // to a record missing its last byte.
    for (size_t n = 0; n < bytes.size(); ++n) {
        CSTREAM cut(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
        CROOM r;
        try {
            EXPECT_FALSE(r.LOADGAMEFROMSTREAM(cut)) << n;
        } catch (const StreamReadError&) {
            ++thrown;
        }
        EXPECT_EQ(r.INSTANCECOUNT() + r.INSTANCECOUNTDEACT() + r.TILECOUNT(), 0) << n;
    }
    // Makes sure that some cuts really end in the stream's read error, and not all of them in a
    // plain refusal.
    EXPECT_GT(thrown, 0);
}

}  // namespace
}  // namespace tarvo
