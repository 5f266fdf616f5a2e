/*
 * Tests the achievement table, its statistics and the text forms that progress, flags and scores
 * are stored in. The parser and merge tests work on plain values. The AchievementsTest fixture
 * builds a small archive and game folder first, because Initialize reads the ini and the locks
 * through the global host and archive. Several tests depend on the order of the sections in that
 * ini, since the locks and progress files refer to achievements by index.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "OnlineFixtures.h"
#include "kxtest/Files.h"
#include "vgm/Achievements.h"
#include "vgm/FileHandleTable.h"
#include "vgm/FileReader.h"
#include "vgm/RecordingManagerHost.h"
#include "vgm/SaveData.h"
#include "vgm/WadArchive.h"

namespace {

// Collects the names, or the display names, in table order, so that one comparison checks both
// content and order.
std::vector<std::string> NamesOf(const vgm::CAchievement& table, bool display = false) {
    std::vector<std::string> names;
    for (int i = 0; i < table.GetCount(); ++i) {
        const vgm::AchievementRecord* r = table.GetRecord(i);
        names.push_back(display ? r->displayName : r->name);
    }
    return names;
}

TEST(AchievementIniTest, ParsesSectionsAndNamesUpToTheFirstOtherLine) {
    const std::string long40(40, 'L');
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names;
        std::vector<std::string> display;
    };
    // The first case also shows that an unknown key such as Hidden=1 does not stop the parse, as
    // ACH_B is still found. The NUL case passes its length, 8 + 1 + 8 = 17, because a string built
    // from the bare literal would end at the NUL.
    const std::vector<Case> cases = {
        {"General names nothing", "[General]\nName=Game\n[ACH_A]\nName=First\nHidden=1\n[ACH_B]\n",
         {"ACH_A", "ACH_B"}, {"First", ""}},
        {"carriage returns and tabs end lines", "[ACH_A]\r\nName=First\t\n", {"ACH_A"}, {"First"}},
        {"a last line without a line end is not read", "[ACH_A]\nName=First", {"ACH_A"}, {""}},
        {"a line of another form stops the parse", "[ACH_A]\n; comment\n[ACH_B]\n", {"ACH_A"}, {""}},
        {"an empty value stops the parse", "[ACH_A]\nName=\n[ACH_B]\n", {"ACH_A"}, {""}},
        {"an empty section stops the parse", "[]\n[ACH_B]\n", {}, {}},
        {"a blank line between sections stops nothing", "[ACH_A]\n\n\n[ACH_B]\n", {"ACH_A", "ACH_B"}, {"", ""}},
        {"long names keep 31 characters", "[" + long40 + "]\nName=" + long40 + "\n", {long40.substr(0, 31)},
         {long40.substr(0, 31)}},
        {"a NUL ends the text", std::string("[ACH_A]\n\0[ACH_B]\n", 17), {"ACH_A"}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vgm::CAchievement table;
        // The length is passed along with the pointer, so the text after the NUL is really offered
        // to the parser.
        table.ParseIni(c.text.data(), c.text.size());
        EXPECT_EQ(NamesOf(table), c.names);
        EXPECT_EQ(NamesOf(table, true), c.display);
    }
}

// Past forty the sections are left out, said in one line however many there
// are (a file of thousands once logged a line for each).
TEST(AchievementIniTest, KeepsFortyAchievements) {
    std::string text;
    // 1045 sections against 40 places leave 1005 over. Numbering starts at 0, so the last one kept
    // is ACH_39 and the first one left out is ACH_40, as the expected message says.
    for (int i = 0; i < 1045; ++i) text += "[ACH_" + std::to_string(i) + "]\nName=n\n";
    vgm::CAchievement table;
    onlinetest::LogLines log;
    EXPECT_EQ(table.ParseIni(text.data(), text.size()), 40);
    EXPECT_EQ(log.LevelledLines(), std::vector<std::string>{"1 CAchievement::ParseIni - the table holds 40 achievements; 1005 "
                                                    "more from ACH_40 on are left out\n"});
    EXPECT_EQ(table.GetCount(), 40);
    EXPECT_STREQ(table.GetRecord(39)->name, "ACH_39");
    EXPECT_EQ(table.GetRecord(40), nullptr);
    EXPECT_FALSE(table.Add("ACH_MORE"));
}

// Gives each test a fresh folder, host and archive, and a table that is still empty: the test
// calls Initialize itself, with or without saves and statistics.
class AchievementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = onlinetest::TempFolder();
        host.gameFolder = folder + "/game";
        mkdir(host.gameFolder.c_str(), 0755);
        vgm::SetManagerHost(&host);
        std::string ini = "[General]\nName=Velmora\n";
        // The order fixes the indices, from 0 for ACH_FIRST to 6 for ACH_LAST. The locks bytes and
        // the expected progress file below depend on it, so a new name in the middle would shift
        // them.
        for (const char* name : {"ACH_FIRST", "ACH_LET_IN_SOME_FRESH_AIR", "ACH_DOGLOVER", "ACH_KARMA", "ACH_1989",
                                 "ACH_60_TO_CAR", "ACH_LAST"}) {
            ini += std::string("[") + name + "]\nName=" + name + "\n";
        }
        wadpack::WadWriter writer;
        ASSERT_TRUE(writer.Add(vgm::kAchievementIniPath, ini));
        ASSERT_TRUE(writer.WriteFile(folder + "/data.wad"));
        ASSERT_EQ(archive.Open((folder + "/data.wad").c_str()), 0);
        // Set after the archive has opened, and before any test calls Initialize.
        vgm::SetApplicationArchive(&archive);
    }
    // The host and the archive are members of the fixture, so the global pointers to them are
    // reset before they are destroyed.
    void TearDown() override {
        vgm::SetApplicationArchive(nullptr);
        vgm::SetManagerHost(nullptr);
    }

    std::string folder;
    vgm::RecordingManagerHost host;
    vgm::WadArchive archive;
    vgm::CAchievement table;
    // Refers to table, so it has to be declared after it: members are constructed in order and
    // destroyed in reverse.
    vgm::AchievementStats stats{table};
};

TEST_F(AchievementsTest, InitializeReadsTheIniAndTheUsersLocks) {
    // Locks of the first and third achievements, and bytes past the table.
    kxtest::WriteWholeFile(host.gameFolder + "/" + vgm::kAchievementLocksFile, std::string("\1\0\7\0\0\0\0\1\1\1", 10));
    vgm::SaveDataManager saves;
    table.Initialize(&saves);
    ASSERT_EQ(table.GetCount(), 7);
    EXPECT_TRUE(table.IsUnlocked("ACH_FIRST"));
    EXPECT_FALSE(table.IsUnlocked("ACH_LET_IN_SOME_FRESH_AIR"));
    EXPECT_TRUE(table.IsUnlocked("ACH_DOGLOVER"));
    EXPECT_FALSE(table.IsUnlocked("ACH_LAST"));
    // The target of ACH_1989 is 1989; an achievement without a counter has -1.
    EXPECT_EQ(table.Find("ACH_1989")->target, 1989);
    EXPECT_EQ(table.Find("ACH_FIRST")->target, -1);
    EXPECT_EQ(table.Find("ACH_LAST")->index, 6);
}

// The steps share one table and add up, so their order matters: Windows reaches 150 and stays
// locked, then 150 + 100 = 250 unlocks it. Car stops at 60, and the 5 that follow change nothing.
TEST_F(AchievementsTest, StatisticsCountTowardsTheirTargets) {
    table.Initialize(nullptr, &stats);
    EXPECT_EQ(stats.Size(), 5u);
    struct Step {
        std::u32string statistic;
        int32_t amount;
        const char* achievement;
        int32_t progress;
        bool unlocked;
    };
    const std::vector<Step> steps = {
        {U"Car", 60, "ACH_60_TO_CAR", 60, true},
        {U"Car", 5, "ACH_60_TO_CAR", 60, true},  // nothing after the unlock
        {U"Windows", 150, "ACH_LET_IN_SOME_FRESH_AIR", 150, false},
        {U"Windows", 100, "ACH_LET_IN_SOME_FRESH_AIR", 250, true},  // may pass the target
        {U"Cats", 10, "ACH_DOGLOVER", 0, false},                   // not a statistic
        {U"Dogs", 98, "ACH_DOGLOVER", 98, false},
    };
    for (const Step& s : steps) {
        // A new capture for each step, so that lines logged by an earlier step are not taken for
        // this one's.
        onlinetest::LogLines log;
        // The result is 1 even for the unknown statistic and for the step after the unlock, so it
        // does not tell whether anything was counted.
        EXPECT_EQ(stats.AddProgress(s.statistic, s.amount), 1);
        const vgm::AchievementRecord* r = table.Find(s.achievement);
        EXPECT_EQ(r->progress, s.progress) << s.achievement;
        EXPECT_EQ(r->unlocked, s.unlocked) << s.achievement;
        const bool counted = !log.Lines().empty();
        // A step logs something exactly when it counts. The amount 5 picks out the step after the
        // unlock, and Cats the unknown statistic.
        EXPECT_EQ(counted, s.amount != 5 && s.statistic != U"Cats") << s.achievement;
    }
    EXPECT_TRUE(table.Unlock("ACH_FIRST"));
    // Unlock is true just for the change from locked to unlocked, while UnlockOnce below still
    // returns 1 for an achievement that is already unlocked.
    EXPECT_FALSE(table.Unlock("ACH_FIRST"));
    EXPECT_FALSE(table.Unlock("ACH_NOT_THERE"));
    EXPECT_EQ(stats.UnlockOnce(U"ACH_FIRST"), 1);
    table.SetUnlocked(99, true);  // outside the table: logged, nothing else
}

// The file has an index line and a progress line for each counter. Indices 1 to 5 appear; 0 and 6,
// ACH_FIRST and ACH_LAST, have no counter. Dogs shows up as 2 and 12, Kills as 4 and -3, so
// negative progress is kept as well.
TEST_F(AchievementsTest, ProgressFileListsTheFiveCountersAndReadsBack) {
    table.Initialize(nullptr);
    stats.Initialize();
    stats.AddProgress(U"Dogs", 12);
    stats.AddProgress(U"Kills", -3);
    vgm::FileHandleTable files;
    EXPECT_EQ(stats.SaveProgress(files), 1);
    vgm::MemoryFile* file = files.GetStore().OpenForRead(vgm::kAchievementProgressFile);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->GetData()), file->GetSize()),
              "1\n0\n2\n12\n3\n0\n4\n-3\n5\n0\n");

    vgm::CAchievement reread;
    // The file holds indices and no names, so the second table must be filled from the ini before
    // the progress is loaded.
    reread.Initialize(nullptr);
    vgm::LoadAchievementProgress(files, reread);
    EXPECT_EQ(reread.Find("ACH_DOGLOVER")->progress, 12);
    EXPECT_EQ(reread.Find("ACH_1989")->progress, -3);

    // Damaged files end the reading; indices outside the table are skipped.
    for (const std::string& bytes : {std::string("99\n5\n-1\n7\n2"), std::string("2\n"), std::string("x\ny\n\n\n"),
                                    std::string(3000, '7')}) {
        // The first text skips 99 and -1 and then ends at index 2 without a value, and the second
        // text is cut at the same place. Index 2 is ACH_DOGLOVER, which is why its progress is the
        // one checked for 0.
        vgm::MemoryFile* damaged = files.GetStore().OpenForWrite(vgm::kAchievementProgressFile);
        damaged->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        vgm::CAchievement other;
        other.Initialize(nullptr);
        vgm::LoadAchievementProgress(files, other);
        EXPECT_EQ(other.Find("ACH_DOGLOVER")->progress, 0) << bytes.substr(0, 20);
    }
}

TEST(ProgressMergeTest, MergesListsFlagsAndScores) {
    using E = vgm::ProgressEntry;
    onlinetest::LogLines log;
    // The third list is what both sides have in common and is subtracted once: entry 1 gives 10 +
    // 12 - 8 = 14. Entries on one side alone are kept, and the result is ordered by entry. An
    // entry found just in the third list, as in the last call, yields nothing.
    EXPECT_EQ(vgm::MergeProgressLists({{1, 10}, {4, 3}}, {{1, 12}, {2, 5}}, {{1, 8}}),
              (std::vector<E>{{1, 14}, {2, 5}, {4, 3}}));
    EXPECT_EQ(vgm::MergeProgressLists({{3, 1}}, {{3, 2}}, {}), (std::vector<E>{{3, 3}}));
    EXPECT_EQ(vgm::MergeProgressLists({}, {}, {{1, 1}}), std::vector<E>{});

    // The sets differ in size on purpose: the merged one grows to the larger size, 78, and keeps
    // the flags set on either side.
    std::vector<uint8_t> flags(77, 0);
    flags[3] = 1;
    std::vector<uint8_t> other(78, 0);
    other[5] = 1;
    vgm::MergeFlagSets(flags, other);
    EXPECT_EQ(flags.size(), 78u);
    EXPECT_EQ(flags[3] + flags[5], 2);

    vgm::ScoreRecord mine;
    vgm::ScoreRecord theirs;
    mine.scores[0] = 10;
    mine.paired[0] = 1;
    theirs.scores[0] = 5;
    theirs.scores[19] = 7;
    theirs.paired[19] = 9;
    // The higher score wins and brings its paired value along: entry 0 keeps 10 with 1, entry 19
    // takes 7 with 9. The total is then 10 + 7 = 17.
    vgm::MergeScoreRecords(mine, theirs);
    EXPECT_EQ(mine.paired[0], 1);
    EXPECT_EQ(mine.paired[19], 9);
    EXPECT_EQ(mine.total, 17);

    std::vector<E> back;
    ASSERT_TRUE(vgm::ReadProgressText(vgm::WriteProgressText({{1, -2}, {3, 4}}), back));
    EXPECT_EQ(back, (std::vector<E>{{1, -2}, {3, 4}}));
    // In turn: no count, a second pair without its value, a negative count, a count with no pairs
    // behind it, and an entry that is not a number.
    for (const char* bad : {"", "2\n1\n2\n3\n", "-1\n", "99999999\n", "1\nx\n1\n"}) {
        EXPECT_FALSE(vgm::ReadProgressText(bad, back)) << bad;
    }
}

// Flag sets and score records as text: "%i" numbers, the flags as "0" and
// "1" characters in groups of ten, each group on its own line.
TEST(ProgressMergeTest, FlagSetsAndScoreRecordsRoundTripAsText) {
    std::vector<uint8_t> flags(23, 0);
    // Places 9 and 10 lie on either side of the first line break, and 22 is the last flag, alone
    // in a final group of three.
    flags[0] = flags[9] = flags[10] = flags[22] = 1;
    const std::string flagText = vgm::WriteFlagSetText(flags);
    EXPECT_EQ(flagText, "23\n1000000001\n1000000000\n001\n");
    std::vector<uint8_t> flagsBack;
    ASSERT_TRUE(vgm::ReadFlagSetText(flagText, flagsBack));
    EXPECT_EQ(flagsBack, flags);
    EXPECT_TRUE(vgm::ReadFlagSetText("0\n", flagsBack));
    EXPECT_TRUE(flagsBack.empty());
    ASSERT_TRUE(vgm::ReadFlagSetText("3\n1\n01\n", flagsBack));  // any grouping is read
    EXPECT_EQ(flagsBack, (std::vector<uint8_t>{1, 0, 1}));
    // Each bad text below must leave this earlier result alone, so one copy serves the whole loop.
    const std::vector<uint8_t> kept = flagsBack;
    for (const char* bad : {"", "3\n10\n", "3\n1021\n", "2\n1\n\n1\n", "2\n111\n", "-1\n", "5000\n", "x\n"}) {
        EXPECT_FALSE(vgm::ReadFlagSetText(bad, flagsBack)) << bad;
        EXPECT_EQ(flagsBack, kept) << bad;
    }

    vgm::ScoreRecord record;
    record.flags.assign(78, 0);
    record.flags[77] = 1;
    for (int i = 0; i < vgm::ScoreRecord::kEntries; ++i) {
        // The values differ from entry to entry, so swapped or shifted entries would show. Entry 0
        // is -3 and 0, entry 1 is 997 and -1, and entry 19 is 18997 and -19.
        record.scores[i] = 1000 * i - 3;
        record.paired[i] = -i;
    }
    // The largest 32-bit value, and not the sum of the scores: the total is written as it stands.
    record.total = 2147483647;
    const std::string recordText = vgm::WriteScoreRecordText(record);
    const std::string flagLines = "78\n0000000000\n0000000000\n0000000000\n0000000000\n0000000000\n"
                                  "0000000000\n0000000000\n00000001\n";
    EXPECT_EQ(recordText.substr(0, flagLines.size()), flagLines);
    EXPECT_EQ(recordText.substr(flagLines.size(), 7), "-3\n0\n99");  // entry 0, then entry 1's score
    const std::string last = "18997\n-19\n2147483647\n";
    EXPECT_EQ(recordText.substr(recordText.size() - last.size()), last);
    vgm::ScoreRecord back;
    ASSERT_TRUE(vgm::ReadScoreRecordText(recordText, back));
    EXPECT_EQ(back.flags, record.flags);
    EXPECT_EQ(std::vector<int32_t>(back.scores, back.scores + 20), std::vector<int32_t>(record.scores, record.scores + 20));
    EXPECT_EQ(std::vector<int32_t>(back.paired, back.paired + 20), std::vector<int32_t>(record.paired, record.paired + 20));
    EXPECT_EQ(back.total, record.total);
    // Cut short before the total, or a score beyond 32 bits: refused, nothing changed.
    vgm::ScoreRecord untouched;
    // The last line, 2147483647 with its line end, has 11 characters, so this removes exactly the
    // total.
    EXPECT_FALSE(vgm::ReadScoreRecordText(recordText.substr(0, recordText.size() - 11), untouched));
    std::string wide = recordText;
    // The flag lines contain no minus sign, so the first match is the score of entry 0. 4294967296
    // is 2 to the power 32, which would turn into 0 if it were cut to 32 bits.
    wide.replace(wide.find("-3\n"), 3, "4294967296\n");
    EXPECT_FALSE(vgm::ReadScoreRecordText(wide, untouched));
    EXPECT_TRUE(untouched.flags.empty());
    EXPECT_EQ(untouched.scores[0], 0);
}

// Every number of the text forms is read whole, as the writers write it
// (decimal "%i", no leading zero), on a line ended by byte 10, and nothing
// may follow the last line: anything else is refused and leaves the output
// as it was.
TEST(ProgressMergeTest, TextFormsReadEachNumberWholeAndNothingAfterTheEnd) {
    enum Form { FlagSet, Record, Pairs };
    vgm::ScoreRecord sample;
    sample.flags = {1, 0, 1};
    sample.scores[3] = 7;
    sample.total = 7;
    const std::string record = vgm::WriteScoreRecordText(sample);
    const std::string withTotal = record.substr(0, record.size() - 2);  // without "7\n"
    struct Case {
        Form form;
        std::string text;
        bool read;
    };
    // The totals test both ends of the 32-bit range: 2147483648 is one too many and refused, while
    // -2147483648 is the smallest value and read.
    const Case cases[] = {
        {FlagSet, "3\n101\n", true},
        {FlagSet, "3abc\n101\n", false},
        {FlagSet, "03\n101\n", false},
        {FlagSet, "+3\n101\n", false},
        {FlagSet, " 3\n101\n", false},
        {FlagSet, "3 \n101\n", false},
        {FlagSet, "3\r\n101\n", false},
        {FlagSet, "0x3\n101\n", false},
        {FlagSet, "3\n101", false},           // the last line without its line end
        {FlagSet, "3\n101\nx\n", false},      // text after the end
        {FlagSet, "3\n101\n\n", false},       // an empty line after the end
        {Record, record, true},
        {Record, withTotal + "7", false},
        {Record, withTotal + "1e9\n", false},
        {Record, withTotal + "09\n", false},
        {Record, withTotal + "-0\n", false},
        {Record, withTotal + "-\n", false},
        {Record, withTotal + "2147483648\n", false},
        {Record, withTotal + "-2147483648\n", true},
        {Record, withTotal + "00000000007\n", false},
        {Record, record + "7\n", false},
        {Pairs, "1\n5\n-7\n", true},
        {Pairs, "1\n5\n-7", false},
        {Pairs, "1\n5\n-7x\n", false},
        {Pairs, "1\n5\n-7\n0\n", false},
    };
    for (const Case& c : cases) {
        // Each output starts with a value that its texts do not contain: flag 9, total 99 or entry
        // 8. If it is still there after a refusal, the reader has not written to that part of the
        // output.
        bool read = false, kept = false;
        switch (c.form) {
        case FlagSet: {
            std::vector<uint8_t> flags{9};
            read = vgm::ReadFlagSetText(c.text, flags);
            kept = flags == std::vector<uint8_t>{9};
            break;
        }
        case Record: {
            vgm::ScoreRecord out;
            out.total = 99;
            read = vgm::ReadScoreRecordText(c.text, out);
            kept = out.total == 99 && out.flags.empty();
            break;
        }
        case Pairs: {
            std::vector<vgm::ProgressEntry> out{{8, 8}};
            read = vgm::ReadProgressText(c.text, out);
            kept = out.size() == 1 && out[0].entry == 8;
            break;
        }
        }
        EXPECT_EQ(read, c.read) << c.text;
        // After a successful read the output has changed, so kept is checked for refused texts
        // alone.
        if (!c.read) {
            EXPECT_TRUE(kept) << c.text;
        }
    }
}

}  // namespace
