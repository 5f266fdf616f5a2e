// The worn mask's sequence tables: every row writes its entries from frame 0
// and nothing past them, the default row only when no row matched, a self
// showing sprite 134 adds its row to whatever the argument matched, and a row
// longer than the tables lengthens them. Also the build's writer of the rows,
// on rows it must refuse.
#include "../block1/ScriptBlock.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "vgame/SequenceEntries.h"
#include "kxtest/Commands.h"

namespace player_actions {
namespace {

using block1::ScriptBlock;
using namespace vgame;

// Entries as "dx,dy dx,dy ...".
std::string Join(const std::vector<std::pair<int, int>>& entries) {
    std::string out;
    for (const auto& [dx, dy] : entries) {
        if (!out.empty()) out += ' ';
        out += std::to_string(dx) + "," + std::to_string(dy);
    }
    return out;
}

// Sprite 1141's 84 entries as described: dx 10 but 12 at frames 47, 54, 61
// and 74; dy 0 0 0 1 1 0 0 0 -1 -1 over frames 0-39, then 0.
std::string Sprite1141Entries() {
    const int bob[10] = {0, 0, 0, 1, 1, 0, 0, 0, -1, -1};
    std::vector<std::pair<int, int>> entries;
    for (int frame = 0; frame < 84; ++frame) {
        const bool wide = frame == 47 || frame == 54 || frame == 61 || frame == 74;
        entries.emplace_back(wide ? 12 : 10, frame < 40 ? bob[frame % 10] : 0);
    }
    return Join(entries);
}

// Sprite 1102's 19 entries: dx 9; dy -1 on the odd frames 3 to 15, else 0.
std::string Sprite1102Entries() {
    std::vector<std::pair<int, int>> entries;
    for (int frame = 0; frame < 19; ++frame) entries.emplace_back(9, frame >= 3 && frame <= 15 && frame % 2 == 1 ? -1 : 0);
    return Join(entries);
}

const char* const kRow27 = "0,2 0,0 0,-1 0,-1 0,0 0,1 0,2 0,2 0,2";

class SequenceTables : public ScriptBlock {
protected:
    void SetUp() override {
        ScriptBlock::SetUp();
        self = world.Create("s", 2, 0, 0);
        ASSERT_NE(self, nullptr);
    }
    std::string Entries(uint32_t from, uint32_t to) { return vgame_test::SequenceEntries(self, from, to); }
    // Entries 0 to count-1 of both tables := 99 ("99,99").
    void Mark(uint32_t count) { ASSERT_TRUE(vgame_test::MarkSequenceEntries(world, "s", count)); }
    static std::string Repeated(const std::string& entry, int times) { return vgame_test::RepeatedEntries(entry, times); }
    // The number of entries "a b c" holds.
    static uint32_t Count(const std::string& entries) {
        return static_cast<uint32_t>(std::count(entries.begin(), entries.end(), ' ') + 1);
    }
    void Fill(const std::string& sprite) { Run(scripts::FillSequenceTables, self, {sprite}); }

    Self self = nullptr;
};

TEST_F(SequenceTables, EachRowWritesItsEntriesAndNothingPastThem) {
    struct Case {
        std::vector<int> sprites;  // each yields the row
        std::string entries;
    };
    const std::vector<Case> cases = {
        {{427, 430, 431, 432, 955, 1296, 1297, 1412}, "0,0 0,0 0,0 0,0 0,0 1,0 1,0 1,0 1,0"},
        {{802}, "0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 2,0 4,0 7,0 7,0 9,0 9,0 11,0 12,0 20,0 20,0 19,0 19,0"},
        {{1141}, Sprite1141Entries()},
        {{803}, "19,0 19,-1 19,-1 19,-2 19,-3 19,-3 19,-3"},
        {{1409}, "0,0 -3,-1 -1,-1 0,-1 2,-1 3,-1 1,-1 -3,-1 -3,-1"},
        {{1410}, "0,0 -1,0 0,0 1,0 -2,0 -2,0"},
        {{801}, "19,0 19,0 23,3 26,9 26,9 26,10 26,14 26,14 26,26 26,26 26,29 26,34 26,34 26,34"},
        {{610}, Repeated("8,0", 8) + " " + Repeated("9,0", 38) + " " + Repeated("8,0", 6)},
        {{1287}, "-3,0 -4,0 -4,0 -4,0 -4,0 -3,0 -3,0 -3,0 -3,0 -3,0 -3,0"},
        {{1288}, "0,0 0,1 0,1 0,1 0,0 0,0 0,0 0,0 0,1 0,1 0,1 0,0 0,0 0,0 0,0 0,1 0,1 0,1 0,1 0,0 0,0 0,0 0,0"},
        {{1424}, "8,0 7,0 6,0 6,0 8,0 7,0 6,0 6,0 8,0 7,0 6,0 6,-1 6,0 6,1 6,0 6,0 6,-1 6,0 6,1 6,0 6,0 8,0 7,0 6,0 "
                 "6,0 8,0 7,0 6,0 6,0 6,0 6,0 6,0 6,0 6,0 6,0"},
        {{1291}, "7,0 7,0 7,0 7,0 7,0 7,0 7,0 7,0 8,0 8,1 8,1 8,0 7,0 8,0 8,1 8,1 8,0 7,0 7,0"},
        {{1290}, "12,0 " + Repeated("12,-2", 13)},
        {{1431}, "7,0 7,0 7,0 7,0 7,0 7,0 7,0 7,0 7,0 7,0 6,0 6,0 7,0 7,0 7,0"},
        {{1289}, Repeated("0,0", 20)},  // twenty zeros, not the default row
        {{1102}, Sprite1102Entries()},
        {{388}, "12,0 13,0 " + Repeated("15,0", 11) + " " + Repeated("16,0", 4) + " " + Repeated("15,0", 12) + " 13,0"},
        {{466}, "0,0 0,0 0,0 0,-2 0,-2 0,-2 0,-2 0,-2 0,-2 0,-2 0,-2 0,2 0,2 0,2 0,2 0,2 0,2 0,2 0,2 0,2"},
        {{429}, "-3,0 -3,0 -3,0 -3,0 -3,0 -3,0 -3,0 -3,0 -3,0 -2,0 -2,0 -2,0 -1,0 -1,0 -1,0 -1,0 0,0 0,0 0,0 0,0"},
        {{415}, "8,1 8,1 8,1 8,0 7,0 7,0 7,0 7,0 7,0"},
        {{434}, "0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 -2,0 -4,0 -4,0 -2,0 0,0 -2,0 -4,0 -2,0"},
        {{433}, "7,0 8,0 8,1 8,1 8,0 7,0 8,0 8,1 8,1 8,0 7,0 7,0"},
        {{348}, Repeated("-6,0", 12)},
        {{399}, "8,0 8,0 8,1 8,1 8,1 8,1 8,-1 8,-1 8,-1 8,-1 8,-1 8,-1 8,-1"},
        {{162}, "0,0 0,1 0,1 0,1 0,0 0,-1 0,-1"},
        {{4}, "0,0 0,0 0,0 0,0 0,-1 0,-1 0,-1 0,-1 0,-1"},
        {{5, 18, 87}, kRow27},
        {{167}, "0,2 0,-1 0,-1 0,0 0,1 0,2 0,2"},
        {{171}, "0,0 0,-1 0,-1 0,0"},
        {{40}, "0,-1 0,0"},
        {{41}, "0,-1 0,-1 0,-1 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0"},
        {{95, 96}, "0,-1 0,-1 0,-1 0,0 0,0"},
        {{133}, "0,0 0,0 0,-1 0,-1 0,-1 0,0 0,0"},
        {{139}, "0,1 0,0 0,0"},
        {{174}, "0,1 0,0"},
        {{178}, "0,1 0,0"},
        {{176}, "0,1 0,0 0,0"},
        {{145, 963, 1425}, "12,0 11,0 10,0 10,0"},
        {{235}, "-17,-3 -17,-3 -17,-3 -17,-3 -17,-3 -20,-4 -20,-4 -17,-3 -17,-3 -17,-3"},
        {{446}, "0,0 0,-1 0,-1 0,0 0,1 0,1 0,0"},
    };
    const std::string sprite = world.ShowVariable("s", vrt::kVarSpriteIndex);
    for (const Case& c : cases) {
        const uint32_t n = Count(c.entries);
        for (int sprite : c.sprites) {
            SCOPED_TRACE("sprite " + std::to_string(sprite));
            Mark(90);
            Fill("sprite " + std::to_string(sprite));
            EXPECT_EQ(Entries(0, n), c.entries);
            // No other row and no default row: the rest is as it was.
            EXPECT_EQ(Entries(n, 90), Repeated("99,99", static_cast<int>(90 - n)));
        }
    }
    EXPECT_EQ(world.ShowVariable("s", vrt::kVarSpriteIndex), sprite);
}

TEST_F(SequenceTables, TheDefaultRowOnlyWhenNothingMatched) {
    // A sprite without a row, numbers (5 and 1141 are sprites' indices, but no
    // sprite) and no argument at all.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"sprite 1"}, {"5"}, {"1141"}, {"5.0"}, {"\"sprite 5\""}, {}}) {
        SCOPED_TRACE(args.empty() ? "none" : args[0]);
        Mark(12);
        Run(scripts::FillSequenceTables, self, args);
        EXPECT_EQ(Entries(0, 9), vgame_test::kDefaultSequenceRow);
        EXPECT_EQ(Entries(9, 12), "99,99 99,99 99,99");
    }
}

TEST_F(SequenceTables, ASelfShowingSprite134AddsItsRowInTableOrder) {
    ASSERT_TRUE(world.SetVariable("s", vrt::kVarSpriteIndex, "sprite 134"));
    ASSERT_TRUE(world.SetVariable("s", vrt::kVarImageIndex, "3"));
    struct Case {
        std::string argument, entries;  // entries 0-9 after the call
    };
    const std::vector<Case> cases = {
        // Nothing else matches: row 27 alone, never the default row.
        {"sprite 1", std::string(kRow27) + " 99,99"},
        {"7", std::string(kRow27) + " 99,99"},
        {"sprite 134", std::string(kRow27) + " 99,99"},
        // A later row overwrites what it covers; row 27's later entries stay.
        {"sprite 145", "12,0 11,0 10,0 10,0 0,0 0,1 0,2 0,2 0,2 99,99"},
        {"sprite 446", "0,0 0,-1 0,-1 0,0 0,1 0,1 0,0 0,2 0,2 99,99"},
        // An earlier row is written first and row 27 overwrites it.
        {"sprite 4", std::string(kRow27) + " 99,99"},
        {"sprite 1141", std::string(kRow27) + " 10,-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        Mark(12);
        Fill(c.argument);
        EXPECT_EQ(Entries(0, 10), c.entries);
    }
    EXPECT_EQ(world.ShowVariable("s", vrt::kVarSpriteIndex), "sprite 134");
    EXPECT_EQ(world.ShowVariable("s", vrt::kVarImageIndex), "real 3");
}

TEST_F(SequenceTables, AShorterRowLeavesTheLaterEntries) {
    // Fresh tables: no array until the first row.
    EXPECT_EQ(Entries(0, 1), "undefined,undefined");
    Fill("sprite 802");
    Fill("sprite 1410");
    EXPECT_EQ(Entries(0, 6), "0,0 -1,0 0,0 1,0 -2,0 -2,0");
    EXPECT_EQ(Entries(6, 21), "0,0 0,0 0,0 2,0 4,0 7,0 7,0 9,0 9,0 11,0 12,0 20,0 20,0 19,0 19,0");
    EXPECT_EQ(Entries(21, 22), "undefined,undefined");
    // Cleared first, the entries past the row are 0 up to entry 31.
    Run(scripts::ClearSequenceTables, self);
    Fill("sprite 1410");
    EXPECT_EQ(Entries(0, 6), "0,0 -1,0 0,0 1,0 -2,0 -2,0");
    EXPECT_EQ(Entries(6, 32), Repeated("0,0", 26));
    EXPECT_EQ(Entries(32, 33), "undefined,undefined");
}

TEST_F(SequenceTables, LongRowsLengthenTheTablesPastTheClearedEntries) {
    Run(scripts::ClearSequenceTables, self);
    Fill("sprite 1141");
    EXPECT_EQ(Entries(0, 84), Sprite1141Entries());
    EXPECT_EQ(Entries(84, 85), "undefined,undefined");
    // Sprite 610's 52 entries over them: 52 to 83 stay sprite 1141's.
    Fill("sprite 610");
    EXPECT_EQ(Entries(0, 52), Repeated("8,0", 8) + " " + Repeated("9,0", 38) + " " + Repeated("8,0", 6));
    EXPECT_EQ(Entries(52, 56), "10,0 10,0 12,0 10,0");
    EXPECT_EQ(Entries(74, 75), "12,0");
}

// The build's writer of the rows: a malformed row stops it with the file,
// line and row named, and leaves no output.
class SequenceRowWriter : public ::testing::Test {
protected:
    // Runs the writer on a file of these lines; its exit status and messages.
    int Write(const std::string& text, std::string& messages, bool& wrote) {
        const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("sequence-rows-" + std::to_string(++runs_));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::filesystem::path input = dir / "sequence-tables.txt", output = dir / "rows.cpp", log = dir / "log";
        std::ofstream(input) << text;
        const int status = kxtest::RunCommand(
            {VGAME_CMAKE, "-DINPUT=" + input.string(), "-DOUTPUT=" + output.string(), "-P", VGAME_SEQUENCE_WRITER},
            {log.string(), kxtest::kToOutput});
        std::ifstream in(log);
        std::stringstream all;
        all << in.rdbuf();
        // One line: the messages may come wrapped and indented.
        messages.clear();
        for (char c : all.str()) {
            if (c == '\n' || c == ' ') {
                if (!messages.empty() && messages.back() != ' ') messages += ' ';
            } else {
                messages += c;
            }
        }
        wrote = std::filesystem::exists(output);
        return status;
    }
    int runs_ = 0;
};

TEST_F(SequenceRowWriter, RefusesAMalformedRowNamingIt) {
    const std::string head = "# rows\ndefault | - | 9 | (0,0) 3×(0,-1) (0,0) 3×(0,1) (0,0)\n1 | sprite 4 | 3 | (0,0) 2×(0,1)\n";
    std::string messages;
    bool wrote = false;
    // The same file with a good third line is written.
    ASSERT_EQ(Write(head + "2 | sprite 5, self sprite 134 | 4 | 2×[(0,0) (0,-1)]\n", messages, wrote), 0) << messages;
    EXPECT_TRUE(wrote);
    struct Case {
        std::string line, message;
    };
    const std::vector<Case> cases = {
        {"2 | sprite 5 | 3 | (0,0) (0,1)", "sequence-tables.txt:4: row 2: the entries add up to 2, not 3"},
        {"2 | sprite 5 | 3 | 2×[(0,0) (0,1)] (1,1)", "row 2: the entries add up to 5, not 3"},
        {"2 | sprite 5 | 2 | (0,0) (0 1)", "sequence-tables.txt:4: row 2: malformed entry at: (0 1)"},
        {"2 | sprite 5 | 5 | 5x(0,0)", "row 2: malformed entry at: 5x(0,0)"},
        {"2 | sprite 5 | 1 | 0×(0,0) (0,0)", "row 2: malformed entry at: 0×(0,0)"},
        {"2 | sprite 5 | 4 | 2×[(0,0) (0,1)", "row 2: a group without its closing bracket"},
        {"2 | sprite 5 | 4 | 2×[2×[(0,0)]]", "row 2: a group inside a group"},
        {"3 | sprite 5 | 1 | (0,0)", "sequence-tables.txt:4: row 3: out of order, row 2 comes here"},
        {"two | sprite 5 | 1 | (0,0)", "sequence-tables.txt:4: malformed row number \"two\""},
        {"2 | sprites 5 | 1 | (0,0)", "row 2: malformed match \"sprites 5\""},
        {"2 | | 1 | (0,0)", "row 2: malformed match set \"\""},
        {"2 | self sprite 1, self sprite 134 | 1 | (0,0)", "row 2: a second self sprite"},
        {"2 | sprite 5 | 0 |", "row 2: malformed entry count \"0\""},
        {"2 | sprite 5 | 1", "sequence-tables.txt:4: malformed row (ROW | MATCHES | N | ENTRIES): 2 | sprite 5 | 1"},
        {"default | - | 1 | (0,0)", "sequence-tables.txt:4: row default: a second default row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_NE(Write(head + c.line + "\n", messages, wrote), 0);
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        EXPECT_FALSE(wrote);
    }
    // A default row that names sprites; a file without a default row.
    EXPECT_NE(Write("default | sprite 5 | 1 | (0,0)\n1 | sprite 4 | 1 | (0,0)\n", messages, wrote), 0);
    EXPECT_NE(messages.find("sequence-tables.txt:1: row default: it matches nothing"), std::string::npos) << messages;
    EXPECT_FALSE(wrote);
    EXPECT_NE(Write("1 | sprite 4 | 1 | (0,0)\n", messages, wrote), 0);
    EXPECT_NE(messages.find("sequence-tables.txt: no default row"), std::string::npos) << messages;
    EXPECT_FALSE(wrote);
}

}  // namespace
}  // namespace player_actions
