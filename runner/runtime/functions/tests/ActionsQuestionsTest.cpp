// The question, code and score actions: edge cases as rows of ZDR run in the
// first room of the actions package (self is the child at (100, 100), a
// second child stands at (300, 100), a plain instance at (300, 300)), and
// the same actions performed from the objects' events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Random.h"
#include "core/RunGlobals.h"
#include "functions/FunctionActionsQuestions.h"
#include "functions/tests/ActionsTestSupport.h"
#include "input/Input.h"
#include "support/HighScore.h"

namespace tarvo {
namespace {

// Short ZDR programs run against a freshly loaded actions package, and the printed result is
// compared with an expected text. Plain value cases go through one parameterised test that checks
// the output and then the error memo. Cases that need a seed, a held button, dialog answers or an
// event's settings have tests of their own, on a second fixture with the same load and finish
// steps. Programs and C++ checks share the runner's globals for score, lives, health, captions and
// high scores. The last two tests call their C++ helpers directly, without a package.
struct Row {
    const char* name;
    std::string code;
    // The type word and the value as run returns them, less one trailing newline. An empty string
    // result is therefore "string " with the blank kept.
    std::string output;
    std::string reported;  // shown once, or empty for nothing shown
};

class ActionQuestionRows : public ::testing::TestWithParam<Row>, protected test::ActionsPackageTest {
protected:
    // A failed load is a fatal failure inside SetUp, so GoogleTest skips the test body but still
    // calls TearDown.
    void SetUp() override { loadPackage(); }
    void TearDown() override { zdrrun::FinishHeadlessRunner(); }
};

TEST_P(ActionQuestionRows, Row) {
    const Row& row = GetParam();
    // The program has to run before the memo is looked at. loadPackage has already cleared the
    // memo, so what it holds now comes from this row.
    EXPECT_EQ(run(row.code), row.output) << row.code;
    // A count of exactly 1 catches a report that is repeated as well as one that is lost. Rows
    // with no expected report need an empty memo, so a right value with a stray error still fails.
    if (!row.reported.empty()) EXPECT_EQ(test::shownCount(row.reported), 1) << ERROR_MEMO_TEXT();
    else EXPECT_EQ(ERROR_MEMO_TEXT(), "");
}

std::vector<Row> rows() {
    // Rows that join several answers give one digit for each call, in call order. The package has
    // two children, so comparing obj_child with 2, 2.4, 3 (less), 1.5 (greater) and 2 (unknown op,
    // equality) gives 10111. At (300, 300) stands a plain instance that is not solid: empty for
    // solids only is 1, empty for anything is 0. In the lives row both children add one when lives
    // go from 1 to 0, and going on to -1 adds nothing, hence 22-1.
    return {
        {"missing sound is false without a report", "return action_if_sound(99)", "real 0", ""},
        {"first of three rooms", "return string(action_if_previous_room()) + string(action_if_next_room())",
         "string 01", ""},
        {"empty and collision of solids and of anything",
         "return string(action_if_empty(300, 300, 0)) + string(action_if_empty(300, 300, 1)) + "
         "string(action_if_collision(300, 300, 0)) + string(action_if_collision(300, 100, 0))",
         "string 1001", ""},
        {"if returns its argument", "return action_if('abc')", "string abc", ""},
        {"number compares the count unrounded",
         "return string(action_if_number(obj_child, 2, 0)) + string(action_if_number(obj_child, 2.4, 0)) + "
         "string(action_if_number(obj_child, 3, 1)) + string(action_if_number(obj_child, 1.5, 2)) + "
         "string(action_if_number(obj_child, 2, 7))",
         "string 10111", ""},
        {"object met at a place",
         "return string(action_if_object(obj_point, 300, 300)) + string(action_if_object(obj_point, 0, 0))",
         "string 10", ""},
        {"dice of one side or less", "return action_if_dice(1) + action_if_dice(0.5) + action_if_dice(-3)", "real 3",
         ""},
        {"mouse 0 means no button held",
         "return string(action_if_mouse(0)) + string(action_if_mouse(1)) + string(action_if_mouse(7))", "string 101",
         ""},
        {"aligned with snaps 0 is true, off the grid false",
         "return string(action_if_aligned(0, 0)) + string(action_if_aligned(32, 0)) + "
         "string(action_if_aligned(25, 50)) + string(action_if_aligned(-5, 50))",
         "string 1011", ""},
        {"variable of a real and a string", "return action_if_variable(3, '3', 0)", "real 0",
         "Cannot compare arguments."},
        {"variable: any op but 1 and 2 is equality",
         "return string(action_if_variable('a', 'a', 5)) + string(action_if_variable('a', 'b', 1)) + "
         "string(action_if_variable('b', 'a', 2)) + string(action_if_variable(2, 3, 2)) + "
         "string(action_if_variable(2.5, 2.5, -1)) + string(action_if_variable('B', 'a', 2))",
         "string 111010", ""},
        {"score, lives and health compared",
         "score = 5; lives = 2; health = 50.5; return string(action_if_score(4, 2)) + "
         "string(action_if_score(5, 0)) + string(action_if_life(3, 1)) + string(action_if_life(2, 2)) + "
         "string(action_if_health(50.5, 3)) + string(action_if_health(50, 1))",
         "string 111010", ""},
        {"script gets five arguments", "return action_execute_script(scr_sum, 1, 2, 3, 4, 5)", "string 150", ""},
        {"script error shown once after the script", "return action_execute_script(scr_bad, 0, 0, 0, 0, 0)",
         "string ERROR", "Unknown variable no_such_variable"},
        {"score rounds halves to even", "action_set_score(2.5); a = score; action_set_score(7.5); return a * 10 + score",
         "real 28", ""},
        {"last life performs No More Lives once",
         "global.lives_out = 0; lives = 1; action_set_life(0); a = global.lives_out; action_set_life(-1); "
         "return string(a) + string(global.lives_out) + string(lives)",
         "string 22-1", ""},
        {"health to zero performs No More Health",
         "global.health_out = 0; action_set_health(0.5); action_set_health(0); a = global.health_out; "
         "action_set_health(-3); return string(a) + string(global.health_out) + string(health)",
         "string 22-3", ""},
        {"inherited outside an event does nothing", "global.trail = ''; action_inherited(); return global.trail",
         "string ", ""},
        {"retired name", "action_highscore(); return 1", "real 1", "This action is no longer valid."},
    };
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
// Two row names that differ only in punctuation would become the same name here.
INSTANTIATE_TEST_SUITE_P(Rows, ActionQuestionRows, ::testing::ValuesIn(rows()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

class ActionQuestions : public ::testing::Test, protected test::ActionsPackageTest {
protected:
    void SetUp() override { loadPackage(); }
    // The answer is put back because the environment belongs to the process and would outlive the
    // test that changed it.
    void TearDown() override {
        ::setenv("KX_DIALOG_ANSWER", "1", 1);
        zdrrun::FinishHeadlessRunner();
    }
};

// The draw is the 64-bit one: r in [0, sides * 1000), true for r <= 1000.
TEST_F(ActionQuestions, DiceDrawsFromTheSixtyFourBitRange) {
    int trues = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // The same seed is set twice: once to work out the answer here, once for the action. The
        // two agree only if the action's draw is the first one after seeding.
        RANDOM_SET_SEED(seed);
        // Two sides give the range 2 * 1000 = 2000. Draws 0 to 1000 are true, so 1001 of the 2000
        // values count as a hit.
        const bool expected = RANDOM_BELOW64(2000) <= 1000;
        RANDOM_SET_SEED(seed);
        EXPECT_EQ(run("return action_if_dice(2)"), expected ? "real 1" : "real 0") << seed;
        trues += expected;
    }
    // Both outcomes must turn up among the 40 seeds; otherwise an action with a constant answer
    // could pass.
    EXPECT_GT(trues, 0);
    EXPECT_LT(trues, 40);
}

TEST_F(ActionQuestions, MouseZeroOnlyWithoutAHeldButton) {
    // Any button will do for this check, since argument 0 asks whether none is held. IO_CLEAR then
    // turns the same call from 0 to 1.
    IO_BUTTON_CURRENT_SET(2);
    EXPECT_EQ(run("return action_if_mouse(0)"), "real 0");
    IO_CLEAR();
    EXPECT_EQ(run("return action_if_mouse(0)"), "real 1");
}

// Yes is the first button, No the third; closing answers false.
TEST_F(ActionQuestions, QuestionAnswers) {
    // Answers are zero-based button choices and -1 closes the box. Only the first choice gives 1,
    // so closing can't be told from No.
    const struct {
        const char* answer;
        const char* output;
    } cases[] = {{"0", "real 1"}, {"1", "real 0"}, {"-1", "real 0"}};
    for (const auto& c : cases) {
        ::setenv("KX_DIALOG_ANSWER", c.answer, 1);
        EXPECT_EQ(run("return action_if_question('Go on?#Really?')"), c.output) << c.answer;
    }
}

TEST_F(ActionQuestions, CaptionShowsOnlyForOne) {
    // The three flags try different numbers: 2 does not count as shown, 1 does, and 0.6 does
    // because it is rounded to 1.
    run("action_set_caption(2, 'S:', 1, 'L:', 0.6, 'H:')");
    EXPECT_TRUE(SCORE_SHOWCAPTIONSET);
    EXPECT_FALSE(SCORE_SHOWCAPTION);
    EXPECT_TRUE(LIVES_SHOWCAPTION);
    EXPECT_TRUE(HEALTH_SHOWCAPTION);
    // The score text is stored although its caption is switched off, so text and flag are
    // independent.
    EXPECT_EQ(SCORE_CAPTION + LIVES_CAPTION + HEALTH_CAPTION, "S:L:H:");
    // A real where a caption goes is the empty text.
    run("action_set_caption(1, 5, 0, 'L', 0, 'H')");
    EXPECT_TRUE(SCORE_SHOWCAPTION);
    // The real 5 does not become the text "5", and the earlier "S:" does not survive either.
    EXPECT_EQ(SCORE_CAPTION, "");
}

TEST_F(ActionQuestions, HighscoreShowTakesTheFontAndKeepsItForABadText) {
    ::setenv("KX_DIALOG_TEXT", "tester", 1);
    // The font text carries name and size first. Its two ones are bold and italic, which combine
    // to style 3.
    run("score = 10; action_highscore_show(-1, 1, c_red, c_blue, 'Arial,14,0,1,1,0,0')");
    EXPECT_EQ(HIGHSCORE_FONTNAME, "Arial");
    EXPECT_EQ(HIGHSCORE_FONTSIZE, 14);
    EXPECT_EQ(HIGHSCORE_FONTSTYLE, 3);
    EXPECT_TRUE(HIGHSCORE_BORDER);
    // Colours keep red in the lowest byte, so c_red is 0x0000FF.
    EXPECT_EQ(HIGHSCORE_COLOR1, 0x0000FF);
    // An unreadable font text leaves the earlier font in place without a report, while the other
    // arguments still take effect. The border value 1.5 rounds to 2, which is not 1.
    run("action_highscore_show(-1, 1.5, c_red, c_blue, 'not a font')");
    EXPECT_EQ(HIGHSCORE_FONTNAME, "Arial");
    EXPECT_FALSE(HIGHSCORE_BORDER);  // only int(border) = 1 shows the border
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
    ::unsetenv("KX_DIALOG_TEXT");
    EXPECT_EQ(HIGHSCORE_VALUE(1), 10);
    run("action_highscore_clear()");
    EXPECT_EQ(HIGHSCORE_VALUE(1), 0);
}

// The actions performed from the child's user events.
TEST_F(ActionQuestions, PerformedWithNotRelativeAndAppliesTo) {
    // The not box turns the failed comparison into true.
    EXPECT_EQ(run("event_user(1); return score"), "real 7");
    // Comparing 3 with '3' reports an error and answers false. The not flag turns only the answer
    // round, so the score becomes 7 and the report is still shown once.
    EXPECT_EQ(test::shownCount("Cannot compare arguments."), 1);
    // Relative: added to the score and the health; health falls to -50 and
    // every instance with the event hears of it.
    EXPECT_EQ(run("global.health_out = 0; score = 3; event_user(2); return string(score) + ' ' + string(health) + "
                  "' ' + string(global.health_out)"),
              "string 8 -50 2");
    // Applied to an object: once for each child.
    EXPECT_EQ(run("lives = 5; event_user(3); return lives"), "real 3");
    // A question applied to an object: every child must answer true.
    EXPECT_EQ(run("health = 0; score = 11; event_user(4); a = health; health = 0; score = 10; event_user(4); "
                  "return string(a) + string(health)"),
              "string 420");
    // Relative place: (200, 0) from self is where the second child stands.
    EXPECT_EQ(run("health = 0; event_user(5); return health"), "real 0");
    // Inherited: the parent's event for self, then the child's own.
    EXPECT_EQ(run("global.trail = ''; event_user(0); return global.trail"), "string parent child");
}

TEST(ActionValueText, WholeFixedAndText) {
    // Reals that fit a 32-bit whole number print without decimals, other reals with two, and
    // strings pass unchanged. With 123456789.125 the ten significant digits end at 123456789.1,
    // and the second decimal is filled with 0.
    const struct {
        RVALUE value;
        const char* text;
    } cases[] = {
        {RVALUE::Real(2.0), "2"},         {RVALUE::Real(2.5), "2.50"},     {RVALUE::Real(-0.125), "-0.12"},
        {RVALUE::Real(1.0 / 3), "0.33"},  {RVALUE::Real(-7), "-7"},        {RVALUE::String("2.5"), "2.5"},
        {RVALUE::Real(1e12 + 0.5), "1.000000000E+12"},
        // Precision 10: ten significant digits, and past ten whole digits the exponent form.
        {RVALUE::Real(12345678901.5), "1.234567890E+10"}, {RVALUE::Real(123456789.125), "123456789.10"},
        {RVALUE::Real(3e9), "3000000000.00"},  // not a 32-bit whole number
        {RVALUE::Real(-0.001), "0.00"},        // a text of zeros has no sign
    };
    for (const auto& c : cases) EXPECT_EQ(ACTION_VALUE_TEXT(c.value), c.text);
}

TEST(ActionHealthColours, TablesAndIndexesOutside) {
    const struct {
        // Back and bar are looked up separately. Back indexes 0, 17 and -1 fall back to black, and
        // bar indexes 18 and -1 give the same red, yellow and green as bar 0. For a bar of one
        // colour the index is one above the matching back index: back 11 and bar 12 are both
        // 0x0000FF.
        int32_t back, bar;
        THEALTHCOLOURS want;
    } cases[] = {
        {1, 0, {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00}},  {4, 1, {0xFFFFFF, 0x000000, 0x808080, 0xFFFFFF}},
        {16, 2, {0xFFFF00, 0x000000, 0x000000, 0x000000}}, {11, 17, {0x0000FF, 0xFFFF00, 0xFFFF00, 0xFFFF00}},
        {0, 12, {0x000000, 0x0000FF, 0x0000FF, 0x0000FF}}, {17, 18, {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00}},
        {-1, -1, {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00}},
    };
    for (const auto& c : cases) {
        const THEALTHCOLOURS got = ACTION_HEALTH_COLOURS(c.back, c.bar);
        // Fields are compared one at a time, so a failure tells which colour is wrong and for
        // which pair of indexes.
        EXPECT_EQ(got.back, c.want.back) << c.back << " " << c.bar;
        EXPECT_EQ(got.low, c.want.low) << c.back << " " << c.bar;
        EXPECT_EQ(got.middle, c.want.middle) << c.back << " " << c.bar;
        EXPECT_EQ(got.high, c.want.high) << c.back << " " << c.bar;
    }
}

}  // namespace
}  // namespace tarvo
