/*
 * Builds package sections in memory, loads them into the global sprite, path and room lists, and
 * checks how indices, names and counts behave afterwards. A slot keeps its index for as long as
 * the list stands: deleting leaves a hole, and appending takes the next index at the end. The
 * lists outlive a test, so each test begins by loading or initialising the list it uses. The room
 * tests also cover the play order, a separate table of room indices.
 */
#include "QrbWriter.h"
#include "resources/Path.h"
#include "world/Room.h"
#include "resources/Sprite.h"

#include <gtest/gtest.h>
#include <malloc.h>

namespace {
using namespace tarvo;

// A sprite list of `n` live slots named a0.., loaded from a package section.
void loadSprites(const std::vector<std::string>& names) {
    std::vector<qrb::Sprite> sprites;
    for (const auto& n : names) {
        qrb::Sprite s;
        s.name = n;
        // The name "-" asks for an empty slot, while "" gives a live slot that has no name.
        s.present = n != "-";
        sprites.push_back(s);
    }
    CSTREAM section;
    qrb::WriteSprites(section, sprites);
    section.Seek(0);
    // A fatal assertion returns from this helper only; the calling test still runs on.
    ASSERT_TRUE(SPRITE_LOAD(section));
}

TEST(ResourceList, NamesOfBadIndicesAndEmptySlots) {
    // Gives slots 0 to 3 with slot 2 empty, so 4 is the first index past the end.
    loadSprites({"a", "", "-", "b"});
    EXPECT_EQ(SPRITE_NAME(-1), "<undefined>");
    EXPECT_EQ(SPRITE_NAME(4), "<undefined>");
    EXPECT_EQ(SPRITE_NAME(2), "<undefined>");
    EXPECT_EQ(SPRITE_NAME(1), "");  // live without a name
    EXPECT_EQ(SPRITE_DATA(2), nullptr);
    EXPECT_EQ(SPRITE_DATA(4), nullptr);
    EXPECT_NE(SPRITE_DATA(3), nullptr);
    EXPECT_FALSE(SPRITE_EXISTS(2));
}

TEST(ResourceList, FindTakesTheLowestLiveExactName) {
    loadSprites({"x", "y", "z", "dup", "q", "r", "s", "dup"});
    EXPECT_EQ(SPRITE_FIND("dup"), 3);
    EXPECT_EQ(SPRITE_FIND("DUP"), -1);
    // With slot 3 gone the search goes on to the other "dup", at 7.
    EXPECT_TRUE(SPRITE_DELETE(3));
    EXPECT_EQ(SPRITE_FIND("dup"), 7);
    EXPECT_TRUE(SPRITE_DELETE(7));
    EXPECT_EQ(SPRITE_FIND("dup"), -1);
    EXPECT_FALSE(SPRITE_DELETE(7));  // twice: nothing to delete
}

TEST(ResourceList, SlotsNeverMoveAndAppendsGoToTheEnd) {
    loadSprites({"a", "b", "c", "d", "e"});
    // Kept to show that neither the deletion nor the append relocates a live item.
    CSPRITE* d = SPRITE_DATA(3);
    EXPECT_TRUE(SPRITE_DELETE(2));
    // The count still includes the hole at 2, so the new index is 5, and the default name is made
    // from that index.
    EXPECT_EQ(SPRITE_ADDEMPTY(), 5);
    EXPECT_EQ(SPRITE_NAME(5), "__newsprite5");
    EXPECT_FALSE(SPRITE_EXISTS(2));
    EXPECT_EQ(SPRITE_DATA(3), d);
    EXPECT_EQ(SPRITE_DUPLICATE(2), -1);
    // Gets 6, so the refused duplicate before it used up no slot.
    EXPECT_EQ(SPRITE_DUPLICATE(0), 6);
    EXPECT_EQ(SPRITE_NAME(6), "__newsprite6");
}

TEST(ResourceList, AssignRules) {
    loadSprites({"a", "b", "-"});
    // 7 differs from the default 0, so it shows whether an assignment copied anything.
    SPRITE_DATA(0)->xorigin = 7;
    EXPECT_FALSE(SPRITE_ASSIGN(3, 0));   // destination beyond the list
    EXPECT_FALSE(SPRITE_ASSIGN(1, 2));   // empty source
    EXPECT_FALSE(SPRITE_ASSIGN(1, -1));
    EXPECT_EQ(SPRITE_DATA(1)->xorigin, 0);
    EXPECT_TRUE(SPRITE_ASSIGN(0, 0));
    EXPECT_EQ(SPRITE_DATA(0)->xorigin, 7);
    EXPECT_TRUE(SPRITE_ASSIGN(2, 0));    // an empty destination comes alive
    EXPECT_TRUE(SPRITE_EXISTS(2));
    EXPECT_EQ(SPRITE_NAME(2), "");       // names are never copied
    EXPECT_EQ(SPRITE_DATA(2)->xorigin, 7);
}

TEST(ResourceList, LoadVersionsAndCounts) {
    CSTREAM empty;
    qrb::WriteSprites(empty, {});
    empty.Seek(0);
    EXPECT_TRUE(SPRITE_LOAD(empty));
    EXPECT_EQ(SPRITE_LIST.NUMBER, 0);

    // Fills the list first, so that the 0 below shows a refused load also drops what was there.
    loadSprites({"a"});
    CSTREAM old;
    old.WRITEINTEGER(399);
    old.WRITEINTEGER(0);
    old.Seek(0);
    EXPECT_FALSE(SPRITE_LOAD(old));
    EXPECT_EQ(SPRITE_LIST.NUMBER, 0);

    // More slots than the bytes left can hold: the read that ends early,
    // raised before the list is sized. Below 0: refused.
    CSTREAM huge;
    huge.WRITEINTEGER(400);
    huge.WRITEINTEGER(1 << 30);
    huge.Seek(0);
    EXPECT_THROW(SPRITE_LOAD(huge), StreamReadError);
    EXPECT_EQ(SPRITE_LIST.NUMBER, 0);
    CSTREAM negative;
    negative.WRITEINTEGER(400);
    negative.WRITEINTEGER(-1);
    negative.Seek(0);
    EXPECT_FALSE(SPRITE_LOAD(negative));
    EXPECT_EQ(SPRITE_LIST.NUMBER, 0);
}

TEST(ResourceList, AddLoadedLeavesTheListAsItWasOnFailure) {
    PATH_INIT();
    // The callback fills the new item, and its result decides whether the item stays. The next
    // successful call gets index 0, so the failed one leaves no hole.
    EXPECT_EQ(PATH_LIST.AddLoaded([](CPATH&) { return false; }), -1);
    EXPECT_EQ(PATH_LIST.NUMBER, 0);
    EXPECT_EQ(PATH_LIST.AddLoaded([](CPATH&) { return true; }), 0);
    EXPECT_EQ(PATH_NAME(0), "__newpath0");
    EXPECT_EQ(PATH_LIST.Revive(1), nullptr);
}

TEST(ResourceList, AppendsStopAtTheLimit) {
    PATH_INIT();
    for (int32_t i = 0; i < RESOURCE_LIST_LIMIT; ++i) ASSERT_EQ(PATH_ADD(), i);
    EXPECT_EQ(PATH_ADD(), -1);
    EXPECT_EQ(PATH_DUPLICATE(0), -1);
    EXPECT_EQ(PATH_LIST.AddLoaded([](CPATH&) { return true; }), -1);
    // Deleting does not lower NUMBER, so the list still counts as full.
    EXPECT_TRUE(PATH_DELETE(5));
    EXPECT_EQ(PATH_ADD(), -1);  // an empty slot is never reused
    EXPECT_EQ(PATH_LIST.NUMBER, RESOURCE_LIST_LIMIT);
    EXPECT_EQ(PATH_NAME(RESOURCE_LIST_LIMIT - 1), "__newpath99999");
    // Empties the global list again, so that later tests do not inherit the full one.
    PATH_INIT();
}

// An empty slot of a loaded list costs what it costs in the package: no
// name and no item, only its place in the table.
TEST(ResourceList, EmptySlotsHoldNoNameAndNoItem) {
#if defined(__SANITIZE_ADDRESS__)
    // GTEST_SKIP returns from the test, so the measurement below does not run in such a build.
    GTEST_SKIP() << "the sanitizer's allocator keeps its own accounts";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own accounts";
#endif
#endif
    CSTREAM section;
    section.WRITEINTEGER(SPRITE_LIST_VERSION);
    section.WRITEINTEGER(RESOURCE_LIST_LIMIT);
    for (int32_t i = 0; i < RESOURCE_LIST_LIMIT; ++i) section.WRITEBOOLEAN(false);
    section.Seek(0);
    SPRITE_INIT();
    // Taken once the section is built and the list emptied, so that neither counts as growth.
    const size_t before = mallinfo2().uordblks;
    ASSERT_TRUE(SPRITE_LOAD(section));
    const size_t grown = mallinfo2().uordblks - before;
    // Allows one pointer per slot and 4096 bytes over: with 100000 slots and 8-byte pointers,
    // 804096 bytes. A name or an item allocated for each slot would exceed that.
    EXPECT_LE(grown, RESOURCE_LIST_LIMIT * sizeof(void*) + 4096)
        << "bytes per empty slot: " << grown / RESOURCE_LIST_LIMIT;
    EXPECT_EQ(SPRITE_LIST.NUMBER, RESOURCE_LIST_LIMIT);
    EXPECT_NE(SPRITE_LIST.Revive(RESOURCE_LIST_LIMIT - 1), nullptr);  // a used slot gets its item
    EXPECT_TRUE(SPRITE_EXISTS(RESOURCE_LIST_LIMIT - 1));
    EXPECT_EQ(SPRITE_NAME(RESOURCE_LIST_LIMIT - 1), "");
    SPRITE_INIT();
}

TEST(RoomOrder, NeighboursAndRefusals) {
    ROOM_INIT();
    for (int i = 0; i < 8; ++i) ROOM_ADD();
    CSTREAM order;
    // Neighbours follow this order and not the indices: room 0 lies between 3 and 5. Room 7 exists
    // but is not in the order, so it has no neighbours.
    qrb::WriteRoomOrder(order, {3, 0, 5});
    order.Seek(0);
    ASSERT_TRUE(ROOM_LOADORDER(order));
    EXPECT_EQ(ROOM_FIRST(), 3);
    EXPECT_EQ(ROOM_LAST(), 5);
    EXPECT_EQ(ROOM_NEXT(0), 5);
    EXPECT_EQ(ROOM_PREVIOUS(0), 3);
    EXPECT_EQ(ROOM_PREVIOUS(3), -1);
    EXPECT_EQ(ROOM_NEXT(5), -1);
    EXPECT_EQ(ROOM_NEXT(7), -1);
    EXPECT_EQ(ROOM_PREVIOUS(7), -1);
    // A new room joins the list but not the play order.
    const int32_t added = ROOM_ADD();
    EXPECT_EQ(ROOM_NEXT(added), -1);

    // Only a wrong version or a count of 0 or less is refused; entries are
    // taken as they are, a room the list does not hold too (its room start
    // reports it).
    struct Row {
        int32_t version;
        std::vector<int32_t> rooms;
        // The list holds rooms 0 to 8 by now, so 9 is the first index without a room.
        bool loads;
    } rows[] = {{699, {0}, false}, {700, {}, false}, {700, {9}, true}, {700, {0, -1}, true}};
    for (const Row& r : rows) {
        CSTREAM s;
        s.WRITEINTEGER(r.version);
        s.WRITEINTEGER(static_cast<int32_t>(r.rooms.size()));
        for (int32_t x : r.rooms) s.WRITEINTEGER(x);
        s.Seek(0);
        EXPECT_EQ(ROOM_LOADORDER(s), r.loads) << r.version << " " << r.rooms.size();
        // A refused order leaves none at all; the three entries loaded above are gone after the
        // first row.
        EXPECT_EQ(ROOMNUMB, r.loads ? static_cast<int32_t>(r.rooms.size()) : 0);
        // The refused rows include an empty one, on which back() would be undefined.
        if (r.loads) {
            EXPECT_EQ(ROOM_LAST(), r.rooms.back());
        }
    }
    ROOM_INIT();
}

TEST(RoomOrder, AssignAndDefaultsOfANewRoom) {
    ROOM_INIT();
    ROOM_ADD();
    ROOM_ADD();
    const CROOM* r = ROOM_DATA(0);
    EXPECT_EQ(r->speed, 30);
    EXPECT_EQ(r->color, 12632256);
    EXPECT_TRUE(r->show_color);
    EXPECT_FALSE(r->views_enabled);
    // Index 7 is the last view, so the defaults must reach the whole array.
    EXPECT_EQ(r->views[7].hborder, 32);
    EXPECT_EQ(r->views[7].hspeed, -1);
    EXPECT_EQ(r->backgrounds[7].index, -1);
    EXPECT_TRUE(r->backgrounds[7].htiled);
    ROOM_DATA(0)->caption = "copy me";
    // Only rooms 0 and 1 exist; assigning does not extend the list.
    EXPECT_FALSE(ROOM_ASSIGN(2, 0));
    EXPECT_TRUE(ROOM_ASSIGN(1, 0));
    EXPECT_EQ(ROOM_DATA(1)->caption, "copy me");
    // The caption is copied, but the destination keeps its own name.
    EXPECT_EQ(ROOM_NAME(1), "__newroom1");
    ROOM_INIT();
}

}  // namespace
