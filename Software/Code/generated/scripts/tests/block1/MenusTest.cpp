// The menus' cursors, the topic pages, the page turns of the text box and
// the page objects, and the instruction page browser.
#include "ScriptBlock.h"

#include "vrt/InstanceTable.h"

namespace block1 {
namespace {

// Runs the menu and page scripts against a test world and reads back what they left behind. A test
// creates an instance, writes its numbered variables and globals as text, runs a script and
// compares variables, array elements and recorded sounds, mostly from tables of cases. State
// carries over between the cases of a loop, so the loops rewrite the inputs before a run. Reading
// the sounds also moves the mark past them, so a check that reads them leaves an empty record for
// the next one. The later fixtures create their screen instance during set-up and share it with
// their tests through a member.
class Menus : public ScriptBlock {};

// The cursor is variable 62 over rows 0 to 3. Row 1 drops out when variable 56 is 1, and row 2
// drops out when global 618 is room 1. A skipped row passes the cursor on in the same direction,
// so a move can cover several rows.
TEST_F(Menus, ListMenuSkipsUnavailableRowsInTheDirectionOfTravel) {
    Self list = world.Create("list", 171, 0, 0);
    ASSERT_NE(list, nullptr);
    struct Case {
        StatementScript move;
        std::string from, row1Unavailable, remembered, to;
    };
    // In the first case both middle rows are out, so next goes from 0 straight to 3, and the
    // second case is the same jump backwards. With room 12 remembered row 2 is back, and the third
    // case stops there. The fifth and sixth cases wrap: 3 to 0 and 0 to 3.
    const std::vector<Case> cases = {
        {scripts::ListMenuSelectNext, "0", "1", "room 1", "3"},
        {scripts::ListMenuSelectPrevious, "3", "1", "room 1", "0"},
        {scripts::ListMenuSelectNext, "0", "1", "room 12", "2"},
        {scripts::ListMenuSelectNext, "1", "0", "room 1", "3"},
        {scripts::ListMenuSelectNext, "3", "0", "room 12", "0"},
        {scripts::ListMenuSelectPrevious, "0", "0", "room 12", "3"},
        {scripts::ListMenuSelectPrevious, "3", "0", "room 1", "1"},
        {scripts::ListMenuSelectPrevious, "2", "1", "room 12", "0"},
    };
    for (const Case& c : cases) {
        // Variables 79 and 67 are put in the one state that lets the cursor move: open and not
        // leaving.
        ASSERT_TRUE(world.SetVariable("list", 79, "1"));
        ASSERT_TRUE(world.SetVariable("list", 67, "0"));
        ASSERT_TRUE(world.SetVariable("list", 62, c.from));
        ASSERT_TRUE(world.SetVariable("list", 56, c.row1Unavailable));
        ASSERT_TRUE(world.SetGlobal(618, c.remembered));
        Run(c.move, list);
        EXPECT_EQ(world.ShowVariable("list", 62), "int " + c.to) << c.from << " " << c.row1Unavailable << " "
                                                                   << c.remembered;
        // Both directions play the same sound here, and it is played once even when rows are
        // skipped.
        EXPECT_EQ(Sounds(), std::vector<std::string>{"play 74"});
    }
    // Closed or leaving: nothing moves and no sound plays.
    for (const auto& [slot, value] : std::vector<std::pair<int, std::string>>{{79, "0"}, {67, "1"}}) {
        // Both flags first get their moving values and then one is overwritten, so each of the two
        // blocks the move by itself.
        ASSERT_TRUE(world.SetVariable("list", 79, "1"));
        ASSERT_TRUE(world.SetVariable("list", 67, "0"));
        ASSERT_TRUE(world.SetVariable("list", slot, value));
        ASSERT_TRUE(world.SetVariable("list", 62, "1"));
        Run(scripts::ListMenuSelectNext, list);
        // Variable 56 and global 618 were last set to 1 and room 12. A next that did move would go
        // from 1 to 2, and the previous would then pass row 1 and end on 0, so the cursor check
        // below would notice.
        Run(scripts::ListMenuSelectPrevious, list);
        EXPECT_EQ(world.ShowVariable("list", 62), "int 1") << slot;
        EXPECT_TRUE(Sounds().empty()) << slot;
    }
}

// Global 622 is the skip and variable 79 the open state. At stage 0 back sets the skip and the
// menu stays open, and at stage 1 it also closes the menu.
TEST_F(Menus, ListMenuBackSkipsTheCheckpointUnlessItsConfirmIsOpen) {
    Self list = world.Create("list", 171, 0, 0);
    struct Case {
        std::string confirmOpen, stage, skip, open;
    };
    // The third case differs from the second in the open confirm alone, so the confirm is what
    // holds back both writes.
    const std::vector<Case> cases = {
        {"0", "0", "int 1", "int 1"},
        {"0", "1", "int 1", "int 0"},
        {"1", "1", "int 0", "int 1"},  // only the sound
    };
    for (const Case& c : cases) {
        // The first two cases leave the skip at 1, and the second one closes the menu. Without
        // these resets the third case would start from their results and could not show that
        // nothing was written.
        ASSERT_TRUE(world.SetGlobal(622, "0"));
        ASSERT_TRUE(world.SetVariable("list", 79, "1"));
        ASSERT_TRUE(world.SetVariable("list", 63, c.confirmOpen));
        ASSERT_TRUE(world.SetVariable("list", 257, c.stage));
        Run(scripts::ListMenuBack, list);
        EXPECT_EQ(ShowGlobal(622), c.skip);
        EXPECT_EQ(world.ShowVariable("list", 79), c.open);
        EXPECT_EQ(Sounds(), std::vector<std::string>{"play 77"});
    }
}

TEST_F(Menus, LevelSelectWrapsOverTheLastLevelAndShowsThePreview) {
    Self select = world.Create("select", 176, 0, 0);
    ASSERT_NE(select, nullptr);
    // Array 94 holds the preview sprite of a level. Even levels get sprite 1 and odd levels sprite
    // 4, so the sprite shown after a move tells whether the new level was looked up or the old
    // one: neighbours differ, and so do 15 and 0.
    for (uint32_t level = 0; level <= 15; ++level) {
        Tmp preview = Element(Var(select, 94), level);
        Set(preview, level % 2 == 0 ? Sprite<1>() : Sprite<4>());
    }
    struct Case {
        StatementScript move;
        std::string from, to, countdown, sprite, sound;
    };
    // Variable 197 is the last level, so right from 15 gives 0 and left from 0 gives 15. The
    // countdown in variable 204 starts at 16 for a move to the right and at 8 for a move to the
    // left.
    const std::vector<Case> cases = {
        {scripts::LevelSelectMoveRight, "15", "0", "16", "sprite 1", "play 74"},
        {scripts::LevelSelectMoveLeft, "0", "15", "8", "sprite 4", "play 75"},
        {scripts::LevelSelectMoveRight, "7", "8", "16", "sprite 1", "play 74"},
        {scripts::LevelSelectMoveLeft, "2", "1", "8", "sprite 4", "play 75"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetVariable("select", 197, "15"));
        ASSERT_TRUE(world.SetVariable("select", 62, c.from));
        ASSERT_TRUE(world.SetVariable("select", 63, "0"));
        // Variables 339 and 266 start away from the values expected after the move, 0 and 180, so
        // those must have been written by the script.
        ASSERT_TRUE(world.SetVariable("select", 339, "1"));
        ASSERT_TRUE(world.SetVariable("select", 266, "0"));
        Run(c.move, select);
        EXPECT_EQ(world.ShowVariable("select", 62), "int " + c.to) << c.from;
        EXPECT_EQ(world.ShowVariable("select", 204), "int " + c.countdown) << c.from;
        EXPECT_EQ(world.ShowVariable("select", vrt::kVarSpriteIndex), c.sprite) << c.from;
        EXPECT_EQ(world.ShowVariable("select", 339), "int 0");
        EXPECT_EQ(world.ShowVariable("select", 266), "int 180");
        EXPECT_EQ(Sounds(), std::vector<std::string>{c.sound});
    }
    // The second choice open: left and right flip it, the level stays.
    ASSERT_TRUE(world.SetVariable("select", 62, "4"));
    // Variable 63 opens the second choice, and variable 273 holds which side of it is selected.
    ASSERT_TRUE(world.SetVariable("select", 63, "1"));
    ASSERT_TRUE(world.SetVariable("select", 273, "0"));
    // Neither direction starts the countdown at 3, so finding 3 afterwards shows that flipping the
    // choice does not restart it.
    ASSERT_TRUE(world.SetVariable("select", 204, "3"));
    Run(scripts::LevelSelectMoveLeft, select);
    EXPECT_EQ(world.ShowVariable("select", 273), "int 1");
    Run(scripts::LevelSelectMoveRight, select);
    EXPECT_EQ(world.ShowVariable("select", 273), "int 0");
    EXPECT_EQ(world.ShowVariable("select", 62), "int 4");
    EXPECT_EQ(world.ShowVariable("select", 204), "int 3");
    // The sounds still follow the direction pressed, although the level does not move.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play 75", "play 74"}));
    // Leaving: nothing at all.
    ASSERT_TRUE(world.SetVariable("select", 67, "1"));
    // The second choice is still open from the steps above, so variable 67 has to stop the flip as
    // well as the level move.
    Run(scripts::LevelSelectMoveRight, select);
    EXPECT_EQ(world.ShowVariable("select", 273), "int 0");
    EXPECT_TRUE(Sounds().empty());
}

// Variable 63 is the open second choice, 67 the leaving flag and 185 the flag raised when the
// screen is left. One press undoes one step, so leaving with the choice open takes two.
TEST_F(Menus, LevelSelectBackClosesTheSecondChoiceThenLeaves) {
    Self select = world.Create("select", 176, 0, 0);
    ASSERT_TRUE(world.SetVariable("select", 63, "1"));
    ASSERT_TRUE(world.SetVariable("select", 67, "0"));
    ASSERT_TRUE(world.SetVariable("select", 185, "0"));
    Run(scripts::LevelSelectBack, select);
    EXPECT_EQ(world.ShowVariable("select", 63), "int 0");
    EXPECT_EQ(world.ShowVariable("select", 67), "int 0");
    // This press works on the state the first one left. With variable 63 now 0 it goes on to the
    // leaving branch.
    Run(scripts::LevelSelectBack, select);
    EXPECT_EQ(world.ShowVariable("select", 185), "int 1");
    EXPECT_EQ(world.ShowVariable("select", 67), "int 1");
    // The sounds are read once after both presses, so the list shows that each press played its
    // own.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play 77", "play 77"}));
}

// Variable 147 is the mask count and variable 62 the cursor. With a count of 3 the cursor runs
// from 0 to 2, so next from 2 gives 0 and previous from 0 gives 2.
TEST_F(Menus, MaskMenuWrapsOverItsMaskCount) {
    Self masks = world.Create("masks", 137, 0, 0);
    ASSERT_NE(masks, nullptr);
    struct Case {
        StatementScript move;
        std::string open, from, to;
        // A list rather than one sound, because the closed case at the end of the table expects
        // none.
        std::vector<std::string> sounds;
    };
    const std::vector<Case> cases = {
        {scripts::MaskMenuSelectNext, "1", "2", "int 0", {"play 75"}},
        {scripts::MaskMenuSelectPrevious, "1", "0", "int 2", {"play 74"}},
        {scripts::MaskMenuSelectNext, "1", "0", "int 1", {"play 75"}},
        {scripts::MaskMenuSelectNext, "0", "1", "int 1", {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetVariable("masks", 147, "3"));
        ASSERT_TRUE(world.SetVariable("masks", 79, c.open));
        ASSERT_TRUE(world.SetVariable("masks", 62, c.from));
        Run(c.move, masks);
        EXPECT_EQ(world.ShowVariable("masks", 62), c.to) << c.from;
        EXPECT_EQ(Sounds(), c.sounds) << c.from;
    }
}

// Shares one object-750 instance, the topic screen, between the tests. Tests about other page
// objects create those themselves.
class Pages : public ScriptBlock {
protected:
    void SetUp() override {
        // The base set-up enters the room and finds the sound recorder, so it has to run before an
        // instance is created.
        ScriptBlock::SetUp();
        topics = world.Create("topics", 750, 0, 0);
        ASSERT_NE(topics, nullptr);
    }
    // Fills the page pictures in array 124 from the front. A 1 stands for sprite 1 and any other
    // number for sprite 4. Elements past the end of the list keep what they had.
    void Pictures(Self s, const std::vector<int>& sprites) {
        for (size_t i = 0; i < sprites.size(); ++i) {
            Tmp element = Element(Var(s, 124), static_cast<uint32_t>(i));
            if (sprites[i] == 1) Set(element, Sprite<1>());
            else Set(element, Sprite<4>());
        }
    }
    Self topics = nullptr;
};

TEST_F(Pages, TopicFillsItsPagesAndLeavesLaterPagesOfAnEarlierTopic) {
    // The inner quotes make the argument a string value, the same form that the texts below are
    // shown in.
    Run(scripts::FillTopicPages, topics, {"\"T1118\""});
    // Variable 73 holds the index of the last page, not the number of pages: topic T1118 has text
    // at index 3.
    EXPECT_EQ(world.ShowVariable("topics", 73), "int 3");
    EXPECT_EQ(Show(Var(topics, 44), 0), "string \"T1059\"");
    EXPECT_EQ(Show(Var(topics, 45), 3), "string \"T1066\"");
    EXPECT_EQ(Show(Var(topics, 124), 2), "sprite 741");
    // Set to 1 so that the reset to 0 by the next fill can be seen.
    ASSERT_TRUE(world.SetVariable("topics", 319, "1"));
    Run(scripts::FillTopicPages, topics, {"\"T1126\""});
    EXPECT_EQ(world.ShowVariable("topics", 73), "int 1");
    EXPECT_EQ(world.ShowVariable("topics", 319), "int 0");
    // Topic T1126 ends at page 1, so the first two entries are its own. The last two are still
    // those of T1118, since a fill writes the pages of its own topic and clears nothing behind
    // them.
    const std::vector<std::string> upper = {"string \"T1113\"", "string \"T1115\"", "string \"T1063\"",
                                            "string \"T1065\""};
    const std::vector<std::string> pictures = {"sprite 741", "sprite 823", "sprite 741", "sprite 823"};
    // Goes past the new last page on purpose, to reach the two entries left over from the earlier
    // topic.
    for (uint32_t p = 0; p < 4; ++p) {
        EXPECT_EQ(Show(Var(topics, 44), p), upper[p]) << p;
        EXPECT_EQ(Show(Var(topics, 124), p), pictures[p]) << p;
    }
    EXPECT_EQ(Show(Var(topics, 45), 1), "string \"T1116\"");
    // The first and the last page of topic 1117 and topic 1124's pictures.
    Run(scripts::FillTopicPages, topics, {"\"T1117\""});
    EXPECT_EQ(Show(Var(topics, 45), 2), "string \"T1058\"");
    Run(scripts::FillTopicPages, topics, {"\"T1124\""});
    EXPECT_EQ(Show(Var(topics, 124), 0), "sprite 823");
    EXPECT_EQ(Show(Var(topics, 124), 2), "sprite 741");
    // No topic: only the page state.
    ASSERT_TRUE(world.SetVariable("topics", 319, "1"));
    // None of the topics checked above ends at page 9, so a 9 that survives shows that an unknown
    // title leaves the last page alone.
    ASSERT_TRUE(world.SetVariable("topics", 73, "9"));
    Run(scripts::FillTopicPages, topics, {"\"T1127\""});
    EXPECT_EQ(world.ShowVariable("topics", 319), "int 0");
    EXPECT_EQ(world.ShowVariable("topics", 73), "int 9");
}

// In these cases a value above 0 becomes 0 and the rest become 1: -3 and 0 give 1, while 1 and 5
// give 0.
TEST_F(Pages, ColumnToggleMakesAnyValueZeroOrOne) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"-3", "int 1"}, {"0", "int 1"}, {"1", "int 0"}, {"5", "int 0"}};
    for (const auto& [from, to] : cases) {
        ASSERT_TRUE(world.SetVariable("topics", 62, from));
        Run(scripts::ToggleTopicColumn, topics);
        EXPECT_EQ(world.ShowVariable("topics", 62), to) << from;
        // The first script has already changed the column, so the starting value is written again
        // for the copy.
        ASSERT_TRUE(world.SetVariable("topics", 62, from));
        Run(scripts::ToggleTopicColumnCopy1, topics);
        EXPECT_EQ(world.ShowVariable("topics", 62), to) << "copy " << from;
    }
}

// Variable 98 is the page, 73 the last page, 13 the delay, 223 the picture change and 271 the
// finished mark. The script compares the picture of the page it leaves with the one it turns to.
TEST_F(Pages, PageObjectTurnsAfterItsDelayAndMarksAPictureChange) {
    Self book = world.Create("book", 814, 0, 0);
    ASSERT_NE(book, nullptr);
    struct Case {
        std::string delay, page, last;
        std::vector<int> pictures;
        std::string pageAfter, change, finished, delayAfter;
    };
    // From page 1 to 2 the pictures go from sprite 1 to 4, which marks a change, while 0 to 1 in
    // the first case stays on sprite 1. On the last page the page stays put and the finished mark
    // is set. In the last case the delay of 1 blocks a turn that would also have changed the
    // picture.
    const std::vector<Case> cases = {
        {"0", "0", "2", {1, 1, 4}, "int 1", "int 0", "int 0", "int 2"},
        {"0", "1", "2", {1, 1, 4}, "int 2", "int 1", "int 0", "int 2"},
        {"0", "0", "2", {4, 1, 4}, "int 1", "int 1", "int 0", "int 2"},
        {"0", "2", "2", {1, 1, 4}, "int 2", "int 0", "int 1", "int 2"},
        {"1", "0", "2", {1, 4, 4}, "int 0", "int 0", "int 0", "int 1"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetVariable("book", 13, c.delay));
        ASSERT_TRUE(world.SetVariable("book", 98, c.page));
        ASSERT_TRUE(world.SetVariable("book", 73, c.last));
        ASSERT_TRUE(world.SetVariable("book", 223, "0"));
        ASSERT_TRUE(world.SetVariable("book", 271, "0"));
        Pictures(book, c.pictures);
        Run(scripts::AdvancePageObjectPage, book);
        EXPECT_EQ(world.ShowVariable("book", 98), c.pageAfter) << c.page;
        EXPECT_EQ(world.ShowVariable("book", 223), c.change) << c.page;
        EXPECT_EQ(world.ShowVariable("book", 271), c.finished) << c.page;
        EXPECT_EQ(world.ShowVariable("book", 13), c.delayAfter) << c.page;
    }
    // A second confirm inside the delay is ignored.
    ASSERT_TRUE(world.SetVariable("book", 13, "0"));
    ASSERT_TRUE(world.SetVariable("book", 98, "0"));
    Run(scripts::AdvancePageObjectPage, book);
    // No step of the world runs between the two calls, so the delay of 2 written by the first is
    // still there.
    Run(scripts::AdvancePageObjectPage, book);
    EXPECT_EQ(world.ShowVariable("book", 98), "int 1");
}

// Variable 319 tells the list (1) from the pages (0), 62 is the column, 277 the row, and the other
// variables are those of the page object test.
TEST_F(Pages, TopicScreenChoosesATopicTurnsItsPagesAndComesBackToTheList) {
    struct Case {
        std::string state, column, row, page, last;
        std::string stateAfter, rowAfter, pageAfter, finished, change;
    };
    // The third case ends a topic on row 2: back to the list, row 3, page 0. The fourth is on row
    // 4, where the same step sets the finished mark and leaves state, row and page as they are.
    const std::vector<Case> cases = {
        // The list with no column chosen: only the delay.
        {"1", "-1", "2", "0", "3", "int 1", "int 2", "int 0", "int 0", "int 0"},
        // Pages: turn, or back to the list with the next row, or finished.
        {"0", "0", "2", "0", "2", "int 0", "int 2", "int 1", "int 0", "int 0"},
        {"0", "0", "2", "2", "2", "int 1", "int 3", "int 0", "int 0", "int 1"},
        {"0", "0", "4", "2", "2", "int 0", "int 4", "int 2", "int 1", "int 0"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetVariable("topics", 13, "0"));
        ASSERT_TRUE(world.SetVariable("topics", 319, c.state));
        ASSERT_TRUE(world.SetVariable("topics", 62, c.column));
        ASSERT_TRUE(world.SetVariable("topics", 277, c.row));
        ASSERT_TRUE(world.SetVariable("topics", 98, c.page));
        ASSERT_TRUE(world.SetVariable("topics", 73, c.last));
        ASSERT_TRUE(world.SetVariable("topics", 223, "0"));
        ASSERT_TRUE(world.SetVariable("topics", 271, "0"));
        // With the same picture on all four pages a page turn cannot mark a change, so the change
        // of the third case comes from the return to the list.
        Pictures(topics, {1, 1, 1, 1});
        Run(scripts::AdvanceTopicPage, topics);
        SCOPED_TRACE(c.state + " row " + c.row + " page " + c.page);
        EXPECT_EQ(world.ShowVariable("topics", 13), "int 2");
        EXPECT_EQ(world.ShowVariable("topics", 319), c.stateAfter);
        EXPECT_EQ(world.ShowVariable("topics", 277), c.rowAfter);
        EXPECT_EQ(world.ShowVariable("topics", 98), c.pageAfter);
        EXPECT_EQ(world.ShowVariable("topics", 271), c.finished);
        EXPECT_EQ(world.ShowVariable("topics", 223), c.change);
    }
    // Choosing from column 1: the row's title of variable 324 fills the pages.
    ASSERT_TRUE(world.SetVariable("topics", 13, "0"));
    ASSERT_TRUE(world.SetVariable("topics", 319, "1"));
    ASSERT_TRUE(world.SetVariable("topics", 62, "1"));
    ASSERT_TRUE(world.SetVariable("topics", 277, "1"));
    ASSERT_TRUE(world.SetVariable("topics", 223, "0"));
    // Row 1 picks element 1 of the titles, which is given a topic whose pages are known from the
    // fill test.
    Tmp title = Element(Var(topics, 324), 1u);
    Tmp text = V("\"T1126\"");
    Set(title, text);
    Run(scripts::AdvanceTopicPage, topics);
    EXPECT_EQ(world.ShowVariable("topics", 319), "int 0");
    // The last table case left a 2 here, so the 1 comes from filling the pages of T1126.
    EXPECT_EQ(world.ShowVariable("topics", 73), "int 1");
    EXPECT_EQ(world.ShowVariable("topics", 223), "int 1");
    EXPECT_EQ(Show(Var(topics, 44), 0), "string \"T1113\"");
    // Within the delay (2 now) nothing happens.
    ASSERT_TRUE(world.SetVariable("topics", 98, "0"));
    ASSERT_TRUE(world.SetVariable("topics", 271, "0"));
    // The delay is deliberately not reset. A turn would be possible otherwise, because page 0 is
    // below the last page 1.
    Run(scripts::AdvanceTopicPage, topics);
    EXPECT_EQ(world.ShowVariable("topics", 98), "int 0");
    EXPECT_EQ(world.ShowVariable("topics", 271), "int 0");
}

// Unlike the page object and the topic screen, the text box turns while its delay is still above
// 0: it starts at 5 here, and the turn sets it to 10.
TEST_F(Pages, TextBoxTurnsWithoutItsDelayAndDestroysItselfAfterTheLastPage) {
    Self box = world.Create("box", 68, 0, 0);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(world.SetVariable("box", 98, "0"));
    ASSERT_TRUE(world.SetVariable("box", 73, "1"));
    ASSERT_TRUE(world.SetVariable("box", 13, "5"));
    Run(scripts::AdvanceTextBoxPage, box);
    EXPECT_EQ(world.ShowVariable("box", 98), "int 1");
    EXPECT_EQ(world.ShowVariable("box", 13), "int 10");
    EXPECT_EQ(Count(68), 1);
    // Last page, speaker sprite 172 and no object 66: destroyed, the delay
    // still written (destroy is deferred), nothing else.
    ASSERT_TRUE(world.SetVariable("box", 50, "sprite 172"));
    ASSERT_TRUE(world.SetVariable("box", 13, "0"));
    Run(scripts::AdvanceTextBoxPage, box);
    EXPECT_EQ(Count(68), 0);
    // Read through the kept pointer: the instance has left its object's list, but its variables
    // can still be read because the destroy is deferred.
    EXPECT_EQ(Var(box, 13).ToInt(), 10);
    EXPECT_EQ(Count(66), 0);
    // With an object-66 instance its variable 85 is cleared.
    Self box2 = world.Create("box2", 68, 0, 0);
    world.Create("speaker", 66, 0, 0);
    ASSERT_TRUE(world.SetVariable("speaker", 85, "1"));
    ASSERT_TRUE(world.SetVariable("box2", 50, "sprite 172"));
    // Page and last page are equal, which takes the destroying branch at once.
    ASSERT_TRUE(world.SetVariable("box2", 98, "2"));
    ASSERT_TRUE(world.SetVariable("box2", 73, "2"));
    Run(scripts::AdvanceTextBoxPage, box2);
    EXPECT_EQ(world.ShowVariable("speaker", 85), "int 0");
    EXPECT_EQ(Count(68), 0);
}

// Holds the object-198 browser with 17 pages of known sprites and texts, placed at (100, 50) so
// that the positions of the demonstrations can be checked as plain offsets.
class Instructions : public ScriptBlock {
protected:
    void SetUp() override {
        ScriptBlock::SetUp();
        pages = world.Create("pages", 198, 100, 50);
        ASSERT_NE(pages, nullptr);
        // Its create centres the screen in the view: back where the cases place it.
        SetInt(Var(pages, vrt::kVarX), 100);
        SetInt(Var(pages, vrt::kVarY), 50);
        // Page 0 alone has sprite 1, which makes a wrap to it visible. Pages 1 and 2 get the two
        // texts whose demonstrations are tested, and the rest get one that brings none.
        for (uint32_t p = 0; p <= 16; ++p) {
            Tmp sprite = Element(Var(pages, 50), p);
            Set(sprite, p == 0 ? Sprite<1>() : Sprite<4>());
            Tmp text = Element(Var(pages, 143), p);
            Tmp value = V(p == 1 ? "\"T1412\"" : p == 2 ? "\"T1414\"" : "\"T9\"");
            Set(text, value);
        }
    }
    Self pages = nullptr;
};

TEST_F(Instructions, PagesWrapWithinZeroToSixteenWithTheirDemonstrations) {
    struct Case {
        StatementScript turn;
        std::string from, to, sound;
    };
    const std::vector<Case> cases = {
        {scripts::ShowNextInstructionPage, "16", "int 0", "play 74"},
        {scripts::ShowPreviousInstructionPage, "0", "int 16", "play 75"},
        {scripts::ShowNextInstructionPage, "3", "int 4", "play 74"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetVariable("pages", 62, c.from));
        // Variable 42 holds the demonstration of the page. The 7 is a marker that has to survive a
        // turn to a page without one.
        ASSERT_TRUE(world.SetVariable("pages", 42, "7"));
        Run(c.turn, pages);
        EXPECT_EQ(world.ShowVariable("pages", 62), c.to);
        EXPECT_EQ(world.ShowVariable("pages", vrt::kVarSpriteIndex), c.to == "int 0" ? "sprite 1" : "sprite 4");
        EXPECT_EQ(world.ShowVariable("pages", 42), "int 7") << "no demonstration on this page";
        EXPECT_EQ(Sounds(), std::vector<std::string>{c.sound});
    }
    // Page 1 (text 1412): an object-66 demonstration 32 to the right.
    ASSERT_TRUE(world.SetVariable("pages", 62, "0"));
    Run(scripts::ShowNextInstructionPage, pages);
    // Stops the test if the demonstration is missing, because the next line takes the first
    // element of the list.
    ASSERT_EQ(Count(66), 1);
    Self shown = Instances(66)[0];
    // The browser stands at x 100, and 100 + 32 gives 132.
    EXPECT_EQ(TestWorld::Show(Var(shown, vrt::kVarX)), "real 132");
    EXPECT_EQ(TestWorld::Show(Var(shown, vrt::kVarImageAngle)), "real -90");
    EXPECT_EQ(TestWorld::Show(Var(shown, vrt::kVarVisible)), "int 0");
    EXPECT_EQ(TestWorld::Show(Var(shown, 30)), "int 0");
    // Page 2 (text 1414): the 66 is destroyed, an object-7 at (116, 66).
    Run(scripts::ShowNextInstructionPage, pages);
    EXPECT_EQ(Count(66), 0);
    ASSERT_EQ(Count(7), 1);
    Self item = Instances(7)[0];
    // The browser's y of 50 plus 16.
    EXPECT_EQ(TestWorld::Show(Var(item, vrt::kVarY)), "real 66");
    EXPECT_EQ(TestWorld::Show(Var(item, vrt::kVarVisible)), "int 0");
    // Variable 42 now names the new demonstration in place of the one that was destroyed.
    EXPECT_EQ(Var(pages, 42).ToInstance(), item);
}

// GCC 12 at -O3 reports -Wrestrict for the literal put before a temporary
// string (a copy of impossible length at negative offsets): a false report,
// a literal and a new string cannot overlap.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
TEST_F(Instructions, ClosedBrowserOnlyDestroysTheDemonstrations) {
    for (int object : {66, 7, 29, 22}) ASSERT_NE(world.Create("d" + std::to_string(object), object, 0, 0), nullptr);
    // Sets variable 185, which marks the browser as closed for the two turns below.
    Run(scripts::CloseInstructionPages, pages);
    EXPECT_EQ(world.ShowVariable("pages", 185), "int 1");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 77"});
    ASSERT_TRUE(world.SetVariable("pages", 62, "5"));
    Run(scripts::ShowNextInstructionPage, pages);
    Run(scripts::ShowPreviousInstructionPage, pages);
    for (int object : {66, 7, 29, 22}) EXPECT_EQ(Count(object), 0) << object;
    EXPECT_EQ(world.ShowVariable("pages", 62), "int 5");
    // A next and a previous from page 5 would end on 5 again, so the page alone proves nothing.
    // The empty sound list shows that neither turned it.
    EXPECT_TRUE(Sounds().empty());
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace
}  // namespace block1
