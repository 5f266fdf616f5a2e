// The content pack's placeholder screens file: one screen a line, read whole
// or refused whole, the bad line named.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vgm/PlaceholderScreens.h"
#include "vrtkit/FakeNeighbours.h"

using namespace vgm;

namespace {

TEST(PlaceholderScreens, ReadsOneScreenALine) {
    std::vector<PlaceholderScreen> screens;
    std::string error;
    ASSERT_TRUE(ParsePlaceholderScreens("125 1869 1 2000 4\n\n  \n0 0 0 7 55\r\n175 3 2 3 2", screens, error))
        << error;
    ASSERT_EQ(screens.size(), 3u);
    const PlaceholderScreen& first = screens[0];
    EXPECT_EQ(first.room, 125);
    EXPECT_EQ(first.nameText, 1869);
    EXPECT_EQ(first.nameFont, 1);
    EXPECT_EQ(first.hintText, 2000);
    EXPECT_EQ(first.hintFont, 4);
    EXPECT_EQ(screens[1].hintFont, 55);  // the carriage return ends the line
    EXPECT_EQ(screens[2].room, 175);     // no newline after the last line
}

TEST(PlaceholderScreens, RefusesABadLineAndKeepsNothing) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"125 1869 1 2000\n", "line 1: malformed"},            // a word missing
        {"125 1869 1 2000 4 9\n", "line 1: malformed"},        // a word too many
        {"125 1869 one 2000 4\n", "line 1: malformed"},        // not a number
        {"1 1 1 1 1\n176 1869 1 2000 4\n", "line 2: out of range"},  // no such room
        {"-1 1869 1 2000 4\n", "line 1: out of range"},
        {"125 -3 1 2000 4\n", "line 1: out of range"},         // a negative text id
        {"125 1869 56 2000 4\n", "line 1: out of range"},      // no such font
        {"125 1869 1 2000 -1\n", "line 1: out of range"},
        {"125 1869 1 2000 4\n\n125 1 1 2 2\n", "line 3: room 125 stated again"},
    };
    for (const Case& c : cases) {
        std::vector<PlaceholderScreen> screens = {PlaceholderScreen{}};
        std::string error;
        EXPECT_FALSE(ParsePlaceholderScreens(c.text, screens, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(screens.size(), 1u) << c.text;  // untouched
    }
}

TEST(PlaceholderScreens, InstalledWhileTheyLive) {
    vrt::RoomScreenService* before = &vrt::RoomScreens();
    {
        PlaceholderScreens screens({{125, 1869, 1, 2000, 4}}, nullptr);
        EXPECT_EQ(&vrt::RoomScreens(), &screens);
        ASSERT_NE(screens.Find(125), nullptr);
        EXPECT_EQ(screens.Find(125)->hintText, 2000);
        EXPECT_EQ(screens.Find(124), nullptr);
    }
    EXPECT_EQ(&vrt::RoomScreens(), before);
}

// The pack's file through the runtime's file store: read whole; missing, no
// screens and no complaint; refused, no screens and the file and line named.
TEST(PlaceholderScreens, FromThePacksFile) {
    struct Case {
        const char* file;  // null: not in the store
        size_t screens;
        const char* error;
    };
    const Case cases[] = {
        {"125 1869 1 2000 4\n", 1, ""},
        {nullptr, 0, ""},
        {"125 1869 1 2000 4\n126 1 1\n", 0, "GL/velmora_placeholders.txt: line 2: malformed"},
    };
    for (const Case& c : cases) {
        vrtkit::FakeFileStore store;
        if (c.file != nullptr)
            store.assets["GL/velmora_placeholders.txt"] = std::vector<uint8_t>(c.file, c.file + std::strlen(c.file));
        vrt::FileStoreService* previous = vrt::Install(&store);
        std::string error = "stale";
        const std::unique_ptr<PlaceholderScreens> screens = PlaceholderScreens::FromDataFile(nullptr, error);
        vrt::Install(previous);
        ASSERT_NE(screens, nullptr);
        EXPECT_EQ(screens->Count(), c.screens) << (c.file ? c.file : "no file");
        EXPECT_EQ(error, c.error) << (c.file ? c.file : "no file");
    }
}

}  // namespace
