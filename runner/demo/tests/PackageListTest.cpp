// The demo package as the build made it, listed by `qrbpack --list`, against
// the source folder it was packed from: every room, object (with its
// events), time line, path, script, sound and font of the manifest is in the
// package, in the manifest's order and with the manifest's details.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kxtest/Commands.h"

namespace fs = std::filesystem;

namespace {

// Adjacent string literals are joined at compile time, so both macros must be string literals and
// not variables. The manifest and the script texts are read from here.
const fs::path kSource = KX_SOURCE_DIR "/runner/demo";
// Sound sizes are measured here and not in the source folder, because the sound files are made
// during the build.
const fs::path kGenerated = KX_BINARY_DIR "/runner/demo/demo-src";
const std::string kPackage = KX_BINARY_DIR "/runner/demo/demo.qrb";

// One listed resource: "[i] name rest" and the indented lines below it.
struct Entry {
    // The line "  [2] wall solid depth 5" gives the name "wall" and the rest "solid depth 5". A
    // name with nothing after it leaves the rest empty.
    std::string name, rest;
    std::vector<std::string> lines;
};

// The status stays -1 until the command has filled it in, so a listing that was not run does not
// look like a success.
struct Listing {
    int status = -1;
    std::string text;
    std::map<std::string, std::vector<Entry>> sections;
    std::map<std::string, std::string> fields;  // "game id" -> "7070", ...
};

// Strips leading blanks only. Trailing blanks stay, and a line of nothing but blanks becomes
// empty.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a);
}

// Runs the tool and sorts its output by indentation: two blanks and a bracket open an entry, four
// blanks belong to the entry before, and an unindented "key: value" starts a section. The order of
// the tests matters, and lines of other shapes are kept in the text but not sorted.
Listing list(const std::string& package) {
    Listing out;
    out.text = kxtest::CommandOutput({KX_QRBPACK, "--list", package}, out.status);
    std::istringstream in(out.text);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("  [", 0) == 0) {
            // The entry's text starts two characters further on, after the bracket and its blank.
            const size_t close = line.find("] ");
            const std::string body = line.substr(close + 2);
            const size_t blank = body.find(' ');
            out.sections[section].push_back(
                {body.substr(0, blank), blank == std::string::npos ? "" : body.substr(blank + 1), {}});
        } else if (line.rfind("    ", 0) == 0 && !out.sections[section].empty()) {
            // The line belongs to the newest entry of the current section. The test for an empty
            // section above keeps back() off an empty vector.
            out.sections[section].back().lines.push_back(trim(line));
        } else if (line.find(": ") != std::string::npos && line[0] != ' ') {
            // A heading does double duty: "game id: 7070" stores the field "7070" under "game id"
            // and also makes "game id" the section that later entries would join.
            section = line.substr(0, line.find(": "));
            out.fields[section] = line.substr(line.find(": ") + 2);
        }
    }
    return out;
}

// Direct children only, in document order. The pointers belong to the XML document and last no
// longer than it does; the parent must not be null.
std::vector<const TiXmlElement*> children(const TiXmlElement* e, const char* name) {
    std::vector<const TiXmlElement*> out;
    for (const TiXmlElement* c = e->FirstChildElement(name); c != nullptr; c = c->NextSiblingElement(name))
        out.push_back(c);
    return out;
}

// A missing attribute gives the fallback, while one that is present but empty gives the empty
// string.
std::string attr(const TiXmlElement* e, const char* name, const std::string& otherwise = "") {
    const char* v = e->Attribute(name);
    return v != nullptr ? v : otherwise;
}

// An element without a name adds an empty string, so positions still match those of the elements.
std::vector<std::string> names(const std::vector<const TiXmlElement*>& elements) {
    std::vector<std::string> out;
    for (const TiXmlElement* e : elements) out.push_back(attr(e, "name"));
    return out;
}

std::vector<std::string> names(const std::vector<Entry>& entries) {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back(e.name);
    return out;
}

// An unknown name is reported as a non-fatal failure and gives one past the last index. The caller
// goes on, and its comparison then shows the bad index too.
size_t indexOf(const std::vector<std::string>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return i;
    ADD_FAILURE() << "no resource named " << name;
    return list.size();
}

// Binary mode keeps line ends as they are stored. A file that cannot be opened reads as an empty
// string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The listing shows a text on one line, "\n" escaped, cut after 60 characters.
std::string shownPrefix(const std::string& text, size_t length) {
    // The length counts shown characters, after escaping: a line break takes two. The text a, line
    // break, b cut at 2 gives the letter a and a lone backslash, since the final substr may split
    // an escape just as a cut on the shown text would.
    std::string out;
    for (char c : text) {
        if (out.size() >= length) break;
        if (c == '\n')
            out += "\\n";
        else
            out.push_back(c);
    }
    return out.substr(0, length);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The fixture runs the packer tool and parses the manifest once for the whole suite, and the tests
// read the shared results.
class DemoPackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        listing_ = new Listing(list(kPackage));
        manifest_ = new TiXmlDocument((kSource / "manifest.xml").string().c_str());
        // The result is not tested here. A manifest that cannot be opened has no root element, so
        // game() is null, and every test asserts game() before using it.
        manifest_->LoadFile();
    }
    static void TearDownTestSuite() {
        delete listing_;
        delete manifest_;
    }
    const TiXmlElement* game() const { return manifest_->RootElement(); }
    // Indexing the map adds an empty list for an unknown title, so a section absent from the
    // listing fails a comparison of names or sizes and does not crash.
    const std::vector<Entry>& section(const char* title) const { return listing_->sections[title]; }

    static Listing* listing_;
    static TiXmlDocument* manifest_;
};
Listing* DemoPackageTest::listing_ = nullptr;
TiXmlDocument* DemoPackageTest::manifest_ = nullptr;

TEST_F(DemoPackageTest, PackageListsCleanlyWithTheGameHeader) {
    ASSERT_TRUE(game() != nullptr) << manifest_->ErrorDesc();
    ASSERT_EQ(listing_->status, 0) << listing_->text;
    EXPECT_FALSE(contains(listing_->text, "warning:")) << listing_->text;
    EXPECT_EQ(listing_->fields["game id"], attr(game(), "id"));
    EXPECT_TRUE(contains(listing_->fields["options"], "showprogress=1")) << listing_->fields["options"];
    // Constants are children of the options element, not of the game element itself.
    const std::vector<std::string> constants = names(children(game()->FirstChildElement("options"), "constant"));
    // The blanks before the name and the equals sign after it are part of the search, so LIVES is
    // not found inside a line for LIVES_MAX.
    for (const std::string& c : constants) EXPECT_TRUE(contains(listing_->text, "  " + c + " = ")) << c;
}

// Every kind of resource: the same names in the same order.
TEST_F(DemoPackageTest, EveryResourceOfTheManifestIsPackedInOrder) {
    ASSERT_TRUE(game() != nullptr);
    // The left word is the manifest's element, the right one the heading in the listing. They are
    // not simple plurals throughout: "timeline" is listed as "time lines".
    const std::pair<const char*, const char*> kinds[] = {
        {"sound", "sounds"}, {"sprite", "sprites"}, {"background", "backgrounds"}, {"path", "paths"},
        {"script", "scripts"}, {"font", "fonts"}, {"timeline", "time lines"}, {"object", "objects"},
        {"room", "rooms"},
    };
    for (const auto& [element, title] : kinds) {
        const std::vector<std::string> expected = names(children(game(), element));
        // Two empty lists would compare equal, so a kind that the demo does not use at all has to
        // fail here.
        EXPECT_FALSE(expected.empty()) << "the demo has no " << element;
        EXPECT_EQ(names(section(title)), expected) << title;
    }
    // The room order by index.
    std::string order;
    // Indices follow the order in which rooms are declared. With rooms a and b declared in that
    // order and a room order of b, a, the expected text is "1 0".
    const std::vector<std::string> rooms = names(children(game(), "room"));
    for (const TiXmlElement* r : children(game()->FirstChildElement("roomorder"), "room"))
        order += (order.empty() ? "" : " ") + std::to_string(indexOf(rooms, attr(r, "name")));
    EXPECT_EQ(listing_->fields["room order"], order);
}

TEST_F(DemoPackageTest, SoundsScriptsPathsAndFontKeepTheirDetails) {
    ASSERT_TRUE(game() != nullptr);
    const auto sounds = children(game(), "sound");
    // A fatal check, because the loop below uses the manifest's index on the listing's entries;
    // the same check guards each loop that follows.
    ASSERT_EQ(section("sounds").size(), sounds.size());
    for (size_t i = 0; i < sounds.size(); ++i) {
        const std::string file = attr(sounds[i], "file");
        // Kind 0 is expected for .wav files and kind 1 for every other extension.
        const std::string kind = fs::path(file).extension() == ".wav" ? "0" : "1";
        const auto bytes = fs::file_size(kGenerated / file);
        // The blank after the number keeps "kind 1" from matching "kind 10".
        EXPECT_TRUE(contains(section("sounds")[i].rest, "kind " + kind + " ")) << section("sounds")[i].rest;
        EXPECT_TRUE(contains(section("sounds")[i].rest, " bytes " + std::to_string(bytes) + " ")) << file;
        // A floor against sounds that were generated empty or nearly so, which would still match
        // their own listed size.
        EXPECT_GT(bytes, 1000u) << file;
    }
    const auto scripts = children(game(), "script");
    ASSERT_EQ(section("scripts").size(), scripts.size());
    for (size_t i = 0; i < scripts.size(); ++i) {
        // Fifty shown characters stay below the listing's own cut at 60, and the opening quote
        // ties the match to the start of the text.
        const std::string text = readFile(kSource / attr(scripts[i], "file"));
        EXPECT_TRUE(contains(section("scripts")[i].rest, "\"" + shownPrefix(text, 50)))
            << section("scripts")[i].rest;
    }
    const auto paths = children(game(), "path");
    ASSERT_EQ(section("paths").size(), paths.size());
    // Closed and precision 4 are fixed expectations for all paths of the demo; only the number of
    // points comes from the manifest.
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_TRUE(contains(section("paths")[i].rest,
                             "closed 1 precision 4 points " + std::to_string(children(paths[i], "point").size())))
            << section("paths")[i].rest;
    const auto fonts = children(game(), "font");
    ASSERT_EQ(section("fonts").size(), fonts.size());
    // The atlas size follows from the generator's layout: 16 cells of 12 pixels make 192, and 96
    // cells in 6 rows of 16 pixels make 96.
    for (size_t i = 0; i < fonts.size(); ++i)
        EXPECT_TRUE(contains(section("fonts")[i].rest, " chars " + attr(fonts[i], "first") + "-" +
                                                           attr(fonts[i], "last") + " atlas 192x96"))
            << section("fonts")[i].rest;
    const auto sprites = children(game(), "sprite");
    ASSERT_EQ(section("sprites").size(), sprites.size());
    // Attributes left out of the manifest count as one frame and an origin of 0,0.
    for (size_t i = 0; i < sprites.size(); ++i)
        EXPECT_TRUE(contains(section("sprites")[i].rest, " frames " + attr(sprites[i], "frames", "1") + " origin " +
                                                             attr(sprites[i], "xorigin", "0") + "," +
                                                             attr(sprites[i], "yorigin", "0")))
            << section("sprites")[i].rest;
}

TEST_F(DemoPackageTest, TimeLineMomentsAndObjectEventsMatch) {
    ASSERT_TRUE(game() != nullptr);
    const auto timelines = children(game(), "timeline");
    ASSERT_EQ(section("time lines").size(), timelines.size());
    for (size_t i = 0; i < timelines.size(); ++i) {
        std::vector<std::string> expected, listed;
        // Vectors are compared, so the order of the moments and any repeated step count as well.
        for (const TiXmlElement* m : children(timelines[i], "moment")) expected.push_back("step " + attr(m, "step"));
        for (const std::string& l : section("time lines")[i].lines)
            if (l.rfind("step ", 0) == 0) listed.push_back(l);
        EXPECT_EQ(listed, expected) << attr(timelines[i], "name");
    }

    // The listing names event types as the manifest does.
    const std::set<std::string> types = {"create", "destroy", "alarm", "step", "collision", "keyboard",
                                         "mouse", "other", "draw", "keypress", "keyrelease"};
    const auto objects = children(game(), "object");
    const std::vector<std::string> objectNames = names(objects);
    ASSERT_EQ(section("objects").size(), objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        // Sets are compared here: the order of events may differ between manifest and listing, and
        // repeats collapse into one.
        std::set<std::string> expected, listed;
        for (const TiXmlElement* e : children(objects[i], "event")) {
            const std::string type = attr(e, "type");
            // Stops at an event type outside the known names, before it could produce a misleading
            // difference between the sets.
            ASSERT_TRUE(types.count(type)) << type;
            std::string number = attr(e, "number", "0");
            // In the manifest a collision names the other object, in the listing it has that
            // object's index. A collision with the second object declared becomes "event collision
            // 1".
            if (type == "collision") number = std::to_string(indexOf(objectNames, number));
            expected.insert("event " + type + " " + number);
        }
        for (const std::string& l : section("objects")[i].lines)
            if (l.rfind("event ", 0) == 0) listed.insert(l);
        EXPECT_EQ(listed, expected) << objectNames[i];
        // Only the exact text "true" counts as solid; a missing attribute means not solid.
        const bool solid = attr(objects[i], "solid") == "true";
        EXPECT_EQ(contains(section("objects")[i].rest, " solid"), solid) << objectNames[i];
    }
}

TEST_F(DemoPackageTest, RoomsHoldTheirPlacedInstances) {
    ASSERT_TRUE(game() != nullptr);
    const auto rooms = children(game(), "room");
    const std::vector<std::string> objectNames = names(children(game(), "object"));
    ASSERT_EQ(section("rooms").size(), rooms.size());
    for (size_t i = 0; i < rooms.size(); ++i) {
        const Entry& listed = section("rooms")[i];
        // Searching backwards from position 0 makes this a test of the beginning: the rest must
        // start with text such as "640x480 speed 30".
        EXPECT_EQ(listed.rest.rfind(attr(rooms[i], "width") + "x" + attr(rooms[i], "height") + " speed " +
                                        attr(rooms[i], "speed"),
                                    0),
                  0u)
            << listed.rest;
        std::vector<std::string> expected, got;
        // Gives lines such as "object 2 at 64,32", where 2 is the object's index in the manifest.
        // Instances must come in the manifest's order.
        for (const TiXmlElement* p : children(rooms[i], "instance"))
            expected.push_back("object " + std::to_string(indexOf(objectNames, attr(p, "object"))) + " at " +
                               attr(p, "x") + "," + attr(p, "y"));
        // Whatever stands between "instance " and " object " is dropped, so only the object and
        // its position are compared.
        for (const std::string& l : listed.lines)
            if (l.rfind("instance ", 0) == 0) got.push_back(l.substr(l.find(" object ") + 1));
        EXPECT_EQ(got, expected) << listed.name;
        // The room's code must be the first line below the entry when the manifest has some, and
        // must not stand there when it has none.
        const bool hasCode = rooms[i]->FirstChildElement("code") != nullptr;
        EXPECT_EQ(!listed.lines.empty() && listed.lines[0].rfind("code \"", 0) == 0, hasCode) << listed.name;
    }
}

}  // namespace
