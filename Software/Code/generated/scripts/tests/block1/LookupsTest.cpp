// The lookup scripts: the level chain and the music table, the button,
// level, grade and menu tables, the texts, the item codes and sprites, and
// the weapon items.
#include "ScriptBlock.h"

#include "vrt/Simulation.h"

namespace block1 {
namespace {

// The tests call lookup scripts on self, or on instances they create for a case, and compare the
// results as text that includes the type. Argument and value texts are parsed the same way: room
// 12 is a room, while the same words in inner quotes are a string.
class Lookups : public ScriptBlock {
protected:
    void SetUp() override {
        // The base class must be set up before the instance is created in its world.
        ScriptBlock::SetUp();
        self = world.Create("s", 20, 0, 0);
        ASSERT_NE(self, nullptr);
    }
    // The runtime's file-name prefix, so that prefixed names show it.
    static void SetPrefix(const char32_t* prefix) { vrt::Builtins().working_directory.value->AssignString(prefix); }
    Self self = nullptr;
};

TEST_F(Lookups, LevelChainAdvancesTheLevelRoomAndNamesTheRoomToGoTo) {
    // A visible prefix separates the two kinds of track name in the cases: rooms 111 and 173 give
    // names that start with it, rooms 149 and 134 give bare file names.
    SetPrefix(U"C:");
    // The script returns one room and stores another. Finishing room 12 returns room 81 while
    // global 574 becomes room 24; finishing room 75 returns room 143, sets global 574 to room 44
    // and puts room 111 in global 254. A room outside the chain, or a string that merely reads
    // like a room, returns undefined and leaves global 574 at its 5.
    struct Case {
        std::string finished, result, level, music, after44, text0;
    };
    // music: self's variable 114 afterwards ("int 7" when left alone).
    const std::vector<Case> cases = {
        {"room 12", "room 81", "room 24", "int 7", "int 0", ""},
        {"room 75", "room 143", "room 44", "int 7", "room 111", "string \"T1213\""},
        {"room 26", "room 89", "room 44", "int 7", "room 43", "string \"T1209\""},
        {"room 105", "room 127", "room 75", "int 7", "int 0", ""},
        {"room 111", "room 109", "room 109", "string \"C:\\Track13.mp3\"", "int 0", ""},
        {"room 149", "room 18", "room 18", "string \"Track10.mp3\"", "int 0", ""},
        {"room 134", "room 158", "room 158", "string \"Track24.mp3\"", "int 0", ""},
        {"room 173", "room 1", "room 1", "string \"C:\\Track01.mp3\"", "int 0", ""},
        {"room 13", "undefined", "int 5", "int 7", "int 0", ""},
        {"\"room 12\"", "undefined", "int 5", "int 7", "int 0", ""},
    };
    for (const Case& c : cases) {
        // The three globals are emptied before they are seeded, so no text or room from the
        // previous case can satisfy this one.
        for (int slot : {574, 254, 601}) Clear(Global(slot));
        ASSERT_TRUE(world.SetVariable("s", 114, "7"));
        ASSERT_TRUE(world.SetGlobal(574, "5"));
        ASSERT_TRUE(world.SetGlobal(254, "0"));
        SCOPED_TRACE(c.finished);
        EXPECT_EQ(Result(scripts::SelectLevelMusic, self, {c.finished}), c.result);
        EXPECT_EQ(ShowGlobal(574), c.level);
        EXPECT_EQ(world.ShowVariable("s", 114), c.music);
        EXPECT_EQ(ShowGlobal(254), c.after44);
        // An empty text0 means the case makes no claim about global 601.
        if (!c.text0.empty()) {
            EXPECT_EQ(Show(Global(601), 0), c.text0);
        }
    }
    // Room 149 also names the follow-up room, the title and the name.
    Result(scripts::SelectLevelMusic, self, {"room 149"});
    // Only the side effects matter for this call, so its result is dropped.
    EXPECT_EQ(ShowGlobal(94), "room 123");
    EXPECT_EQ(ShowGlobal(577), "string \"T1215\"");
    EXPECT_EQ(ShowGlobal(100), "string \"T1216\"");
    // Room 71's two texts go into elements 0 and 1 of global 601.
    Result(scripts::SelectLevelMusic, self, {"room 71"});
    EXPECT_EQ(Show(Global(601), 1), "string \"T1212\"");
    EXPECT_EQ(ShowGlobal(254), "room 96");
}

TEST_F(Lookups, OlderChainGoesFrom103StraightTo75AndReturnsTheLevelRoom) {
    SetPrefix(U"C:");
    struct Case {
        std::string finished, result, music;
    };
    // Unlike SelectLevelMusic, this script returns the new level room itself. Room 103 leads
    // straight to room 75, so 104 and 105, which would lie between them, have no step here and
    // return undefined.
    const std::vector<Case> cases = {
        {"room 103", "room 75", "int 7"},
        {"room 75", "room 111", "string \"C:\\Track22.mp3\""},
        {"room 113", "room 1", "string \"C:\\Track01.mp3\""},
        {"room 104", "undefined", "int 7"},
        {"room 105", "undefined", "int 7"},
    };
    for (const Case& c : cases) {
        Clear(Global(574));
        ASSERT_TRUE(world.SetVariable("s", 114, "7"));
        ASSERT_TRUE(world.SetGlobal(574, "5"));
        EXPECT_EQ(Result(scripts::AdvanceLevelRoom, self, {c.finished}), c.result) << c.finished;
        EXPECT_EQ(world.ShowVariable("s", 114), c.music) << c.finished;
    }
    // For room 26 this chain stores the same level room, next room and text as SelectLevelMusic
    // does.
    Result(scripts::AdvanceLevelRoom, self, {"room 26"});
    EXPECT_EQ(ShowGlobal(574), "room 44");
    EXPECT_EQ(ShowGlobal(254), "room 43");
    EXPECT_EQ(Show(Global(601), 0), "string \"T1209\"");
}

TEST_F(Lookups, MusicTrackByClearedFlagArgumentAndCurrentRoom) {
    SetPrefix(U"C:");
    struct Case {
        int room;           // the current room
        std::string flag;   // global 69
        std::string argument, result;
    };
    // With global 69 at 1 the argument is looked up first: in room 12 the argument room 18 gives
    // Track10. With it at 0 the current room comes first, so in room 13 the same argument gives
    // Track17. The last two cases show arguments that are still found when the earlier lookups
    // have no row for them.
    const std::vector<Case> cases = {
        {12, "1", "room 18", "string \"C:\\Track10.mp3\""},
        {12, "1", "room 13", "string \"C:\\Track03.mp3\""},
        {13, "0", "room 18", "string \"C:\\Track17.mp3\""},   // not cleared: the current room decides
        {13, "0", "5", "string \"C:\\Track17.mp3\""},
        {12, "0", "room 13", "undefined"},                     // not cleared, room 12: no stage names one
        {12, "1", "room 146", "string \"C:\\Track11.mp3\""},   // stage 1 has no row for 146
        {12, "0", "room 145", "string \"C:\\Track24.mp3\""},
    };
    for (const Case& c : cases) {
        // The room is entered before the instance is created, so each case gets its own caller in
        // the room whose number decides the lookup.
        ASSERT_TRUE(world.EnterRoom(c.room));
        Self s = world.Create("m", 20, 0, 0);
        ASSERT_TRUE(world.SetGlobal(69, c.flag));
        EXPECT_EQ(Result(scripts::GetMusicTrackFile, s, {c.argument}), c.result)
            << "room " << c.room << " flag " << c.flag << " " << c.argument;
    }
}

TEST_F(Lookups, MusicTrackWithoutANameSetsTheLevelMusicAndClearsObject1sFlag) {
    struct Case {
        int room;
        std::string music;  // global 114; "int 9" when untouched
        std::string flag;   // object 1's variable 168
    };
    // In these rooms the script returns undefined and reports through global 114 instead, clearing
    // variable 168 of object 1 as well. Room 12 is the contrast: neither is touched. The names
    // start at the backslash because this test sets no prefix.
    const std::vector<Case> cases = {
        {89, "string \"\"", "int 0"},
        {143, "string \"\\Track21.mp3\"", "int 0"},
        {127, "string \"\\Track13.mp3\"", "int 0"},
        {12, "int 9", "int 1"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.EnterRoom(c.room));
        Self s = world.Create("m", 20, 0, 0);
        world.Create("level", 1, 0, 0);
        // The flag starts at 1 and the global at 9, so a cleared flag and an untouched global can
        // both be recognised.
        ASSERT_TRUE(world.SetVariable("level", 168, "1"));
        ASSERT_TRUE(world.SetGlobal(114, "9"));
        ASSERT_TRUE(world.SetGlobal(69, "0"));
        EXPECT_EQ(Result(scripts::GetMusicTrackFile, s, {"5"}), "undefined") << c.room;
        EXPECT_EQ(ShowGlobal(114), c.music) << c.room;
        EXPECT_EQ(world.ShowVariable("level", 168), c.flag) << c.room;
    }
    // Without an object-1 instance the flag's write reaches nothing.
    ASSERT_TRUE(world.EnterRoom(89));
    Self s = world.Create("m", 20, 0, 0);
    EXPECT_EQ(Result(scripts::GetMusicTrackFile, s, {"5"}), "undefined");
    // The last case of the loop left 9 in this global, so the text found here was written by the
    // call above, even with no object 1 to receive the flag.
    EXPECT_EQ(ShowGlobal(114), "string \"\"");
}

TEST_F(Lookups, ButtonLevelGradeAndMenuTables) {
    // The tables treat a miss differently: an unknown button or menu position gives undefined, an
    // unknown grade gives 0 and a menu entry without a slot gives -1. Button numbers are cut to
    // whole numbers, so 2.7 counts as 2. The masks are not a plain shift: button 10 is 512, or bit
    // 9, but button 11 is 4096, or bit 12. Grade names are matched by exact case.
    const std::vector<ResultCase> cases = {
        {scripts::GetControllerButtonMask, "1", "int 1"},
        {scripts::GetControllerButtonMask, "2.7", "int 2"},
        {scripts::GetControllerButtonMask, "10", "int 512"},
        {scripts::GetControllerButtonMask, "11", "int 4096"},
        {scripts::GetControllerButtonMask, "14", "int 32768"},
        {scripts::GetControllerButtonMask, "0", "undefined"},
        {scripts::GetControllerButtonMask, "15", "undefined"},
        {scripts::GetControllerButtonMask, "-1", "undefined"},
        {scripts::GetGradeNumber, "\"F-\"", "int 1"},
        {scripts::GetGradeNumber, "\"A+\"", "int 15"},
        {scripts::GetGradeNumber, "\"B\"", "int 11"},
        {scripts::GetGradeNumber, "\"a+\"", "int 0"},
        {scripts::GetGradeNumber, "15", "int 0"},
        {scripts::GetLevelSlotForMenuEntry, "0", "int 1"},
        {scripts::GetLevelSlotForMenuEntry, "12", "int -1"},
        {scripts::GetLevelSlotForMenuEntry, "13", "int 13"},
        {scripts::GetLevelSlotForMenuEntry, "16", "int 15"},
        {scripts::GetLevelSlotForMenuEntry, "17", "int 16"},
        {scripts::GetLevelSlotForMenuEntry, "20", "int -1"},
        {scripts::GetLetterForMenuPosition, "0", "int 13"},
        {scripts::GetLetterForMenuPosition, "10", "int 0"},
        {scripts::GetLetterForMenuPosition, "15", "int 11"},
        {scripts::GetLetterForMenuPosition, "16", "undefined"},
    };
    ExpectResults(self, cases);
}

TEST_F(Lookups, LevelNumberDefaultsToOneWhileTheIndexIsUndefined) {
    struct Case {
        std::string room, number, index;
    };
    // Where both are defined the index is the number less one, as with room 75: 12 and 11. Rooms
    // 111, 18 and 173 have a number but no index, so one cannot be worked out from the other. For
    // an unknown room the number falls back to 1, the same as room 12 gives, and only the
    // undefined index tells them apart.
    const std::vector<Case> cases = {
        {"room 12", "int 1", "int 0"},      {"room 75", "int 12", "int 11"},  {"room 111", "int 13", "undefined"},
        {"room 113", "int 14", "int 13"},   {"room 18", "int 16", "undefined"}, {"room 146", "int 17", "int 16"},
        {"room 173", "int 22", "undefined"}, {"room 13", "int 1", "undefined"}, {"5", "int 1", "undefined"},
    };
    for (const Case& c : cases) {
        // Neither script is given an argument; both read the room from global 574.
        ASSERT_TRUE(world.SetGlobal(574, c.room));
        EXPECT_EQ(Result(scripts::GetLevelNumberForRoom, self), c.number) << c.room;
        EXPECT_EQ(Result(scripts::GetLevelIndexForRoom, self), c.index) << c.room;
    }
}

TEST_F(Lookups, TextsForDaysWeaponsGradesAndMasks) {
    // The ordinal suffix expects the day as a string, from "1" to "31"; the number 1 finds
    // nothing. Weapon and grade lookups answer an unknown index with an empty string, the mask
    // lookup with undefined. Mask texts do not run on by number: 25 is T1242, but 26 is T1883.
    const std::vector<ResultCase> cases = {
        {scripts::GetOrdinalSuffix, "\"1\"", "string \"st\""},
        {scripts::GetOrdinalSuffix, "\"11\"", "string \"th\""},
        {scripts::GetOrdinalSuffix, "\"22\"", "string \"nd\""},
        {scripts::GetOrdinalSuffix, "\"23\"", "string \"rd\""},
        {scripts::GetOrdinalSuffix, "\"31\"", "string \"st\""},
        {scripts::GetOrdinalSuffix, "1", "undefined"},
        {scripts::GetOrdinalSuffix, "\"0\"", "undefined"},
        {scripts::GetOrdinalSuffix, "\"32\"", "undefined"},
        {scripts::GetWeaponName, "0", "string \"T1369\""},
        {scripts::GetWeaponName, "22", "string \"T1391\""},
        {scripts::GetWeaponName, "23", "string \"\""},
        {scripts::GetGradeText, "0", "string \"\""},
        {scripts::GetGradeText, "1", "string \"F-\""},
        {scripts::GetGradeText, "12", "string \"B+\""},
        {scripts::GetGradeText, "15", "string \"A+\""},
        {scripts::GetGradeText, "16", "string \"\""},
        {scripts::GetMaskName, "0", "string \"T1217\""},
        {scripts::GetMaskName, "25", "string \"T1242\""},
        {scripts::GetMaskName, "26", "string \"T1883\""},
        {scripts::GetMaskName, "27", "undefined"},
    };
    ExpectResults(self, cases);
}

TEST_F(Lookups, ControlPlaceholdersReplacedByTheLayoutsTexts) {
    struct Case {
        std::string g581, g627, g759, result;
    };
    // The aim placeholder appears twice, so replacing just the first occurrence would fail every
    // case.
    const std::string text = "\"%AIM_CONTROL% and %AIM_CONTROL%, %ATTACK_CONTROL% %THROW_CONTROL% %LOCK_CONTROL%\"";
    // Global 581 at 1 selects the first layout. With it at 0, the second layout needs both 627 and
    // 759 to be 1; either one alone gives the third.
    const std::vector<Case> cases = {
        {"1", "0", "0", "string \"T1698 and T1698, T1842 T1843 T1886\""},
        {"0", "1", "1", "string \"T1844 and T1844, T1842 T1843 T1891\""},
        {"0", "1", "0", "string \"T1843 and T1843, T1847 T1844 T1888\""},
        {"0", "0", "1", "string \"T1843 and T1843, T1847 T1844 T1888\""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetGlobal(581, c.g581));
        ASSERT_TRUE(world.SetGlobal(627, c.g627));
        ASSERT_TRUE(world.SetGlobal(759, c.g759));
        EXPECT_EQ(Result(scripts::ReplaceControlPlaceholders, self, {text}), c.result) << c.g581 << c.g627 << c.g759;
    }
    // A text without placeholders comes back equal and separate: the
    // caller's variable is not the result.
    ASSERT_TRUE(world.SetVariable("s", 300, "\"plain\""));
    // The argument shares the variable's own handle, and the script is called directly so the
    // result's handle can be inspected. If the script returned its argument, both handles would
    // hold the same value and a later write to one could reach the other.
    Tmp argument = Share(VarHandle(self, 300));
    Tmp result = CallScript(scripts::ReplaceControlPlaceholders, self, self, argument);
    EXPECT_EQ(TestWorld::Show(result), "string \"plain\"");
    EXPECT_NE(result.handle().value, VarHandle(self, 300).value);
    EXPECT_EQ(world.ShowVariable("s", 300), "string \"plain\"");
}

TEST_F(Lookups, ItemCodeGivenToObject44ByThePickUpsFrame) {
    Self player = world.Create("p", 0, 0, 0);
    ASSERT_NE(player, nullptr);
    Self pick = world.Create("pick", 7, 0, 0);
    // A frame is kept only by an instance showing a sprite.
    ASSERT_TRUE(world.SetVariable("pick", vrt::kVarSpriteIndex, "sprite 1"));
    struct Case {
        std::string frame, sprite, subCode, flag;  // flag: element 26 or the frame's of global 667
        uint32_t element;
    };
    // Frames from 27 up share sprite 162 and are told apart by variable 178, which receives the
    // frame less 27: frame 30 gives 3. It is a real because the frame is one. For lower frames
    // variable 178 keeps its 9.
    const std::vector<Case> cases = {
        {"0", "sprite 57", "int 9", "int 1", 0},
        {"3", "sprite 15", "int 9", "int 1", 3},
        {"25", "sprite 1422", "int 9", "int 1", 25},
        {"26", "sprite 1", "int 9", "int 1", 26},   // no sprite for code 26, its flag still set
        {"30", "sprite 162", "real 3", "int 1", 30},  // the frame is a real
        {"-1", "sprite 1", "int 9", "undefined", 0},  // no flag at all
    };
    for (const Case& c : cases) {
        // Everything the script may change is reset for each case. Sprite 1 afterwards means no
        // sprite was given, and an undefined global 667 means no flag was written.
        ASSERT_TRUE(world.SetVariable("p", vrt::kVarSpriteIndex, "sprite 1"));
        Clear(Var(player, 178));
        ASSERT_TRUE(world.SetVariable("p", 178, "9"));
        Tmp none = Undefined();
        Set(Global(667), none);
        ASSERT_TRUE(world.SetGlobal(648, "1"));
        ASSERT_TRUE(world.SetVariable("pick", vrt::kVarImageIndex, c.frame));
        Run(scripts::ApplySpriteByImageIndex, pick);
        EXPECT_EQ(world.ShowVariable("p", vrt::kVarSpriteIndex), c.sprite) << c.frame;
        EXPECT_EQ(world.ShowVariable("p", 178), c.subCode) << c.frame;
        // With frame -1 no array is created at all, so the global is checked as a whole instead of
        // through an element.
        if (c.flag == "undefined") {
            EXPECT_EQ(ShowGlobal(667), "undefined") << c.frame;
        } else {
            EXPECT_EQ(Show(Global(667), c.element), c.flag) << c.frame;
        }
        // This is cleared in every case, even when the frame gives neither a sprite nor a flag.
        EXPECT_EQ(ShowGlobal(648), "int 0") << c.frame;
    }
    // The code of sprite 162 comes back as 27 + the sub-code.
    ASSERT_TRUE(world.SetVariable("pick", vrt::kVarImageIndex, "30"));
    Run(scripts::ApplySpriteByImageIndex, pick);
    // Variable 178 now holds 3, and 27 + 3 leads back to frame 30, so the two scripts agree on the
    // numbering.
    EXPECT_EQ(Result(scripts::GetHeldItemCode, player), "real 30");
}

TEST_F(Lookups, HeldItemCodeFromObject44sSprite) {
    Self player = world.Create("p", 0, 0, 0);
    Self other = world.Create("o", 20, 0, 0);
    struct Case {
        std::string shown, own, result;  // object 44's sprite, the caller's own sprite
    };
    // Sprites 162 and 171 give 27 plus the caller's variable 178, here 27 + 4 = 31. Several
    // sprites can share a code, as 95 and 96 share 6. A caller that itself shows sprite 171 gets
    // -123 for the two sprites tried with it, and a sprite the script does not know gives
    // undefined.
    const std::vector<Case> cases = {
        {"sprite 57", "sprite 1", "int 0"},     {"sprite 15", "sprite 1", "int 3"},
        {"sprite 22", "sprite 1", "int 2"},     {"sprite 95", "sprite 1", "int 6"},
        {"sprite 96", "sprite 1", "int 6"},     {"sprite 1423", "sprite 1", "int 25"},
        {"sprite 162", "sprite 1", "int 31"},   {"sprite 1", "sprite 1", "int -123"},
        {"sprite 133", "sprite 1", "int -123"}, {"sprite 171", "sprite 171", "int -123"},
        {"sprite 171", "sprite 1", "int 31"},   {"sprite 2", "sprite 1", "undefined"},
        {"sprite 40", "sprite 171", "int -123"},  // step 3 comes before the alternates
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetVariable("p", vrt::kVarSpriteIndex, c.shown));
        ASSERT_TRUE(world.SetVariable("o", vrt::kVarSpriteIndex, c.own));
        // The two instances hold different sub-codes, so a result of 31 shows that the caller's is
        // used and not the one of the instance whose sprite is looked up.
        ASSERT_TRUE(world.SetVariable("o", 178, "4"));
        ASSERT_TRUE(world.SetVariable("p", 178, "0"));
        EXPECT_EQ(Result(scripts::GetHeldItemCode, other), c.result) << c.shown << " " << c.own;
    }
    (void)player;
    // A real sub-code gives a real code.
    ASSERT_TRUE(world.SetVariable("p", vrt::kVarSpriteIndex, "sprite 162"));
    ASSERT_TRUE(world.SetVariable("o", 178, "1.5"));
    // The sum keeps the fraction, 27 + 1.5, and is not cut to a whole number.
    EXPECT_EQ(Result(scripts::GetHeldItemCode, other), "real 28.5");
}

TEST_F(Lookups, ItemSpritesAmmunitionAndTheTwoSets) {
    // Codes without a sprite of their own fall back to sprite 1. That includes 25, although
    // ApplySpriteByImageIndex gives sprite 1422 for frame 25, so the two tables cannot stand in
    // for each other. The set scripts answer 1 or 0, and never undefined, for the values tried
    // here.
    const std::vector<ResultCase> cases = {
        {scripts::GetItemSpriteByCode, "0", "sprite 57"},
        {scripts::GetItemSpriteByCode, "3", "sprite 15"},
        {scripts::GetItemSpriteByCode, "16", "sprite 640"},
        {scripts::GetItemSpriteByCode, "8", "sprite 1"},
        {scripts::GetItemSpriteByCode, "25", "sprite 1"},
        {scripts::IsInConstantSetB, "sprite 956", "int 0"},
        {scripts::IsInConstantSetB, "sprite 162", "int 1"},
        {scripts::IsInConstantSetB, "sprite 1156", "int 1"},
        {scripts::IsInConstantSetB, "sprite 40", "int 0"},
        {scripts::IsInConstantSetB, "366", "int 0"},
        {scripts::IsInConstantSetC, "sprite 4", "int 1"},
        {scripts::IsInConstantSetC, "sprite 321", "int 1"},
        {scripts::IsInConstantSetC, "sprite 40", "int 0"},
        {scripts::IsInConstantSetC, "sprite 22", "int 0"},
    };
    ExpectResults(self, cases);
    const std::vector<std::pair<std::string, std::string>> ammunition = {
        {"sprite 137", "int 12"}, {"sprite 323", "int 32"}, {"sprite 64", "int 6"},
        {"sprite 100", "int 2"},  {"sprite 57", "int 20"},  {"sprite 168", "int 5"},
    };
    for (const auto& [sprite, count] : ammunition) {
        ASSERT_TRUE(world.SetVariable("s", 49, "5"));
        // The return value is 0 whichever sprite is passed; the count itself arrives in the
        // caller's variable 49.
        EXPECT_EQ(Result(scripts::SetVar49ForConstant, self, {sprite}), "int 0") << sprite;
        EXPECT_EQ(world.ShowVariable("s", 49), count) << sprite;
    }
}

TEST_F(Lookups, DroppedWeaponMarksItsUnlockIndexAndNamesItsObject) {
    Self player = world.Create("p", 0, 0, 0);
    ASSERT_NE(player, nullptr);
    struct Case {
        std::string sprite, subCode, result;
        int element;  // of global 593 set to 1, -1 for none
    };
    // Sprites 4 and 109 name the same object and mark the same element. Sprites 19 and 641 also
    // share an object, yet only 641 marks one. For sprite 162 the caller's variable 178 decides: 0
    // marks element 16, 3 marks 18 and 6 marks 20, while 2 has no entry and falls back to object
    // 53.
    const std::vector<Case> cases = {
        {"sprite 4", "0", "object 208", 3},    {"sprite 109", "0", "object 208", 3},
        {"sprite 19", "0", "object 204", -1},  {"sprite 641", "0", "object 204", 8},
        {"sprite 1101", "0", "object 639", 12}, {"sprite 162", "0", "object 206", 16},
        {"sprite 162", "6", "object 776", 20}, {"sprite 162", "3", "object 202", 18},
        {"sprite 162", "2", "object 53", -1},  {"sprite 2", "0", "object 53", -1},
    };
    for (const Case& c : cases) {
        Tmp none = Undefined();
        // With the global undefined beforehand, a case that marks nothing must leave it undefined,
        // and a marked element cannot be left over from an earlier case.
        Set(Global(593), none);
        ASSERT_TRUE(world.SetGlobal(56, "0"));
        ASSERT_TRUE(world.SetVariable("p", 178, c.subCode));
        SCOPED_TRACE(c.sprite + " " + c.subCode);
        EXPECT_EQ(Result(scripts::MarkItemUnlocked, player, {c.sprite}), c.result);
        if (c.element < 0) {
            EXPECT_EQ(ShowGlobal(593), "undefined");
        } else {
            EXPECT_EQ(Show(Global(593), static_cast<uint32_t>(c.element)), "int 1");
            // The element just below must stay undefined, which catches an index that is off by
            // one. The test for > 0 keeps the unsigned cast from wrapping round at element 0.
            if (c.element > 0) {
                EXPECT_EQ(Show(Global(593), static_cast<uint32_t>(c.element - 1)), "undefined");
            }
        }
        // Global 56 is raised exactly when the script falls back to object 53.
        EXPECT_EQ(ShowGlobal(56), c.result == "object 53" ? "int 1" : "int 0");
    }
    // A second unlock of the same weapon does the same.
    EXPECT_EQ(Result(scripts::MarkItemUnlocked, player, {"sprite 4"}), "object 208");
    EXPECT_EQ(Result(scripts::MarkItemUnlocked, player, {"sprite 4"}), "object 208");
    // The last case of the loop left the global undefined, so this mark comes from the two calls
    // above; repeating the call neither raises it to 2 nor changes the object returned.
    EXPECT_EQ(Show(Global(593), 3), "int 1");
}

TEST_F(Lookups, AmmunitionByKindAndTheBoostOfEveryWeapon) {
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"0", "int 24"}, {"1", "int 6"}, {"7", "int 13"}, {"12", "int 35"}, {"25", "int 30"}, {"2", "int 5"},
    };
    for (const auto& [kind, count] : kinds) {
        ASSERT_TRUE(world.SetVariable("s", 49, "5"));
        Run(scripts::SetVar49ByKind, self, {kind});
        EXPECT_EQ(world.ShowVariable("s", 49), count) << kind;
    }
    // Objects 6, 470 and 7 and their descendants; others keep their count.
    struct Weapon {
        const char* name;
        int object;
        const char* before;
        const char* after;
    };
    // The gain depends on the count and the result stays whole: 10 becomes 14, 1 becomes 2 and 0
    // stays 0, so an empty weapon is not refilled. The object 20 instance is there to show that
    // other objects are passed over.
    const Weapon weapons[] = {{"a", 6, "10", "int 14"}, {"b", 470, "0", "int 0"}, {"c", 7, "1", "int 2"},
                              {"d", 20, "10", "int 10"}};
    for (const Weapon& w : weapons) {
        ASSERT_NE(world.Create(w.name, w.object, 0, 0), nullptr);
        ASSERT_TRUE(world.SetVariable(w.name, 49, w.before));
    }
    // The caller is itself an object 20 instance, so the script must reach the weapons by their
    // object and not through self.
    Run(scripts::BoostVar49OfObjectInstances, self);
    for (const Weapon& w : weapons) EXPECT_EQ(world.ShowVariable(w.name, 49), w.after) << w.name;
}

}  // namespace
}  // namespace block1
