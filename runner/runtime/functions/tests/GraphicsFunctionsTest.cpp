// The display, window, colour and shape built-ins through zdr-run's engine:
// conversions and results as a table of ZDR rows, and the display setters
// and screen saving on the recording layer.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZdrRun.h"
#include "core/Options.h"
#include "core/RunGlobals.h"
#include "functions/tests/ShownErrors.h"
#include "graphics/Primitives.h"
#include "graphics/RecordingGraphics.h"
#include "graphics/tests/BatchRecordingLayer.h"
#include "lang/Errors.h"

namespace {

using namespace tarvo;

// Runs small ZDR programs through the engine and compares what they print, and which error they
// report, with written-down results. The first half is a table: rows() feeds one parameterised
// test, and rowName turns a row's label into a legal test name. The second half installs a
// recording layer and checks the calls and primitive batches that reach it, with their order and
// arguments. Options such as the cursor flag are globals that outlive a run, so some tests set
// them in one run and read them in the next.
struct Row {
    const char* name;
    // Needs its own return statement, because the printed line is the value the program returns.
    std::string code;      // a program
    std::string output;    // the line zdr-run prints, without its newline
    std::string reported;  // the error message shown, or empty for none
};

class GraphicsFunctionsTest : public ::testing::TestWithParam<Row> {
protected:
    // Set once for the whole suite, before its first row runs; the last argument 1 replaces a
    // value already in the environment.
    static void SetUpTestSuite() { ::setenv("KX_DIALOG_ANSWER", "1", 1); }
    static void TearDownTestSuite() { ::unsetenv("KX_DIALOG_ANSWER"); }
};

// Some rows fold several checks into one number. Saturation times 1000 plus value gives 255 only
// if the grey's saturation is 0, since a saturation of 1 would already add 1000. Sizeable plus
// border plus icons gives 1 because the first two were switched off and the icons were left alone.
std::vector<Row> rows() {
    // A colour is red + 256 x green + 65536 x blue, so blue 255 gives 16711680 and blue 65536
    // gives 4294967296. An even mix of 255 and 16711680 has 127.5 in red and in blue, which rounds
    // to 128 and gives 8388736. At amount 1000 the wrap is 1000 x 255 = 255000, low byte 24, and
    // 24 in three channels is 1579032; at 10000000 the low byte is 128, which gives 8421504.
    return {
        // Colours: 64 bits, no masking, halves to even.
        {"make_color halves down", "return make_color(10.5, 0, 0)", "real 10", ""},
        {"make_color halves up", "return make_color(11.5, 0, 0)", "real 12", ""},
        {"make_color_rgb red", "return make_color_rgb(255, 0, 0)", "real 255", ""},
        {"make_color_rgb spills into green", "return make_color_rgb(256, 0, 0)", "real 256", ""},
        {"make_color_rgb blue", "return make_color_rgb(0, 0, 255)", "real 16711680", ""},
        {"make_color_rgb negative", "return make_color_rgb(-1, 0, 0)", "real -1", ""},
        {"make_color beyond 32 bits", "return make_color(0, 0, 65536)", "real 4294967296", ""},
        {"color_get_red", "return color_get_red(16711935)", "real 255", ""},
        {"color_get_green", "return color_get_green(65280)", "real 255", ""},
        {"color_get_blue", "return color_get_blue(16711680)", "real 255", ""},
        {"color_get_red of -1 keeps the sign", "return color_get_red(-1)", "real -1", ""},
        {"color_get_green truncates", "return color_get_green(-65536)", "real 0", ""},
        {"hue of yellow", "return color_get_hue(make_color(255, 255, 0))", "real 42", ""},
        {"saturation of grey and value", "return color_get_saturation(8421504) * 1000 + color_get_value(65535)",
         "real 255", ""},
        {"merge_color even mix", "return merge_color(255, 16711680, 0.5)", "real 8388736", ""},
        {"merge_color a quarter", "return merge_color(0, 255, 0.25)", "real 64", ""},
        // Far outside 0 to 1 each channel round(amount x 255) wraps through its low byte.
        {"merge_color far past 1", "return merge_color(0, 16777215, 10000000)", "real 8421504", ""},
        {"merge_color far below 0", "return merge_color(0, 16777215, -10000000)", "real 8421504", ""},
        {"merge_color at 1000", "return merge_color(0, 16777215, 1000)", "real 1579032", ""},
        {"make_color_hsv hue 255 is red", "return make_color_hsv(255, 255, 255)", "real 255", ""},
        {"make_color_hsv keeps bytes", "return make_color_hsv(0, 0, 511)", "real 16777215", ""},
        {"draw colour rounds to even", "draw_set_color(300.5); return draw_get_color()", "real 300", ""},
        {"draw alpha is clamped", "draw_set_alpha(2); return draw_get_alpha()", "real 1", ""},
        {"none results are 0", "return draw_rectangle(0, 0, 10, 10, 1) + draw_clear(255)", "real 0", ""},
        {"draw_path of a missing path", "return draw_path(3, 0, 0, 1)", "real 0", "Trying to drawn non-existing path."},
        // Window settings read back.
        {"window colour", "window_set_color(255); return window_get_color()", "real 255", ""},
        {"caption is a string", "window_set_caption('Cave'); return window_get_caption()", "string Cave", ""},
        {"full screen at 0.5", "window_set_fullscreen(0.5); return window_get_fullscreen()", "real 1", ""},
        {"window at 0.49", "window_set_fullscreen(1); window_set_fullscreen(0.49); return window_get_fullscreen()",
         "real 0", ""},
        {"sizeable and border", "window_set_sizeable(0); window_set_showborder(0); "
                                "return window_get_sizeable() + window_get_showborder() + window_get_showicons()",
         "real 1", ""},
        {"display_test_all asks only", "return display_test_all(1, 1, 1, 1)", "real 1", ""},
        {"screen_save with no name", "return screen_save('')", "real 0",
         "Trying to save screen to empty image file name."},
        {"screen_save_part with no name", "screen_save_part('', 0, 0, 5, 5); return 7", "real 7",
         "Trying to save screen to empty image file name."},
    };
}

TEST_P(GraphicsFunctionsTest, GivesTheOutputAndTheReport) {
    const Row& row = GetParam();
    // The false matches rows that are whole programs; the maths table holds bare expressions and
    // passes true.
    zdrrun::RunOutcome outcome = zdrrun::RunZdr(row.code, false);
    EXPECT_EQ(outcome.output, row.output + "\n") << row.code;
    // Holds for the rows with a reported error too: such an error is shown and the program still
    // runs to its end.
    EXPECT_EQ(outcome.exitCode, 0) << row.code;
    // A row without a message demands an empty memo, so an unexpected error fails it even when the
    // output is right. A row with a message demands that it was shown exactly once.
    if (row.reported.empty())
        EXPECT_EQ(ERROR_MEMO_TEXT(), "") << row.code;
    else
        EXPECT_EQ(test::shownCount(row.reported), 1) << row.code << "\n" << ERROR_MEMO_TEXT();
}

// Test names may hold only letters, digits and underscores and must be unique. The index in front
// keeps two labels apart that become equal once their punctuation is replaced: row 0 becomes
// 0_make_color_halves_down.
std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    std::string n = std::to_string(info.index) + "_";
    // The cast matters because isalnum is undefined for a negative char.
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

// The rows are copied when the tests are registered, so the temporary vector may go away; each row
// then runs as a test of its own and can be filtered by name.
INSTANTIATE_TEST_SUITE_P(Table, GraphicsFunctionsTest, ::testing::ValuesIn(rows()), rowName);

// The recording layer installed for one test.
class RecordedGraphics : public ::testing::Test {
protected:
    // The layer is installed after the runner is prepared, so the programs a test runs find it in
    // place.
    void SetUp() override {
        zdrrun::PrepareHeadlessRunner();
        SetGraphicsLayer(&layer);
    }
    // The layer is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { SetGraphicsLayer(nullptr); }
    // Gives just the printed line, newline included; the exit code is dropped. Comparisons
    // therefore need the trailing newline.
    std::string run(const std::string& code) { return zdrrun::RunZdr(code, false).output; }
    test::BatchRecordingLayer layer {true};
};

// Every display setter, failed or not, and display_reset end in the reset:
// a surface made before is gone.
TEST_F(RecordedGraphics, DisplaySettersEndInAResetEvenAfterAFailure) {
    // The accepted field is the answer the layer is told to give to a mode change, and output is
    // what the built-in makes of it. display_reset prints 0 even though its case has the layer
    // accept.
    struct Case {
        const char* code;
        bool accepted;
        const char* output;
    } cases[] = {
        {"return display_set_size(800, 600)", false, "real 0"},
        {"return display_set_size(800.5, 600)", true, "real 1"},
        {"return display_set_colordepth(16)", false, "real 0"},
        {"return display_set_frequency(60)", true, "real 1"},
        {"return display_set_all(1024, 768, 60, 32)", false, "real 0"},
        {"return display_reset()", true, "real 0"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the last call checked below belongs to this case and not
        // to the one before.
        layer.calls.clear();
        layer.displaySetResult = c.accepted;
        // The surface is a marker: it exists before the run and can be gone afterwards only if the
        // run removed it.
        const int32_t surface = layer.SurfaceCreate(8, 8);
        // Without this check a surface that was not created would pass the test for its
        // disappearance.
        ASSERT_TRUE(layer.SurfaceExists(surface));
        EXPECT_EQ(run(c.code), std::string(c.output) + "\n") << c.code;
        EXPECT_FALSE(layer.SurfaceExists(surface)) << c.code;
        // Stops here when nothing was recorded, since back() on an empty list is undefined.
        ASSERT_FALSE(layer.calls.empty()) << c.code;
        EXPECT_EQ(layer.calls.back().name, "GR_D3D_RESET") << c.code;
    }
    EXPECT_EQ(layer.CallsNamed("GR_DISPLAY_SET_ALL").size(), 0u);  // the reset above only reset
    layer.calls.clear();
    // The layer still accepts, as the last case left it. Both halves round to the even neighbour:
    // 800.5 to 800 and 600.5 to 600.
    run("display_set_size(800.5, 600.5); display_set_all(1, 2, 3, 4)");
    const auto modes = layer.CallsNamed("GR_DISPLAY_SET_ALL");
    ASSERT_EQ(modes.size(), 2u);
    // A change of size alone passes 0 in the two places it was given no value for.
    EXPECT_EQ(modes[0].args, "800, 600, 0, 0");
    EXPECT_EQ(modes[1].args, "1, 2, 3, 4");
    // Only asking changes nothing.
    layer.calls.clear();
    run("display_test_all(1, 2, 3, 4)");
    EXPECT_TRUE(layer.CallsNamed("GR_D3D_RESET").empty());
}

TEST_F(RecordedGraphics, CursorKindSetsTheShowCursorOption) {
    // The option follows the kind, and window_get_cursor answers with 0 or 1 rather than the kind:
    // -1 reads back as 0, and kind 0 reads back as 1.
    run("window_set_cursor(-1)");
    EXPECT_FALSE(OPTION_SHOWCURSOR);
    EXPECT_EQ(run("return window_get_cursor()"), "real 0\n");
    run("window_set_cursor(0)");
    EXPECT_TRUE(OPTION_SHOWCURSOR);
    EXPECT_EQ(run("return window_get_cursor()"), "real 1\n");
    run("window_set_cursor(-1.4)");  // rounds to -1
    EXPECT_FALSE(OPTION_SHOWCURSOR);
    // The last of the three recorded calls carries -1 and not -1.4, so the layer gets the rounded
    // kind.
    EXPECT_EQ(layer.CallsNamed("GR_WINDOW_SET_CURSOR").back().args, "-1");
}

TEST_F(RecordedGraphics, AutomaticDrawFlagAndScreenCalls) {
    // The flag turns on at 0.5: 0.49 counts as false although it is not zero.
    run("set_automatic_draw(0.49)");
    EXPECT_FALSE(DRAW_AUTOMATIC);
    run("set_automatic_draw(0.5)");
    EXPECT_TRUE(DRAW_AUTOMATIC);
    layer.calls.clear();
    run("screen_refresh(); screen_wait_vsync(); set_synchronization(1)");
    // The whole list is compared, so this also shows that screen_wait_vsync leaves no recorded
    // call between the other two.
    EXPECT_EQ(layer.Names(), (std::vector<std::string> {"GRAPHICS_FLIP_SDL", "GR_D3D_SET_SYNCHRONIZATION"}));
    layer.calls.clear();
    run("screen_redraw()");
    const auto names = layer.Names();
    // size() is unsigned, so with fewer than two names the index size() - 2 would wrap to a huge
    // number.
    ASSERT_GE(names.size(), 2u);
    // Drawing may record other calls first; what is fixed is that the redraw closes its frame and
    // opens a new one last.
    EXPECT_EQ(names[names.size() - 2], "GR_D3D_FINISH_FRAME");
    EXPECT_EQ(names.back(), "GR_D3D_START_FRAME");
}

TEST_F(RecordedGraphics, PixelReadFloorsAndShapesKeepTheirFixedArguments) {
    // Coordinates go down to the next whole number, also below zero: 10.9 to 10, -0.5 to -1, -1.5
    // to -2 and 2.99 to 2. Cutting off the fraction would give 0 and -1 for the negative ones.
    run("draw_getpixel(10.9, -0.5); draw_getpixel(-1.5, 2.99)");
    const auto reads = layer.CallsNamed("GR_D3D_GETPIXEL");
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].args, "10, -1");
    EXPECT_EQ(reads[1].args, "-2, 2");
    run("draw_clear_alpha(255, 0.25); draw_set_blend_mode(1.5); draw_set_blend_mode_ext(2.5, 3.5)");
    EXPECT_EQ(layer.CallsNamed("GR_DRAW_CLEAR_ALPHA").at(0).args, "255, 0.25");
    // Blend arguments round halves to even, unlike the pixel coordinates above: 1.5 and 2.5 both
    // become 2, and 3.5 becomes 4. at(0) throws when the call is absent instead of reading past
    // the end.
    EXPECT_EQ(layer.CallsNamed("GR_D3D_SET_BLEND").at(0).args, "2");
    EXPECT_EQ(layer.CallsNamed("GR_D3D_SET_BLEND_EXT").at(0).args, "2, 4");

    // Shapes go to the layer's primitive batches: the outline flag is >= 0.5,
    // a primitive of kind 4 with three vertices is one triangle.
    layer.batches.clear();
    // A reference, so it sees the batches that the three runs below add.
    const std::vector<test::KeptBatch>& batches = layer.batches;
    run("draw_rectangle(0, 0, 10, 10, 0.5)");
    run("draw_rectangle(0, 0, 10, 10, 0.49)");
    run("draw_primitive_begin(4); draw_vertex(0, 0); draw_vertex(9, 0); draw_vertex(0, 9); draw_primitive_end()");
    // One batch for each run, which lets the index name the shape: 0 the outline, 1 the filled
    // rectangle, 2 the triangle.
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_NE(batches[0].mode, PRIM_TRIANGLES);
    EXPECT_NE(batches[0].mode, PRIM_TRIANGLE_STRIP);
    // The fill may be built from any of the triangle modes, so the check does not tie the code to
    // one of them.
    EXPECT_TRUE(batches[1].mode == PRIM_TRIANGLES || batches[1].mode == PRIM_TRIANGLE_STRIP ||
                batches[1].mode == PRIM_TRIANGLE_FAN);
    EXPECT_EQ(batches[2].mode, PRIM_TRIANGLES);
    EXPECT_EQ(batches[2].v.size(), 3u);
    EXPECT_EQ(batches[2].texture, -1);
}

}  // namespace
