// The screens' scripts: the controls screen's rows by input mode, the
// leaderboard's boards, modes and pages (each request before its sound) and
// its table, the weapon award and the collected-mask announcement.
#include <cstring>

#include <algorithm>
#include <memory>

#include "../block1/ScriptBlock.h"
#include "vrt/Services.h"
#include "vrt/Neighbours.h"
#include "vrt/Simulation.h"
#include "vrt/StandIns.h"
#include "vrtkit/FakeNeighbours.h"

namespace block2b {
namespace {

using namespace vgame;
using block1::ScriptBlock;

// -------------------------------------------------------- control texts

class ControlTexts : public ScriptBlock {
protected:
    void SetUp() override {
        ScriptBlock::SetUp();
        screen = world.Create("screen", 198, 0, 0);
        ASSERT_NE(screen, nullptr);
    }
    std::string Row(int slot, uint32_t row) { return world.ShowElement("screen", slot, row); }
    // What the placeholder script makes of a text.
    std::string Replaced(const std::string& text) {
        // The expected control texts go through this same script, so the row tests check which
        // text was chosen and do not depend on what the placeholders turn into. The added quotes
        // make the argument a string value.
        return Result(scripts::ReplaceControlPlaceholders, screen, {"\"" + text + "\""});
    }
    // The three globals must be in place before the script runs. ASSERT_TRUE in a helper ends only
    // the helper: a failed SetGlobal marks the test as failed and skips the script, but the
    // calling test goes on.
    void Build(const char* mode, const char* triggers, const char* confirm) {
        ASSERT_TRUE(world.SetGlobal(19, mode));
        ASSERT_TRUE(world.SetGlobal(581, triggers));
        ASSERT_TRUE(world.SetGlobal(600, confirm));
        RunScript(scripts::BuildControlInstructionTexts, screen, screen);
    }
    Self screen = nullptr;
};

TEST_F(ControlTexts, KeyboardRowsAndTheCrossedLabels) {
    // Row 17 is one past the last row. The value planted here lets the final check show that the
    // build stops at row 16.
    world.SetElement("screen", 159, 17, "\"kept\"");
    Build("0", "0", "11");
    EXPECT_EQ(world.ShowVariable("screen", 175), "int 0");
    // Each entry gives the row, then the expected values of slots 143, 159, 222 and 50. The
    // crossing is in rows 6 and 7: row 6 has T1416, T1446 and T1460, row 7 the lower T1415, T1445
    // and T1459.
    const std::vector<std::tuple<uint32_t, const char*, const char*, const char*, const char*>> rows = {
        {0, "T1411", "T1441", "T1469", "sprite 1"},  {1, "T1835", "T1861", "", "sprite 57"},
        {2, "T1836", "T1862", "", "sprite 34"},      {4, "T1413", "T1443", "T1457", "sprite 133"},
        {6, "T1416", "T1446", "T1460", "sprite 87"}, {7, "T1415", "T1445", "T1459", "sprite 41"},
        {8, "T1417", "T1447", "T1461", "sprite 109"}, {12, "T1421", "T1451", "T1465", "sprite 330"},
        {14, "T1423", "T1453", "T1838", "sprite 1"}, {16, "T1425", "T1455", "T1469", "sprite 1"},
    };
    for (const auto& [row, label, control, second, sprite] : rows) {
        EXPECT_EQ(Row(143, row), std::string("string \"") + label + "\"") << row;
        EXPECT_EQ(Row(159, row), Replaced(control)) << row;
        EXPECT_EQ(Row(222, row), std::string("string \"") + second + "\"") << row;
        EXPECT_EQ(Row(50, row), sprite) << row;
    }
    // Every row written, nothing past row 16.
    for (uint32_t row = 0; row < 17; ++row) EXPECT_NE(Row(159, row), "undefined") << row;
    EXPECT_EQ(Row(159, 17), "string \"kept\"");
}

TEST_F(ControlTexts, ControllerRowsByTheTriggerLayoutAndTheConfirmButton) {
    struct Case {
        const char* mode;
        const char* triggers;
        const char* confirm;
        std::vector<std::pair<uint32_t, std::string>> controls;  // texts before the placeholders are filled
        std::vector<std::pair<uint32_t, std::string>> seconds;
    };
    // With triggers at 1 and confirm at 12, row 3 moves from T1840 to T1841, row 2 from the lock
    // placeholder to T1692, and row 2 gains the second text T1837. An expected "" must really have
    // been written, as an untouched element would read "undefined".
    const std::vector<Case> cases = {
        {"1", "0", "11",
         {{0, "T1839"}, {1, "T1846"}, {2, "%LOCK_CONTROL%"}, {3, "T1840"}, {4, "%ATTACK_CONTROL%"},
          {5, "%THROW_CONTROL%"}, {9, "T1841"}, {11, "%AIM_CONTROL%"}, {15, "T1845"}, {16, "T1840"}},
         {{0, ""}, {2, ""}, {16, ""}}},
        {"1", "1", "12", {{2, "T1692"}, {3, "T1841"}, {11, "T1698"}}, {{0, ""}, {2, "T1837"}, {16, ""}}},
        // Mode 2 is true but not 1: the controller texts, row 0's second text
        // as in keyboard mode, row 16's as in controller mode.
        {"2", "0", "11", {{0, "T1839"}, {3, "T1840"}}, {{0, "T1469"}, {16, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + " triggers " + c.triggers);
        Build(c.mode, c.triggers, c.confirm);
        EXPECT_EQ(world.ShowVariable("screen", 175), std::string("int ") + c.mode);
        for (const auto& [row, text] : c.controls) EXPECT_EQ(Row(159, row), Replaced(text)) << row;
        for (const auto& [row, text] : c.seconds) EXPECT_EQ(Row(222, row), "string \"" + text + "\"") << row;
    }
    // The placeholders are filled in.
    Build("1", "0", "11");
    // Comparing with Replaced would hold even if both sides kept their placeholder. This looks at
    // the stored text itself, where row 4 was built from %ATTACK_CONTROL%.
    EXPECT_EQ(Row(159, 4).find("%ATTACK_CONTROL%"), std::string::npos);
}

// ---------------------------------------------------------- leaderboards

// The leaderboard queue in front of the world's: each request is noted with
// the number of sounds played before it, so a test sees the order of the two.
class OrderedBoards : public vrt::StandInLeaderboards {
public:
    // Neither pointer is owned: the inner service and the sound recorder must outlive this object.
    OrderedBoards(vrt::LeaderboardService* inner, const vrtkit::RecordingSound* sound) : inner_(inner), sound_(sound) {}
    void CancelPending() override { inner_->CancelPending(); }
    void DownloadScoreRange(int32_t board, int32_t firstRow, int32_t count) override {
        // The count is taken before the request is passed on, so a sound played inside the inner
        // call would still rank after it.
        requests.push_back(sound_->calls.size());
        inner_->DownloadScoreRange(board, firstRow, count);
    }
    void DownloadNamedScore(int32_t board, vrt::ScoreRange* range, Completion done) override {
        requests.push_back(sound_->calls.size());
        inner_->DownloadNamedScore(board, range, std::move(done));
    }
    void UploadScore(int32_t board, int64_t score, int32_t a, int32_t b) override { inner_->UploadScore(board, score, a, b); }
    // One entry for each download request, by score range or by name; cancels and uploads are
    // passed on without a note. Run turns the entries back into an order.
    std::vector<size_t> requests;

private:
    vrt::LeaderboardService* inner_;
    const vrtkit::RecordingSound* sound_;
};

class Leaderboard : public ScriptBlock {
protected:
    void SetUp() override {
        ScriptBlock::SetUp();
        board = world.Create("board", 870, 0, 0);
        ASSERT_NE(board, nullptr);
        // The wrapper is built around the service in force at this moment and then takes its
        // place, so requests still reach the world's queue. The service it replaced is kept in
        // previous.
        boards = std::make_unique<OrderedBoards>(&vrt::Leaderboards(), sound);
        previous = vrt::SetLeaderboardService(boards.get());
        Sounds();
    }
    void TearDown() override { vrt::SetLeaderboardService(previous); }
    // The requests and sounds of one call, in the order made.
    std::vector<std::string> Run(StatementScript script) {
        boards->requests.clear();
        const size_t before = sound->calls.size();
        RunScript(script, board, board);
        std::vector<std::string> out;
        size_t next = before;
        // Merges the two records. With 3 sounds before the call, a request noted at 3 and then one
        // sound, the inner loop copies nothing, "request" is added, and the last loop adds the
        // sound. Had the sound come first, the request would be noted at 4 and the inner loop
        // would put the sound before it.
        for (size_t at : boards->requests) {
            for (; next < at; ++next) out.push_back(sound->calls[next]);
            out.push_back("request");
        }
        for (; next < sound->calls.size(); ++next) out.push_back(sound->calls[next]);
        Sounds();
        return out;
    }
    Self board = nullptr;
    std::unique_ptr<OrderedBoards> boards;
    vrt::LeaderboardService* previous = nullptr;
};

TEST_F(Leaderboard, BoardsSkipTwelveFifteenEighteenAndNineteen) {
    struct Case {
        StatementScript script;
        int from, to;
        const char* sound;
    };
    // The numbers run from 0 to 21 and wrap at both ends. 17 and 20 are neighbours, as are 11 and
    // 13, and 14 and 16, and each gap is crossed both ways; 5 to 6 is a plain step.
    const std::vector<Case> cases = {
        {scripts::LeaderboardPreviousBoard, 0, 21, "play 75"}, {scripts::LeaderboardNextBoard, 21, 0, "play 74"},
        {scripts::LeaderboardPreviousBoard, 20, 17, "play 75"}, {scripts::LeaderboardNextBoard, 17, 20, "play 74"},
        {scripts::LeaderboardPreviousBoard, 13, 11, "play 75"}, {scripts::LeaderboardNextBoard, 11, 13, "play 74"},
        {scripts::LeaderboardPreviousBoard, 16, 14, "play 75"}, {scripts::LeaderboardNextBoard, 14, 16, "play 74"},
        {scripts::LeaderboardNextBoard, 5, 6, "play 74"},
    };
    for (const Case& c : cases) {
        SetInt(Var(board, 214), c.from);
        EXPECT_EQ(Run(c.script), (std::vector<std::string>{"request", c.sound})) << c.from;
        EXPECT_EQ(Var(board, 214).ToInt(), c.to) << c.from;
    }
    // Round the whole cycle: 18 boards each way.
    SetInt(Var(board, 214), 0);
    std::vector<int> seen;
    for (int i = 0; i < 18; ++i) {
        RunScript(scripts::LeaderboardNextBoard, board, board);
        seen.push_back(Var(board, 214).ToInt());
    }
    // The 22 numbers less the four skipped make 18, so the eighteenth step is back at 0.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 16, 17, 20, 21, 0}));
}

TEST_F(Leaderboard, ModesCycleAndPagesSoundEveryTime) {
    std::vector<int> modes;
    // Four calls go one past the cycle of three, so the wrap from 2 to 0 and the step after it are
    // both seen.
    for (int i = 0; i < 4; ++i) {
        // The built-in decides how to ask (mode 2 signs in for the friends
        // first); whatever it asks, the sound comes after it.
        std::vector<std::string> made = Run(scripts::LeaderboardNextMode);
        modes.push_back(Var(board, 342).ToInt());
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made.back(), "play 76");
        EXPECT_EQ(std::count(made.begin(), made.end(), "play 76"), 1);
        if (modes.back() != 2) {
            EXPECT_EQ(made, (std::vector<std::string>{"request", "play 76"}));
        }
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 0, 1}));
    // No page to move to: the sound all the same.
    EXPECT_EQ(Run(scripts::LeaderboardPreviousPage), (std::vector<std::string>{"play 74"}));
    // The page sounds are the other way round from the board sounds: previous page plays 74 and
    // next page 75, while previous board plays 75 and next board 74.
    EXPECT_EQ(Run(scripts::LeaderboardNextPage), (std::vector<std::string>{"play 75"}));
}

class LeaderboardTable : public Leaderboard {
protected:
    // The starting table has three rows (465), two to a page (466), and three revealed (98). No
    // request is outstanding (308), the footer is off (341) and the board is number 0 (214). The
    // base set-up must come first, as it creates the board these values are written to.
    void SetUp() override {
        Leaderboard::SetUp();
        // The language is a field of the fake application, so any other kind of application gives
        // null here and stops the set-up.
        app = dynamic_cast<vrtkit::FakeApp*>(&vrt::App());
        ASSERT_NE(app, nullptr);
        SetInt(Var(board, 465), 3);
        SetInt(Var(board, 466), 2);
        SetInt(Var(board, 98), 3);
        SetInt(Var(board, 308), 0);
        SetInt(Var(board, 341), 0);
        SetInt(Var(board, 214), 0);
        // The lists run in parallel: the same index in each belongs to the same row, so index 1 is
        // rank 2 and bob.
        List(553, {"1", "2", "3"});
        List(520, {"\"Alice\"", "\"bob\"", "\"carol\""});
        List(554, {"900", "800", "700"});
        List(147, {"0", "1", "2"});
        ASSERT_TRUE(world.SetVariable("board", 521, "\"BOB\""));
        world.SetElement("board", 94, 0, "\"Board\"");
        world.SetElement("board", 94, 16, "\"Sixteen\"");
    }
    void TearDown() override { app->language = 0; }
    void List(int slot, const std::vector<std::string>& values) {
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_TRUE(world.SetElement("board", slot, static_cast<uint32_t>(i), values[i]));
    }
    // The trace is cleared first, so the lines come from this one call. State lines are kept among
    // the draw lines, in order, because a text's colour is known only from the last state line
    // before it.
    std::vector<std::string> Draw() {
        world.ClearTrace();
        std::string shown, error;
        // EXPECT is used here because GoogleTest's fatal assertions cannot stand in a function
        // that returns a value.
        EXPECT_TRUE(world.CallScript("board", "DrawLeaderboardTable", {}, shown, error)) << error;
        std::vector<std::string> out;
        for (const std::string& line : world.Trace())
            if (line.rfind("draw", 0) == 0 || line.rfind("state", 0) == 0) out.push_back(line);
        return out;
    }
    // The text stands at the end of a trace line, so lines are matched by their ending. The space
    // after "draw text" keeps out the "draw text_transformed" lines of the title. The length is
    // tested before the subtraction, which would wrap round for a line shorter than the suffix.
    static std::vector<std::string> Texts(const std::vector<std::string>& lines, const std::string& suffix) {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.rfind("draw text ", 0) == 0 && l.size() >= suffix.size() &&
                l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(l);
        return out;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& prefix) {
        int n = 0;
        for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    vrtkit::FakeApp* app = nullptr;
};

TEST_F(LeaderboardTable, OnlyAPageOfTheRevealedRowsIsDrawnThePlayersInOrange) {
    std::vector<std::string> lines = Draw();
    // Two of the three revealed rows, on the lines 68 and 82.
    std::vector<std::string> ranks = Texts(lines, "1.");
    ASSERT_EQ(ranks.size(), 1u);
    EXPECT_NE(ranks[0].find(" 68 "), std::string::npos) << ranks[0];
    ASSERT_EQ(Texts(lines, " 2.").size(), 1u);
    EXPECT_NE(Texts(lines, " 2.")[0].find(" 82 "), std::string::npos);
    EXPECT_TRUE(Texts(lines, " 3.").empty());
    EXPECT_TRUE(Texts(lines, " carol").empty());
    // The player's row ("bob" against "BOB") is drawn in orange.
    bool orange = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("draw text", 0) == 0 && lines[i].find(" bob") != std::string::npos) {
            // Walks back to the nearest state line and stops there, as older ones no longer apply.
            // k is compared before it is lowered, so the loop ends after index 0 instead of
            // wrapping round.
            for (size_t k = i; k-- > 0;)
                if (lines[k].rfind("state", 0) == 0) {
                    orange = lines[k].find("colour ffa040") != std::string::npos;
                    break;
                }
        }
    }
    EXPECT_TRUE(orange);
    // A row sprite for each drawn row, the fourth head there.
    EXPECT_EQ(Count(lines, "draw sprite 440"), 2);
    EXPECT_EQ(Texts(lines, " T1660").size(), 1u);
    // The revealed count is used up: 46 ends two below 98 - 1.
    EXPECT_EQ(Var(board, 46).ToInt(), 0);
    EXPECT_EQ(Var(board, 132).ToInt(), 2);
    EXPECT_EQ(Var(board, 188).ToInt(), 2);
}

TEST_F(LeaderboardTable, BoardsSixteenAndSeventeenHaveNoFourthColumn) {
    for (int b : {16, 17}) {
        SetInt(Var(board, 214), b);
        std::vector<std::string> lines = Draw();
        EXPECT_EQ(Count(lines, "draw sprite 440"), 0) << b;
        EXPECT_TRUE(Texts(lines, " T1660").empty()) << b;
        // With the T1659 head present, the two absences above are due to the board and not to an
        // empty drawing.
        EXPECT_EQ(Texts(lines, " T1659").size(), 1u) << b;
    }
}

TEST_F(LeaderboardTable, EmptyListsWaitingAndTheMessage) {
    // No rows: the title and the heads only.
    SetInt(Var(board, 465), 0);
    SetInt(Var(board, 98), 0);
    std::vector<std::string> lines = Draw();
    EXPECT_EQ(Texts(lines, " T1657").size(), 1u);
    EXPECT_TRUE(Texts(lines, ".").empty());
    EXPECT_GE(Count(lines, "draw text_transformed"), 1);
    // No list and no request: the message alone (and the footer when shown).
    SetInt(Var(board, 465), -1);
    // A 465 of -1 differs from 0: at 0 the title and heads were still drawn, at -1 they go as
    // well.
    ASSERT_TRUE(world.SetVariable("board", 397, "\"nothing here\""));
    lines = Draw();
    EXPECT_EQ(Texts(lines, "nothing here").size(), 1u);
    EXPECT_EQ(Count(lines, "draw text_transformed"), 0);
    EXPECT_TRUE(Texts(lines, " T1657").empty());
    // A request outstanding: the waiting sprite instead.
    SetInt(Var(board, 308), 1);
    // The waiting picture is the board's own sprite, so it needs a sprite index. The message is
    // still set in variable 397, which shows that the outstanding request takes its place.
    Set(Var(board, vrt::kVarSpriteIndex), Sprite<1>());
    lines = Draw();
    EXPECT_TRUE(Texts(lines, "nothing here").empty());
    EXPECT_EQ(Count(lines, "draw sprite 1 "), 1);
}

TEST_F(LeaderboardTable, TheTitleHasOneToTwentyTwoLayers) {
    struct Case {
        double phase;  // variable 157 before the call (+0.25 in it)
        int layers;
    };
    // lengthdir_x(15, (p + 0.25) x 15) + 7: 22 at 0 degrees, -8 at 180.
    const std::vector<Case> cases = {{-0.25, 22}, {11.75, 1}, {3.75, 15}};
    SetInt(Var(board, 308), 1);  // waiting: no rows, so variable 46 keeps the title's count
    // -0.25 gives 0 degrees and 15 + 7 = 22 layers. 11.75 gives 12 x 15 = 180 degrees and -8, yet
    // one layer is still drawn. 3.75 gives 4 x 15 = 60 degrees and 7.5 + 7 = 14.5, for which 15
    // are drawn.
    for (const Case& c : cases) {
        SetReal(Var(board, 157), c.phase);
        std::vector<std::string> lines = Draw();
        EXPECT_EQ(Count(lines, "draw text_transformed"), c.layers) << c.phase;
        EXPECT_EQ(Var(board, 46).ToInt(), c.layers);
        EXPECT_DOUBLE_EQ(Var(board, 157).ToReal(), c.phase + 0.25);
    }
}

TEST_F(LeaderboardTable, LongNamesShortenOnlyOutsideEnglish) {
    const std::string name(30, 'n');
    // Row 0 is on the drawn page. Its 30 letters come out whole in language 0; in language 1, 23
    // letters and three dots remain, 26 characters in all.
    ASSERT_TRUE(world.SetElement("board", 520, 0, "\"" + name + "\""));
    EXPECT_EQ(Texts(Draw(), " " + name).size(), 1u);
    app->language = 1;
    std::vector<std::string> lines = Draw();
    EXPECT_TRUE(Texts(lines, " " + name).empty());
    EXPECT_EQ(Texts(lines, " " + std::string(23, 'n') + "...").size(), 1u);
}

TEST_F(LeaderboardTable, TheFooterMarksTheCurrentMode) {
    SetInt(Var(board, 341), 1);
    SetInt(Var(board, 342), 0);
    world.SetElement("board", 326, 0, "\"around\"");
    world.SetElement("board", 326, 1, "\"range\"");
    world.SetElement("board", 326, 2, "\"friends\"");
    ASSERT_TRUE(world.SetGlobal(19, "1"));
    std::vector<std::string> lines = Draw();
    EXPECT_EQ(Texts(lines, " T1868").size(), 1u);
    EXPECT_EQ(Texts(lines, " T1859").size(), 1u);
    EXPECT_EQ(Texts(lines, " / ").size(), 2u);
    // The modes in the order 2, 0, 1; only mode 0 in orange.
    std::vector<std::string> order;
    std::string colour;
    for (const std::string& l : lines) {
        // The last state line seen gives the colour of the texts after it. In the names below, m +
        // 1 drops the leading space, which is there only for the match.
        if (l.rfind("state", 0) == 0) colour = l.find("colour ffa040") != std::string::npos ? "orange" : "other";
        for (const char* m : {" friends", " around", " range"})
            if (l.rfind("draw text", 0) == 0 && l.size() > std::strlen(m) &&
                l.compare(l.size() - std::strlen(m), std::strlen(m), m) == 0)
                order.push_back(std::string(m + 1) + " " + colour);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"friends other", "around orange", "range other"}));
    // Global 19 is the input mode that the controls screen is built from too. At 0 the footer
    // takes other texts, T1451 being the one that screen's keyboard row 12 uses.
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    lines = Draw();
    EXPECT_EQ(Texts(lines, " T1887").size(), 1u);
    EXPECT_EQ(Texts(lines, " T1451").size(), 1u);
}

// ------------------------------------------------ award and announcement

class Awards : public ScriptBlock {
protected:
    // The achievement service's records since the last look.
    std::vector<std::string> Posts() {
        std::vector<std::string> out;
        for (const std::string& line : world.Trace())
            if (line.rfind("achievement", 0) == 0) out.push_back(line);
        world.ClearTrace();
        return out;
    }
};

TEST_F(Awards, TheFirstAwardTakesTheCurrentWeaponSilently) {
    Self screen = world.Create("screen", 778, 0, 0);
    SetInt(Var(screen, 98), 7);
    SetInt(Var(screen, 79), 0);
    SetInt(Var(screen, 48), 0);
    SetInt(Global(227), 3);
    world.Trace();
    RunScript(scripts::AwardNextWeapon, screen, screen);
    EXPECT_EQ(ShowGlobal(227), "int 2");
    // The first award leaves 98 at 7 and marks element 0 of global 590; the next raises it to 8
    // and marks element 1, with sound 45. Global 227 falls by one with each award, from 3 to 2 to
    // 1.
    EXPECT_EQ(Var(screen, 98).ToInt(), 7);
    EXPECT_EQ(world.ShowGlobalElement(590, 0), "int 1");
    EXPECT_EQ(Var(screen, 79).ToInt(), 1);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(Posts(), (std::vector<std::string>{"achievement post T1865"}));
    // Not ready (48 below 1), then locked (258 at 1): nothing, not even the count.
    RunScript(scripts::AwardNextWeapon, screen, screen);
    SetInt(Var(screen, 48), 1);
    SetInt(Var(screen, 258), 1);
    RunScript(scripts::AwardNextWeapon, screen, screen);
    EXPECT_EQ(ShowGlobal(227), "int 2");
    EXPECT_TRUE(Posts().empty());
    // Unlocked: the next weapon, with its sound.
    SetInt(Var(screen, 258), 0);
    RunScript(scripts::AwardNextWeapon, screen, screen);
    EXPECT_EQ(ShowGlobal(227), "int 1");
    EXPECT_EQ(Var(screen, 98).ToInt(), 8);
    EXPECT_EQ(Var(screen, 258).ToInt(), 1);
    EXPECT_EQ(world.ShowGlobalElement(590, 1), "int 1");
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play 45"}));
    EXPECT_EQ(Posts(), (std::vector<std::string>{"achievement post T1865"}));
}

TEST_F(Awards, TheCountdownDecidesWhenTheScreenIsDone) {
    struct Case {
        const char* left;   // global 227
        bool awarded;
        const char* after;
    };
    // The numbers at or below zero end the screen: nothing is awarded, global 227 keeps its value
    // and variable 67 becomes 1. Undefined and text do not count as finished, and undefined goes
    // to -1 as if it had been 0. A 1 still awards and reaches 0 without setting 67. An empty last
    // column means that the value is not checked.
    const std::vector<Case> cases = {
        {"0", false, "int 0"},       {"-2", false, "int -2"},  {"0.0", false, "real 0"},
        {"undefined", true, "int -1"}, {"\"text\"", true, ""}, {"1", true, "int 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        Self screen = world.Create("screen", 778, 0, 0);
        SetInt(Var(screen, 98), 7);
        SetInt(Var(screen, 79), 0);
        SetInt(Var(screen, 67), 0);
        if (std::string(c.left) == "undefined") Clear(Global(227));
        else ASSERT_TRUE(world.SetGlobal(227, c.left));
        // An earlier case may have marked this element. Set to 0 first, a 1 read below can only
        // come from this run.
        Tmp flag = Element(Global(590), 0u);
        SetInt(flag, 0);
        RunScript(scripts::AwardNextWeapon, screen, screen);
        EXPECT_EQ(Var(screen, 67).ToInt(), c.awarded ? 0 : 1);
        EXPECT_EQ(world.ShowGlobalElement(590, 0), c.awarded ? "int 1" : "int 0");
        if (*c.after != '\0') {
            EXPECT_EQ(ShowGlobal(227), c.after);
        }
        Destroy(screen);
    }
}

TEST_F(Awards, TheMaskScreenAnnouncesEachCollectedMaskThenChecksTheSet) {
    Self screen = world.Create("screen", 163, 0, 0);
    SetInt(Var(screen, 79), 0);
    SetInt(Var(screen, 211), 0);
    SetInt(Var(screen, 146), 0);
    SetInt(Var(screen, 67), 0);
    SetInt(Global(587), 2);
    Tmp a = Element(Global(607), 0u);
    SetInt(a, 4);
    Tmp b = Element(Global(607), 1u);
    SetInt(b, 26);
    world.Trace();
    // The first press only starts the screen.
    RunScript(scripts::AnnounceNextCollectedMask, screen, screen);
    EXPECT_EQ(Var(screen, 79).ToInt(), 1);
    EXPECT_TRUE(Posts().empty());
    // A running countdown holds it.
    SetInt(Var(screen, 211), 3);
    RunScript(scripts::AnnounceNextCollectedMask, screen, screen);
    EXPECT_TRUE(Posts().empty());
    SetInt(Var(screen, 211), 0);
    RunScript(scripts::AnnounceNextCollectedMask, screen, screen);
    // Global 146 and variable 146 are separate stores: the global receives the mask's number, the
    // variable counts the masks announced so far.
    EXPECT_EQ(ShowGlobal(146), "int 4");
    EXPECT_EQ(Var(screen, 146).ToInt(), 1);
    EXPECT_EQ(Var(screen, 258).ToInt(), 1);
    EXPECT_EQ(Posts(), (std::vector<std::string>{"achievement post T1864"}));
    // Variable 258 is 1 by now and the call still announces mask 26, unlike the weapon award,
    // which does nothing while its 258 is 1.
    RunScript(scripts::AnnounceNextCollectedMask, screen, screen);
    EXPECT_EQ(ShowGlobal(146), "int 26");
    // Announcing the last mask does not finish the screen. Variable 67 turns 1 on the next press,
    // which finds variable 146 at 2, equal to the count in global 587.
    EXPECT_EQ(Var(screen, 67).ToInt(), 0);
    EXPECT_EQ(Posts(), (std::vector<std::string>{"achievement post T1864"}));
    // Exhausted: the zoo-keeper check, then done, no message.
    ASSERT_TRUE(world.SetGlobal(594, "1"));
    RunScript(scripts::AnnounceNextCollectedMask, screen, screen);
    EXPECT_EQ(Var(screen, 67).ToInt(), 1);
    EXPECT_EQ(Var(screen, 146).ToInt(), 2);
    EXPECT_TRUE(Posts().empty());  // the set is not complete: nothing unlocked
    // Elements 0 to 25 of global 147 make up the full set that the check asks for.
    for (uint32_t m = 0; m < 26; ++m) {
        Tmp entry = Element(Global(147), m);
        SetInt(entry, 1);
    }
    // Variable 146 still stands at 2, so this press goes to the check again; variable 67 being 1
    // already does not stop it.
    RunScript(scripts::AnnounceNextCollectedMask, screen, screen);
    EXPECT_EQ(Posts(), (std::vector<std::string>{"achievement unlock ACH_ZOO_KEEPER"}));
}

}  // namespace
}  // namespace block2b
