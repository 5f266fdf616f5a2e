// Event names and the error texts and answers built on them (headless
// dialogs answered from the environment).
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/RunGlobals.h"
#include "lang/Errors.h"
#include "core/ZdrHost.h"
#include "objects/EventName.h"
#include "run/GameModelUnit.h"
#include "objects/Object.h"
#include "objects/TimeLine.h"

namespace tarvo {
namespace {

// The object list is global, so it is emptied first and OBJECT_ADD then makes object 0 with the
// default name __newobject0. The two collision rows depend on this: number 0 finds that name,
// while number 9 is past the end of the list and gives <undefined>.
TEST(EventName, Table) {
    OBJECT_INIT();
    OBJECT_ADD();
    struct Case {
        int32_t type, number;
        const char* name;
    };
    // Several rows pin how a number is split: mouse 28 is button 8 of joystick 1 and 36 is button
    // 1 of joystick 2, while other event 13 is user event 3 and 47 is view 7. The plain step event
    // has an empty prefix, hence its leading blank.
    const Case cases[] = {
        {0, 0, "Create Event"},
        {1, 0, "Destroy Event"},
        {2, 3, "Alarm Event for alarm 3"},
        {2, -1, "Alarm Event for alarm -1"},
        {3, 0, " Step Event"},
        {3, 1, "Begin Step Event"},
        {3, 2, "End Step Event"},
        {3, 5, "<unknown> Step Event"},
        {4, 0, "Collision Event with object __newobject0"},
        {4, 9, "Collision Event with object <undefined>"},
        {5, 37, "Keyboard Event for <Left> Key"},
        {5, 65, "Keyboard Event for A-key Key"},
        {5, 48, "Keyboard Event for 0-key Key"},
        {5, 108, "Keyboard Event for <unknown> Key"},
        {5, -1, "Keyboard Event for <unknown> Key"},
        {9, 112, "Key Press Event for F1 Key"},
        {9, 123, "Key Press Event for F12 Key"},
        {10, 96, "Key Release Event for Keypad 0 Key"},
        {10, 111, "Key Release Event for Keypad / Key"},
        {6, 0, "Mouse Event for Left Button"},
        {6, 20, "Mouse Event for <unknown>"},
        {6, 28, "Mouse Event for Joystick 1 Button 8"},
        {6, 36, "Mouse Event for Joystick 2 Button 1"},
        {6, 61, "Mouse Event for Mouse Wheel Down"},
        {7, 13, "Other Event: User Defined 3"},
        {7, 30, "Other Event: Close Button"},
        {7, 47, "Other Event: Outside View 7"},
        {7, 50, "Other Event: Boundary View 0"},
        {7, 26, "Other Event: <unknown>"},
        {8, 0, "Draw Event"},
        {11, 0, "<Unknown Event>"},
        {-1, 0, "<Unknown Event>"},
    };
    for (const Case& c : cases) EXPECT_EQ(GET_EVENT_NAME(c.type, c.number), c.name) << c.type << "," << c.number;
    OBJECT_INIT();
}

class ErrorDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        // Error state, host hooks and run globals outlive a test, so they are reset here and again
        // in TearDown. Headless mode lets ERROR_SHOW return with the answer set in the environment
        // and not wait for a user.
        RESET_ZDR_HOST();
        RESET_ERROR_STATE();
        ResetRunGlobals();
        NEW_ROOM = NEW_ROOM_NONE;
        OBJECT_INIT();
        TIMELINE_INIT();
        GAME_MODEL_UNIT_START();
        ::setenv("KX_DIALOG_MODE", "headless", 1);
    }
    void TearDown() override {
        RESET_ZDR_HOST();
        RESET_ERROR_STATE();
        ResetRunGlobals();
        OBJECT_INIT();
        TIMELINE_INIT();
    }
    static void answer(const char* a) { ::setenv("KX_DIALOG_ANSWER", a, 1); }
};

TEST_F(ErrorDisplay, PlaceOfTheError) {
    const int32_t ball = OBJECT_LIST.AddLoaded([](COBJECT&) { return true; });
    OBJECT_LIST.Rename(ball, "ball");
    CURRENT_OBJECT = ball;
    CURRENT_EVENT_TYPE = 3;
    CURRENT_EVENT_NUMBER = 0;
    // Action indexes start at 0 but the text counts from 1, so 2 is shown as action number 3.
    CURRENT_ACTION_INDEX = 2;
    EXPECT_EQ(ERROR_ACTION_TEXT("boom", true),
              "FATAL ERROR in\r\naction number 3\r\nof  Step Event\r\nfor object ball:\r\n\r\nboom");

    const int32_t line = TIMELINE_LIST.AddLoaded([](CTIMELINE&) { return true; });
    TIMELINE_LIST.Rename(line, "intro");
    // CURRENT_OBJECT is now an index into the time line list and CURRENT_EVENT_NUMBER is a step.
    // The event type alone tells the text which list to take the name from.
    CURRENT_OBJECT = line;
    CURRENT_EVENT_TYPE = EVENT_TIMELINE;
    CURRENT_EVENT_NUMBER = 40;
    CURRENT_ACTION_INDEX = 0;
    EXPECT_EQ(ERROR_ACTION_TEXT("boom", false),
              "ERROR in\r\naction number 1\r\nat time step 40\r\nof time line intro:\r\n\r\nboom");
}

TEST_F(ErrorDisplay, AnswersAndTheFatalEnd) {
    struct Case {
        const char* name;
        const char* answer;
        bool abortAll;
        int32_t newRoom;
    };
    const Case cases[] = {
        {"ignore", "1", false, NEW_ROOM_NONE},
        {"abort", "0", false, NEW_ROOM_FATAL},
        {"close box", "-1", false, NEW_ROOM_FATAL},
        {"abort-all option", "1", true, NEW_ROOM_FATAL},
    };
    for (const Case& c : cases) {
        // Without this reset the fatal end of one case would silence the error of the next.
        RESET_ERROR_STATE();
        NEW_ROOM = NEW_ROOM_NONE;
        answer(c.answer);
        ZDR_HOST().optionAbortErrors = [&c] { return c.abortAll; };
        int terminated = 0;
        ZDR_HOST().applicationTerminate = [&terminated] { ++terminated; };
        // The error is raised as non-fatal, so only the answer or the abort-all option can make it
        // fatal. In the last case the option wins over the ignoring answer.
        ERROR_SHOW("first", false);
        EXPECT_EQ(NEW_ROOM, c.newRoom) << c.name;
        EXPECT_EQ(terminated, c.newRoom == NEW_ROOM_FATAL ? 1 : 0) << c.name;
        EXPECT_EQ(ABORTERROR, c.newRoom == NEW_ROOM_FATAL) << c.name;
    }

    // After a fatal error nothing more is shown.
    const std::string memo = ERROR_MEMO_TEXT();
    // This relies on the last case above having ended fatally, with no reset in between.
    ERROR_SHOW("second", true);
    EXPECT_EQ(ERROR_MEMO_TEXT(), memo);

    // The memo grows from error to error: lines split at carriage returns.
    RESET_ERROR_STATE();
    answer("1");
    ZDR_HOST().optionAbortErrors = [] { return false; };
    // Each error is preceded by a line break and a rule. The closing carriage return of the second
    // text ends a line and leaves an empty one, hence its two final line breaks.
    ERROR_SHOW("one\r\ntwo", false);
    ERROR_SHOW("three\r", false);
    EXPECT_EQ(ERROR_MEMO_TEXT(), "\n___________________________________________\none\ntwo\n"
                                 "\n___________________________________________\nthree\n\n");
}

}  // namespace
}  // namespace tarvo
