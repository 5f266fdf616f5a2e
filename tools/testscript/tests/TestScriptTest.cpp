// The shared test-script parser with a caller's own key space.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kxtest/TestScript.h"

namespace {

// Runs a table of one-command scripts against a small key space: two names, and the numbers 1 to
// 255.
TEST(SharedTestScript, KeysComeFromTheCallersSpace) {
    const std::map<std::string, int32_t> names = {{"return", 13}, {"d", 68}};
    kxtest::KeySpace keys;
    keys.names = &names;
    keys.lastNumber = 256;
    // `sym` is compared only when `ok` is true; `error` is compared in both cases and is empty for
    // an accepted script.
    struct Case {
        std::string text;
        bool ok;
        int32_t sym;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"20 keydown return", true, 13, ""},
        {"20 keydown D shift", true, 68, ""},  // names in any case
        {"1 keyup 255", true, 255, ""},
        {"1 keyup 256", false, 0, "line 1: unknown key \"256\""},  // beyond the caller's numbers
        {"# comment\n\n3 keydown f1", false, 0, "line 3: unknown key \"f1\""},
        {"0 quit", false, 0, "line 1: the step must be a whole number of 1 or more"},
        // A quoted word: its first 48 bytes, a mark when cut, escapes for
        // bytes outside printable ASCII.
        {"1 keydown " + std::string(1 << 20, 'k'), false, 0,
         "line 1: unknown key \"" + std::string(48, 'k') + "...\""},
        {"1 keydown \x01\x7f\xff", false, 0, "line 1: unknown key \"\\x01\\x7f\\xff\""},
        {"2 \x1b[2Jboom", false, 0, "line 1: unknown command \"\\x1b[2Jboom\""},
        {"2 keydown d " + std::string(60, '+'), false, 0,
         "line 1: unknown modifier \"" + std::string(48, '+') + "...\""},
    };
    for (const Case& c : cases) {
        std::vector<kxtest::ScriptLine> lines;
        std::string error;
        EXPECT_EQ(kxtest::ParseTestScript(c.text, keys, lines, error), c.ok) << c.text;
        // For accepted scripts this also checks that the parser leaves `error` alone, which is why
        // the string is new on each pass.
        EXPECT_EQ(error, c.error) << c.text;
        if (c.ok) {
            // An assertion that ends the test, since the next line reads lines[0].
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].sym, c.sym) << c.text;
        } else {
            EXPECT_TRUE(lines.empty()) << c.text;
        }
    }
}

// Takes one script through the commands, with no name table, so keys can be given by number alone.
TEST(SharedTestScript, ModifiersMouseShotsAndQuit) {
    kxtest::KeySpace keys;  // numbers only
    keys.lastNumber = 512;
    std::vector<kxtest::ScriptLine> lines;
    std::string error;
    // The last "a" is accepted without names because it stands in the character place, not the key
    // place.
    ASSERT_TRUE(kxtest::ParseTestScript("5 keydown 97 ctrl+lshift a\n6 mousedown 1 900 360\n7 shot kill\n8 quit\n",
                                        keys, lines, error))
        << error;
    ASSERT_EQ(lines.size(), 4u);
    // ctrl is 0x0040 and lshift 0x0001, joined to 0x0041.
    EXPECT_EQ(lines[0].mod, 0x0041);
    EXPECT_EQ(lines[0].character, 'a');
    EXPECT_EQ(lines[1].kind, kxtest::ScriptLine::Kind::MouseDown);
    EXPECT_EQ(lines[1].x, 900);
    EXPECT_EQ(lines[2].name, "kill");
    EXPECT_EQ(lines[3].kind, kxtest::ScriptLine::Kind::Quit);
    // The same "a" now stands as the key and is refused.
    EXPECT_FALSE(kxtest::ParseTestScript("1 keydown a", keys, lines, error));  // no names given
    EXPECT_FALSE(kxtest::ParseTestScript("1 shot ../x", keys, lines, error));
    // `error` is shared by the calls, so this reads the message of the latest failure, the shot.
    EXPECT_EQ(error, "line 1: shot takes one NAME without a slash");
}

}  // namespace
