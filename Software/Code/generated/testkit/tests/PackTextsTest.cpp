// The game on the content pack's own texts, in English and in French: where
// what the game does depends on what a text holds, the pack's texts take the
// branch the game's rules imply for them (a level found by its name, arrow
// keys named, a title earned by the record, a score to reach).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vgame/CreationCode.h"
#include "vgame/KillRules.h"
#include "vgame/TestWorld.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/ValueList.h"

namespace {

using namespace vgame;
using Texts = TestWorld::PackTexts;

struct Language {
    const char* name;
    Texts texts;
};
const Language kPackLanguages[] = {{"English", Texts::English}, {"French", Texts::French}};

std::unique_ptr<TestWorld> PackWorld(Texts texts) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error, texts);
    EXPECT_NE(world, nullptr) << error;
    return world;
}

// The pack's text of an id as the world's trace shows a string.
std::string PackText(int32_t id) {
    Tmp text;
    MakeText(text.handle(), id);
    return TestWorld::Show(text.value());
}

// The level select stores the entry's name (global 100) as the pack's text;
// the target is found by its upper-case form, a lower-case name included.
TEST(PackTexts, TheFirstLevelsTargetIsFoundByItsName) {
    for (const Language& l : kPackLanguages) {
        SCOPED_TRACE(l.name);
        std::unique_ptr<TestWorld> world = PackWorld(l.texts);
        ASSERT_NE(world, nullptr);
        for (bool lower : {false, true}) {
            Tmp name;
            MakeText(name.handle(), 1270);
            if (lower) SetString(Global(100), vrt::Builtin_string_lower(vrt::StringOf(name)));
            else Set(Global(100), name);
            std::string shown, error;
            ASSERT_TRUE(world->CallScript("none", "GetLevelTargetScore", {}, shown, error)) << error;
            EXPECT_EQ(shown, "int 28000") << (lower ? "lower case" : "as stored");
        }
    }
}

// Arrow keys bound to the four moves show the names of texts 1619-1622 on
// the controls screen, whole.
TEST(PackTexts, TheControlsScreenNamesBoundArrowKeys) {
    for (const Language& l : kPackLanguages) {
        SCOPED_TRACE(l.name);
        std::unique_ptr<TestWorld> world = PackWorld(l.texts);
        ASSERT_NE(world, nullptr);
        ASSERT_TRUE(world->EnterRoom(79));
        // Up, down, left and right bound to the arrows: their key codes' characters.
        for (auto [slot, key] : {std::pair{14, "\"&\""}, {15, "\"(\""}, {16, "\"%\""}, {17, "\"'\""}})
            ASSERT_TRUE(world->SetGlobal(slot, key));
        world->Frames(1);
        ASSERT_TRUE(world->NameFirstInstance("screen", 198));
        for (auto [slot, text] : {std::pair{14, 1619}, {15, 1620}, {16, 1621}, {17, 1622}}) {
            EXPECT_EQ(world->ShowVariable("screen", slot), PackText(text)) << "variable " << slot;
            EXPECT_NE(PackText(text), "string \"T" + std::to_string(text) + "\"") << "text " << text << " has no words";
        }
    }
}

// The results screen's title from a record of five lines of text 1528 and
// one of 1519: the first of the four singles' rule (text 1548), not the rule
// of five lines of 1517.
TEST(PackTexts, TheResultsTitleCountsEachRecordTextAlone) {
    for (const Language& l : kPackLanguages) {
        SCOPED_TRACE(l.name);
        std::unique_ptr<TestWorld> world = PackWorld(l.texts);
        ASSERT_NE(world, nullptr);
        Global(575).AssignList(vrt::ValueList::Create());
        for (int k = 0; k < 5; ++k) PushMessage(1528);
        PushMessage(1519);
        ASSERT_TRUE(world->SetGlobal(574, "room 12"));
        ASSERT_NE(world->Create("results", 545, 0, 0), nullptr);
        EXPECT_EQ(world->ShowVariable("results", 119), PackText(1548));
    }
}

// A level left with no points has not reached the results screen's score to
// reach: its fade-out fades the music and sets no keep-the-music flag.
TEST(PackTexts, NoPointsFallShortOfTheScoreToReach) {
    for (const Language& l : kPackLanguages) {
        SCOPED_TRACE(l.name);
        std::unique_ptr<TestWorld> world = PackWorld(l.texts);
        ASSERT_NE(world, nullptr);
        ASSERT_TRUE(world->SetGlobal(574, "room 12"));
        ASSERT_TRUE(world->SetGlobal(105, "0"));
        // The saved progress entry the score's test reads is 0.
        ASSERT_TRUE(world->SetGlobal(146, "0"));
        ASSERT_TRUE(world->SetGlobalElement(147, 0, "0"));
        ASSERT_NE(world->Create("results", 545, 0, 0), nullptr);
        ASSERT_TRUE(world->SetVariable("results", 67, "1"));
        ASSERT_TRUE(world->SetVariable("results", 66, "180"));
        const size_t before = world->SoundCalls().size();
        ASSERT_TRUE(world->FireEvent("results", 8, 0));
        EXPECT_NE(world->ShowVariable("results", 87), "int 1");
        std::vector<std::string> gains;
        for (size_t i = before; i < world->SoundCalls().size(); ++i)
            if (world->SoundCalls()[i].rfind("gain", 0) == 0) gains.push_back(world->SoundCalls()[i]);
        EXPECT_EQ(gains.size(), 1u);
    }
}

}  // namespace
