// The event passes of a step: the solid rule, alarms, position events
// against the room and the views, mouse buttons and enter/leave, the
// keyboard passes with the generic modifier codes, and time lines.
#include <set>

#include "graphics/KeySymbols.h"
#include "graphics/RecordingGraphics.h"
#include "run/GameCode.h"
#include "run/tests/RunTestSupport.h"

namespace tarvo::runtest {
namespace {

using Strings = std::vector<std::string>;

// The mouse where the test puts it.
class MouseLayer : public RecordingGraphicsLayer {
public:
    MouseLayer() : RecordingGraphicsLayer(false) {}
    // Both overrides read the public fields at the time of the call, so a test moves the mouse
    // just by assigning x and y between steps.
    int32_t WindowViewsMouseGetX() override { return x; }
    int32_t WindowViewsMouseGetY() override { return y; }
    int32_t x = 0, y = 0;
};

class EventPasses : public RunGame {
protected:
    void SetUp() override {
        RunGame::SetUp();
        RUN_HOOKS().drawRoom = nullptr;
        SetGraphicsLayer(&mouse);
        // Gives scripts a way to start a time line at a chosen speed. The index is fixed at 0, so
        // a test using it needs its line to be the one with index 0.
        FUNCTION_ADD("set_timeline", [](CINSTANCE* self, CINSTANCE*, int32_t, RVALUE* a) {
            self->timeline_index = 0;
            self->timeline_speed = a[0].real;
            return RVALUE {};
        }, 1);
    }
    void TearDown() override {
        // The layer is a member of this fixture while the graphics pointer is global, so it is
        // detached here, before the member is destroyed.
        SetGraphicsLayer(nullptr);
        RunGame::TearDown();
    }
    // One room holding the instances placed by `place`, started.
    template <typename Place>
    void Run(Place place, bool views = false) {
        // The callback fills the room's data before the game starts, so views and instances set
        // there are in place when the first room begins. The width and the views switch are
        // written after it and override what it set.
        const int32_t r = Room();
        place(r);
        ROOM_DATA(r)->views_enabled = views;
        // Wider than view 0 of the position test, which ends at x 720: an instance at x 800 is
        // then outside the view but still inside the room.
        ROOM_DATA(r)->width = 1000;
        Order({r});
        Start();
        // Drops whatever creation and game start traced, so the expectations cover the steps
        // alone.
        TakeTrace();
    }
    // Only hands the event to the input unit. A test calls IO_START_STEP to make it count in the
    // next step; without that call the next DOASTEP still sees the old state and the one after it
    // sees the change.
    static void Key(int32_t symbol, bool down) { IO_HANDLE_EVENT(WindowEvent::Key(down, symbol)); }
    static void Button(int32_t button, bool down) { IO_HANDLE_EVENT(WindowEvent::Button(down, button)); }

    MouseLayer mouse;
};

TEST_F(EventPasses, SolidInstancesAreHeldBackBeforeTheirCollisionEvents) {
    const int32_t s = Object({.sprite = Sprite(0, 0, 9, 9), .solid = true});
    On(s, kCollision, s, "trace('id', get_x(), other_id())");
    CINSTANCE* a = nullptr;
    CINSTANCE* b = nullptr;
    Run([&](int32_t r) {
        Place(r, s, 0, 0);
        Place(r, s, 20, 0, "set_hspeed(-6)");
    });
    a = RUN_ROOM->GETINSTANCE(0);
    b = RUN_ROOM->GETINSTANCE(1);
    DOASTEP();  // 20 -> 14: apart
    EXPECT_TRUE(TakeTrace().empty());
    DOASTEP();  // 14 -> 8 overlaps: back to 14, events, 8 again overlaps: back to 14
    // Once held back the pair no longer collides, so (b, a) has no events.
    EXPECT_EQ(TakeTrace(), (Strings {"100001,0,100002", "100002,14,100001"}));
    EXPECT_EQ(b->x, 14);
    EXPECT_EQ(a->x, 0);
    // The speed is still -6, so this step tries x 8 again and is held back to 14 again.
    DOASTEP();
    EXPECT_EQ(b->x, 14);

    // Not solid: the events see the overlap and nothing moves back.
    TearDown();
    // A fresh game, so instance ids begin at 100001 again. The pointers a and b belong to the
    // ended game and must not be used from here on.
    SetUp();
    const int32_t t = Object({.sprite = Sprite(0, 0, 9, 9)});
    On(t, kCollision, t, "trace('id', get_x())");
    Run([&](int32_t r) {
        Place(r, t, 0, 0);
        Place(r, t, 14, 0, "set_hspeed(-6)");
    });
    DOASTEP();
    // The pair is met from both sides, and each meeting performs the events of both instances,
    // hence four entries: first in the order 100001, 100002, then reversed.
    EXPECT_EQ(TakeTrace(), (Strings {"100001,0", "100002,8", "100002,8", "100001,0"}));
    EXPECT_EQ(RUN_ROOM->GETINSTANCE(1)->x, 8);
}

TEST_F(EventPasses, AlarmsCountDownOnlyWhereTheObjectHasTheirEvent) {
    const int32_t a = Object();
    const int32_t quiet = Object();
    On(a, kAlarm, 0, "trace('alarm 0', 'id')");
    On(a, kAlarm, 1, "trace('alarm 1', 'id')");
    Run([&](int32_t r) {
        Place(r, a, 0, 0, "set_alarm(0, 1); set_alarm(1, 1)");
        // Alarm 1 goes from 2 to 1 in the first step and reaches 0 in the second, which is where
        // its event is expected.
        Place(r, a, 0, 0, "set_alarm(0, 0); set_alarm(1, 2)");
        Place(r, a, 0, 0, "set_alarm(1, 1)");
        Place(r, quiet, 0, 0, "set_alarm(0, 5)");
    });
    DOASTEP();
    // Every alarm-0 event before any alarm-1 event; an alarm of 0 never fires.
    EXPECT_EQ(TakeTrace(), (Strings {"alarm 0,100001", "alarm 1,100001", "alarm 1,100003"}));
    DOASTEP();
    EXPECT_EQ(TakeTrace(), (Strings {"alarm 1,100002"}));
    DOASTEP();
    EXPECT_TRUE(TakeTrace().empty());
    // The alarm was set to 1 and three steps have passed: it fired on reaching 0 and then rests at
    // -1, where a count that went on would read -2.
    EXPECT_EQ(RUN_ROOM->GETINSTANCE(0)->alarm[0], -1);
    // This object has no alarm event, so its count is not touched at all.
    EXPECT_EQ(RUN_ROOM->GETINSTANCE(3)->alarm[0], 5);
}

TEST_F(EventPasses, PositionEventsAgainstTheRoomAndTheViews) {
    struct Case {
        const char* name;
        bool sprite;
        double x, y;
        bool views;
        std::set<int32_t> events;  // "other" numbers performed in one step
    };
    // The sprite's box spans 0 to 20, so at x -5 it covers -5 to 15 and crosses the edge, while at
    // -21 it ends at -1 and is wholly outside. Without a sprite the position alone is tested, and
    // being outside performs both numbers. The edge itself counts as inside: y 480 performs
    // nothing, y 481 performs both.
    const Case cases[] = {
        {"no shape at x -1", false, -1, 10, false, {0, 1}},
        {"no shape at the room edge", false, 640, 480, false, {}},
        {"no shape beyond the bottom", false, 5, 481, false, {0, 1}},
        {"box across the left edge", true, -5, 10, false, {1}},
        {"box just outside", true, -21, 10, false, {0, 1}},
        {"box inside", true, 100, 100, false, {}},
        // View 0 at (400, 0), 320 x 240.
        {"inside view 0", true, 500, 100, true, {}},
        {"across the right of view 0", true, 710, 100, true, {50}},
        {"outside view 0", true, 800, 100, true, {40, 50}},
        {"outside view 0, views off", true, 800, 100, false, {}},
        {"no shape right of view 0", false, 721, 100, true, {40, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp before the first case, so each round ends the game
        // in progress before it starts a new one.
        TearDown();
        SetUp();
        const int32_t o = Object({.sprite = c.sprite ? Sprite(0, 0, 20, 20) : -1});
        // No case expects 41 or 51. They are given code so that one performed by mistake would
        // show up in the set.
        for (int32_t n : {0, 1, 40, 41, 50, 51}) On(o, kOther, n, "trace(" + std::to_string(n) + ")");
        Run(
            [&](int32_t r) {
                // The view is visible in every case, so the two cases at x 800 differ only in the
                // room's views switch.
                CVIEW& v = ROOM_DATA(r)->views[0];
                v.visible = true;
                v.xview = 400;
                v.yview = 0;
                v.wview = 320;
                v.hview = 240;
                Place(r, o, c.x, c.y);
            },
            c.views);
        for (int step = 0; step < 2; ++step) {  // every step while it holds
            DOASTEP();
            // A set ignores order and repeats within a step. It is new for each step, so the
            // second step has to perform the events again by itself.
            std::set<int32_t> seen;
            for (const std::string& t : TakeTrace()) seen.insert(std::stoi(t));
            EXPECT_EQ(seen, c.events);
        }
    }
}

TEST_F(EventPasses, HoldingTheLeftButtonOverAnInstance) {
    // The boxes cover 10 to 19 and 100 to 109, so the mouse at 15 is over the first instance only.
    // Numbers 0, 3, 4, 10 and 11 reach just that instance, while 12, 13, 50, 53 and 56 reach both,
    // wherever the mouse is.
    const int32_t o = Object({.sprite = Sprite(0, 0, 9, 9)});
    for (int32_t n : {0, 3, 4, 7, 10, 11, 12, 13, 50, 53, 56})
        On(o, kMouse, n, "trace('id', " + std::to_string(n) + ")");
    Run([&](int32_t r) {
        Place(r, o, 10, 10);
        Place(r, o, 100, 100);
    });
    mouse.x = 15;
    mouse.y = 15;
    DOASTEP();  // nothing pressed; the mouse entered the first instance
    EXPECT_EQ(TakeTrace(), (Strings {"100001,3", "100001,10"}));
    Button(1, true);
    IO_START_STEP();
    // The press counts for one step: 4, 12 and 53 appear in the first step only, while 0 and 50
    // repeat as long as the button is held.
    for (int k = 0; k < 3; ++k) DOASTEP();
    EXPECT_EQ(TakeTrace(), (Strings {"100001,0", "100001,50", "100002,50", "100001,4", "100001,12", "100002,12",
                                     "100001,53", "100002,53",  // first step
                                     "100001,0", "100001,50", "100002,50", "100001,0", "100001,50", "100002,50"}));
    Button(1, false);
    // At x 50 the mouse is over neither box, so the release performs no 7, though 13 and 56 still
    // reach both instances. The leave event, 11, comes last.
    mouse.x = 50;  // and the mouse leaves
    IO_START_STEP();
    DOASTEP();
    EXPECT_EQ(TakeTrace(), (Strings {"100001,13", "100002,13", "100001,56", "100002,56", "100001,11"}));
}

TEST_F(EventPasses, KeyboardPassesWithGenericModifiers) {
    EXPECT_EQ(TRANSLATEKEY(160), 16);
    EXPECT_EQ(TRANSLATEKEY(161), 16);
    EXPECT_EQ(TRANSLATEKEY(162), 17);
    EXPECT_EQ(TRANSLATEKEY(163), 17);
    EXPECT_EQ(TRANSLATEKEY(164), 18);
    EXPECT_EQ(TRANSLATEKEY(165), 18);
    // Codes outside 160 to 165 pass through unchanged; 159 checks the lower border of that range.
    EXPECT_EQ(TRANSLATEKEY(159), 159);
    EXPECT_EQ(TRANSLATEKEY(65), 65);

    const int32_t o = Object();
    // In each of the three passes, 0 is performed when the pass found no key and 1 once after the
    // keys when it found some.
    for (int32_t n : {0, 1, 16, 65}) {
        On(o, kKeyboard, n, "trace('key', " + std::to_string(n) + ")");
        On(o, kKeyPress, n, "trace('press', " + std::to_string(n) + ")");
        On(o, kKeyRelease, n, "trace('release', " + std::to_string(n) + ")");
    }
    Run([&](int32_t r) { Place(r, o, 0, 0); });
    DOASTEP();
    DOASTEP();
    // With no key down the no-key events run every step.
    EXPECT_EQ(TakeTrace(), (Strings {"key,0", "press,0", "release,0", "key,0", "press,0", "release,0"}));

    Key(key_symbol::kLeftShift, true);
    Key(key_symbol::kRightShift, true);
    Key(key_symbol::kA, true);
    IO_START_STEP();
    DOASTEP();
    // Both shift keys translate to 16, so its event runs twice, while 1 runs once for all three
    // keys. Code 65 leads although it was pressed last, so the order of pressing does not decide
    // the order of events.
    EXPECT_EQ(TakeTrace(), (Strings {"key,65", "key,16", "key,16", "key,1", "press,65", "press,16", "press,16",
                                     "press,1", "release,0"}));
    Key(key_symbol::kA, false);
    DOASTEP();  // the release reaches the next step
    DOASTEP();
    EXPECT_EQ(TakeTrace(), (Strings {"key,65", "key,16", "key,16", "key,1", "press,0", "release,0",  //
                                     "key,16", "key,16", "key,1", "press,0", "release,65", "release,1"}));
}

// A step performs the moments from the old position up to, but not including, the new one. At
// speed 2 the first step covers 0 to 2 and performs moments 0 and 1, and the second covers 2 to 4
// and performs 3. At speed 0.5 moment 1 waits for the third step, which starts at position 1.
TEST_F(EventPasses, TimeLineMomentsRunWhenThePositionPassesThem) {
    const int32_t line = TIMELINE_ADD();
    for (int32_t s : {0, 1, 3}) {
        CTIMELINE* t = TIMELINE_DATA(line);
        t->ADDMOMENT(s);
        t->GETEVENT(t->FIND(s))->ADDCODEACTION("trace('id', " + std::to_string(s) + ")");
    }
    // An assertion that ends the test, since without compiled moments the traces below would mean
    // nothing.
    ASSERT_TRUE(TIMELINE_COMPILE(*TIMELINE_DATA(line)));
    const int32_t o = Object();
    Run([&](int32_t r) {
        Place(r, o, 0, 0, "set_timeline(2)");
        Place(r, o, 0, 0, "set_timeline(0.5)");
        Place(r, o, 0, 0, "set_timeline(0)");
        Place(r, o, 0, 0, "set_timeline(-1)");
    });
    for (int k = 0; k < 3; ++k) DOASTEP();
    EXPECT_EQ(TakeTrace(), (Strings {"100001,0", "100001,1", "100002,0", "100001,3", "100002,1"}));
    // Three steps of 2: the position runs on past the last moment at 3 instead of stopping or
    // starting over.
    EXPECT_EQ(RUN_ROOM->GETINSTANCE(0)->timeline_position, 6);
    EXPECT_EQ(RUN_ROOM->GETINSTANCE(1)->timeline_position, 1.5);
    EXPECT_EQ(RUN_ROOM->GETINSTANCE(2)->timeline_position, 0);
    EXPECT_EQ(RUN_ROOM->GETINSTANCE(3)->timeline_position, -3);  // moved, nothing performed
}

}  // namespace
}  // namespace tarvo::runtest
