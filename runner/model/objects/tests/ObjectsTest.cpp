/*
 * Writes object, action and time line records into memory streams and reads them back with the
 * model's loaders, checking both what is accepted and what is refused. Other tests build objects
 * and time lines directly and look at event slots, inheritance and the order of moments. A stream
 * must be rewound between writing and loading. The loaders fill global lists in which a record's
 * position is its index, so parents and collision partners are given as positions in the vector
 * that was written.
 */
#include "QrbWriter.h"
#include "core/Hooks.h"
#include "core/tests/PackageTestSupport.h"
#include "objects/Object.h"
#include "objects/TimeLine.h"

namespace {
using namespace tarvo;

CSTREAM objectsSection(const std::vector<qrb::Object>& objects) {
    CSTREAM s;
    qrb::WriteObjects(s, objects);
    s.Seek(0);
    return s;
}

// The event gets one code action because an event without actions does not count as present.
qrb::Object withEvent(const std::string& name, int32_t type, int32_t number, int32_t parent = -1) {
    qrb::Object o;
    o.name = name;
    o.parent = parent;
    o.events.push_back({type, number, {qrb::Action::Code("x = 1;")}});
    return o;
}

TEST(Objects, Version400ReadsTypesUpToDrawAnd430UpToTen) {
    qrb::Object o400 = withEvent("old", 8, 0);
    // The version belongs to each object record, so one section can mix both. Type 8 is the last
    // that a version 400 record holds, and type 10 the last for 430.
    o400.version = 400;
    qrb::Object o430 = withEvent("new", 10, 13);
    CSTREAM s = objectsSection({o400, o430});
    ASSERT_TRUE(OBJECT_LOAD(s));
    EXPECT_TRUE(OBJECT_DATA(0)->HASEVENTDIRECT(8));
    EXPECT_TRUE(OBJECT_DATA(1)->HASEVENTDIRECT(10));
    EXPECT_EQ(OBJECT_DATA(1)->index, 1);
}

TEST(Objects, CreateEventGrowsWithEmptyEventsThatDoNotCount) {
    COBJECT o;
    // Event types run from 0 to 10 and numbers from 0, so both calls are refused with null and
    // make no slots.
    EXPECT_EQ(o.CREATEEVENT(11, 0), nullptr);
    EXPECT_EQ(o.CREATEEVENT(5, -1), nullptr);
    ASSERT_NE(o.CREATEEVENT(5, 40), nullptr);
    EXPECT_EQ(o.events[5].size(), 41u);
    // The slot exists but its event has no action, and only events with actions count.
    EXPECT_FALSE(o.HASEVENTDIRECT(5));
    EXPECT_EQ(o.GETEVENTDIRECT(5, 3), nullptr);  // a lower slot holds no event yet
    o.CREATEEVENT(5, 40)->ADDCODEACTION("y = 2;");
    EXPECT_TRUE(o.HASEVENTDIRECT(5));
    EXPECT_EQ(o.GETEVENTDIRECT(5, 40)->GETACTION(0)->argument_texts[0], "y = 2;");
}

TEST(Objects, InheritanceAndCollisionLookups) {
    // 0 grand, 1 parent(0), 2 child(1) with an empty own step event; 3 other
    // with parent 4; a collision event of the child with 4.
    qrb::Object grand = withEvent("grand", 3, 0);
    qrb::Object parent;
    parent.name = "parent";
    parent.parent = 0;
    // The child's own event is a collision with object 4, and its parent is object 1.
    qrb::Object child = withEvent("child", 4, 4, 1);
    child.events.push_back({3, 0, {}});
    qrb::Object other;
    other.name = "other";
    other.parent = 4;
    qrb::Object base;
    base.name = "base";
    CSTREAM s = objectsSection({grand, parent, child, other, base});
    ASSERT_TRUE(OBJECT_LOAD(s));
    const COBJECT* c = OBJECT_DATA(2);
    // The child's empty step event does not hide the inherited one: the very event of object 0 is
    // returned.
    EXPECT_EQ(c->GETEVENTRECURSIVE(3, 0), OBJECT_DATA(0)->GETEVENTDIRECT(3, 0));
    int32_t found = -1;
    EXPECT_NE(FIND_EVENT(2, 3, 0, found), nullptr);
    EXPECT_EQ(found, 0);
    // No event names object 3, but its parent is 4, for which the child has one. The owner
    // reported is the child, 2.
    EXPECT_NE(FIND_EVENT(2, 4, 3, found), nullptr);  // with other's parent
    EXPECT_EQ(found, 2);
    EXPECT_EQ(FIND_EVENT(1, 4, 3, found), nullptr);
    EXPECT_TRUE(c->ISDECENDENTOF(0));
    // An object does not count as its own descendant.
    EXPECT_FALSE(c->ISDECENDENTOF(2));
    EXPECT_TRUE(c->HASEVENTRECURSIVE(3));

    // A parent chain made to loop at run time ends the lookups.
    OBJECT_DATA(0)->parent = 2;
    // The chain is now 2, 1, 0 and back to 2, and the missing event must be given up after one
    // round.
    EXPECT_EQ(FIND_EVENT(2, 7, 5, found), nullptr);
    EXPECT_FALSE(c->ISDECENDENTOF(4));
    EXPECT_FALSE(c->HASEVENTRECURSIVE(9));
}

class ObjectErrors : public pkgtest::PackageTest {};

TEST_F(ObjectErrors, BadRecordsAreLoggedAndRefused) {
    qrb::Object v = withEvent("versioned", 0, 0);
    v.version = 420;
    CSTREAM s = objectsSection({v});
    EXPECT_FALSE(OBJECT_LOAD(s));
    // The refusal is logged twice: once by the record with the version, then by the list with the
    // object's name.
    EXPECT_EQ(Errors(), (std::vector<std::string> {"INVALID Version No. : 420 | CObject.LoadFromStream",
                                                  "UNABLE to Load : versioned | Object_Load"}));

    // Any event number is read into its own event, also one that no pass
    // lists (an alarm 256, a collision with an object the list does not
    // hold); only a number that would make event slots out of all proportion
    // to the section's size is refused.
    struct Row {
        int32_t type, number;
        bool loads;
    } numbers[] = {{5, 255, true}, {2, 256, true}, {4, 1000, true}, {7, 4000, true}, {5, 1 << 30, false}};
    for (const Row& r : numbers) {
        CSTREAM t = objectsSection({withEvent("far", r.type, r.number)});
        ASSERT_EQ(OBJECT_LOAD(t), r.loads) << r.type << "," << r.number;
        if (r.loads) {
            EXPECT_NE(OBJECT_DATA(0)->GETEVENTDIRECT(r.type, r.number), nullptr) << r.number;
            // Slots are filled up to the number, so alarm 256 makes 257 of them. This is why a
            // huge number costs memory even with a single event.
            EXPECT_EQ(OBJECT_DATA(0)->events[static_cast<size_t>(r.type)].size(), static_cast<size_t>(r.number) + 1);
        }
    }

    // Many empty slots make collision numbers large; objects whose collision
    // events all name the last slot would make event slots out of all
    // proportion to the section's size.
    std::vector<qrb::Object> many(20000);
    for (auto& o : many) o.present = false;
    // 500 objects with 20401 slots each would need over ten million slots. The 20 objects further
    // down need about 400,000 and are accepted.
    for (int i = 0; i < 500; ++i) many.push_back(withEvent("o" + std::to_string(i), 4, 20400));
    CSTREAM crowded = objectsSection(many);
    EXPECT_FALSE(OBJECT_LOAD(crowded));
    many.resize(20000);  // a few such objects are fine
    for (int i = 0; i < 20; ++i) many.push_back(withEvent("f" + std::to_string(i), 4, 20000));
    CSTREAM fewer = objectsSection(many);
    EXPECT_TRUE(OBJECT_LOAD(fewer));

    // A last event type above 10 is no type; a negative one states no
    // types at all, so the object has no events.
    for (const int32_t last : {11, -1}) {
        // The section is written by hand so that the last event type can be set freely. It holds
        // one present object of version 430 with seven zero fields before that type.
        CSTREAM odd;
        odd.WRITEINTEGER(400);
        odd.WRITEINTEGER(1);
        odd.WRITEBOOLEAN(true);
        odd.WRITESTRING("odd");
        odd.WRITEINTEGER(430);
        for (int i = 0; i < 7; ++i) odd.WRITEINTEGER(0);
        odd.WRITEINTEGER(last);
        odd.Seek(0);
        EXPECT_EQ(OBJECT_LOAD(odd), last < 0) << last;
    }
    // This looks at the object from the last pass, so -1 has to stay the second value of the loop.
    ASSERT_TRUE(OBJECT_EXISTS(0));
    for (int32_t t = 0; t < 11; ++t) EXPECT_TRUE(OBJECT_DATA(0)->events[static_cast<size_t>(t)].empty()) << t;
}

TEST(Actions, ArgumentCountsAboveEightAreRefusedAndCodeGoesInTextZero) {
    auto code = CACTION::CREATECODE("a = 1;");
    EXPECT_EQ(code->kind, 7);
    EXPECT_EQ(code->execution_kind, 2);
    EXPECT_EQ(code->argument_count, 0);
    EXPECT_EQ(code->argument_texts[0], "a = 1;");
    EXPECT_EQ(code->function_id, -1);

    struct Row {
        int32_t count, kinds, texts;
        bool ok;
    } rows[] = {{8, 8, 8, true}, {0, 0, 0, true}, {9, 0, 0, false}, {-1, 0, 0, false},
                {1, 9, 0, false}, {1, 0, 9, false}, {1, -2, 0, false}};
    for (const Row& r : rows) {
        qrb::Action a;
        a.argument_count = r.count;
        // A vector cannot have a negative size, so the row with -2 kinds is written with none and
        // its stored count is patched below.
        a.argument_kinds.assign(static_cast<size_t>(std::max(r.kinds, 0)), 0);
        a.argument_texts.assign(static_cast<size_t>(std::max(r.texts, 0)), "t");
        CSTREAM s;
        qrb::WriteAction(s, a);
        if (r.kinds < 0) {
            // Patch the stored kind count to the negative value.
            CSTREAM patched;
            qrb::Action b = a;
            b.argument_kinds.clear();
            qrb::WriteAction(patched, b);
            std::vector<uint8_t> bytes = patched.Bytes();
            // The offset adds up the fields written ahead of the kind count, 44 bytes plus the
            // lengths of the two strings. It must follow any change to the order in which
            // WriteAction writes.
            const size_t at = 4 * 4 + 3 * 4 + 4 + 4 + a.function_name.size() + 4 + a.code_text.size() + 4;
            const uint32_t v = static_cast<uint32_t>(r.kinds);
            // The low byte comes first, so -2 is stored as FE FF FF FF.
            for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
            s = CSTREAM(bytes);
        }
        s.Seek(0);
        CACTION action;
        EXPECT_EQ(action.LOADFROMSTREAM(s), r.ok) << r.count << " " << r.kinds << " " << r.texts;
    }
}

class ActionNames : public pkgtest::PackageTest {};

TEST_F(ActionNames, FunctionNamesResolveThroughTheHook) {
    // The hook answers the name lookup during loading, so the test needs no function table.
    CORE_HOOKS().functionFind = [](const std::string& name, int32_t& id) {
        if (name != "known") return false;
        id = 17;
        return true;
    };
    qrb::Action a;
    a.execution_kind = 1;
    a.function_name = "known";
    CSTREAM s;
    qrb::WriteAction(s, a);
    a.function_name = "unknown";
    qrb::WriteAction(s, a);
    s.Seek(0);
    CACTION x, y;
    ASSERT_TRUE(x.LOADFROMSTREAM(s));
    ASSERT_TRUE(y.LOADFROMSTREAM(s));
    EXPECT_EQ(x.function_id, 17);
    // An unknown name does not stop the load: the action is kept with id -1 and the name is
    // logged.
    EXPECT_EQ(y.function_id, -1);
    EXPECT_EQ(Errors(), (std::vector<std::string> {"Failed to locate action function unknown | CAction.LoadFromStream"}));
    RESET_CORE_HOOKS();
}

TEST(TimeLines, MomentsStayOrdered) {
    CTIMELINE t;
    t.ADDMOMENT(5);
    t.ADDMOMENT(20);
    t.ADDMOMENT(10);
    EXPECT_EQ(t.steps, (std::vector<int32_t> {5, 10, 20}));
    CEVENT* e = t.GETEVENT(1);
    // Adding a step that already exists changes nothing, and the event at index 1 remains the same
    // one.
    t.ADDMOMENT(10);
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.GETEVENT(1), e);
    // Deleting a step that is not there is ignored.
    t.DELETEMOMENT(7);
    EXPECT_EQ(t.Count(), 3);
    t.DELETEMOMENT(20);
    EXPECT_EQ(t.steps, (std::vector<int32_t> {5, 10}));
    // An index past the end gives step 0 and a null event.
    EXPECT_EQ(t.GETSTEP(5), 0);
    EXPECT_EQ(t.GETEVENT(5), nullptr);
    EXPECT_EQ(t.FIND(10), 1);

    CTIMELINE u;
    EXPECT_EQ(u.FINDLARGER(3), 0);
    u.ADDMOMENT(0);
    u.ADDMOMENT(5);
    u.ADDMOMENT(10);
    EXPECT_EQ(u.FINDLARGER(0), 0);
    EXPECT_EQ(u.FINDLARGER(5.5), 2);
    EXPECT_EQ(u.FINDLARGER(11), 3);
}

TEST(TimeLines, StoredStepsMustIncrease) {
    qrb::TimeLine tl;
    tl.name = "t";
    // Two equal steps are refused on loading, whereas ADDMOMENT just ignores a repeat. Steps 10
    // and 11 load.
    tl.moments = {{10, {}}, {10, {}}};
    CSTREAM s;
    qrb::WriteTimeLines(s, {tl});
    s.Seek(0);
    EXPECT_FALSE(TIMELINE_LOAD(s));
    tl.moments = {{10, {}}, {11, {qrb::Action::Code("a();")}}};
    CSTREAM ok;
    qrb::WriteTimeLines(ok, {tl});
    ok.Seek(0);
    EXPECT_TRUE(TIMELINE_LOAD(ok));
    EXPECT_EQ(TIMELINE_DATA(0)->GETEVENT(1)->Count(), 1);
    // The loaded list replaced what was there with one entry, so the new time line gets index 1
    // and a default name built from it.
    EXPECT_EQ(TIMELINE_ADD(), 1);
    EXPECT_EQ(TIMELINE_NAME(1), "__newtimeline1");
}

}  // namespace
