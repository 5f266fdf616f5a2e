// The instance record as the language uses it, and the room's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/Stream.h"
#include "core/ZdrHost.h"
#include "instances/Instance.h"
#include "instances/InstanceList.h"

namespace tarvo {
namespace {

TEST(Instance, CreateDefaultsTimersAndCopies) {
    CINSTANCE a(3.0, 4.0, 100007, 2);
    EXPECT_EQ(a.id, 100007);
    EXPECT_EQ(a.object_index, 2);
    EXPECT_EQ(a.xstart, 3.0);
    EXPECT_EQ(a.yprevious, 4.0);
    EXPECT_EQ(a.gravity_direction, 270);
    EXPECT_EQ(a.image_blend, 16777215);
    EXPECT_EQ(a.timeline_index, -1);
    EXPECT_EQ(a.GET_TIMER(0), -1);
    a.SET_TIMER(11, 5);
    a.SET_TIMER(12, 9);
    EXPECT_EQ(a.GET_TIMER(11), 5);
    EXPECT_EQ(a.GET_TIMER(12), -1);
    EXPECT_EQ(a.GET_TIMER(-1), -1);

    a.variables.SETVAR(100000, 3, RVALUE::Real(8));
    CINSTANCE b(0.0, 0.0, 100008, 0);
    b.ASSIGN(a);
    EXPECT_EQ(b.id, 100007);  // the id is copied too
    EXPECT_EQ(b.GET_TIMER(11), 5);
    a.variables.SETVAR(100000, 3, RVALUE::Real(9));
    RVALUE v;
    ASSERT_TRUE(b.variables.GETVAR(100000, 3, v));
    EXPECT_EQ(v.real, 8);
}

TEST(Instance, ObjectHookFillsObjectFields) {
    ZDR_HOST().applyObject = [](CINSTANCE& i, int32_t object) {
        if (object == 5) i.depth = 50;
    };
    CINSTANCE a(0.0, 0.0, 100001, 5);
    EXPECT_EQ(a.depth, 50);
    RESET_ZDR_HOST();
}

TEST(InstanceList, FamiliesAndCurrentList) {
    CINSTANCE a(0, 0, 100001, 1), b(0, 0, 100002, 2), c(0, 0, 100003, 1);
    CINSTANCELIST list;
    list.ADD(&a);
    list.ADD(&b);
    list.ADD(&c);
    EXPECT_EQ(list.OBJ_NUMBER_RECURSIVE(1), 2);
    EXPECT_EQ(list.OBJ_INSTANCE_RECURSIVE(1, 1), &c);
    EXPECT_EQ(list.OBJ_INSTANCE_RECURSIVE(1, 2), nullptr);
    ZDR_HOST().objectIsDescendant = [](int32_t o, int32_t anc) { return o == anc || anc == 0; };
    EXPECT_EQ(list.OBJ_NUMBER_RECURSIVE(0), 3);
    RESET_ZDR_HOST();
    list.REMOVE(&b);
    EXPECT_EQ(list.COUNT(), 2);
    EXPECT_EQ(list.GET(5), nullptr);

    EXPECT_EQ(CURRENT_INSTANCES().COUNT(), 0);
    SET_CURRENT_INSTANCES(&list);
    EXPECT_EQ(&CURRENT_INSTANCES(), &list);
    SET_CURRENT_INSTANCES(nullptr);
    EXPECT_EQ(CURRENT_INSTANCES().COUNT(), 0);
}

TEST(InstanceList, PositionsById) {
    std::vector<std::unique_ptr<CINSTANCE>> owned;
    CINSTANCELIST list;
    const auto add = [&](int32_t id) {
        owned.push_back(std::make_unique<CINSTANCE>(0, 0, id, 0));
        list.ADD(owned.back().get());
        return owned.back().get();
    };
    EXPECT_EQ(list.POSITION_OF_ID(100001), CINSTANCELIST::NO_ID);
    // Enough instances that the index grows while they are added one by one
    // between look-ups.
    for (int32_t k = 0; k < 40; ++k) {
        add(100001 + k);
        for (int32_t j = 0; j <= k; ++j) ASSERT_EQ(list.POSITION_OF_ID(100001 + j), j) << k;
        ASSERT_EQ(list.POSITION_OF_ID(100002 + k), CINSTANCELIST::NO_ID);
    }
    EXPECT_EQ(list.POSITION_OF_ID(0), CINSTANCELIST::NO_ID);
    EXPECT_EQ(list.POSITION_OF_ID(-3), CINSTANCELIST::NO_ID);

    // A second instance with an id makes it shared, until it goes again.
    CINSTANCE* twin = add(100005);
    EXPECT_EQ(list.POSITION_OF_ID(100005), CINSTANCELIST::SHARED_ID);
    EXPECT_EQ(list.POSITION_OF_ID(100006), 5);
    list.REMOVE(twin);
    EXPECT_EQ(list.POSITION_OF_ID(100005), 4);
    list.REMOVE(list.GET(0));
    EXPECT_EQ(list.POSITION_OF_ID(100001), CINSTANCELIST::NO_ID);
    EXPECT_EQ(list.POSITION_OF_ID(100005), 3);

    // Ids written into instances of the list: by ASSIGN (as a changed or an
    // arriving instance takes its predecessor's id), by a load, and by hand
    // when counted.
    CINSTANCE* fresh = add(100100);
    fresh->ASSIGN(*list.GET(0));  // 100002
    EXPECT_EQ(list.POSITION_OF_ID(100002), CINSTANCELIST::SHARED_ID);
    EXPECT_EQ(list.POSITION_OF_ID(100100), CINSTANCELIST::NO_ID);
    CSTREAM saved;
    CINSTANCE(0, 0, 100200, 0).SAVETOSTREAM(saved);
    saved.Seek(0);
    fresh->LOADFROMSTREAM(saved);
    EXPECT_EQ(list.POSITION_OF_ID(100002), 0);
    EXPECT_EQ(list.POSITION_OF_ID(100200), list.COUNT() - 1);
    fresh->id = 100300;
    ++CINSTANCE::IDS_WRITTEN;
    EXPECT_EQ(list.POSITION_OF_ID(100200), CINSTANCELIST::NO_ID);
    EXPECT_EQ(list.POSITION_OF_ID(100300), list.COUNT() - 1);

    // The list changed through ITEMS(): reversed, emptied, filled again.
    std::vector<CINSTANCE*>& items = list.ITEMS();
    std::reverse(items.begin(), items.end());
    EXPECT_EQ(list.POSITION_OF_ID(100300), 0);
    EXPECT_EQ(list.POSITION_OF_ID(100002), list.COUNT() - 1);
    list.CLEAR();
    EXPECT_EQ(list.POSITION_OF_ID(100002), CINSTANCELIST::NO_ID);
    list.ITEMS().push_back(owned[1].get());
    EXPECT_EQ(list.POSITION_OF_ID(100002), 0);
}

}  // namespace
}  // namespace tarvo
