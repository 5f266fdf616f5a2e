// The settings, achievement and statistics files byte for byte in the
// world's memory store, the two menu page scripts and the music script, the
// achievement scripts through the world's recording achievement service, the
// nine collection checks and object 67's use action.
#include <algorithm>
#include <memory>

#include "../block1/ScriptBlock.h"
#include "vgame/TestCollisions.h"
#include "vrt/BuiltinsFiles.h"

namespace block2a {
namespace {

using namespace vgame;
using block1::ScriptBlock;

// Fixture for the script tests. A test seeds global slots and instance variables, runs a script
// with an instance as self, then compares what the world shows afterwards: files, the achievement
// trace, the statistics list in global 575, or single variables. The helpers that read the world
// return display text, so expected values are written in the world's notation, with strings in
// quotes and newlines as \n.
class Files : public ScriptBlock {
protected:
    void SetUp() override {
        // The base set-up runs first because the next line already creates an instance in the
        // world.
        ScriptBlock::SetUp();
        writer = world.Create("writer", 1, 0, 0);
        ASSERT_NE(writer, nullptr);
    }
    // The result carries the file's name and shows a missing file as none, so "file volume.dat =
    // none" differs from an existing empty file, which ends in a pair of quotes.
    std::string File(const std::string& name) { return "file " + name + " = " + world.ShowFile(name); }
    // The achievement records written into the trace since the last look.
    std::vector<std::string> Records() {
        // Works as a cursor over the trace. A test calls it once with the result ignored to drop
        // earlier records, and the next call then returns only what came after.
        std::vector<std::string> out;
        std::vector<std::string>& trace = world.Trace();
        // The start is the index reached by the previous call. rfind with position 0 can match
        // only at the start of the entry, so it serves as a prefix test.
        for (size_t i = seen; i < trace.size(); ++i)
            if (trace[i].rfind("achievement", 0) == 0) out.push_back(trace[i]);
        // Moves past the entries of other kinds too, so they are not scanned again.
        seen = trace.size();
        return out;
    }
    std::vector<std::string> Statistics() {
        std::vector<std::string> out;
        // A global without a list gives the single entry "no list", which keeps that case apart
        // from an empty list, where the result is empty.
        vrt::ValueList* list = Global(575).GetList();
        if (list == nullptr) return {"no list"};
        // The list is circular and its head is a sentinel without an entry, so the walk ends on
        // returning to the head. An empty list gives no pass.
        for (vrt::ValueListNode* n = list->head.next; n != &list->head; n = n->next)
            out.push_back(TestWorld::Show(*n->handle.value));
        return out;
    }
    // Replaces the list in global 575. The entries are literals that V turns into values: "\"AB\""
    // becomes a text, while "1" becomes a number, a difference the summary test depends on.
    void NewStatistics(const std::vector<std::string>& entries) {
        vrt::ValueList* list = vrt::ValueList::Create();
        Global(575).AssignList(list);
        for (const std::string& e : entries) {
            Tmp v = V(e);
            vrt::ValueList::PushBack(list, v.handle());
        }
    }
    Self writer = nullptr;
    // Index of the first trace entry that Records has not looked at yet.
    size_t seen = 0;
};

TEST_F(Files, SettingsFilesByteForByte) {
    // One script run: the globals to set first as literals, then the file and its full expected
    // content in display form.
    struct Case {
        StatementScript script;
        std::vector<std::pair<int, const char*>> globals;
        const char* file;
        const char* bytes;
    };
    // The second keyboard row changes slots 14 and 16, which turns WASDR into IJSDR, so these
    // slots supply the first two letters. The volume and scale rows expect whole percentages: 0.5
    // becomes 50 and 1.25 becomes 125. Volume puts global 615 on the first line and 675 on the
    // second.
    const std::vector<Case> cases = {
        {scripts::SaveKeyboardFile, {}, "keyboard.dat", "\"WASDR\""},  // the start's key letters
        {scripts::SaveKeyboardFile, {{14, "\"I\""}, {16, "\"J\""}}, "keyboard.dat", "\"IJSDR\""},
        {scripts::SaveVolumeFile, {{615, "1"}, {675, "0.5"}}, "volume.dat", "\"100\\n50\""},
        {scripts::SaveVolumeFile, {{615, "0.8"}, {675, "0"}}, "volume.dat", "\"80\\n0\""},
        {scripts::SaveDisplayScaleFile, {{631, "0.8"}}, "displayscale", "\"80\""},
        {scripts::SaveDisplayScaleFile, {{631, "1.25"}}, "displayscale", "\"125\""},
    };
    // The rows share one world, so globals set by a row stay set for later ones. A new row must
    // set every slot its result depends on.
    for (const Case& c : cases) {
        for (const auto& [slot, value] : c.globals) ASSERT_TRUE(world.SetGlobal(slot, value));
        RunScript(c.script, writer, writer);
        // Compares the whole content, so a rewrite has to replace the old text: after "100\n50"
        // the next row must leave exactly "80\n0".
        EXPECT_EQ(File(c.file), std::string("file ") + c.file + " = " + c.bytes);
    }
    // The writer's handle is a file value in variable 86.
    EXPECT_EQ(Var(writer, 86).GetType(), vrt::kFile);
}

TEST_F(Files, AchievementFlagsAreFiveLinesOfDigits) {
    RunScript(scripts::SaveAchievementsFile, writer, writer);
    // The lengths 26, 9, 14, 7 and 21 are the entry counts CollectionChecks uses for globals 147,
    // 610, 602, 641 and 593. The double backslash is deliberate, since the file is compared in its
    // escaped form. No newline follows the last line.
    const std::string zeros = std::string(26, '0') + "\\n" + std::string(9, '0') + "\\n" + std::string(14, '0') +
                              "\\n" + std::string(7, '0') + "\\n" + std::string(21, '0');
    EXPECT_EQ(File("achievements.dat"), "file achievements.dat = \"" + zeros + "\"");
    // Saving again with a flag set leaves the second content only.
    Tmp flag = Element(Global(641), 6u);
    // Entry 6 of global 641 is the seventh digit of the fourth line, so that line goes from
    // 0000000 to 0000001 and the other four stay as they were.
    SetInt(flag, 1);
    RunScript(scripts::SaveAchievementsFile, writer, writer);
    const std::string second = std::string(26, '0') + "\\n" + std::string(9, '0') + "\\n" + std::string(14, '0') +
                               "\\n" + "0000001" + "\\n" + std::string(21, '0');
    EXPECT_EQ(File("achievements.dat"), "file achievements.dat = \"" + second + "\"");
    // Variable 46 ends at 21, the length of the last line.
    EXPECT_EQ(Var(writer, 46).ToInt(), 21);
}

TEST_F(Files, TrySaveWritesOnlyWithoutThePlayerOrTheEndingSprite) {
    Self player = world.Create("player", 0, 100, 100);
    ASSERT_NE(player, nullptr);
    // With an instance of object 0 present the script writes nothing and leaves 1 in variable 87.
    RunScript(scripts::TrySaveAchievementsFile, writer, writer);
    EXPECT_EQ(File("achievements.dat"), "file achievements.dat = none");
    EXPECT_EQ(Var(writer, 87).ToInt(), 1);
    Destroy(player);
    world.CountInstances(0);
    Self ending = world.Create("ending", 633, 0, 0);
    ASSERT_NE(ending, nullptr);
    // With the player gone, sprite 1081 on the object 633 instance is what holds the save back.
    Set(Var(ending, vrt::kVarSpriteIndex), Sprite<1081>());
    // Cleared by hand, so the 1 expected below must come from this run and not from the one
    // before.
    SetInt(Var(writer, 87), 0);
    RunScript(scripts::TrySaveAchievementsFile, writer, writer);
    EXPECT_EQ(File("achievements.dat"), "file achievements.dat = none");
    EXPECT_EQ(Var(writer, 87).ToInt(), 1);
    // The same instance stays but shows another sprite, and now the save goes through: the sprite
    // decides, not the presence of object 633.
    Set(Var(ending, vrt::kVarSpriteIndex), Sprite<1>());
    SetInt(Var(writer, 87), 0);
    // A value other than 0, so the final check proves that a successful save resets variable 151.
    SetInt(Var(writer, 151), 5);
    RunScript(scripts::TrySaveAchievementsFile, writer, writer);
    EXPECT_NE(File("achievements.dat"), "file achievements.dat = none");
    EXPECT_EQ(Var(writer, 87).ToInt(), 0);
    EXPECT_EQ(Var(writer, 67).ToInt(), 1);
    EXPECT_EQ(Var(writer, 151).ToInt(), 0);
}

TEST_F(Files, StatisticsRoundTripInFourByteCharacters) {
    NewStatistics({"\"AB\"", "\"\"", "\"T1526\""});
    RunScript(scripts::SaveStatsFile, writer, writer);
    // A character takes four bytes, low byte first, while the newline after an entry is a single
    // byte. "AB" gives 8 + 1 bytes, the empty text just its newline and "T1526" 20 + 1, which
    // makes 31 in total.
    EXPECT_EQ(File("stats.sav"),
              "file stats.sav = \"A\\x00\\x00\\x00B\\x00\\x00\\x00\\n\\nT\\x00\\x00\\x001\\x00\\x00\\x005\\x00\\x00\\x00"
              "2\\x00\\x00\\x006\\x00\\x00\\x00\\n\"");
    // This entry must be gone after loading, which shows that the load replaces the list instead
    // of adding to it.
    NewStatistics({"\"left over\""});
    RunScript(scripts::LoadStatsFile, writer, writer);
    EXPECT_EQ(Statistics(), (std::vector<std::string>{"string \"AB\"", "string \"\"", "string \"T1526\""}));
    EXPECT_EQ(Var(writer, 46).ToInt(), 3);
    // An empty list gives an empty file, which loads as an empty list.
    NewStatistics({});
    RunScript(scripts::SaveStatsFile, writer, writer);
    EXPECT_EQ(File("stats.sav"), "file stats.sav = \"\"");
    // Filled again so that the empty result below comes from the load and not from the list saved
    // before.
    NewStatistics({"\"x\""});
    RunScript(scripts::LoadStatsFile, writer, writer);
    EXPECT_TRUE(Statistics().empty());
}

TEST_F(Files, LoadingStatisticsEndsOnAMissingShortOrHugeFile) {
    // Missing: the read opens nothing and the loop ends at once.
    vrt::Builtin_file_delete(U"stats.sav");
    // One entry beforehand makes an untouched list visible: a missing file must still leave an
    // empty list, not the old one.
    NewStatistics({"\"x\""});
    RunScript(scripts::LoadStatsFile, writer, writer);
    EXPECT_TRUE(Statistics().empty());
    EXPECT_EQ(Var(writer, 46).ToInt(), 0);
    // A last line without its newline is still an entry.
    auto write = [](const ScriptString& text) {
        // Writes "one" with its newline and then the given text without one, so the file ends in
        // the middle of a line.
        vrt::FileIndexHandle* f = vrt::Builtin_file_text_open_write(U"stats.sav");
        vrt::ScriptValue owner(f);  // a file value owns its handle, as variable 86 does
        vrt::Builtin_FileWriteWideString(f, U"one");
        vrt::Builtin_file_text_writeln(f);
        vrt::Builtin_FileWriteWideString(f, text);
        vrt::Builtin_file_text_close(f);
    };
    write(U"two");
    RunScript(scripts::LoadStatsFile, writer, writer);
    EXPECT_EQ(Statistics(), (std::vector<std::string>{"string \"one\"", "string \"two\""}));
    // One huge line: read whole, one entry.
    write(ScriptString(20000, U'z'));
    // Clears older messages, so the empty log expected at the end speaks for this load alone.
    world.ClearLog();
    RunScript(scripts::LoadStatsFile, writer, writer);
    vrt::ValueList* list = Global(575).GetList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(vrt::ValueList::Size(list), 2);
    Tmp zero = Int(0), one = Int(1);
    Tmp first(vrt::ValueList::Get(list, zero));
    Tmp second(vrt::ValueList::Get(list, one));
    // EXPECT_TRUE around the comparison keeps a failure from printing both texts, which matters
    // for the 20000 characters of the second entry.
    EXPECT_TRUE(vrt::StringOf(first) == U"one");
    EXPECT_TRUE(vrt::StringOf(second) == ScriptString(20000, U'z'));
    EXPECT_TRUE(world.LogLines().empty());
}

TEST_F(Files, LoadingStatisticsReadsEveryLineToTheEnd) {
    // Far more lines than any bound on the passes would let through.
    constexpr int32_t kLines = 100001;
    {
        // The inner block ends the owning value's life before the script opens the same file for
        // reading.
        vrt::FileIndexHandle* f = vrt::Builtin_file_text_open_write(U"stats.sav");
        vrt::ScriptValue owner(f);
        for (int32_t k = 0; k < kLines; ++k) {
            // Only the final line, at k = 100000, differs, so finding "last" at index kLines - 1
            // proves that the load reached the end and kept the order.
            vrt::Builtin_FileWriteWideString(f, k + 1 == kLines ? U"last" : U"x");
            vrt::Builtin_file_text_writeln(f);
        }
        vrt::Builtin_file_text_close(f);
    }
    RunScript(scripts::LoadStatsFile, writer, writer);
    vrt::ValueList* list = Global(575).GetList();
    ASSERT_NE(list, nullptr);
    // The last line ends in a newline here, and the count must still be exactly 100001: no empty
    // entry is added after it.
    EXPECT_EQ(vrt::ValueList::Size(list), kLines);
    EXPECT_EQ(Var(writer, 46).ToInt(), kLines);
    Tmp last = Int(kLines - 1);
    Tmp entry(vrt::ValueList::Get(list, last));
    EXPECT_TRUE(vrt::StringOf(entry) == U"last");
}

TEST_F(Files, StatisticsListsNoEventBuilds) {
    {
        // Every draw 0.5: bounds 4 give two passes, bound 2 one; the count
        // of the first row is ceil(6).
        ScriptedRandom draws(std::vector<double>(200, 0.5));
        RunScript(scripts::BuildRandomStatisticsList, writer, writer);
    }
    std::vector<std::string> entries = Statistics();
    EXPECT_EQ(entries.size(), 21u);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "string \"6T1526\""), 2);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "string \"T1540\""), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "string \"T1542\""), 2);
    // The summary: nothing counts over a list of texts.
    RunScript(scripts::BuildStatisticsSummaryList, writer, writer);
    // The script makes the list even when nothing is counted: global 599 must hold an empty list,
    // not lack one.
    ASSERT_NE(Global(599).GetList(), nullptr);
    EXPECT_EQ(vrt::ValueList::Size(Global(599).GetList()), 0);
    // Entry 0 a true number: the loop stops after as many passes as the list
    // held (warned once); deleting from variable 4, no list, does nothing.
    NewStatistics({"1", "2", "3"});
    world.ClearLog();
    RunScript(scripts::BuildStatisticsSummaryList, writer, writer);
    vrt::ValueList* summary = Global(599).GetList();
    ASSERT_NE(summary, nullptr);
    // An ASSERT, because index 21 is read below and exists only with 22 entries.
    ASSERT_EQ(vrt::ValueList::Size(summary), 22);
    Tmp zero = Int(0), last = Int(21);
    Tmp first(vrt::ValueList::Get(summary, zero));
    Tmp end(vrt::ValueList::Get(summary, last));
    // The count x3 equals the number of entries in the source list, the limit at which the loop
    // stops.
    EXPECT_EQ(TestWorld::Show(first), "string \"T1527 x3\"");
    EXPECT_EQ(TestWorld::Show(end), "string \"T1523 x3\"");
    // The source list keeps its three entries, although the script tries to delete as it counts.
    EXPECT_EQ(Statistics().size(), 3u);
    int warnings = 0;
    // Each matching line adds 1, since the comparison yields a bool. One warning is expected for
    // the whole script, not one for each summary row.
    for (const std::string& line : world.LogLines()) warnings += line.find("count loop") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

// -------------------------------------------------------- menu and music

TEST_F(Files, MenuBackLeavesOnePageAndSavesTheVolume) {
    Self menu = world.Create("menu", 20, 0, 0);
    ASSERT_NE(menu, nullptr);
    // The input goes into variables 94 (page), 424 (busy) and 67 (locked). The last two fields are
    // the page expected afterwards and whether sound 77 plays.
    struct Case {
        int page;
        const char* busy;
        int locked;
        int pageAfter;
        bool sound;
    };
    // Page 1 goes back to 0, while pages 2 and 3 both go back to 1. Page 0 has nowhere to go and
    // stays silent. The last three rows show that busy or locked alone is enough to block the step
    // and its sound.
    const std::vector<Case> cases = {
        {0, "0", 0, 0, false}, {1, "0", 0, 0, true}, {2, "0", 0, 1, true}, {3, "0", 0, 1, true},
        {2, "1", 0, 2, false}, {1, "1", 0, 1, false}, {3, "0", 1, 3, false},
    };
    ASSERT_TRUE(world.SetGlobal(615, "0.25"));
    ASSERT_TRUE(world.SetGlobal(675, "1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " busy " + c.busy);
        // Removed for each row, so a file found afterwards was written by that row.
        vrt::Builtin_file_delete(U"volume.dat");
        SetInt(Var(menu, 94), c.page);
        ASSERT_TRUE(world.SetVariable("menu", 424, c.busy));
        SetInt(Var(menu, 67), c.locked);
        // Empties the sound record, since Sounds returns what was played since its last call.
        Sounds();
        RunScript(scripts::MainMenuBack, menu, menu);
        EXPECT_EQ(Var(menu, 94).ToInt(), c.pageAfter);
        EXPECT_EQ(Sounds(), c.sound ? std::vector<std::string>{"play 77"} : std::vector<std::string>{});
        // The volume is written only when page 2 is really left. The blocked row with page 2 has
        // no sound and so expects no file.
        const bool saved = c.page == 2 && c.sound;
        EXPECT_EQ(File("volume.dat"), saved ? "file volume.dat = \"25\\n100\"" : "file volume.dat = none");
    }
}

TEST_F(Files, VolumePageEntryAndTheMusicScript) {
    Self menu = world.Create("menu", 20, 0, 0);
    ASSERT_NE(menu, nullptr);
    // The percentage is rounded, not cut off: 0.004 gives 0.4 and shows 0%, while 0.005 gives 0.5
    // and shows 1%. Rounding halves to even would show 0% there.
    for (auto [volume, entry] : std::vector<std::pair<const char*, const char*>>{
             {"0.5", "string \"T1509 50%\""}, {"0.004", "string \"T1509 0%\""}, {"0.005", "string \"T1509 1%\""}}) {
        ASSERT_TRUE(world.SetGlobal(615, volume));
        RunScript(scripts::OpenVolumeMenuPage, menu, menu);
        EXPECT_EQ(world.ShowElement("menu", 249, 0), entry) << volume;
        // Page 2 is the page whose leaving makes MainMenuBack save the volume.
        EXPECT_EQ(world.ShowVariable("menu", 94), "int 2");
        EXPECT_EQ(world.ShowVariable("menu", 62), "int 0");
        EXPECT_EQ(world.ShowVariable("menu", 356), "int 1");
    }
    // The music script: "mp3" becomes "ogg"; variable 87 by the old music
    // value's text and the restart marker.
    struct Case {
        const char* previous;
        bool marker;
        int flag;
    };
    // An empty old value or the marker file sets the flag; a text without the marker leaves it 0.
    // The marker row stands last because the test does not delete the file, and a later row could
    // still find it.
    for (const Case& c : std::vector<Case>{{"\"Track\"", false, 0}, {"\"\"", false, 1}, {"\"Track\"", true, 1}}) {
        SetInt(Var(writer, 87), 0);
        ASSERT_TRUE(world.SetGlobal(628, c.previous));
        if (c.marker) {
            // The marker is opened and closed without content, so its existence is what counts.
            // The value owns the handle until the block ends.
            vrt::ScriptValue marker(vrt::Builtin_file_text_open_write(U"\\restartmusic"));
            vrt::Builtin_file_text_close(marker.GetFile());
        }
        Tmp track = Text(U"\\Track15.mp3");
        RunScript(scripts::RestartMusicTrack, writer, writer, track);
        EXPECT_TRUE(vrt::StringOf(Var(writer, 519)) == U"\\Track15.ogg");
        EXPECT_EQ(Var(writer, 87).ToInt(), c.flag) << c.previous << c.marker;
        // The script leaves the running instance in global 628, so the text has to be set again
        // for each row.
        EXPECT_EQ(Global(628).ToInstance(), writer);
    }
}

// ----------------------------------------------------------- achievements

TEST_F(Files, UnlockAndProgressGoThroughTheServiceWhileTheFlagIsTrue) {
    ASSERT_TRUE(world.SetGlobal(594, "0"));
    Records();
    // With the flag at 0 the script returns undefined and the service hears nothing, which the
    // empty record list below confirms.
    EXPECT_EQ(Result(scripts::UnlockAchievement, writer, {"\"ACH_PITCHER\""}), "undefined");
    Run(scripts::AddAchievementProgress, writer, {"\"Car\"", "1"});
    EXPECT_TRUE(Records().empty());
    // A flag of 0.5 already counts as true.
    ASSERT_TRUE(world.SetGlobal(594, "0.5"));
    EXPECT_EQ(Result(scripts::UnlockAchievement, writer, {"\"ACH_PITCHER\""}), "int 1");
    EXPECT_EQ(Result(scripts::UnlockAchievement, writer, {"\"ACH_PITCHER\""}), "int 1");
    Run(scripts::AddAchievementProgress, writer, {"\"Dogs\"", "2.9"});
    Run(scripts::AddAchievementProgress, writer, {"\"Cats\"", "1"});
    Run(scripts::SaveAchievementProgress, writer);
    // The repeated unlock is passed on twice, as nothing filters duplicates. Progress 2.9 arrives
    // as 2, cut and not rounded, and each progress call is followed by a save. The last save is
    // the explicit one.
    EXPECT_EQ(Records(), (std::vector<std::string>{"achievement unlock ACH_PITCHER", "achievement unlock ACH_PITCHER",
                                                   "achievement progress Dogs 2", "achievement save",
                                                   "achievement progress Cats 1", "achievement save",
                                                   "achievement save"}));
    // A text flag is no number: false.
    ASSERT_TRUE(world.SetGlobal(594, "\"yes\""));
    EXPECT_EQ(Result(scripts::UnlockAchievement, writer, {"\"ACH_PITCHER\""}), "undefined");
}

// Reads the array payload directly, so looking does not change it. A global that is no plain value
// or holds no array counts as length 0.
size_t ArrayLength(int slot) {
    auto* plain = dynamic_cast<vrt::ScriptValue*>(&Global(slot));
    const vrt::ValueArray* array = plain != nullptr ? plain->ArrayPayload() : nullptr;
    return array != nullptr ? array->elements.size() : 0;
}

TEST_F(Files, CollectionChecks) {
    ASSERT_TRUE(world.SetGlobal(594, "1"));
    // A row builds the array in slot with that many entries of 1, applies the changes, sets
    // globals 617 and 581 and runs the check. The key is used only when unlocks is true.
    struct Case {
        const char* what;
        StatementScript script;
        int slot, entries;
        std::vector<std::pair<uint32_t, const char*>> changes;  // after all entries are 1
        const char* flag617;
        const char* flag581;
        bool unlocks;
        const char* key;
    };
    // Entries count by truth: 0.5 is present, a text is not. For global 147, 26 entries suffice
    // only while 617 and 581 are both 0; with either at 1 the same 26 unlock nothing. The 27-entry
    // row uses global 650 instead.
    const std::vector<Case> cases = {
        {"guns complete", scripts::CheckGunsForShowAchievement, 610, 9, {}, "0", "0", true, "ACH_GUNS_FOR_SHOW"},
        {"guns without entry 8", scripts::CheckGunsForShowAchievement, 610, 9, {{8, "0"}}, "0", "0", false, ""},
        {"0.5 is present", scripts::CheckKnifeForProsAchievement, 602, 14, {{3, "0.5"}}, "0", "0", true,
         "ACH_KNIFE_FOR_PROS"},
        {"a text is missing", scripts::CheckPitcherAchievement, 641, 7, {{6, "\"x\""}}, "0", "0", false, ""},
        {"always on top", scripts::CheckAlwaysOnTopAchievement, 593, 21, {}, "0", "0", true, "ACH_ALWAYS_ON_TOP"},
        {"details", scripts::CheckEyeForDetailsAchievement, 123, 16, {}, "0", "0", true, "ACH_EYE_FOR_DETAILS"},
        {"friends", scripts::CheckNewFriendsAchievement, 590, 16, {{15, "0"}}, "0", "0", false, ""},
        {"26 masks", scripts::CheckZooKeeperAchievement, 147, 26, {}, "0", "0", true, "ACH_ZOO_KEEPER"},
        {"27 masks by 617", scripts::CheckZooKeeperAchievement, 147, 26, {}, "1", "0", false, ""},
        {"27 masks by 581", scripts::CheckZooKeeperAchievement, 147, 26, {}, "0", "1", false, ""},
        {"27 masks worn", scripts::CheckSoundsOfAnimalsFightingAchievement, 650, 27, {}, "0", "1", true,
         "ACH_SOUNDS_OF_ANIMALS_FIGHTING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tmp fresh = Undefined();
        // Several rows share a slot, such as 610 and 147. Starting from undefined keeps entries of
        // an earlier row out of this one.
        Set(Global(c.slot), fresh);
        for (uint32_t i = 0; i < static_cast<uint32_t>(c.entries); ++i) {
            Tmp e = Element(Global(c.slot), i);
            SetInt(e, 1);
        }
        for (const auto& [i, value] : c.changes) {
            Tmp v = V(value);
            Tmp e = Element(Global(c.slot), i);
            Set(e, v);
        }
        ASSERT_TRUE(world.SetGlobal(617, c.flag617));
        ASSERT_TRUE(world.SetGlobal(581, c.flag581));
        // Drops earlier records, so the comparison below sees this check alone.
        Records();
        Run(c.script, writer);
        EXPECT_EQ(Records(), c.unlocks ? std::vector<std::string>{std::string("achievement unlock ") + c.key}
                                       : std::vector<std::string>{});
    }
    ASSERT_TRUE(world.SetGlobal(617, "0"));
    ASSERT_TRUE(world.SetGlobal(581, "0"));
    // Levels: 15 everywhere but entry 12 unlocks; 14 in entry 0 stops at once.
    Tmp levels = Undefined();
    Set(Global(182), levels);
    // Entry 12 holds 3, far below the 15 of the others, and the achievement still unlocks, so that
    // entry is exempt.
    for (uint32_t i = 0; i < 20; ++i) {
        Tmp e = Element(Global(182), i);
        SetInt(e, i == 12 ? 3 : 15);
    }
    Run(scripts::CheckGetALifeAchievement, writer);
    EXPECT_EQ(Records(), std::vector<std::string>{"achievement unlock ACH_GET_A_LIFE"});
    Tmp one = Undefined();
    Set(Global(182), one);
    Tmp first = Element(Global(182), 0u);
    SetInt(first, 14);
    Run(scripts::CheckGetALifeAchievement, writer);
    EXPECT_TRUE(Records().empty());
    // Testing a missing entry would lengthen the array, as the last case below shows. A length
    // still at 1 therefore proves that the check stopped at entry 0.
    EXPECT_EQ(ArrayLength(182), 1u);
    // With the flag false nothing unlocks, yet the tested array grows.
    ASSERT_TRUE(world.SetGlobal(594, "0"));
    Tmp empty = Undefined();
    Set(Global(641), empty);
    Run(scripts::CheckPitcherAchievement, writer);
    EXPECT_TRUE(Records().empty());
    // Starting from undefined, the check reached entry 6 and created the entries up to it.
    EXPECT_EQ(ArrayLength(641), 7u);
}

// ------------------------------------------------------ object 67's use

class UseAction : public Files {
protected:
    void SetUp() override {
        Files::SetUp();
        collisions = std::make_unique<TestCollisions>(world);
        user = collisions->Solid("user", 67, 300, 300);
        ASSERT_NE(user, nullptr);
        SetInt(Var(user, 43), 0);  // facing right
        ASSERT_TRUE(world.SetGlobal(594, "1"));
        ASSERT_TRUE(world.SetGlobal(587, "0"));
        ASSERT_TRUE(world.SetGlobal(606, "11"));
    }
    // The collision object was built on the world, so it is released here while the world still
    // exists.
    void TearDown() override { collisions.reset(); }
    // Places an object 813 instance whose image index tells which mask it is. EXPECT is used
    // because ASSERT returns without a value and cannot stand in a function that returns one;
    // hence the separate null test.
    Self Mask(const std::string& name, double x, double y, int index) {
        Self m = collisions->Solid(name, 813, x, y);
        EXPECT_NE(m, nullptr);
        if (m != nullptr) SetInt(Var(m, vrt::kVarImageIndex), index);
        return m;
    }
    std::unique_ptr<TestCollisions> collisions;
    Self user = nullptr;
};

TEST_F(UseAction, OnePressOneActionAndNothingUnderATextBox) {
    Mask("ahead", 322, 300, 22);
    Self box = world.Create("box", 68, 0, 0);
    ASSERT_NE(box, nullptr);
    // A marker value: it must still be 7 after the blocked press, while the press that works sets
    // it to 1.
    SetInt(Var(user, 285), 7);
    world.Pad(4096, true);
    RunScript(scripts::HandleUseButtonPress, user, user);
    EXPECT_EQ(Var(user, 285).ToInt(), 7);
    EXPECT_EQ(world.CountInstances(813), 1);
    Destroy(box);
    world.CountInstances(68);
    // The button has been down since the text box was open, so removing the box must not turn that
    // old press into an action.
    RunScript(scripts::HandleUseButtonPress, user, user);  // still held: latched
    EXPECT_EQ(world.CountInstances(813), 1);
    world.Pad(4096, false);
    RunScript(scripts::HandleUseButtonPress, user, user);
    // Running the script with the button up clears variable 338, and only then does the next press
    // count.
    EXPECT_EQ(Var(user, 338).ToInt(), 0);
    world.Pad(4096, true);
    RunScript(scripts::HandleUseButtonPress, user, user);
    EXPECT_EQ(world.CountInstances(813), 0);
    EXPECT_EQ(Var(user, 285).ToInt(), 1);
    // This comes from image index 22; the masks 3 and 5 in the next test unlock nothing.
    EXPECT_EQ(Records(), std::vector<std::string>{"achievement unlock ACH_SEWER_ALLIGATOR"});
}

TEST_F(UseAction, OneMaskAheadTakesThemAll) {
    Mask("ahead", 322, 300, 3);
    // Far outside the user's reach, yet collected together with the one 22 pixels ahead.
    Mask("far", 900, 600, 5);
    Self talker = collisions->Solid("talker", 66, 310, 300);
    ASSERT_NE(talker, nullptr);
    // The talker is ready, so the missing text box below is due to the pick-up and not to the
    // talker.
    SetInt(Var(talker, 85), 1);
    RunScript(scripts::PerformUseAction, user, user);
    EXPECT_EQ(world.CountInstances(813), 0);
    // Global 587 counts the masks, 607 lists their image indices in order of pick-up, and 147 is
    // flagged at the image index itself: mask 5 is entry 1 of 607 but entry 5 of 147.
    EXPECT_EQ(world.ShowGlobal(587), "int 2");
    EXPECT_EQ(world.ShowGlobalElement(607, 0), "real 3");
    EXPECT_EQ(world.ShowGlobalElement(607, 1), "real 5");
    EXPECT_EQ(world.ShowGlobalElement(147, 3), "int 1");
    EXPECT_EQ(world.ShowGlobalElement(147, 5), "int 1");
    int labels = 0;
    // A failed ASSERT in here leaves just the lambda, not the test. The label count afterwards
    // catches labels that were missing or cut short.
    WithObject(Object<802>(), nullptr, [&](Self s, Self) {
        // The mask's name between two double quotes.
        const ScriptString& text = vrt::StringOf(Var(s, 83));
        // Two quotes and at least one character between them.
        ASSERT_GE(text.size(), 3u);
        EXPECT_EQ(text.front(), U'"');
        EXPECT_EQ(text.back(), U'"');
        ++labels;
    });
    EXPECT_EQ(labels, 2);
    // The pick-up skips the talk.
    EXPECT_EQ(world.CountInstances(68), 0);
    EXPECT_TRUE(Records().empty());
    // Standing on a mask while facing away still picks it up.
    Mask("under", 308, 300, 7);
    // The user now faces left while the mask lies 8 pixels to the right. It lands in entry 2 of
    // global 607, after the two from before.
    SetInt(Var(user, 43), 180);
    RunScript(scripts::PerformUseAction, user, user);
    EXPECT_EQ(world.ShowGlobalElement(607, 2), "real 7");
}

TEST_F(UseAction, TalkAndObject83) {
    Self talker = collisions->Solid("talker", 66, 310, 300);
    ASSERT_NE(talker, nullptr);
    SetInt(Var(talker, 85), 0);
    Self lamp = collisions->Solid("lamp", 83, 312, 300);
    ASSERT_NE(lamp, nullptr);
    Set(Var(lamp, vrt::kVarSpriteIndex), Sprite<201>());
    // An angle other than 0, so the replacement below can be seen to take it over.
    SetInt(Var(lamp, vrt::kVarImageAngle), 30);
    // Object 66 not ready: no talk, the object-83 test still runs.
    RunScript(scripts::PerformUseAction, user, user);
    EXPECT_EQ(world.CountInstances(68), 0);
    // The first use only moves the sprite from 201 to 202; the instance remains object 83.
    EXPECT_EQ(TestWorld::Show(Var(lamp, vrt::kVarSpriteIndex)), "sprite 202");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 49"});
    // Ready: the talk, the user's sprite 439; then every object 83 replaced.
    SetInt(Var(talker, 85), 1);
    RunScript(scripts::PerformUseAction, user, user);
    EXPECT_EQ(TestWorld::Show(Var(user, vrt::kVarSpriteIndex)), "sprite 439");
    EXPECT_GE(world.CountInstances(68), 1);
    EXPECT_EQ(world.CountInstances(83), 0);
    ASSERT_EQ(world.CountInstances(84), 1);
    // The new object 84 instance keeps the angle of the one it replaces.
    WithObject(Object<84>(), nullptr, [](Self s, Self) { EXPECT_EQ(Var(s, vrt::kVarImageAngle).ToReal(), 30); });
    EXPECT_EQ(world.ShowGlobal(597), "int 1");
    EXPECT_EQ(world.ShowGlobal(69), "int 1");
    const std::vector<std::string> sounds = Sounds();
    // Sound 49 was already taken by the earlier call, so these two belong to the second use, in
    // this order.
    EXPECT_EQ(sounds, (std::vector<std::string>{"play 30", "play 9"}));
}

}  // namespace
}  // namespace block2a
