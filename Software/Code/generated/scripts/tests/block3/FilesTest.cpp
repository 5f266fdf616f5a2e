// The progress, settings and achievement-progress files byte for byte in the
// world's memory store, read back into the globals, and the level results
// with their fading card.
#include <algorithm>
#include <cstdio>
#include <string>

#include "../block1/ScriptBlock.h"
#include "vgame/ExactNumbers.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsFiles.h"

namespace block3 {
namespace {

using namespace vgame;
using block1::ScriptBlock;

std::string Zeros(int n) { return std::string(static_cast<size_t>(n), '0'); }
std::string Ones(int n) { return std::string(static_cast<size_t>(n), '1'); }
// The file's bytes as print file escapes them: each newline as \n.
std::string Lines(const std::vector<std::string>& lines) {
    // The separator precedes all entries but the first, so n lines give n - 1 separators and none
    // at the end. {"a", "b"} becomes a, a backslash, an n and b: four characters, the form in
    // which ShowFile's text is compared.
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i > 0 ? "\\n" : "") + lines[i];
    return out;
}
// The lines joined by newline bytes, as a file holds them.
std::string Raw(const std::vector<std::string>& lines) {
    // Joined as in Lines, but with one real newline byte per separator. Use this form for bytes
    // that are stored and Lines for bytes that are shown.
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i > 0 ? "\n" : "") + lines[i];
    return out;
}
// Lines 5-50 of "\saves.dat": total, 22 grades, 22 scores, progress.
std::vector<std::string> NumberLines(const std::vector<std::string>& head, int perLevel, const std::string& fill) {
    // With four head lines and perLevel 22 this gives 4 + 1 + 45 = 50 lines. Counted from 0, the
    // total is at 4, the grades at 5-26, the scores at 27-48 and the progress at 49; the tests
    // below index by these positions.
    std::vector<std::string> lines = head;
    lines.push_back(fill);
    for (int i = 0; i < 2 * perLevel + 1; ++i) lines.push_back(fill);
    return lines;
}

// The scripts run on one instance, writer, whose numbered slots hold their working values. Globals
// are numbered separately: global 147 is an array of flags, while slot 147 of writer is a string.
class Files : public ScriptBlock {
protected:
    void SetUp() override {
        ScriptBlock::SetUp();
        writer = world.Create("writer", 1, 0, 0);
        ASSERT_NE(writer, nullptr);
    }
    std::string File(const std::string& name) { return world.ShowFile(name); }
    // An ASSERT in a void helper leaves only the helper, so after a failed store the test runs on
    // with the failure recorded.
    void Store(const std::string& name, const std::string& bytes) { ASSERT_TRUE(world.WriteFile(name, bytes)); }
    // This member hides vgame::Element inside the fixture. It returns text for comparison; a test
    // that needs a handle to assign through has to write vgame::Element in full.
    std::string Element(int global, uint32_t i) { return world.ShowGlobalElement(global, i); }
    // RecordLevelResults through the world, which collects the drawing calls.
    void Call(const std::string& self, const std::string& room) {
        std::string shown, error;
        ASSERT_TRUE(world.CallScript(self, "RecordLevelResults", {room}, shown, error)) << error;
    }
    void Write() { RunScript(scripts::WriteSaveFiles, writer, writer); }
    void Load() { RunScript(scripts::LoadSaveFiles, writer, writer); }
    Self writer = nullptr;
};

// The four flag lines of a fresh store, 26, 20, 16 and 16 characters long. The first flag of the
// first two lines is set and all others are clear.
const std::vector<std::string> kDefaultHead = {"1" + Zeros(25), "1" + Zeros(19), Zeros(16), Zeros(16)};

TEST_F(Files, DefaultStoreWrittenLoadedAndSavedAlike) {
    Load();  // no "\saves.dat": the default store
    const std::string expected = "\"" + Lines(NumberLines(kDefaultHead, 22, "0")) + "\"";
    EXPECT_EQ(File("saves.dat"), expected);
    EXPECT_EQ(File("saveversion.dat"), "\"1.01\"");
    EXPECT_EQ(File("exposed.lvl"), "none");
    // The type tells where a value came from: defaults set in memory show as int, values parsed
    // from the file show as real. The checks after the second load rely on this difference.
    EXPECT_EQ(Element(147, 0), "int 1");
    EXPECT_EQ(Element(147, 25), "int 0");
    EXPECT_EQ(Element(197, 20), "int 0");
    // The saved line has 16 flags, elements 0-15, yet element 16 exists and holds a default too.
    EXPECT_EQ(Element(590, 16), "int 0");
    EXPECT_EQ(ShowGlobal(624), "int 0");
    // Saving the defaults gives the same 50 lines, with no final newline.
    Write();
    EXPECT_EQ(File("saves.dat"), expected);
    // Loading that file restores the same values.
    Tmp flag = vgame::Element(Global(197), 0u);
    // Clearing a flag that the file holds as 1 makes the next load prove itself: without reading
    // the file, element 0 would stay int 0 instead of becoming real 1.
    SetInt(flag, 0);
    Load();
    EXPECT_EQ(Element(197, 0), "real 1");
    EXPECT_EQ(Element(147, 1), "real 0");
    EXPECT_EQ(ShowGlobal(632), "real 0");
    Write();
    EXPECT_EQ(File("saves.dat"), expected);
    // The working slots of self are left changed.
    EXPECT_EQ(world.ShowVariable("writer", 46), "int 22");
    EXPECT_EQ(world.ShowVariable("writer", 56), "string \"" + Zeros(16) + "\"");
    EXPECT_EQ(world.ShowVariable("writer", 147), "string \"1" + Zeros(25) + "\"");
    EXPECT_EQ(world.ShowVariable("writer", 463), "string \"" + Zeros(16) + "\"");
    EXPECT_EQ(Var(writer, 86).GetType(), vrt::kFile);
}

TEST_F(Files, EverythingUnlockedAndTheTwentySeventhMask) {
    // Global 633 at 1 fills the new store with ones and also creates "exposed.lvl". Either of
    // globals 617 and 581 adds a 27th character to the first line: 617 with everything unlocked
    // gives 27 ones, 581 alone gives a 1 and 26 zeros.
    struct Case {
        const char* unlocked;
        int flag617, flag581;
        std::vector<std::string> head;
        bool exposed;
    };
    const std::vector<Case> cases = {
        {"1", 0, 0, {Ones(26), Ones(20), Ones(16), Ones(16)}, true},
        {"1", 1, 0, {Ones(27), Ones(20), Ones(16), Ones(16)}, true},
        {"0", 0, 1, {"1" + Zeros(26), "1" + Zeros(19), Zeros(16), Zeros(16)}, false},
    };
    for (const Case& c : cases) {
        // Both files must go before each case. A remaining "saves.dat" would be read instead of
        // created, and an "exposed.lvl" from the second case would fail the third.
        vrt::Builtin_file_delete(U"saves.dat");
        vrt::Builtin_file_delete(U"exposed.lvl");
        ASSERT_TRUE(world.SetGlobal(633, c.unlocked));
        SetInt(Global(617), c.flag617);
        SetInt(Global(581), c.flag581);
        Load();
        EXPECT_EQ(File("saves.dat"), "\"" + Lines(NumberLines(c.head, 22, "0")) + "\"") << c.unlocked;
        EXPECT_EQ(File("exposed.lvl"), c.exposed ? "\"\"" : "none");
        // The globals keep the defaults; the next call reads the file.
        EXPECT_EQ(Global(147).ArrayElement(1).value->ToReal(), 0);
        Load();
        // Element 26 is the 27th character. The first case's line has only 26, so the element
        // stays undefined; the second case reads a 1 there and the third a 0.
        EXPECT_EQ(Element(147, 26), c.flag617 == 1 ? "real 1" : (c.flag581 ? "real 0" : "undefined")) << c.unlocked;
        EXPECT_EQ(Element(147, 1), c.exposed ? "real 1" : "real 0");
    }
    // 27 masks are written while either flag holds.
    SetInt(Global(617), 0);
    SetInt(Global(581), 1);
    Write();
    std::string bytes;
    ASSERT_TRUE(world.ReadFile("saves.dat", bytes));
    EXPECT_EQ(bytes.substr(0, bytes.find('\n')), "1" + Zeros(26));
}

// Values whose text is wider than one character behave differently by line. Grades and scores have
// a line each and come back whole, but flags are stored side by side without separators, so a wide
// one moves its neighbours.
TEST_F(Files, NumbersReadBackExactlyAndWideFlagsShift) {
    Load();
    {
        Tmp score = vgame::Element(Global(272), 0u);
        // The same number is stored once as an int and once as a real. Both must give the text
        // 1234567, without a decimal point or an exponent.
        SetInt(score, 1234567);
        Tmp big = vgame::Element(Global(272), 1u);
        SetReal(big, 1234567.0);
        Tmp tenth = vgame::Element(Global(182), 3u);
        SetReal(tenth, 0.1);
        Tmp wide = vgame::Element(Global(590), 0u);
        SetInt(wide, 10);
        Tmp negative = vgame::Element(Global(123), 2u);
        SetInt(negative, -1);
    }
    SetReal(Global(624), 2.5);
    Write();
    std::string bytes;
    ASSERT_TRUE(world.ReadFile("saves.dat", bytes));
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        const size_t end = bytes.find('\n', start);
        // For the last line end is npos, and substr cuts the huge count down to what is left. A
        // final newline in the file would add an empty 51st line, so the size check below covers
        // that as well.
        lines.push_back(bytes.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 50u);
    // Sixteen flags, the first being 10, take 17 characters: "10" and fifteen zeros. The next line
    // grows the same way, with -1 as its third flag.
    EXPECT_EQ(lines[2], "10" + Zeros(15));
    EXPECT_EQ(lines[3], "00-1" + Zeros(13));
    EXPECT_EQ(lines[4], "2.5");
    EXPECT_EQ(lines[8], "0.10000000000000001");
    EXPECT_EQ(lines[27], "1234567");
    EXPECT_EQ(lines[28], "1234567");
    Load();
    EXPECT_EQ(Element(272, 0), "real 1234567");
    EXPECT_EQ(Element(272, 1), "real 1234567");
    EXPECT_EQ(Element(182, 3), "real 0.10000000000000001");
    // The wide flag shifts the later flags of its line.
    EXPECT_EQ(Element(590, 0), "real 1");
    EXPECT_EQ(Element(590, 1), "real 0");
    // This element was int 0 after the first load. Now it is real, because the line has a 17th
    // character to read.
    EXPECT_EQ(Element(590, 16), "real 0");
    // "-" reads as 0, and "-1" takes two elements.
    EXPECT_EQ(Element(123, 2), "real 0");
    EXPECT_EQ(Element(123, 3), "real 1");
    // A file written with six digits still loads (as the six digits say).
    std::vector<std::string> old = NumberLines(kDefaultHead, 22, "0");
    // Index 27 is the first score. The exponent form has to parse, but the digits it dropped stay
    // lost: 1234567 comes back as 1234570.
    old[27] = "1.23457e+06";
    Store("saves.dat", Raw(old));
    Load();
    EXPECT_EQ(Element(272, 0), "real 1234570");
}

// Whole values print without a fraction even when they are reals, other reals print with up to 17
// digits, a string passes through unchanged, and an undefined value prints as 0.
TEST_F(Files, ExactNumberTexts) {
    struct Case {
        const char* value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"0", "0"},          {"-7", "-7"},         {"1234567", "1234567"}, {"1234567.0", "1234567"},
        {"0.5", "0.5"},      {"2.5", "2.5"},       {"0.1", "0.10000000000000001"},
        {"123456789012.0", "123456789012"},         {"\"x\"", "x"},
    };
    for (const Case& c : cases) {
        Tmp v = V(c.value);
        const ScriptString text = ExactNumberText(v);
        // The script string is copied character by character into a narrow string, which suits the
        // plain ASCII texts of this table.
        EXPECT_EQ(std::string(text.begin(), text.end()), c.text) << c.value;
    }
    Tmp none = Undefined();
    const ScriptString text = ExactNumberText(none);
    EXPECT_EQ(std::string(text.begin(), text.end()), "0");
}

// The older layout has 4 + 1 + 20 + 20 + 1 = 46 lines. It is recognised only when global 627 is 1
// and the marker "importedsave.dat" exists; the version text 1.00 does not stop either reading.
TEST_F(Files, ImportedLayoutAndAnyVersionLoad) {
    // The older layout: 20 grades, 20 scores, then the progress flag.
    std::vector<std::string> lines = {"11" + Zeros(24), "11" + Zeros(18), Zeros(16), Zeros(16), "900"};
    // Each grade and score gets its own value, so a wrong offset shows. Scores begin at index 25
    // here but at 27 in the newer layout, where the third score, 300, is taken for the first. The
    // progress flag is then sought at index 49, past the end.
    for (int i = 0; i < 20; ++i) lines.push_back(std::to_string(i + 1));
    for (int i = 0; i < 20; ++i) lines.push_back(std::to_string(100 * (i + 1)));
    lines.push_back("1");
    const std::string raw = Raw(lines);
    struct Case {
        const char* flag627;
        bool marker;
        const char* score0, *progress;
    };
    const std::vector<Case> cases = {
        {"1", true, "real 100", "real 1"},
        // Otherwise the file is read as 22 + 22 entries: the scores start two
        // lines late and the lines missing at the end read 0.
        {"0", true, "real 300", "real 0"},
        {"1", false, "real 300", "real 0"},
    };
    for (const Case& c : cases) {
        Store("saves.dat", raw);
        vrt::Builtin_file_delete(U"importedsave.dat");
        if (c.marker) Store("importedsave.dat", "");
        Store("saveversion.dat", "1.00");
        ASSERT_TRUE(world.SetGlobal(627, c.flag627));
        Load();
        // The first 20 grades are at the same indexes in both layouts, so this value does not
        // depend on how the file was read.
        EXPECT_EQ(Element(182, 19), "real 20") << c.flag627 << c.marker;
        EXPECT_EQ(Element(272, 0), c.score0) << c.flag627 << c.marker;
        EXPECT_EQ(ShowGlobal(632), c.progress) << c.flag627 << c.marker;
        EXPECT_EQ(ShowGlobal(624), "real 900");
        EXPECT_EQ(Element(147, 1), "real 1");
        // Loading as an import uses up the marker. With global 627 at 0 the marker survives the
        // load, and in the third case there was none to begin with.
        EXPECT_EQ(File("importedsave.dat"), c.marker && c.flag627[0] == '0' ? "\"\"" : "none");
    }
    // The next save writes the 50-line layout and drops the marker.
    Store("importedsave.dat", "");
    Write();
    std::string bytes;
    ASSERT_TRUE(world.ReadFile("saves.dat", bytes));
    // 49 newlines separate 50 lines, as the file has no final one.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 49);
    EXPECT_EQ(File("importedsave.dat"), "none");
    EXPECT_EQ(File("saveversion.dat"), "\"1.01\"");
}

TEST_F(Files, SettingsLoaders) {
    struct Case {
        const char* keyboard;
        std::vector<std::string> keys;  // globals 14, 15, 16, 17, 18
    };
    // The characters are in the order of globals 14, 16, 15, 17, 18, so the second one goes to 16
    // and the third to 15. A short file leaves an empty string in the globals it does not reach.
    const std::vector<Case> cases = {
        {"IJKLP", {"I", "K", "J", "L", "P"}},
        {"IJ", {"I", "", "J", "", ""}},
    };
    for (const Case& c : cases) {
        Store("keyboard.dat", c.keyboard);
        RunScript(scripts::LoadKeyboardSettings, writer, writer);
        const int slots[] = {14, 15, 16, 17, 18};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(ShowGlobal(slots[i]), "string \"" + c.keys[i] + "\"") << c.keyboard << slots[i];
    }
    vrt::Builtin_file_delete(U"keyboard.dat");
    // With the file gone the loader must keep its hands off the globals. W differs from what the
    // last case left, so a reload or a reset would show.
    ASSERT_TRUE(world.SetGlobal(14, "\"W\""));
    RunScript(scripts::LoadKeyboardSettings, writer, writer);
    EXPECT_EQ(ShowGlobal(14), "string \"W\"");

    struct Volume {
        const char* bytes;
        const char* music, *second;
    };
    // Each line is a percentage divided by 100, the first for global 615 and the second for 675.
    // Text that is not a number counts as 0.
    const std::vector<Volume> volumes = {
        {"50\n100", "real 0.5", "real 1"},
        {"50", "real 0.5", "real 0"},          // a missing line reads 0
        {"loud\n250", "real 0", "real 2.5"},   // no range check
    };
    for (const Volume& v : volumes) {
        Store("volume.dat", v.bytes);
        RunScript(scripts::LoadVolumeSettings, writer, writer);
        EXPECT_EQ(ShowGlobal(615), v.music) << v.bytes;
        EXPECT_EQ(ShowGlobal(675), v.second) << v.bytes;
    }
    vrt::Builtin_file_delete(U"volume.dat");
    ASSERT_TRUE(world.SetGlobal(615, "1"));
    RunScript(scripts::LoadVolumeSettings, writer, writer);
    EXPECT_EQ(Global(615).ToReal(), 1);
}

TEST_F(Files, AchievementFlagsLoadedOrCreated) {
    {
        Tmp stale = vgame::Element(Global(641), 3u);
        // A flag set beforehand must be cleared when the missing file is created, which the int 0
        // checked below confirms.
        SetInt(stale, 1);
    }
    RunScript(scripts::LoadAchievementsFile, writer, writer);
    EXPECT_EQ(File("achievements.dat"),
              "\"" + Lines({Zeros(26), Zeros(9), Zeros(14), Zeros(7), Zeros(21)}) + "\"");
    EXPECT_EQ(Element(641, 3), "int 0");
    EXPECT_EQ(Element(593, 20), "int 0");
    // Read back one character per element: short lines leave zeros, a
    // character that is no digit reads 0, a long line grows its array.
    Store("achievements.dat", "1" + Zeros(24) + "1\n101\n\n1x1\n" + Ones(23));
    RunScript(scripts::LoadAchievementsFile, writer, writer);
    EXPECT_EQ(Element(650, 0), "real 1");
    EXPECT_EQ(Element(650, 25), "real 1");
    EXPECT_EQ(Element(610, 2), "real 1");
    EXPECT_EQ(Element(610, 3), "int 0");
    EXPECT_EQ(Element(602, 0), "int 0");
    EXPECT_EQ(Element(641, 1), "real 0");
    EXPECT_EQ(Element(641, 2), "real 1");
    // The last line normally has 21 flags; 23 characters reach elements 21 and 22 too.
    EXPECT_EQ(Element(593, 22), "real 1");
    EXPECT_EQ(world.ShowVariable("writer", 76), "string \"" + Ones(23) + "\"");
    EXPECT_EQ(world.ShowVariable("writer", 46), "int 23");
}

// The text draws of the card with the colour each was drawn in.
std::vector<std::string> CardTexts(TestWorld& world) {
    std::vector<std::string> out;
    std::string colour;
    for (const std::string& l : world.Trace()) {
        const size_t at = l.find(" colour ");
        // Colour is set by separate state lines, so the latest one is carried forward to the draws
        // after it. The offset 8 skips " colour " and the next six characters are the hex colour.
        if (l.rfind("state ", 0) == 0 && at != std::string::npos) colour = l.substr(at + 8, 6);
        if (l.rfind("draw text ", 0) == 0) out.push_back(colour + " " + l.substr(10));
    }
    return out;
}

TEST_F(Files, LevelResultsRecordSaveAndFadeTheCard) {
    ASSERT_TRUE(world.SetGlobal(574, "room 24"));  // level 2
    world.Trace().clear();
    Call("writer", "room 12");
    EXPECT_EQ(Element(197, 1), "int 1");
    EXPECT_NE(File("saves.dat"), "none");
    // Two quotes, 77 flags and four newlines shown as two characters each make 87.
    EXPECT_EQ(File("achievements.dat").size(), 2 + 26 + 9 + 14 + 7 + 21 + 4 * 2u);
    EXPECT_EQ(world.ShowVariable("writer", 83), "string \"T1392\"");
    EXPECT_EQ(world.ShowVariable("writer", 322), "int 1");
    EXPECT_EQ(world.ShowVariable("writer", 46), "int 60");
    const std::vector<std::string> texts = CardTexts(world);
    // One hundred passes draw a shadow and then the text, so pass k has its shadow at index 2(k -
    // 1) and its text right after. Index 119 is the text of pass 60.
    ASSERT_EQ(texts.size(), 200u);
    const double w = slice::View0Real(vrt::Builtins().view_wview), h = slice::View0Real(vrt::Builtins().view_hview);
    char shadow[64], main[64];
    std::snprintf(shadow, sizeof shadow, "%g %g T1392", w / 2 + 1, h / 2 + 1);
    std::snprintf(main, sizeof main, "%g %g T1392", w / 2, h / 2);
    // Pass k (from 1) at min(k - 1, 60) / 60 of grey and white.
    EXPECT_EQ(texts[0], std::string("000000 ") + shadow);
    EXPECT_EQ(texts[1], std::string("000000 ") + main);
    // Pass 2 is 1/60 of white: 255 / 60 = 4.25, drawn as 04.
    EXPECT_EQ(texts[3], std::string("040404 ") + main);
    EXPECT_EQ(texts[119], std::string("fbfbfb ") + main);  // 59/60 of 255
    EXPECT_EQ(texts[120], std::string("808080 ") + shadow);
    EXPECT_EQ(texts[121], std::string("ffffff ") + main);
    EXPECT_EQ(texts[199], std::string("ffffff ") + main);

    struct Case {
        const char* levelRoom;
        const char* argument;
        uint32_t flag;
        const char* card;
    };
    const std::vector<Case> cases = {
        {"room 111", "room 113", 12, "T1404"},  // no handler passes room 113
        {"room 173", "room 134", 21, "T1410"},  // level 22: not kept by the file
        {"room 12", "room 50", 0, "kept"},      // outside the table: progress still recorded
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetGlobal(574, c.levelRoom));
        // The placeholder shows whether the script chose a card: outside the table it must still
        // be there afterwards.
        SetText(Var(writer, 83), U"kept");
        vrt::Builtin_file_delete(U"saves.dat");
        Run(scripts::RecordLevelResults, writer, {c.argument});
        EXPECT_EQ(Element(197, c.flag), "int 1") << c.argument;
        EXPECT_EQ(world.ShowVariable("writer", 83), std::string("string \"") + c.card + "\"") << c.argument;
        EXPECT_NE(File("saves.dat"), "none");
    }
    std::string bytes;
    ASSERT_TRUE(world.ReadFile("saves.dat", bytes));
    EXPECT_EQ(bytes.substr(0, 27).find('\n'), 26u);
    // Flags 0, 1 and 12 are set: two ones, ten zeros, a one and seven zeros make 20. Flag 21, set
    // by the second case, has no place in the line.
    EXPECT_EQ(bytes.substr(27, 21), "11" + Zeros(10) + "1" + Zeros(7) + "\n");  // elements 0-19 only
}

TEST_F(Files, LevelResultsInRoom146DrawNoCard) {
    ASSERT_TRUE(world.EnterRoom(146));
    // The instance is made after the room change, so the test does not depend on the writer that
    // SetUp made in the earlier room.
    Self control = world.Create("control146", 69, 0, 0);
    ASSERT_NE(control, nullptr);
    world.Trace().clear();
    Call("control146", "room 146");
    EXPECT_EQ(world.ShowVariable("control146", 83), "string \"T1407\"");
    EXPECT_EQ(world.ShowVariable("control146", 87), "int 1");
    EXPECT_EQ(world.ShowVariable("control146", 322), "int 1");
    EXPECT_EQ(world.ShowVariable("control146", 46), "int 21");  // left by the achievement file, not the card
    EXPECT_TRUE(CardTexts(world).empty());
}

}  // namespace
}  // namespace block3
