// The path, object and room resource built-ins through zdr-run's engine, in
// the first room of a writer-made package: a straight open path, a parented
// pair of objects, objects whose own user event deletes their object or
// clears their event, and a background for tiles. Each row starts from a
// freshly loaded package; self is the instance of obj_plain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "QrbWriter.h"
#include "ZdrRun.h"
#include "functions/tests/ShownErrors.h"
#include "instances/Instance.h"
#include "objects/ObjectLists.h"
#include "world/Room.h"

namespace {

using namespace tarvo;

// The order of the vectors filled here fixes the numbers that the rows use: path 0 is pth_line,
// background 0 is bg_tiles, objects 0 to 4 are obj_base, obj_child, obj_plain, obj_killer and
// obj_clearer, and rooms 0 and 1 are rm_first and rm_second. Insert at the end of a list; an entry
// put in earlier shifts the literals in the rows, the parent index and the instance list below.
// Even one at the end changes the rows that expect the next free slot, such as object_add giving
// 5.
qrb::Game game() {
    qrb::Game g;
    qrb::Background tiles;
    tiles.name = "bg_tiles";
    tiles.width = tiles.height = 32;
    qrb::Image picture;
    picture.width = picture.height = 32;
    // One value per pixel: 32 * 32 = 1024 entries go with the width and height set above.
    picture.pixels.assign(32 * 32, 0xFF00FF00u);
    tiles.image = picture;
    g.backgrounds = {tiles};
    qrb::Path line;  // open, (0, 0) at speed 100 to (100, 0) at speed 200
    line.name = "pth_line";
    line.closed = false;
    // Position and speed both run linearly between the two points, so at 0.25 the rows expect x =
    // 25 and speed 100 + 0.25 * (200 - 100) = 125. Open, the path is 100 long; closing it adds the
    // way back and makes 200.
    line.points = {{0, 0, 100}, {100, 0, 200}};
    g.paths = {line};

    qrb::Object base, child, plain, killer, clearer;
    base.name = "obj_base";
    child.name = "obj_child";
    // The index of obj_base in g.objects, which is why obj_base has to stay first there.
    child.parent = 0;
    // Depth and solid are set to values the queries can tell apart from obj_plain's untouched
    // ones. The depth 5 also shows that an instance keeps its own value: after object_set_depth(1,
    // 9) the object reports 9 and instance 100002 still 5.
    child.depth = 5;
    child.solid = true;
    plain.name = "obj_plain";
    // User event 0 deletes the object while its code runs and the event has
    // a second action to walk.
    killer.name = "obj_killer";
    // Type 7 with number 10 is what event_user(0) runs; event_user(1) and event_user(2) go with 11
    // and 12 in the rows. Both actions are expected to finish although the first deletes the
    // object: the row reads after = 7, second = 8, object_exists 0 and instance_exists 1, joined
    // as 7801.
    killer.events.push_back({7, 10,
                             {qrb::Action::Code("object_delete(obj_killer); after = 7;"),
                              qrb::Action::Code("second = 8;")}});
    // User event 0 clears itself while its code runs.
    clearer.name = "obj_clearer";
    // Unlike the deletion above, clearing the event stops the walk once the running action ends.
    // The rest of that action still runs, so after is 7, but the variable second is not created;
    // with the object still existing the row reads 701.
    clearer.events.push_back({7, 10,
                              {qrb::Action::Code("object_event_clear(obj_clearer, 7, 10); after = 7;"),
                               qrb::Action::Code("second = 8;")}});
    // This order gives the object indexes; keep it in step with child.parent and with the third
    // number of the instances below.
    g.objects = {base, child, plain, killer, clearer};

    qrb::Room first, second;
    first.name = "rm_first";
    // The fields are x, y, object index and instance id. So 100001 is obj_plain, 100002 obj_child,
    // 100003 obj_killer and 100004 obj_clearer; the rows address them by these ids. There is no
    // instance of obj_base itself, so activating obj_base can only bring back 100002, through its
    // parent.
    first.instances = {{10, 10, 2, 100001, ""}, {50, 50, 1, 100002, ""}, {90, 90, 3, 100003, ""},
                       {130, 130, 4, 100004, ""}};
    // This room gets no instances or tiles, so the room rows can change it and count from zero
    // while rm_first is the one running.
    second.name = "rm_second";
    g.rooms = {first, second};
    g.room_order = {0, 1};
    // The highest instance id used above. room_instance_add takes the next one, so the first
    // instance a row adds gets 100005; raise this number together with the list when adding
    // instances.
    g.room_maxid = 100004;
    // The tile id counter starts here, so the first three tiles added get 10000051, 10000052 and
    // 10000053, whichever rooms they go into.
    g.room_maxtileid = 10000050;
    return g;
}

// The file is written on the first call only: the static is initialised once by the lambda, and
// later calls return the same path. The fixtures then load that file again for each test, which
// undoes what the test before changed in memory.
std::string packagePath() {
    static const std::string path = [] {
        const std::string p = ::testing::TempDir() + "/resource-functions.qrb";
        qrb::WritePackageFile(p, game());
        return p;
    }();
    return path;
}

// An aggregate filled by position. The defaults let a row stop after output, but a row that needs
// check or setup must also spell out the members before it, which is why many room rows pass an
// empty string for reported.
struct Row {
    const char* name;
    std::string code;      // a program
    // The line starts with the type of the result, then its value. A program that returns nothing
    // is expected to give "real 0". Most string rows join several results without separators:
    // "string 10pth_line<undefined>" is path_exists(0) = 1, path_exists(7) = 0, then the two
    // names.
    std::string output;    // the line zdr-run prints, without its newline
    std::string reported = {};  // an error message shown once, or empty for none
    // Runs after the code and before TearDown, while the changed resources are still loaded.
    std::function<void()> check = {};  // what the code left in the resources
    // Runs after the package is loaded and before the code. An empty function tests as false, so
    // rows without one skip the step.
    std::function<void()> setup = {};  // resource state the code starts from
};

class ResourceFunctionsTest : public ::testing::TestWithParam<Row> {
protected:
    // The rows delete and alter resources, so sharing one loaded package would make them depend on
    // their order. The fatal assertion keeps the test body from running without a package;
    // TearDown is called even then.
    void SetUp() override { ASSERT_TRUE(zdrrun::LoadPackage(packagePath())); }
    void TearDown() override { zdrrun::FinishHeadlessRunner(); }
    static std::string run(const std::string& code) {
        // Drops messages left from loading or from setup, so that the test counts only what this
        // program reports.
        ERROR_MEMO_CLEAR();
        std::string out = zdrrun::RunZdr(code, false).output;
        // Takes off a single trailing newline, so rows can hold the bare line. Newlines that
        // belong to the result itself stay.
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
};

TEST_P(ResourceFunctionsTest, Row) {
    const Row& row = GetParam();
    if (row.setup) row.setup();
    // A non-fatal check, so a row with the wrong output still goes on to its message and resource
    // checks.
    EXPECT_EQ(run(row.code), row.output) << row.code;
    // A message must appear exactly once; twice fails as well. A row without one demands an empty
    // memo, so an unexpected message fails it even when the output matches.
    if (!row.reported.empty())
        EXPECT_EQ(test::shownCount(row.reported), 1) << ERROR_MEMO_TEXT();
    else
        EXPECT_EQ(ERROR_MEMO_TEXT(), "");
    if (row.check) row.check();
}

// Rounded waypoints of path p as "x,y x,y ...".
const std::string kPoints =
    "var s, i; s = ''; for (i = 0; i < path_get_number(p); i += 1) s += string(round(path_get_point_x(p, i))) + ',' "
    "+ string(round(path_get_point_y(p, i))) + ' '; ";

// The transforms work about the middle of the points' bounding box. pth_line has its centre at
// (50, 0): rotating by 90 takes (0, 0) to (50, 50), since y grows downwards, and scaling x by 2
// takes 0 to -50 and 100 to 150. With (30, 40) added, x still spans 0 to 100 and mirroring gives
// 70; y spans 0 to 40, so the flip swaps 0 and 40. For the insert row, position 2 of 2 appends,
// position 4 of 3 is ignored and position 0 prepends, giving counts 3 and 4, then y = 2: "342".
std::vector<Row> pathRows() {
    return {
        {"exists and names", "return string(path_exists(0)) + string(path_exists(7)) + path_get_name(0) + path_name(-1)",
         "string 10pth_line<undefined>"},
        {"queries of a missing path",
         "return string(path_get_length(9)) + string(path_get_kind(9)) + string(path_get_closed(9)) + "
         "string(path_get_precision(9)) + string(path_get_number(9)) + string(path_get_x(9, 0)) + "
         "string(path_get_point_x(9, 0))",
         "string -1-1-1-1-1-1-1"},
        {"length 100 open, 200 closed",
         "a = path_get_length(0); path_set_closed(0, 0.5); return string(a) + ' ' + string(path_get_length(0)) + ' ' + "
         "string(path_get_closed(0))",
         "string 100 200 1"},
        {"position and speed at a quarter",
         "return string(path_get_x(0, 0.25)) + ' ' + string(path_get_y(0, 0.25)) + ' ' + string(path_get_speed(0, 0.25))",
         "string 25 0 125"},
        {"position clamped", "return string(path_get_x(0, -1)) + ' ' + string(path_get_x(0, 2))", "string 0 100"},
        {"a path without points", "p = path_add(); return string(path_get_x(p, 0.5)) + ' ' + string(path_get_speed(p, 0.5))",
         "string 0 100"},
        {"rotate by 90 about the centre", "p = 0; path_rotate(p, 90); " + kPoints + "return s + string(round(path_get_length(p)))",
         "string 50,50 50,-50 100"},
        {"scale about the centre", "p = 0; path_scale(p, 2, 1); " + kPoints + "return s + string(path_get_length(p))",
         "string -50,0 150,0 200"},
        {"length 200 rotated then scaled",
         "p = path_add(); path_add_point(p, 0, 0, 100); path_add_point(p, 200, 0, 100); path_set_closed(p, 0); "
         "a = path_get_length(p); path_rotate(p, -90); path_scale(p, 3, 0.5); " +
             kPoints + "return string(a) + ' ' + s + string(round(path_get_length(p)))",
         "string 200 100,-50 100,50 100"},
        {"mirror twice restores, flip",
         "p = 0; path_add_point(p, 30, 40, 7); path_mirror(p); a = path_get_point_x(p, 2); path_mirror(p); "
         "b = path_get_point_x(p, 2); path_flip(p); " +
             kPoints + "return string(a) + ' ' + string(b) + ' ' + s",
         "string 70 30 0,40 100,40 30,0 "},
        {"shift and reverse",
         "p = 0; path_shift(p, 10, -5); path_reverse(p); " + kPoints + "return s + string(path_get_point_speed(p, 0))",
         "string 110,-5 10,-5 200"},
        {"reverse of one point",
         "p = path_add(); path_add_point(p, 3, 4, 5); path_reverse(p); " + kPoints + "return s", "string 3,4 "},
        {"insert at the end appends, one further does nothing",
         "path_insert_point(0, 2, 5, 5, 5); a = path_get_number(0); path_insert_point(0, 4, 6, 6, 6); "
         "path_insert_point(0, 0, 1, 2, 3); return string(a) + string(path_get_number(0)) + string(path_get_point_y(0, 0))",
         "string 342"},
        {"change and delete out of range are ignored",
         "path_change_point(0, 2, 9, 9, 9); path_delete_point(0, -1); path_delete_point(0, 2); path_change_point(0, 1, 7, "
         "8, 9); a = path_get_number(0); path_delete_point(0, 0); return string(a) + ' ' + string(path_get_point_x(0, 0)) "
         "+ ' ' + string(path_get_number(0))",
         "string 2 7 1"},
        {"precision and kind limits",
         "path_set_precision(0, 12); a = path_get_precision(0); path_set_precision(0, -3); b = path_get_precision(0); "
         "path_set_kind(0, 5); c = path_get_kind(0); path_set_kind(0, 1); "
         "return string(a) + string(b) + string(c) + string(path_get_kind(0))",
         "string 8001"},
        {"point of a waypoint out of range",
         "return string(path_get_point_speed(0, -1)) + ' ' + string(path_get_point_x(0, 2)) + ' ' + "
         "string(path_get_point_speed(9, -1))",
         "string 1 0 -1"},
        {"clear points", "path_clear_points(0); return string(path_get_length(0)) + string(path_get_number(0))",
         "string 00"},
        {"append to itself doubles",
         "path_append(0, 0); return string(path_get_number(0)) + ' ' + string(path_get_point_x(0, 3))", "string 4 100"},
        {"append to a missing path", "path_append(9, 0)", "real 0", "Appending to non-existing path."},
        {"append a missing path", "path_append(0, 9); return path_get_number(0)", "real 2", "Appending a non-existing path."},
        {"add names the new slot", "p = path_add(); return string(p) + path_get_name(p) + string(path_get_number(p))",
         "string 1__newpath10"},
        {"duplicate", "p = path_duplicate(0); return string(p) + path_get_name(p) + string(path_get_length(p))",
         "string 1__newpath1100"},
        {"duplicate a missing path", "return path_duplicate(4)", "real 0", "Trying to duplicate non-existing path."},
        {"assign into an emptied slot",
         "p = path_add(); path_set_closed(p, 0); path_add_point(p, 0, 0, 1); path_add_point(p, 0, 30, 1); "
         "path_delete(0); path_assign(0, p); "
         "return string(path_exists(0)) + string(path_get_length(0))",
         "string 130"},
        {"assign from a missing path", "path_assign(0, 5)", "real 0", "Error assigning a path."},
        {"assign beyond the list", "path_assign(3, 0)", "real 0", "Error assigning a path."},
        {"delete", "a = path_delete(0); return string(a) + string(path_exists(0)) + path_get_name(0)",
         "string 10<undefined>"},
        {"delete a missing path", "return path_delete(0.5 + 8)", "real 0", "Trying to delete non-existing path."},
    };
}

// Test names may hold only letters, digits and underscores, while the row names have spaces and
// commas, so a letter and the row's index are used. The first row is p0; inserting a row in the
// middle renames those after it.
INSTANTIATE_TEST_SUITE_P(Paths, ResourceFunctionsTest, ::testing::ValuesIn(pathRows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return "p" + std::to_string(info.index); });

// A refused parent leaves the old one in place. In the grandchild row obj_base goes under
// obj_plain and obj_child is already under obj_base, so putting obj_plain under obj_child would
// close the loop, and its parent stays -1. Call order shows in hits: (0 + 1) * 10 = 10, where the
// reverse order would give 1. Flags turn true from 0.5: solid 0.4 reads 0 and visible 0.5 reads 1.
// After obj_base is deleted, obj_child still reports parent 0 and has it as ancestor, but
// obj_plain is none: "010".
std::vector<Row> objectRows() {
    return {
        {"exists and names",
         "return string(object_exists(1)) + string(object_exists(99)) + object_get_name(1) + object_name(-1)",
         "string 10obj_child<undefined>"},
        {"queries",
         "return string(object_get_sprite(1)) + ' ' + string(object_get_depth(1)) + ' ' + string(object_get_mask(1)) + "
         "' ' + string(object_get_parent(1)) + ' ' + string(object_get_solid(1)) + string(object_get_visible(1)) + "
         "string(object_get_persistent(1))",
         "string -1 5 -1 0 110"},
        {"queries of a missing object",
         "return string(object_get_sprite(9)) + string(object_get_depth(9)) + string(object_get_mask(9)) + "
         "string(object_get_parent(9)) + string(object_get_solid(9)) + string(object_get_visible(9)) + "
         "string(object_get_persistent(9))",
         "string -1-1-1-1-1-1-1"},
        {"defaults change, instances keep theirs",
         "object_set_depth(1, 9); object_set_sprite(1, 42); object_set_mask(1, -8); object_set_solid(1, 0.4); "
         "object_set_visible(1, 0.5); object_set_persistent(1, 1); "
         "i = 100002; return string(object_get_depth(1)) + ' ' + string(i.depth) + ' ' + string(object_get_sprite(1)) + ' ' + "
         "string(object_get_mask(1)) + ' ' + string(object_get_solid(1)) + string(object_get_visible(1)) + "
         "string(object_get_persistent(1)) + ' ' + string(i.solid)",
         "string 9 5 42 -8 011 1"},
        {"own parent is a cycle", "object_set_parent(2, 2); return object_get_parent(2)", "real -1",
         "Creating a cycle in the parent relation."},
        {"parent under its child is a cycle", "object_set_parent(0, 1); return object_get_parent(0)", "real -1",
         "Creating a cycle in the parent relation."},
        {"grandchild's cycle", "object_set_parent(0, 2); object_set_parent(2, 1); return object_get_parent(2)", "real -1",
         "Creating a cycle in the parent relation."},
        {"ancestry",
         "object_set_parent(0, 2); return string(object_is_ancestor(1, 0)) + string(object_is_ancestor(1, 2)) + "
         "string(object_is_ancestor(0, 1)) + string(object_is_ancestor(1, 1)) + string(object_is_ancestor(99, 0)) + "
         "string(object_is_ancestor(2, -1))",
         "string 1100-11"},
        {"negative parents clear without a message",
         "object_set_parent(1, -1); a = object_get_parent(1); object_set_parent(1, 0); object_set_parent(1, -7); "
         "return string(a) + string(object_get_parent(1)) + string(object_is_ancestor(1, 0))",
         "string -1-10"},
        {"a missing parent", "object_set_parent(1, 999999); return object_get_parent(1)", "real 0",
         "Setting a non-existing parent."},
        {"a missing object's parent is not set", "object_set_parent(99, 999999); return object_get_parent(99)", "real -1"},
        {"event added runs in call order",
         "object_event_add(obj_plain, 7, 11, 'hits += 1'); object_event_add(obj_plain, 7, 11, 'hits *= 10'); "
         "hits = 0; event_user(1); return hits",
         "real 10"},
        {"event of a bad type or number is not made",
         "object_event_add(obj_plain, 11, 0, 'hits = 1'); object_event_add(obj_plain, 7, -1, 'hits = 1'); "
         "object_event_add(99, 7, 10, 'hits = 1'); hits = 0; event_user(0); return hits",
         "real 0"},
        {"inherited events follow the new parent",
         "object_event_add(obj_base, 7, 12, 'hits += 1'); hits = 0; event_user(2); object_set_parent(obj_plain, "
         "obj_base); event_user(2); object_set_parent(obj_plain, -1); event_user(2); return hits",
         "real 1"},
        {"a code action that does not compile stays",
         "object_event_add(obj_plain, 7, 11, 'hits = ('); hits = 5; event_user(1); return hits", "real 5",
         "COMPILATION ERROR in code action."},
        {"event cleared",
         "object_event_add(obj_plain, 7, 11, 'hits = 5'); object_event_clear(obj_plain, 7, 11); "
         "object_event_clear(obj_plain, 7, 99); object_event_clear(obj_plain, 12, 0); hits = 0; event_user(1); "
         "return hits",
         "real 0"},
        {"an event clearing itself stops after the running action",
         "with (100004) { event_user(0); global.r = string(after) + string(variable_local_exists('second')); } "
         "return global.r + string(object_exists(obj_clearer))",
         "string 701"},
        {"add", "o = object_add(); return string(o) + object_get_name(o) + string(object_get_parent(o))",
         "string 5__newobject5-1"},
        {"delete a missing object", "return object_delete(99)", "real 0", "Trying to delete non-existing object."},
        {"delete", "a = object_delete(obj_base); return string(a) + string(object_exists(0)) + object_get_name(0)",
         "string 10<undefined>"},
        {"an instance of a deleted object has no events",
         "object_event_add(obj_plain, 7, 11, 'hits += 1'); hits = 0; event_user(1); object_delete(obj_plain); "
         "event_user(1); return string(hits) + ' ' + string(object_index) + string(instance_exists(100001))",
         "string 1 21"},
        {"a deleted parent ends the chain",
         "object_delete(obj_base); return string(object_get_parent(1)) + string(object_is_ancestor(1, 0)) + "
         "string(object_is_ancestor(1, 2))",
         "string 010"},
        {"an object deleted by its own event finishes the event",
         "i = 100003; with (i) event_user(0); return string(i.after) + string(i.second) + "
         "string(object_exists(obj_killer)) + string(instance_exists(100003))",
         "string 7801"},
        {"a deactivated instance of a deleted object is not its parent's",
         "instance_deactivate_object(obj_child); object_delete(obj_child); instance_activate_object(obj_base); "
         "return instance_exists(100002)",
         "real 0"},
        {"a child of a deleted object is reactivated by its own index",
         "instance_deactivate_object(obj_child); object_delete(obj_child); instance_activate_object(obj_child); "
         "return instance_exists(100002)",
         "real 1"},
    };
}

INSTANTIATE_TEST_SUITE_P(Objects, ResourceFunctionsTest, ::testing::ValuesIn(objectRows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return "o" + std::to_string(info.index); });

// Most of these built-ins return nothing useful, so the output is just "real 0" and the check
// reads the room's data instead. Calls on missing rooms are mixed in, such as room 5 for the width
// or room 9 for clearing; they must neither report a message nor disturb the room under test.
std::vector<Row> roomRows() {
    return {
        {"exists and names", "return string(room_exists(1)) + string(room_exists(2)) + room_get_name(1) + room_name(-1)",
         "string 10rm_second<undefined>"},
        {"settings",
         "room_set_width(1, -20); room_set_height(1, 7.5); room_set_caption(1, 'Hi'); room_set_persistent(1, 0.5); "
         "room_set_code(1, 'x = ('); room_set_background_color(1, 255, 0.2); room_set_view_enabled(1, 1); "
         "room_set_width(5, 1)",
         "real 0", "",
         [] {
             const CROOM* r = ROOM_DATA(1);
             // Negative sizes are stored as given, not clamped to 0.
             EXPECT_EQ(r->width, -20);
             // 7.5 is rounded to a whole number, here upwards.
             EXPECT_EQ(r->height, 8);
             EXPECT_EQ(r->caption, "Hi");
             // A flag of 0.5 counts as true; the 0.2 passed for show_color below counts as false.
             EXPECT_TRUE(r->persistent);
             // The text is stored without being compiled: "x = (" is not a valid program, yet the
             // row expects no message.
             EXPECT_EQ(r->creation_code, "x = (");
             EXPECT_EQ(r->color, 255);
             EXPECT_FALSE(r->show_color);
             EXPECT_TRUE(r->views_enabled);
         }},
        {"background slots 0..7",
         "room_set_background(1, 8, 1, 1, 0, 5, 5, 0, 0, 1, 1, 0.5); "
         "room_set_background(1, 7, 1, 1, 0, 5, 6, 0, 1, 2, 3, 0.5)",
         "real 0", "",
         [] {
             const CROOM* r = ROOM_DATA(1);
             const CBACK& b = r->backgrounds[7];
             // The earlier call names slot 8, one past the last, and is ignored. Its y was 5 and
             // this one's is 6, so the values read here come from the second call.
             EXPECT_TRUE(b.visible && b.foreground && !b.htiled && b.vtiled);
             EXPECT_EQ(b.index, 0);
             EXPECT_EQ(b.x, 5);
             EXPECT_EQ(b.y, 6);
             EXPECT_EQ(b.hspeed, 2);
             EXPECT_EQ(b.vspeed, 3);
             EXPECT_EQ(b.alpha, 0.5);
             // The call takes no blend, so the slot keeps the one it had before; the next row
             // shows the same with a value of its own.
             EXPECT_EQ(b.blend, 16777215);
             // Slot 8 must not end up in another slot, such as the first.
             EXPECT_FALSE(r->backgrounds[0].visible);
         }},
        {"a background slot's scales go back to 1",
         "room_set_background(1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1)", "real 0", "",
         [] {
             const CBACK& b = ROOM_DATA(1)->backgrounds[0];
             // The built-in has no scale arguments, yet it resets both scales: setup left 3 and 4
             // here.
             EXPECT_EQ(b.xscale, 1);
             EXPECT_EQ(b.yscale, 1);
             EXPECT_EQ(b.blend, 255);  // set before the call: kept
         },
         [] {
             // Values other than the defaults are needed to tell the outcomes apart: the scales
             // must change back to 1 while the blend must survive. Starting from an untouched
             // slot, both would look the same whether the call wrote them or not.
             CBACK& b = ROOM_DATA(1)->backgrounds[0];
             b.xscale = 3;
             b.yscale = 4;
             b.blend = 255;
         }},
        {"views 0..7",
         "room_set_view(1, 8, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0); "
         "room_set_view(1, 3, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0)",
         "real 0", "",
         [] {
             const CVIEW& v = ROOM_DATA(1)->views[3];
             EXPECT_TRUE(v.visible);
             // The arguments after visible are 1 to 12 and then object 0. As they differ from one
             // another, any two that were swapped on the way into the view show up in this one
             // comparison.
             const std::vector<int32_t> got {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport,
                                             v.hport, v.hborder, v.vborder, v.hspeed, v.vspeed, v.object};
             EXPECT_EQ(got, (std::vector<int32_t> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0}));
             EXPECT_EQ(v.angle, 45);  // set before the call: kept
             // The call for view 8 is out of range and must leave the first view alone too.
             EXPECT_FALSE(ROOM_DATA(1)->views[0].visible);
         },
         [] { ROOM_DATA(1)->views[3].angle = 45; }},
        {"add", "r = room_add(); return string(r) + room_get_name(r)", "string 2__newroom2"},
        {"duplicate keeps the instances",
         "r = room_duplicate(0); return string(r) + room_get_name(r)", "string 2__newroom2", "",
         [] { EXPECT_EQ(ROOM_DATA(2)->INSTANCECOUNT(), 4); }},
        {"duplicate a missing room", "return room_duplicate(7)", "real 0", "Trying to duplicate non-existing room."},
        {"assign", "room_set_caption(0, 'A'); room_assign(1, 0); return room_get_name(1)", "string rm_second", "",
         [] { EXPECT_EQ(ROOM_DATA(1)->caption, "A"); }},
        {"assign from a missing room", "room_assign(1, 5)", "real 0", "Error assigning a room."},
        {"assign beyond the list", "room_assign(2, 0)", "real 0", "Error assigning a room."},
        {"instance added with the next id",
         "return string(room_instance_add(1, 3.5, 4, obj_child)) + ' ' + string(room_instance_add(9, 0, 0, 0)) + ' ' + "
         "string(instance_exists(100005))",
         "string 100005 -1 0", "",
         [] {
             // Fatal, so that GETINSTANCE(0) below is not reached with an empty list. The count
             // also shows that the call for the missing room 9, which returns -1, added nothing
             // here.
             ASSERT_EQ(ROOM_DATA(1)->INSTANCECOUNT(), 1);
             // The position keeps its fraction, unlike the room height, which is rounded. The
             // instance exists only in the room's data: rm_second is not running, so
             // instance_exists(100005) gives 0.
             EXPECT_EQ(ROOM_DATA(1)->GETINSTANCE(0)->x, 3.5);
             EXPECT_EQ(ROOM_DATA(1)->GETINSTANCE(0)->object_index, 1);
         }},
        {"instances cleared", "room_instance_clear(0); room_instance_clear(9)", "real 0", "",
         [] { EXPECT_EQ(ROOM_DATA(0)->INSTANCECOUNT(), 0); }},
        {"tiles on an empty room count from 0, ids from the global counter",
         "a = room_tile_add(1, 0, 0, 0, 16, 16, 10, 20, 100); b = room_tile_add_ext(1, 0, 16, 0, 16, 16, 30, 40, -5, 2, "
         "3, 0.5); c = room_tile_add(0, 0, 0, 0, 8, 8, 0, 0, 0); return string(a) + string(b) + string(c)",
         "string 010", "",
         [] {
             const CROOM* r = ROOM_DATA(1);
             // Fatal, because tiles[0] and tiles[1] are read below.
             ASSERT_EQ(r->TILECOUNT(), 2);
             const RTILE& t = r->tiles[1];
             // The built-in returns the tile's position within its room, not this id. The three
             // calls return 0 and 1 for room 1 and 0 for room 0, joined as "010", while the ids
             // run on from 10000050 in the order of the calls.
             EXPECT_EQ(t.id, 10000052);
             EXPECT_EQ(r->tiles[0].id, 10000051);
             // The third tile goes to the other room and still takes the next id, since the
             // counter is shared between rooms.
             EXPECT_EQ(ROOM_DATA(0)->tiles[0].id, 10000053);
             EXPECT_EQ(t.left, 16);
             EXPECT_EQ(t.x, 30);
             EXPECT_EQ(t.depth, -5);
             // Scales and alpha come from room_tile_add_ext; the plain room_tile_add has no such
             // arguments and leaves them at 1, as checked on tiles[0] below.
             EXPECT_EQ(t.xscale, 2);
             EXPECT_EQ(t.yscale, 3);
             EXPECT_EQ(t.alpha, 0.5);
             EXPECT_EQ(t.blend, 16777215);
             EXPECT_TRUE(t.visible);
             EXPECT_EQ(r->tiles[0].xscale, 1);
             EXPECT_EQ(r->tiles[0].alpha, 1);
         }},
        {"a tile of a missing background", "return room_tile_add(9, 3, 0, 0, 1, 1, 0, 0, 0)", "real -1",
         "Background does not exist."},
        {"a tile in a missing room", "return room_tile_add_ext(9, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1)", "real -1"},
        {"tiles cleared", "room_tile_add(1, 0, 0, 0, 1, 1, 0, 0, 0); room_tile_clear(1); room_tile_clear(9)", "real 0",
         "", [] { EXPECT_EQ(ROOM_DATA(1)->TILECOUNT(), 0); }},
    };
}

INSTANTIATE_TEST_SUITE_P(Rooms, ResourceFunctionsTest, ::testing::ValuesIn(roomRows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return "r" + std::to_string(info.index); });

// Kept apart from the rows because its test runs several programs on one loaded package and looks
// at the engine's lists between them. What one program changes is still there for the next.
class ResourceListsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zdrrun::LoadPackage(packagePath())); }
    void TearDown() override { zdrrun::FinishHeadlessRunner(); }
};

// Searches the list of one event for an object index. Type and number index the table directly
// without a range check, so pass only pairs that it holds.
bool listed(int32_t type, int32_t number, int32_t object) {
    const auto& list = OBJ_HAS_EVENT[static_cast<size_t>(type)][static_cast<size_t>(number)];
    return std::find(list.begin(), list.end(), object) != list.end();
}

// The step pass finds objects through the event lists: an added event shows
// there at once, for the object and for its children; a deleted object and
// a cleared event leave them.
TEST_F(ResourceListsTest, EventListsFollowEventsParentsAndDeletion) {
    // The exit codes are asserted fatally since each later step builds on the state left by the
    // ones before it. No object in the package has event 3, 0, so its list holds only what this
    // call brings in.
    ASSERT_EQ(zdrrun::RunZdr("object_event_add(obj_base, 3, 0, 'x += 1')", false).exitCode, 0);
    EXPECT_TRUE(listed(3, 0, 0));
    // obj_child has no such event of its own; it is listed because its parent is obj_base.
    // obj_plain has no parent yet, so it is not.
    EXPECT_TRUE(listed(3, 0, 1));
    EXPECT_FALSE(listed(3, 0, 2));
    ASSERT_EQ(zdrrun::RunZdr("object_set_parent(obj_plain, obj_child)", false).exitCode, 0);
    // Inherited over two levels: obj_plain is under obj_child, which is under obj_base.
    EXPECT_TRUE(listed(3, 0, 2));
    ASSERT_EQ(zdrrun::RunZdr("object_delete(obj_child)", false).exitCode, 0);
    // Only obj_base is left. obj_child is deleted, and obj_plain, whose chain to obj_base ran
    // through it, loses the event along with it.
    EXPECT_EQ(OBJ_NUMB_EVENT[3][0], 1);
    EXPECT_FALSE(listed(3, 0, 2));
    ASSERT_EQ(zdrrun::RunZdr("object_event_clear(obj_base, 3, 0)", false).exitCode, 0);
    // With the event's one owner cleared, nobody can inherit it any more and the count falls to 0.
    EXPECT_EQ(OBJ_NUMB_EVENT[3][0], 0);
}

}  // namespace
