// The message, menu, dialog, splash and high-score built-ins through
// zdr-run's engine, answered by the headless dialogs: each row sets the
// dialog answers, runs a program and checks its value, what the dialogs were
// shown and what errors were reported.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ZdrRun.h"
#include "functions/FunctionDialogs.h"
#include "functions/tests/BuiltinCall.h"
#include "functions/tests/ShownErrors.h"
#include "resources/Text.h"
#include "input/Input.h"
#include "kxplat/Dialogs.h"
#include "lang/Errors.h"
#include "support/HighScore.h"
#include "support/MessageBox.h"
#include "resources/Font.h"

namespace {

using namespace tarvo;

// Message, menu, file, font and high-score built-ins run with headless dialogs whose answers come
// from the environment variables named here. Programs go through run, a log sink collects the
// dialog lines in shown, and the error memo is checked apart from them. The runner is prepared
// once for the suite, so fonts, high-score settings, choosers and drawing hooks outlive a single
// test. SetUp and TearDown clear the answers, the sink and the choosers, while tests that change
// the other settings put those back themselves. Checks of input, fonts and drawing read the
// engine's C++ state directly.
const char* const kAnswers[] = {"KX_DIALOG_ANSWER", "KX_DIALOG_TEXT",      "KX_DIALOG_OPEN_FILE",
                                "KX_DIALOG_SAVE_FILE", "KX_DIALOG_FOLDER", "KX_DIALOG_COLOR"};

// Returns an empty text when getcwd fails, for example because the path does not fit the buffer.
// The result is a copy, so it stays valid after the buffer is gone and after later folder changes.
std::string currentFolder() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

class DialogFunctions : public ::testing::Test {
protected:
    // Runs once for the whole suite. The home folder and the headless mode are set before the
    // runner is prepared, so the preparation already works with them.
    static void SetUpTestSuite() {
        // The high-score table lives in the settings store, under a home of the test's own.
        const std::string home = ::testing::TempDir() + "/dialog-functions-home";
        std::filesystem::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        zdrrun::PrepareHeadlessRunner();
    }
    // Has to be repeatable, because the Rows test calls it again by hand before each row. It
    // brings answers, error state and recorded lines back to empty.
    void SetUp() override {
        // An unset variable differs from an empty one. With KX_DIALOG_TEXT unset, get_string
        // returns its default; set to an empty text, it stands for a player who entered nothing.
        for (const char* name : kAnswers) ::unsetenv(name);
        RESET_ERROR_STATE();
        shown.clear();
        // The error window of reported errors is not one of the built-ins' dialogs.
        kxplat::SetDialogLogSink([this](const std::string& line) {
            // rfind with position 0 tests only for the prefix. Error windows are left out because
            // reports are checked through the memo, and a row such as "bad thing" can then expect
            // no dialog lines.
            if (line.rfind("[dialog error]", 0) != 0) shown.push_back(line);
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, which is destroyed after the test. Left
        // installed, the next dialog line would be written through a dangling pointer.
        kxplat::SetDialogLogSink(nullptr);
        for (const char* name : kAnswers) ::unsetenv(name);
        // A test may install choosers that refer to its own local variables, so they must not stay
        // behind once it has ended.
        DIALOG_CHOOSERS() = {};
    }
    // Removes one trailing newline, so rows can state the result alone, such as "real 0".
    static std::string run(const std::string& code) {
        std::string out = zdrrun::RunZdr(code, false).output;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    std::vector<std::string> shown;
};

struct Row {
    const char* name;
    // Variables not named here stay unset for the row, which for the dialogs means cancelled or
    // the default.
    std::map<std::string, std::string> answers;  // environment of the headless dialogs
    std::string code;
    std::string output;
    // The whole list is compared, so an extra, missing or reordered dialog fails the row.
    std::vector<std::string> dialogs;  // the dialog lines shown, in order
    std::string reported;              // an error shown once, or empty for none
};

TEST_F(DialogFunctions, Rows) {
    // For message boxes the answer counts the buttons shown, but the result counts positions: with
    // only the middle button, answer 0 returns 2. An integer default of 2.5 is offered as 2, and
    // an answer of 2147483648 is refused in favour of the default. With scores 10, 30 and 20 the
    // names read b, c, a, so the third value is 10 and the unused tenth place is <nobody>. On a
    // cleared table the tenth score is 0, so a score of 0 asks for a name and -1 does not.
    const std::vector<Row> rows = {
        {"a hash is a line break", {}, "show_message('a#b')", "real 0", {"[dialog information] : a\rb"}, ""},
        {"a backslashed hash is a hash", {}, "show_message('a\\#b')", "real 0", {"[dialog information] : a#b"}, ""},
        {"question closed", {{"KX_DIALOG_ANSWER", "-1"}}, "return show_question('q?')", "real 0",
         {"[dialog information] : q?"}, ""},
        {"question yes", {{"KX_DIALOG_ANSWER", "0"}}, "return show_question('q?')", "real 1", {"[dialog information] : q?"}, ""},
        {"question no", {{"KX_DIALOG_ANSWER", "1"}}, "return show_question('q?')", "real 0", {"[dialog information] : q?"}, ""},
        {"single middle button", {{"KX_DIALOG_ANSWER", "0"}}, "return show_message_ext('m', '', 'Go', '')", "real 2",
         {"[dialog information] : m"}, ""},
        {"third button", {{"KX_DIALOG_ANSWER", "2"}}, "return show_message_ext('m', 'A', 'B', 'C')", "real 3",
         {"[dialog information] : m"}, ""},
        {"box closed", {{"KX_DIALOG_ANSWER", "-1"}}, "return show_message_ext('m', 'A', 'B', 'C')", "real 0",
         {"[dialog information] : m"}, ""},
        {"string default", {}, "return get_string('p#q', 'def')", "string def", {"[dialog text] : p\rq"}, ""},
        {"string answered", {{"KX_DIALOG_TEXT", "hello"}}, "return get_string('p', 'def')", "string hello",
         {"[dialog text] : p"}, ""},
        {"integer default offered", {}, "return get_integer('n', 2.5)", "real 2", {"[dialog text] : n"}, ""},
        {"integer letters", {{"KX_DIALOG_TEXT", "abc"}}, "return get_integer('n', 2.5)", "real 2", {"[dialog text] : n"}, ""},
        {"integer negative", {{"KX_DIALOG_TEXT", "-7"}}, "return get_integer('n', 2.5)", "real -7", {"[dialog text] : n"}, ""},
        {"integer blanks and sign", {{"KX_DIALOG_TEXT", " +12 "}}, "return get_integer('n', 0)", "real 12",
         {"[dialog text] : n"}, ""},
        {"integer beyond 32 bits", {{"KX_DIALOG_TEXT", "2147483648"}}, "return get_integer('n', 5)", "real 5",
         {"[dialog text] : n"}, ""},
        {"integer empty", {{"KX_DIALOG_TEXT", ""}}, "return get_integer('n', 5)", "real 5", {"[dialog text] : n"}, ""},
        {"menu dismissed", {{"KX_DIALOG_ANSWER", "-1"}}, "return show_menu('a|b|c', 5)", "real 5", {"[dialog question] : "}, ""},
        {"menu chosen", {{"KX_DIALOG_ANSWER", "1"}}, "return show_menu('a|b|c', 5)", "real 1", {"[dialog question] : "}, ""},
        {"menu separator", {{"KX_DIALOG_ANSWER", "1"}}, "return show_menu('a|-|b', 5)", "real 1", {"[dialog question] : "}, ""},
        {"menu at a place dismissed", {{"KX_DIALOG_ANSWER", "-1"}}, "return show_menu_pos(10, 20, 'a|b', 7.5)",
         "real 7.5", {"[dialog question] : "}, ""},
        {"colour cancelled", {}, "return get_color(255)", "real -1", {"[dialog colour] Color 255"}, ""},
        {"colour chosen", {{"KX_DIALOG_COLOR", "0x00FF00"}}, "return get_color(255)", "real 65280",
         {"[dialog colour] Color 255"}, ""},
        {"open cancelled", {}, "return get_open_filename('Text|*.txt', 'a\\b.txt')", "string ",
         {"[dialog open] Open (Text|*.txt) a/b.txt"}, ""},
        {"open chosen", {{"KX_DIALOG_OPEN_FILE", "/tmp/x.txt"}}, "return get_open_filename('', '')", "string /tmp/x.txt",
         {"[dialog open] Open () "}, ""},
        {"save chosen", {{"KX_DIALOG_SAVE_FILE", "/tmp/y.txt"}}, "return get_save_filename('', 'y')",
         "string /tmp/y.txt", {"[dialog save] Save () y"}, ""},
        {"folder chosen", {{"KX_DIALOG_FOLDER", "/tmp"}}, "return get_directory('c:\\games')", "string /tmp",
         {"[dialog folder] Select Directory c:/games"}, ""},
        {"folder with a caption", {}, "return get_directory_alt('Pick\\one', 'r\\s')", "string ",
         {"[dialog folder] Pick/one r/s"}, ""},
        {"error as an action's", {{"KX_DIALOG_ANSWER", "1"}}, "show_error('bad thing', false)", "real 0", {}, "bad thing"},
        {"missing message background", {{"KX_DIALOG_ANSWER", "1"}}, "message_background(3)", "real 0", {},
         "Trying to set a non-existing message background"},
        {"missing message button", {{"KX_DIALOG_ANSWER", "1"}}, "message_button(-1)", "real 0", {},
         "Trying to set a non-existing message button"},
        {"splash and media show nothing", {},
         "splash_set_caption('c'); splash_set_size(1, 2); splash_show_image('a.png', 0); show_video('v', 0, 0);"
         "show_text('t', 0, 0, 0)",
         "real 0", {}, ""},
        {"scores kept sorted", {},
         "highscore_clear(); highscore_add('a', 10); highscore_add('b', 30); highscore_add('c', 20);"
         "return highscore_name(1) + highscore_name(2) + string(highscore_value(3)) + highscore_name(10)",
         "string bc10<nobody>", {}, ""},
        {"a score equal to the tenth asks for the name", {},
         "highscore_clear(); score = 0; highscore_add_current(); return highscore_name(1)", "string <nobody>",
         {"[dialog text] : You reached a place in the highscore table.\rPlease provide your name."}, ""},
        {"a score below the tenth asks nothing", {},
         "highscore_clear(); score = -1; highscore_add_current(); return highscore_name(1)", "string <nobody>", {}, ""},
        {"a better score is entered", {{"KX_DIALOG_TEXT", "ann"}},
         "highscore_clear(); score = 5; highscore_add_current(); return highscore_name(1) + string(highscore_value(1))",
         "string ann5", {"[dialog text] : You reached a place in the highscore table.\rPlease provide your name."}, ""},
    };
    for (const Row& row : rows) {
        // Adds the row's name to failures inside the loop, since all rows share one test.
        SCOPED_TRACE(row.name);
        // GoogleTest calls SetUp once for the whole test, not for each row. Without this call,
        // answers, dialog lines and errors of one row would leak into the next.
        SetUp();
        // Must follow SetUp, which unsets these same variables.
        for (const auto& [name, value] : row.answers) ::setenv(name.c_str(), value.c_str(), 1);
        EXPECT_EQ(run(row.code), row.output) << row.code;
        // Valid only after run, because the sink fills the list while the program is running.
        EXPECT_EQ(shown, row.dialogs);
        if (row.reported.empty()) EXPECT_EQ(ERROR_MEMO_TEXT(), "");
        else EXPECT_EQ(test::shownCount(row.reported), 1) << ERROR_MEMO_TEXT();
    }
}

TEST_F(DialogFunctions, EveryModalCallClearsInput) {
    ::setenv("KX_OPEN_COMMAND", "true", 1);  // show_info's opener does nothing
    // The built-ins are called directly rather than through a program, so that nothing but the one
    // call stands between setting the input state and reading it. Several calls pass empty file
    // names, since only their effect on the input matters.
    const std::vector<std::pair<const char*, std::vector<RVALUE>>> calls = {
        {"show_message", {RVALUE::String("m")}},
        {"show_message_ext", {RVALUE::String("m"), RVALUE::String("a"), RVALUE::String(""), RVALUE::String("")}},
        {"show_question", {RVALUE::String("q")}},
        {"get_string", {RVALUE::String("p"), RVALUE::String("d")}},
        {"get_integer", {RVALUE::String("p"), RVALUE::Real(1)}},
        {"show_menu", {RVALUE::String("a|b"), RVALUE::Real(0)}},
        {"show_menu_pos", {RVALUE::Real(0), RVALUE::Real(0), RVALUE::String("a|b"), RVALUE::Real(0)}},
        {"get_color", {RVALUE::Real(0)}},
        {"get_open_filename", {RVALUE::String(""), RVALUE::String("")}},
        {"get_save_filename", {RVALUE::String(""), RVALUE::String("")}},
        {"get_directory", {RVALUE::String("")}},
        {"get_directory_alt", {RVALUE::String(""), RVALUE::String("")}},
        {"show_info", {}},
        {"highscore_show", {RVALUE::Real(-5)}},
        {"highscore_show_ext",
         {RVALUE::Real(-5), RVALUE::Real(-1), RVALUE::Real(1), RVALUE::Real(0), RVALUE::Real(0), RVALUE::String("A"),
          RVALUE::Real(10)}},
        {"splash_show_video", {RVALUE::String(""), RVALUE::Real(0)}},
        {"splash_show_image", {RVALUE::String(""), RVALUE::Real(0)}},
        {"splash_show_text", {RVALUE::String(""), RVALUE::Real(0)}},
        {"show_image", {RVALUE::String(""), RVALUE::Real(0), RVALUE::Real(0)}},
        {"show_video", {RVALUE::String(""), RVALUE::Real(0), RVALUE::Real(0)}},
        {"show_text", {RVALUE::String(""), RVALUE::Real(0), RVALUE::Real(0), RVALUE::Real(0)}},
    };
    for (const auto& [name, args] : calls) {
        // Set again on each pass, as the call before has cleared it. Both sets of arrays are
        // filled, so a built-in that clears only one of them is caught.
        L_IO_KEYDOWN[65] = _IO_KEYDOWN[65] = _IO_KEYPRESSED[65] = true;
        L_IO_BUTTONDOWN[1] = _IO_BUTTONDOWN[1] = true;
        // The returned value is ignored. A name that is not registered adds a failure, so a
        // misspelt entry can't pass unnoticed.
        test::CallBuiltin(name, args);
        EXPECT_FALSE(IO_KEY_DOWN(65) || IO_KEY_PRESSED(65) || IO_BUTTON_DOWN(1)) << name;
        // The accessors above are not enough for the L_ arrays, so these are read directly.
        EXPECT_FALSE(L_IO_KEYDOWN[65] || L_IO_BUTTONDOWN[1]) << name;
    }
    ::unsetenv("KX_OPEN_COMMAND");
}

TEST_F(DialogFunctions, TheCurrentFolderIsKeptWhereverTheDialogsBrowse) {
    const std::string before = currentFolder();
    // The test proves something only if this differs from the folder it starts in; otherwise the
    // changes of folder below would have no effect.
    const std::string elsewhere = ::testing::TempDir();
    std::vector<kxplat::FileDialogRequest> requests;
    DIALOG_CHOOSERS().file = [&](kxplat::FileDialogAction, const kxplat::FileDialogRequest& request) {
        // Recorded before the folder changes. The request's own folder field must already hold the
        // starting folder.
        requests.push_back(request);
        EXPECT_EQ(::chdir(elsewhere.c_str()), 0);  // as a chooser that browsed away
        return elsewhere + "/chosen.txt";
    };
    // Folder dialogs use a chooser of their own, which records no request.
    DIALOG_CHOOSERS().folder = [&](const std::string&, const std::string&) {
        EXPECT_EQ(::chdir(elsewhere.c_str()), 0);
        return elsewhere;
    };
    EXPECT_EQ(run("return get_open_filename('Text|*.txt', 'sub\\a.txt')"), "string " + elsewhere + "/chosen.txt");
    // Checked after each call and not just at the end, so a failure points to the built-in that
    // left the folder changed.
    EXPECT_EQ(currentFolder(), before);
    EXPECT_EQ(run("return get_save_filename('', 'b.txt')"), "string " + elsewhere + "/chosen.txt");
    EXPECT_EQ(currentFolder(), before);
    EXPECT_EQ(run("return get_directory('')"), "string " + elsewhere);
    EXPECT_EQ(currentFolder(), before);
    EXPECT_EQ(run("return get_directory_alt('', '')"), "string " + elsewhere);
    EXPECT_EQ(currentFolder(), before);
    // Two requests come from the open and the save dialog. This is an ASSERT because the lines
    // below index into the list.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].filter, "Text|*.txt");
    // The backslash in the program's default name reaches the chooser as a forward slash.
    EXPECT_EQ(requests[0].fileName, "sub/a.txt");
    EXPECT_EQ(requests[0].folder, before);  // the dialogs start in the current folder
}

TEST_F(DialogFunctions, NumberAnswers) {
    // An empty optional means the text is refused as a whole. Blanks around the number and one
    // sign directly before the digits are accepted; a blank after the sign, a fraction, an
    // exponent, a hexadecimal form or a second number is not. The limits are exact: 2147483647 is
    // read, 2147483648 is refused, and twenty digits are refused rather than wrapped round.
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"0", 0},         {"-7", -7},       {" 42\t", 42},    {"+3", 3},          {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},          {"2147483648", {}}, {"-2147483649", {}}, {"", {}},
        {"  ", {}},       {"-", {}},        {"1.5", {}},      {"1e3", {}},        {"0x10", {}},
        {"- 7", {}},      {"7 7", {}},      {"abc", {}},      {"99999999999999999999", {}},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(DIALOG_PARSE_INTEGER(text), value) << "'" << text << "'";
}

TEST_F(DialogFunctions, MessageFontRules) {
    // Turns a font into one line of text, so a failure shows name, size and style together. A null
    // font reads as "none", and the colour is not part of the text.
    auto described = [](const CFONT* font) {
        if (font == nullptr) return std::string("none");
        const TFONTDESC d = font->GETFONT();
        return d.name + " " + std::to_string(d.size) + (d.bold ? " bold" : "") + (d.italic ? " italic" : "");
    };
    // Starts from the default fonts, whatever earlier tests have set.
    MESSAGE_RESET();
    run("message_text_font('', -1, -1, 1)");  // from the default font
    EXPECT_EQ(described(MESSAGE_GETTEXTFONT()), "Arial 12 bold");
    // Replaces every part, which makes the next two calls show what an empty name and -1 carry
    // over from the current font.
    run("message_text_font('Serif', 20, 255, 2)");
    EXPECT_EQ(described(MESSAGE_GETTEXTFONT()), "Serif 20 italic");
    run("message_text_font('', -1, -1, 7)");  // every part kept
    EXPECT_EQ(described(MESSAGE_GETTEXTFONT()), "Serif 20 italic");
    // Only size and style change: the name Serif is kept, and 9.5 rounds to the even 10.
    run("message_text_font('', 9.5, -1, 3)");
    EXPECT_EQ(described(MESSAGE_GETTEXTFONT()), "Serif 10 bold italic");

    run("message_button_font('Mono', 30, -1, 3)");
    EXPECT_EQ(described(MESSAGEBOX_BUTTONFONT), "Mono 30 bold italic");
    // Unlike the text font, the button font fills its missing parts from the default font and not
    // from the current one, so nothing of Mono 30 is left.
    run("message_button_font('', -1, -1, 7)");  // the default font again
    EXPECT_EQ(described(MESSAGEBOX_BUTTONFONT), "Arial 12");
    run("message_input_font('Mono', 8, 0, 0)");
    // The input font follows the button font's rule: after Mono 8 the name and size come from
    // Arial 12, and only the style is taken from the call.
    run("message_input_font('', -1, -1, 1)");
    EXPECT_EQ(described(MESSAGEBOX_INPUTFONT), "Arial 12 bold");
    MESSAGE_RESET();
}

TEST_F(DialogFunctions, HighScoreSettings) {
    HIGHSCORE_RESET();
    // Two calls in a row, so that the second one's refused style has an earlier value to fall back
    // on, while its name and size are still taken.
    run("highscore_set_font('A', 10, 2); highscore_set_font('B', 11.5, 4)");
    EXPECT_EQ(HIGHSCORE_FONTNAME, "B");
    EXPECT_EQ(HIGHSCORE_FONTSIZE, 12);  // rounded, half to even
    EXPECT_EQ(HIGHSCORE_FONTSTYLE, 2);  // 4 is no style: the old one stays
    // The border value 0.4 rounds to 0 and switches the border off. The call to highscore_show_ext
    // further down must switch it on again.
    run("highscore_set_strings('Best', 'nobody', 'esc'); highscore_set_colors(1, 2, 3);"
        "highscore_set_background(4); highscore_set_border(0.4)");
    EXPECT_EQ(HIGHSCORE_CAPTION, "Best");
    EXPECT_EQ(HIGHSCORE_NOBODY, "nobody");
    EXPECT_EQ(HIGHSCORE_ESC, "esc");
    EXPECT_EQ(HIGHSCORE_BACKCOLOR, 1);
    EXPECT_EQ(HIGHSCORE_COLOR1, 2);
    EXPECT_EQ(HIGHSCORE_COLOR2, 3);
    EXPECT_EQ(HIGHSCORE_BACKGROUND, 4);
    EXPECT_FALSE(HIGHSCORE_BORDER);
    // The first argument is the score and the rest are settings: background 7, border on, colours
    // 8 and 9, font C of size 14. They stay stored after the window has closed.
    run("highscore_show_ext(-1, 7, 1, 8, 9, 'C', 14)");
    EXPECT_EQ(HIGHSCORE_BACKGROUND, 7);
    EXPECT_TRUE(HIGHSCORE_BORDER);
    EXPECT_EQ(HIGHSCORE_COLOR1, 8);
    EXPECT_EQ(HIGHSCORE_COLOR2, 9);
    EXPECT_EQ(HIGHSCORE_FONTNAME, "C");
    EXPECT_EQ(HIGHSCORE_FONTSIZE, 14);
    // Other tests expect the default text <nobody> for an unused place, so the changed strings
    // must not remain.
    HIGHSCORE_RESET();
}

TEST_F(DialogFunctions, DrawHighscoreRowsNameLeftScoreRight) {
    // Installed before the hook is copied, so that saved holds the working drawing routine and the
    // later restore does not bring back an empty one.
    FONT_INSTALL_TEXT_HOOKS();
    struct Drawn {
        double x, y;
        std::string text;
    };
    std::vector<Drawn> drawn;
    const auto saved = TEXT_HOOKS().drawString;
    // Replaces drawing by recording. The hook refers to the local list drawn, so it must be gone
    // before this test returns.
    TEXT_HOOKS().drawString = [&](CFONT&, double x, double y, const std::string& line, TGRAPHICSCOLOR, double) {
        drawn.push_back({x, y, line});
    };
    run("highscore_clear(); highscore_add('ann', 1234); highscore_add('bob', 7); draw_highscore(0, 0, 200, 100)");
    // Restored before the first ASSERT, which would leave the test at once on failure and keep the
    // recording hook installed.
    TEXT_HOOKS().drawString = saved;
    // Ten places with a name and a score each give 20 texts, unused places included.
    ASSERT_EQ(drawn.size(), 20u);
    for (int p = 0; p < 10; ++p) {
        // Each place draws its name first and its score second, so place p takes entries 2p and 2p
        // + 1.
        const Drawn& name = drawn[static_cast<size_t>(2 * p)];
        const Drawn& score = drawn[static_cast<size_t>(2 * p + 1)];
        EXPECT_EQ(name.x, 0);
        // The box is 100 high and is shared by ten places, so each row lies 10 below the one
        // before.
        EXPECT_EQ(name.y, 10 * p);
        EXPECT_EQ(score.y, 10 * p);
        // Scores are right-aligned: the left edge plus the text's width must meet the box's right
        // side at 200, however many digits there are.
        EXPECT_EQ(score.x + GR_TEXT_WIDTH(score.text, -1, -1), 200) << score.text;
    }
    EXPECT_EQ(drawn[0].text, "ann");
    EXPECT_EQ(drawn[1].text, "1234");
    EXPECT_EQ(drawn[3].text, "7");
    // Entry 4 is the name in the third place, which only two added scores leave unused. It is
    // still drawn, with 0 as its score.
    EXPECT_EQ(drawn[4].text, "<nobody>");
    EXPECT_EQ(drawn[5].text, "0");
}

}  // namespace
