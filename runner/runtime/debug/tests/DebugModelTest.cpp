// The debug form's model: value texts, watch editing and evaluation, the
// watch file, the views, the enabled run commands and the messages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/RunGlobals.h"
#include "debug/DebugModel.h"
#include "graphics/Transition.h"
#include "input/Input.h"
#include "instances/Instance.h"
#include "lang/Errors.h"
#include "core/ZdrHost.h"
#include "lang/NameTables.h"
#include "lang/VariableAccess.h"
#include "lang/Zdr.h"
#include "run/GameModelUnit.h"
#include "objects/Object.h"
#include "run/RunLoop.h"
#include "variables/BuiltinVariables.h"
#include "resources/Background.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"

namespace tarvo {
namespace {

// Answers the model's questions from a list; an exhausted list cancels.
struct ScriptedQuestions : DebugQuestions {
    // Answers are used up from the front, one for each text question.
    std::deque<std::string> texts;
    std::vector<std::string> asked;  // caption, then default text
    std::vector<std::string> messages;
    std::string openPath, savePath;
    // Each question leaves two entries in asked, also when it is cancelled, so asked[0] is the
    // first caption and asked.back() the default text of the latest question. On cancel answer is
    // left alone.
    bool AskText(const std::string& caption, const std::string&, const std::string& defaultText,
                 std::string& answer) override {
        asked.push_back(caption);
        asked.push_back(defaultText);
        if (texts.empty()) return false;
        answer = texts.front();
        texts.pop_front();
        return true;
    }
    // An empty openPath stands for a cancelled chooser; AskSaveFile treats savePath the same way.
    bool AskOpenFile(std::string& path) override {
        path = openPath;
        return !path.empty();
    }
    bool AskSaveFile(std::string& path) override {
        path = savePath;
        return !path.empty();
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

// Gives each test a fresh model over one running room with two object types and no instances. The
// language tables, resources and run state are globals of the process, so they are reset before
// and after each test; otherwise one test's variables or errors would show up in the next.
class DebugModel : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        RESET_ZDR_HOST();
        RESET_FUNCTION_TABLE();
        RESET_VARIABLE_NAMES();
        RESET_BUILTIN_VARIABLES();
        LANG_UNIT_START();
        VARIABLE_BUILTIN_INIT();
        SET_CURRENT_INSTANCES(nullptr);
        RUN_ROOM_RESET();
        RESET_ERROR_STATE();
        ResetRunGlobals();
        LANG_RESET_RUN();
        IO_RESET_STATE();
        SPRITE_INIT();
        BACKGROUND_INIT();
        OBJECT_INIT();
        GAME_MODEL_UNIT_START();
        ROOM_INIT();
        ROOM_ADD();
        object_ = OBJECT_ADD();
        other_ = OBJECT_ADD();
        // A name that reads as a number, for the test that looks up "12" both as an instance id
        // and as an object name.
        OBJECT_LIST.Rename(other_, "12");
        ROOM_MAXID = 10;
        CURRENT_ROOM = 0;
        RUN_ROOM_LIST.clear();
        RUN_ROOM_LIST.resize(1);
        RUN_ROOM_LIST[0] = std::make_unique<CROOM>();
        // RUN_ROOM and the current instance list only point into the room that RUN_ROOM_LIST owns.
        RUN_ROOM = RUN_ROOM_LIST[0].get();
        SET_CURRENT_INSTANCES(&RUN_ROOM->INSTANCES());
        model_ = std::make_unique<CDEBUGMODEL>(questions_);
        // Refresh evaluates nothing for a model that is not visible, so most tests would see no
        // values without this.
        model_->visible = true;
    }
    void TearDown() override {
        // The model goes first, while the room and tables it reads still exist. The instance list
        // is then unset before RUN_ROOM_RESET, so that it does not point into a room that is gone.
        model_.reset();
        SET_CURRENT_INSTANCES(nullptr);
        RUN_ROOM_RESET();
        ROOM_INIT();
        OBJECT_INIT();
        SPRITE_INIT();
        BACKGROUND_INIT();
        RESET_ZDR_HOST();
        RESET_ERROR_STATE();
        ResetRunGlobals();
    }

    std::vector<std::string> expressions() const {
        std::vector<std::string> e;
        for (const DebugWatch& w : model_->watches) e.push_back(w.expression);
        return e;
    }

    int32_t object_ = 0, other_ = 0;
    ScriptedQuestions questions_;
    std::unique_ptr<CDEBUGMODEL> model_;
};

// The cases fix the number format: whole values have no decimals, others at least two and at most
// ten, with further trailing zeros dropped. So 0.1 gives "0.10", 0.0001 stays as it is and 1/3
// stops after ten digits. Values as small as 1e-13 give "0", with no minus sign for the negative
// one.
TEST(DebugValueText, RealsAndStrings) {
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {1.0 / 3.0, "0.3333333333"}, {0.25, "0.25"}, {2.0, "2"},        {0.1, "0.10"},
        {-0.5, "-0.50"},            {1e-13, "0"},   {-1e-13, "0"},      {0.0001, "0.0001"},
        {1234.000001, "1234.000001"}, {-7, "-7"},   {2.0 / 3.0, "0.6666666667"},
    };
    for (const auto& c : cases) EXPECT_EQ(VALUETOSTR(RVALUE::Real(c.v)), c.text) << c.v;
    EXPECT_EQ(VALUETOSTR(RVALUE::String("0.25 as text")), "0.25 as text");

    // Name and colon fill 20 columns. A longer name is not cut, and its value follows the colon
    // directly.
    EXPECT_EQ(ADDVARTOSTR("x", RVALUE::Real(3)), "x:                  3\r\n");
    EXPECT_EQ(ADDVARTOSTR("a_rather_long_variable", RVALUE::Real(1)), "a_rather_long_variable:1\r\n");
    // The zero byte inside the string is left out of the line, so "a", zero, "b" prints as "ab".
    EXPECT_EQ(ADDVARTOSTR("s", RVALUE::String(std::string("a\0b", 3))), "s:                  ab\r\n");
}

TEST_F(DebugModel, EditsOnTheEmptyRowAndEmptyTexts) {
    // No watch: the selection is the empty row.
    model_->selected = 1;
    model_->WatchDelete();
    // RowCount is the number of watches plus two, for the title row and the empty last row; with
    // no watches it is 2.
    EXPECT_EQ(model_->RowCount(), 2);
    questions_.texts = {"x + 1"};
    model_->WatchChange();  // acts as Add
    EXPECT_EQ(expressions(), std::vector<std::string>({"x + 1"}));
    EXPECT_EQ(questions_.asked[0], "Provide an expression.");

    questions_.texts = {""};
    model_->WatchAdd();  // an empty text adds nothing
    EXPECT_EQ(model_->RowCount(), 3);
    questions_.texts = {"b", "c"};
    model_->WatchAdd();
    model_->WatchAdd();
    model_->selected = 1;
    questions_.texts = {""};
    model_->WatchChange();  // an empty text replaces the expression, the row stays
    // The old expression was offered as the default text.
    EXPECT_EQ(questions_.asked.back(), "x + 1");
    EXPECT_EQ(expressions(), std::vector<std::string>({"", "b", "c"}));

    model_->selected = 2;
    model_->WatchDelete();
    EXPECT_EQ(expressions(), std::vector<std::string>({"", "c"}));
    // With two watches RowCount is 4, so this selects 3: rows count from 1 and the third is the
    // empty one.
    model_->selected = model_->RowCount() - 1;
    model_->WatchDelete();  // the empty row
    EXPECT_EQ(model_->RowCount(), 4);
    model_->selected = 1;
    // The list of answers is used up, so this question counts as cancelled. That differs from the
    // empty answer above, which did replace the text.
    model_->WatchChange();  // cancelled: nothing changes
    EXPECT_EQ(expressions(), std::vector<std::string>({"", "c"}));
    model_->WatchClear();
    EXPECT_EQ(model_->RowCount(), 2);
}

// Failed watches show their failure as their value: "1 +" does not compile, while no_such_variable
// compiles and fails when evaluated. Neither may leave the error state set, since that state is
// shared with the running game.
TEST_F(DebugModel, WatchValuesLeaveNoErrorBehind) {
    for (const char* e : {"1/3", "0.25", "2.0", "'text'", "1 +", "no_such_variable", "x + 5"})
        model_->watches.push_back({e, ""});
    model_->Refresh();
    const std::vector<std::string> values = {"0.3333333333", "0.25", "2", "text", "COMPILE ERROR", "ERROR", "5"};
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(model_->watches[i].value, values[i]) << i;
    EXPECT_FALSE(G_CODE_ERROR_OCCURED);
    EXPECT_TRUE(CODE_ERROR_STRING.empty());
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");  // the error window never opened

    // Not shown: nothing is evaluated.
    model_->watches[0].value = "old";
    model_->visible = false;
    model_->Refresh();
    EXPECT_EQ(model_->watches[0].value, "old");
}

TEST_F(DebugModel, WatchFileRoundTripWithALongPath) {
    std::string folder = ::testing::TempDir() + "debug-watches";
    while (folder.size() < 300) folder += "/a-rather-long-folder-name-for-the-watch-file";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/watches.txt";
    // Makes sure the path really is longer than 255 characters, whatever the temporary folder is
    // called.
    ASSERT_GT(path.size(), 255u);

    model_->watches = {{"x", "1"}, {"", ""}, {"string(score) + \"!\"", "0!"}};
    questions_.savePath = path;
    model_->WatchSave();
    // Read as binary, so that the comparison sees the line ends exactly as written.
    std::ifstream in(path, std::ios::binary);
    std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the expressions are saved, one to a line and ended by a bare LF; the values "1" and
    // "0!" are not in the file. The empty watch becomes an empty line, so it survives loading.
    EXPECT_EQ(saved, "x\n\nstring(score) + \"!\"\n");

    model_->watches = {{"first", ""}};
    questions_.openPath = path;
    model_->WatchLoad();  // appended after the existing watches, empty lines too
    EXPECT_EQ(expressions(), std::vector<std::string>({"first", "x", "", "string(score) + \"!\""}));
    EXPECT_EQ(model_->watches[1].value, "0");  // refreshed

    // Lines ended by CR LF, and a last line without an end.
    std::ofstream(path, std::ios::binary) << "a\r\nb";
    // Loading appends, so the list is emptied first to see the file's lines alone.
    model_->watches.clear();
    model_->WatchLoad();
    EXPECT_EQ(expressions(), std::vector<std::string>({"a", "b"}));
    // Carriage returns doubled before a line's end (a file converted twice)
    // are all the line's end: saved and loaded again, the list is the same.
    std::ofstream(path, std::ios::binary) << "x\r\r\r\n\r\r\ny + 1\r\r";
    model_->watches.clear();
    model_->WatchLoad();
    // Traced: "x" with three CRs gives "x", the line of two CRs gives an empty watch, and the last
    // line loses its CRs although no LF follows.
    EXPECT_EQ(expressions(), std::vector<std::string>({"x", "", "y + 1"}));
    // savePath still names the same file, so this overwrites the input just read.
    model_->WatchSave();
    model_->watches.clear();
    model_->WatchLoad();
    EXPECT_EQ(expressions(), std::vector<std::string>({"x", "", "y + 1"}));
    std::ofstream(path, std::ios::binary) << "a\r\nb";
    model_->watches.clear();
    model_->WatchLoad();

    // A file that cannot be read: a message, the watches stay.
    questions_.openPath = folder + "/missing.txt";
    model_->WatchLoad();
    ASSERT_EQ(questions_.messages.size(), 1u);
    EXPECT_EQ(expressions(), std::vector<std::string>({"a", "b"}));
    // A file that cannot be written: a message, the old file kept.
    questions_.savePath = folder + "/no-such-folder/w.txt";
    model_->WatchSave();
    // Messages add up over the test: one from the failed load, one from this save.
    EXPECT_EQ(questions_.messages.size(), 2u);
    std::filesystem::remove_all(::testing::TempDir() + "debug-watches");
}

// A local view finds its instance by the text typed: as an instance id first, then as an object's
// name. The lookup is repeated at each Refresh, so an open view can move to another instance or
// lose its own.
TEST_F(DebugModel, LocalViewsByIdOrObjectNameAndTheLimit) {
    CINSTANCE* a = RUN_ROOM->ADDINSTANCE(10, 20, object_);
    CINSTANCE* b = RUN_ROOM->ADDINSTANCE(30, 40, other_);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->variables.SETVAR(CODE_VARIABLE_FIND("hp"), 0, RVALUE::Real(7.5));

    questions_.texts = {std::to_string(a->id)};
    model_->ShowLocal();
    ASSERT_EQ(model_->localViews.size(), 1u);
    // The reference stays good while more views are added, because the list holds pointers to the
    // views.
    const DebugView& byId = *model_->localViews[0];
    EXPECT_EQ(byId.caption, "Local Variables for " + std::to_string(a->id));
    EXPECT_EQ(byId.text.substr(0, 24), "x:                  10\r\n");
    // Values use the format of the watches, so 7.5 appears as "7.50".
    EXPECT_NE(byId.text.find("hp:                 7.50\r\n"), std::string::npos);
    EXPECT_NE(byId.text.find("image_scale:        \r\n"), std::string::npos);
    EXPECT_NE(byId.text.find("\r\n" + std::string(32, '_') + "\r\n"), std::string::npos);

    // "12" is no instance id here: the first instance of the object named 12.
    questions_.texts = {"12"};
    model_->ShowLocal();
    ASSERT_EQ(model_->localViews.size(), 2u);
    // The typed text is also kept as a number when it is one; a name such as "again" further down
    // gives -1.
    EXPECT_EQ(model_->localViews[1]->id, 12);
    EXPECT_EQ(model_->localViews[1]->text.substr(0, 24), "x:                  30\r\n");
    // An instance with id 12 comes first.
    CINSTANCE* twelve = RUN_ROOM->ADDINSTANCE(50, 0, object_);
    // The id is set by hand, so that "12" now fits this instance by id and b by its object's name.
    twelve->id = 12;
    std::swap(RUN_ROOM->INSTANCES().ITEMS()[0], RUN_ROOM->INSTANCES().ITEMS()[2]);
    model_->Refresh();
    EXPECT_EQ(model_->localViews[1]->text.substr(0, 24), "x:                  50\r\n");

    // Marked instances are not found, neither by id nor by object name. The view stays open and
    // says so.
    b->marked = true;
    twelve->marked = true;
    model_->Refresh();
    EXPECT_EQ(model_->localViews[1]->text, "NO SUCH INSTANCE EXISTS");

    // Up to 100 views; a hidden one is reused; a 101st while all are shown does nothing.
    for (int i = 2; i < DEBUG_LOCAL_MAX; ++i) {
        questions_.texts = {"v" + std::to_string(i)};
        model_->ShowLocal();
    }
    // Two views were there and the loop adds the names v2 to v99, which makes 100.
    ASSERT_EQ(model_->localViews.size(), 100u);
    questions_.texts = {"one more"};
    model_->ShowLocal();
    EXPECT_EQ(model_->localViews.size(), 100u);
    for (const auto& v : model_->localViews) EXPECT_NE(v->name, "one more");
    // Hiding a view, as closing its window does, frees its place for the next request.
    model_->localViews[5]->visible = false;
    questions_.texts = {"again"};
    model_->ShowLocal();
    EXPECT_EQ(model_->localViews.size(), 100u);
    EXPECT_EQ(model_->localViews[5]->name, "again");
    EXPECT_EQ(model_->localViews[5]->id, -1);
    EXPECT_TRUE(model_->localViews[5]->visible);
    // Cancelled: nothing.
    model_->localViews[6]->visible = false;
    model_->ShowLocal();
    EXPECT_FALSE(model_->localViews[6]->visible);
}

TEST_F(DebugModel, InstanceGlobalViewsAndPanels) {
    CINSTANCE* a = RUN_ROOM->ADDINSTANCE(0, 0, object_);
    CINSTANCE* b = RUN_ROOM->ADDINSTANCE(0, 0, other_);
    CINSTANCE* gone = RUN_ROOM->ADDINSTANCE(0, 0, object_);
    // A marked instance is missing from the instance list but still counted in the status panel,
    // which is why that reads "3 inst" below.
    gone->marked = true;
    VARIABLE_GLOBAL_SETVAR(CODE_VARIABLE_FIND("level"), 0, RVALUE::String("three"));
    FPS = 29;
    model_->ShowInstances();
    model_->ShowGlobal();
    char line[2][64];
    // Columns of 6, 14 and 14 characters with two blanks between them make 36, the length of the
    // rule under the heading.
    std::snprintf(line[0], sizeof line[0], "%6d %14s %14s\r\n", a->id, "__newobject0", "<undefined>");
    std::snprintf(line[1], sizeof line[1], "%6d %14s %14s\r\n", b->id, "12", "<undefined>");
    EXPECT_EQ(model_->instanceView->caption, "All Instances");
    EXPECT_EQ(model_->instanceView->text,
              "   Id     Object Name    Sprite Name\r\n" + std::string(36, '_') + "\r\n" + line[0] + line[1]);
    EXPECT_EQ(model_->globalView->caption, "Global Variables");
    EXPECT_EQ(model_->globalView->text.substr(0, 7), "mouse_x");
    EXPECT_NE(model_->globalView->text.find("score:              0\r\n"), std::string::npos);
    EXPECT_NE(model_->globalView->text.find("room_speed:         30\r\n"), std::string::npos);
    const std::string& g = model_->globalView->text;
    // 20 columns for the name, 5 for "three" and 2 for CR LF make 27. The game's own globals come
    // after the built-in ones, so this is the end of the text.
    EXPECT_EQ(g.substr(g.size() - 27), "level:              three\r\n");
    EXPECT_EQ(model_->panels[0], "29 fps");
    EXPECT_EQ(model_->panels[1], "3 inst");
    // Checks only the beginning, as the rest depends on what is under the mouse.
    EXPECT_EQ(model_->panels[2].rfind("mouse id: ", 0), 0u);
}

TEST_F(DebugModel, EnabledActionsAndRunCommands) {
    // The paused flag counts only while the game runs. Run and step need a paused game, pause a
    // moving one, stop and restart any running one; restart is therefore checked against the stop
    // column.
    const struct {
        bool running, paused;
        bool run, pause, step, stop;
    } cases[] = {
        {false, false, false, false, false, false},
        {false, true, false, false, false, false},
        {true, false, false, true, false, true},
        {true, true, true, false, true, true},
    };
    for (const auto& c : cases) {
        RUN_RUNNING = c.running;
        RUN_PAUSED = c.paused;
        const DebugEnabled e = DEBUG_ENABLED_ACTIONS();
        EXPECT_EQ(e.run, c.run);
        EXPECT_EQ(e.pause, c.pause);
        EXPECT_EQ(e.step, c.step);
        EXPECT_EQ(e.stop, c.stop);
        EXPECT_EQ(e.restart, c.stop);
    }

    RUN_RUNNING = true;
    RUN_PAUSED = true;
    // Cleared so that the room request made by Restart can be seen.
    NEW_ROOM = NEW_ROOM_NONE;
    model_->Restart();  // restarts and resumes
    EXPECT_NE(NEW_ROOM, NEW_ROOM_NONE);
    EXPECT_FALSE(RUN_PAUSED);
    model_->Pause();
    // Pause is visible here through RUN_DOSTEP alone. The test then sets RUN_PAUSED itself, as no
    // main loop runs to do it.
    EXPECT_TRUE(RUN_DOSTEP);
    RUN_PAUSED = true;
    // Reset, so that the value checked after Step comes from Step and not from Pause.
    RUN_DOSTEP = false;
    model_->Step();
    EXPECT_FALSE(RUN_PAUSED);
    EXPECT_TRUE(RUN_DOSTEP);
    model_->Close();  // closing the form ends the game
    EXPECT_FALSE(RUN_RUNNING);
}

TEST_F(DebugModel, ExecuteCodeAndSetSpeed) {
    questions_.texts = {"global.done = 4"};
    model_->ExecuteCode();
    RVALUE v;
    // The variable can be read afterwards, which shows that the code ran and was not only
    // compiled.
    ASSERT_TRUE(VARIABLE_GLOBAL_GETVAR(CODE_VARIABLE_FIND("done"), 0, v));
    EXPECT_EQ(v.real, 4);
    questions_.texts = {"global.done = "};
    model_->ExecuteCode();
    // Code that does not compile is reported through ShowMessage, and this is the only message so
    // far.
    EXPECT_EQ(questions_.messages, std::vector<std::string>({"COMPILE ERROR"}));
    model_->ExecuteCode();  // cancelled; the last text was offered
    EXPECT_EQ(questions_.asked.back(), "global.done = ");

    // One answer for each of the three SetSpeed calls below.
    questions_.texts = {"60", "fast", "-3"};
    model_->SetSpeed();
    EXPECT_EQ(RUN_ROOM->speed, 60);
    model_->SetSpeed();  // not a number: kept
    // The room's current speed was offered as the default text.
    EXPECT_EQ(questions_.asked.back(), "60");
    EXPECT_EQ(RUN_ROOM->speed, 60);
    model_->SetSpeed();  // stored unchecked
    EXPECT_EQ(RUN_ROOM->speed, -3);
}

TEST_F(DebugModel, MessagesOnlyWithAForm) {
    // Sent while no form exists, so it is dropped; the text checked below begins with "first".
    ADDDEBUGMESSAGE("lost");
    EXPECT_EQ(DEBUGFORM(), nullptr);
    CDEBUGMODEL* form = DEBUG_FORM_SET(true, questions_);
    ASSERT_EQ(form, DEBUGFORM());
    ADDDEBUGMESSAGE("first");
    ADDDEBUGMESSAGE("second");
    ASSERT_NE(form->messageView, nullptr);
    // Messages are gathered in a view that stays hidden until ShowMessages, so nothing sent before
    // is lost to the user.
    EXPECT_FALSE(form->messageView->visible);
    EXPECT_EQ(form->messageView->caption, "Messages");
    // Each message is followed by an empty line.
    EXPECT_EQ(form->messageView->text, "first\r\n\r\nsecond\r\n\r\n");
    form->ShowMessages();
    EXPECT_TRUE(form->messageView->visible);
    DEBUG_FORM_SET(false, questions_);
    EXPECT_EQ(DEBUGFORM(), nullptr);
}

}  // namespace
}  // namespace tarvo
