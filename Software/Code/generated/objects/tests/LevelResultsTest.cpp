// The results screen: the grade against the target score, the best grade and
// best score with the upload, the title the record earns, the heap of pieces
// and the left button.
#include "Objects361aWorld.h"

#include "vgame/CreationCode.h"
#include "vgame/KillRules.h"

namespace vgame::handlers {
// Declared here so that the last test can call the handler directly, without a mouse event.
void Object545_Mouse50(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class LevelResults : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        // The starting state is the keyboard scheme and global 581 at 0, the value under which a
        // score that is not a new best is still uploaded.
        Fresh(19, 0);
        Fresh(581, 0);
        Fresh(617, 0);
        // Room 12 selects element 0 of the stored grades (global 182) and scores (global 272),
        // which is why the checks below read element 0.
        ASSERT_TRUE(world.SetGlobal(574, "room 12"));  // level 1
        Target(28000);
    }
    // The level named by the text whose target score is `score`.
    void Target(int score) {
        // The two scores known here belong to T1270 and T1271. Another value fails at once instead
        // of quietly grading against 18000.
        ASSERT_TRUE(score == 28000 || score == 18000) << score;
        // The inner quotes make the value a string; without them the text would not be read the
        // way "room 12" or "0" is.
        ASSERT_TRUE(world.SetGlobal(100, score == 28000 ? "\"T1270\"" : "\"T1271\""));
    }
    void Record(const std::vector<std::pair<int, int>>& texts) {
        // The list is emptied first, so a case sees just its own texts, pushed in the order given.
        // That order shows in slot 209.
        FreshMessages();
        for (auto [id, times] : texts)
            for (int k = 0; k < times; ++k) PushMessage(id);
    }
    Self Screen(int points) {
        // The points go in before the instance is made, because the create does the grading.
        Fresh(105, points);
        Self s = world.Create(Name(), 545, 0, 0);
        return s;
    }
    std::vector<std::string> Uploads() {
        std::vector<std::string> out;
        // The comparison with position 0 keeps the trace entries that begin with "leaderboard".
        // The trace grows until it is cleared, so a test that counts uploads has to clear it
        // before each screen.
        for (const std::string& l : world.Trace())
            if (l.rfind("leaderboard", 0) == 0) out.push_back(l);
        return out;
    }
};

TEST_F(LevelResults, GradesAreStrictlyBeyondTheirThresholds) {
    struct Case {
        int target, points;
        const char* grade;
        const char* number;
    };
    // 16800 is 60 % of 28000 and still gives C, number 8; one point more gives C+, number 9. In
    // the same way a score equal to the target is an A (14) and 28001 is an A+ (15).
    const std::vector<Case> cases = {
        {28000, 0, "F-", "int 1"},     {28000, 1866, "F-", "int 1"},  {28000, 2800, "F", "int 2"},
        {28000, 16800, "C", "int 8"},  {28000, 16801, "C+", "int 9"}, {28000, 28000, "A", "int 14"},
        {28000, 28001, "A+", "int 15"}, {18000, 13200, "B", "int 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.target) + " " + std::to_string(c.points));
        Target(c.target);
        Record({});
        Self s = Screen(c.points);
        EXPECT_EQ(Show(s, 182), std::string("string \"") + c.grade + "\"");
        EXPECT_EQ(Show(s, 367), std::string("string \"") + c.grade + "\"");
        // Slots 182 and 367 of the screen hold the letter, while global 367 holds the number of
        // the grade.
        EXPECT_EQ(G(367), c.number);
        EXPECT_EQ(G(620), "int 1");
        // The screen and its heap are removed so that the next case starts without them.
        Clear({545, 546});
    }
}

TEST_F(LevelResults, BestGradeAndBestScore) {
    struct Case {
        const char* name;
        int storedGrade, storedBest, points;
        int flag581;
        const char* grade;   // element 0 of global 182 after
        const char* best;    // element 0 of global 272 after
        int uploads;
    };
    // Grade and score are judged separately. In the third case 16800 points raise the stored grade
    // from 3 to 8, although the best score stays 25000. In the second the stored 14 outranks the 8
    // of this run and is kept, although the score is a new best.
    const std::vector<Case> cases = {
        {"a new best: stored and uploaded", 3, 100, 16800, 0, "int 8", "int 16800", 1},
        {"a better grade stored before is kept", 14, 100, 16800, 0, "int 14", "int 16800", 1},
        {"not a new best: this run uploaded, the best restored", 3, 25000, 16800, 0, "int 8", "int 25000", 1},
        {"equal is no new best either", 8, 16800, 16800, 0, "int 8", "int 16800", 1},
        {"not a new best with a flag: no upload", 3, 25000, 16800, 1, "int 8", "int 25000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.ClearTrace();
        Fresh(581, c.flag581);
        {
            Tmp grade = Element(Global(182), 0u);
            SetInt(grade, c.storedGrade);
            Tmp best = Element(Global(272), 0u);
            SetInt(best, c.storedBest);
        }
        Record({});
        Self s = Screen(c.points);
        // The values are read after one frame, so they are what the create and the first step
        // leave together.
        world.Frames(1);
        EXPECT_EQ(world.ShowGlobalElement(182, 0), c.grade);
        EXPECT_EQ(world.ShowGlobalElement(272, 0), c.best);
        EXPECT_EQ(Show(s, 272), c.best);
        EXPECT_EQ(Uploads().size(), static_cast<size_t>(c.uploads));
        Clear({545, 546});
    }
}

// Text 1866 names the level and its points where its two placeholders stand;
// the other texts keep the kit's shape.
void NewBestTexts(ValueHandle& out, int32_t id) {
    // %POINTS% stands twice in the text, so a replacement that stopped after the first would show.
    const std::string t = id == 1866 ? "Best in %LEVEL_NAME%: %POINTS% (%POINTS%)" : "T" + std::to_string(id);
    // Copying char by char into 32-bit characters is enough because these texts are plain ASCII.
    // The temporary string lives until the call returns.
    vrt::MakeStringValueFromChars(out, std::u32string(t.begin(), t.end()).c_str());
}

// What the screen hands to the online services and the leaderboard, in the
// order of the calls: a new best score is posted, text 1866 filled in, just
// before its upload; every screen ends by posting an empty online text.
TEST_F(LevelResults, TheNewBestTextAndTheOnlineTextArePostedInTurn) {
    SetTextSource(NewBestTexts);
    struct Case {
        const char* name;
        int storedBest, points, flag581;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"a new best", 100, 16800, 0,
         {"achievement post Best in T1270: 16800 (16800)", "leaderboard upload", "online post"}},
        {"not a new best: the upload alone", 25000, 16800, 0, {"leaderboard upload", "online post"}},
        {"not a new best with a flag: no upload", 25000, 16800, 1, {"online post"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(581, c.flag581);
        {
            Tmp best = Element(Global(272), 0u);
            SetInt(best, c.storedBest);
        }
        Record({});
        // Cleared after the record has been set up and just before the screen is made, so the
        // trace holds what the screen itself calls.
        world.ClearTrace();
        Screen(c.points);
        std::vector<std::string> calls;
        // Entries are kept in trace order, since the order of the calls is what is tested. A
        // leaderboard entry is cut down to a fixed label, so its arguments are not compared.
        for (const std::string& l : world.Trace())
            for (const char* head : {"achievement", "leaderboard", "online"})
                if (l.rfind(head, 0) == 0) calls.push_back(l.rfind("leaderboard", 0) == 0 ? "leaderboard upload" : l);
        EXPECT_EQ(calls, c.calls);
        Clear({545, 546});
    }
}

TEST_F(LevelResults, TheTitleTheRecordEarns) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> record;  // (text, times)
        const char* title;
    };
    // Without text 1519 the result is T1562 whatever else was recorded, as the first case and the
    // one with 1517 five times show. The other cases therefore carry one 1519, which alone gives
    // the default, T1563.
    const std::vector<Case> cases = {
        {"an empty record: no 1519", {}, "T1562"},
        {"only 1519: the default", {{1519, 1}}, "T1563"},
        {"1517 seven times: rule 12 overwrites rule 1", {{1519, 1}, {1517, 7}}, "T1559"},
        {"1517 eleven times", {{1519, 1}, {1517, 11}}, "T1560"},
        {"1518 seven times wins over 1517", {{1519, 1}, {1517, 7}, {1518, 7}}, "T1561"},
        {"one of four: 1529", {{1519, 1}, {1529, 1}}, "T1548"},
        {"1517 five times without 1519", {{1517, 5}}, "T1562"},
        {"1543 five times", {{1519, 1}, {1543, 5}}, "T1557"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record(c.record);
        Self s = Screen(100);
        EXPECT_EQ(Show(s, 119), std::string("string \"") + c.title + "\"");
        Clear({545, 546});
    }
    Record({{1517, 1}, {1519, 1}});
    Self s = Screen(100);
    // The texts are joined in the order they were recorded, each followed by "#", the last one
    // included.
    EXPECT_EQ(Show(s, 209), "string \"T1517#T1519#\"");
}

TEST_F(LevelResults, TheHeapAndTheScreensValues) {
    Record({});
    Self s = Screen(1234);
    EXPECT_EQ(CountOf(546), 238);
    int bottom = 0;
    for (Self p : All(Object<546>())) {
        EXPECT_GE(Y(p), 432);  // 0.6 of the view's 720
        EXPECT_LE(Y(p), 495);
        const double row = Y(p) - 432;
        // The heap narrows by one on each side per row: from 136 up to 264 at the top, and from
        // 199 up to 201 in row 63, where a single piece lies.
        EXPECT_GE(X(p), 136 + row);
        EXPECT_LT(X(p), 264 - row);
        if (row == 63) ++bottom;
        EXPECT_GE(Var(p, vrt::kVarImageSpeed).ToReal(), 0.1);
        EXPECT_LT(Var(p, vrt::kVarImageSpeed).ToReal(), 0.2);
        // The value is twice the distance to the middle at 200, positive on the left: a piece at
        // 136 gets 128 and one at 250 gets -100.
        EXPECT_DOUBLE_EQ(Var(p, 43).ToReal(), (200 - X(p)) * 2);
    }
    EXPECT_EQ(bottom, 1);
    EXPECT_EQ(Show(s, 46), "int 64");
    EXPECT_EQ(Show(s, 448), "int -10");
    EXPECT_EQ(Show(s, 105), "int 1234");
    EXPECT_EQ(Show(s, 261), "int 1234");
    EXPECT_EQ(Show(s, 260), "int 28000");
    EXPECT_EQ(Show(s, 94), "string \"T1270\"");
    EXPECT_EQ(Show(s, 386), "string \"/T1564\"");
    EXPECT_EQ(Show(s, 114), "string \"\\Track17.mp3\"");
    EXPECT_EQ(Global(75).GetType(), vrt::kSurface);
}

TEST_F(LevelResults, TheLeftButtonEndsTheScreenOnceRevealed) {
    Record({});
    Self s = Screen(0);
    struct Case {
        int revealed, scheme;
        const char* leave;
    };
    for (const Case& c : {Case{0, 0, "int 0"}, Case{1, 1, "int 0"}, Case{1, 0, "int 1"}}) {
        SCOPED_TRACE(std::to_string(c.revealed) + " " + std::to_string(c.scheme));
        // The leaving flag is lowered before each case, so a 1 can come only from the press being
        // tested. Slot 358 is written by hand because no frames run here to reveal the screen.
        SetInt(Var(s, 67), 0);
        SetInt(Var(s, 358), c.revealed);
        Fresh(19, c.scheme);
        Object545_Mouse50(s, s);
        EXPECT_EQ(Show(s, 67), c.leave);
    }
}

}  // namespace
}  // namespace vgame_test
