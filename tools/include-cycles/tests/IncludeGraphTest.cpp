/*
 * Tests the graph reader, the cycle search, the edge list parser and the combined check, mostly by
 * comparing whole results. The reader tests write small source trees below HOME with the write
 * helper, read them with ReadGraph and compare the graph with an expected one; some then pass it
 * on to Check. The other tests work on edges and graphs built in memory and touch no files. Each
 * tree has its own folder name (tree, special, layers), so the files of one test cannot show up in
 * the graph of another.
 */
#include "IncludeGraph.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace include_cycles;

namespace {

// Goes through a set, so the order of the pairs in a test does not matter and a pair given twice
// counts once.
std::set<Edge> edges(std::initializer_list<std::pair<const char*, const char*>> list) {
    std::set<Edge> out;
    for (const auto& [from, to] : list) out.insert(Edge {from, to});
    return out;
}

// The stream is a temporary that closes at the end of its statement, so the text is on disk before
// a following ReadGraph opens the file. An existing file of that name is replaced.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

}  // namespace

TEST(IncludeCyclesTest, FindsEachStronglyConnectedPart) {
    using Parts = std::vector<std::vector<std::string>>;
    // The rows compare the full list, so they also fix the order: in the last one the edge b -> x
    // joins two rings in one direction only, which leaves them separate parts, and the part
    // starting with "a" comes first although x and y are listed first.
    const struct {
        std::set<Edge> edges;
        Parts expected;
    } rows[] = {
        {{}, {}},
        {edges({{"a", "b"}, {"b", "c"}, {"a", "c"}}), {}},                          // a diamond is no cycle
        {edges({{"a", "b"}, {"b", "a"}}), {{"a", "b"}}},                            // two folders
        {edges({{"a", "b"}, {"b", "c"}, {"c", "a"}, {"c", "d"}}), {{"a", "b", "c"}}},  // a ring, d outside it
        {edges({{"x", "y"}, {"y", "x"}, {"a", "b"}, {"b", "a"}, {"b", "x"}}), {{"a", "b"}, {"x", "y"}}},
    };
    for (const auto& row : rows) EXPECT_EQ(FindCycles(row.edges), row.expected);
}

TEST(IncludeCyclesTest, ReadsFolderIncludesOfSourcesOnly) {
    // HOME has to be set when the tests run, since a path cannot be built from the null that
    // getenv returns otherwise.
    const fs::path root = fs::path(std::getenv("HOME")) / "tree";
    write(root / "low/Low.h", "#pragma once\n#include <vector>\n#include \"low/Other.h\"\n");
    // The second include has blanks before and after the '#' and names its own folder, and kxplat
    // is no folder of this tree; neither may give an edge.
    write(root / "high/High.cpp", "#include \"low/Low.h\"\n  #  include \"high/High.h\"\n#include \"kxplat/X.h\"\n");
    write(root / "high/High.h", "// #include \"low/Low.h\" in a comment is not read as one\n");
    write(root / "low/Back.cpp", "#include \"high/High.h\"\n");
    write(root / "low/tests/LowTest.cpp", "#include \"high/High.h\"\n");   // tests may include anything
    write(root / "low/notes.txt", "#include \"high/High.h\"\n");
    write(root / "demo/Demo.cpp", "#include \"high/High.h\"\n");
    write(root / "high/bench/Bench.cpp", "#include \"demo/Demo.h\"\n");

    Graph graph;
    std::string error;
    ASSERT_TRUE(ReadGraph(root.string(), {"demo"}, graph, error)) << error;
    // Two edges are left of everything written above. Low.h includes its own folder, High.h has
    // the include in a comment, notes.txt is no source, the tests and bench folders are passed
    // over and demo is skipped by name.
    const Graph expected = {
        {Edge {"high", "low"}, {"high/High.cpp"}},
        {Edge {"low", "high"}, {"low/Back.cpp"}},
    };
    EXPECT_EQ(graph, expected);

    // With nothing pending, the two edges close a ring: one line names its folders and one line
    // follows for each edge in it, with the file that makes it.
    const std::vector<std::string> report = Check(graph, {});
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[0], "cycle: high low");
    EXPECT_EQ(report[1], "  high -> low (high/High.cpp)");
    EXPECT_EQ(report[2], "  low -> high (low/Back.cpp)");

    // A pending back edge lets the check pass; a stale one fails it.
    EXPECT_TRUE(Check(graph, edges({{"low", "high"}})).empty());
    // The pending low -> high still takes the ring apart, so the single line left is about demo ->
    // high, an edge the graph lacks because demo was skipped.
    EXPECT_EQ(Check(graph, edges({{"low", "high"}, {"demo", "high"}})),
              std::vector<std::string> {"pending edge no longer included (remove it from the list): demo -> high"});

    // The graph from the first read is passed in again; just the return value counts here.
    EXPECT_FALSE(ReadGraph((root / "missing").string(), {}, graph, error));
}

TEST(IncludeCyclesTest, ASourceThatIsNoRegularFileIsRefusedByName) {
    // Read as every input is: a FIFO is not waited on, a link to a device not
    // read; the tree is refused with the file's name. Other names stay unread.
    const fs::path root = fs::path(std::getenv("HOME")) / "special";
    write(root / "low/Low.h", "#pragma once\n");
    // This FIFO has no source file's extension, so the read that follows has to succeed with it in
    // the folder.
    ASSERT_EQ(::mkfifo((root / "low/notes").c_str(), 0600), 0);
    Graph graph;
    std::string error;
    EXPECT_TRUE(ReadGraph(root.string(), {}, graph, error)) << error;
    const struct {
        const char* name;
        // Returns 0 on success, the convention that mkfifo and symlink share, so one assertion
        // covers both kinds of file.
        std::function<int(const fs::path&)> make;
    } rows[] = {
        {"low/Pipe.h", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600); }},
        {"low/Zero.cpp", [](const fs::path& p) { return ::symlink("/dev/zero", p.c_str()); }},
    };
    // The file is removed at the end of its turn; a leftover Pipe.h would otherwise still be in
    // the tree when Zero.cpp is tested, and the error could name the wrong one.
    for (const auto& row : rows) {
        const fs::path file = root / row.name;
        ASSERT_EQ(row.make(file), 0) << row.name;
        EXPECT_FALSE(ReadGraph(root.string(), {}, graph, error)) << row.name;
        // The message starts with the full path below HOME, unlike the names in a graph, which are
        // relative to the root.
        EXPECT_EQ(error, file.string() + ": not a regular file");
        fs::remove(file);
    }
}

TEST(IncludeCyclesTest, SeveralRootsReadAsOneTree) {
    // Layers in folders of their own: an include names a folder of any root.
    const fs::path base = fs::path(std::getenv("HOME")) / "layers";
    write(base / "model/core/Core.h", "#pragma once\n");
    // World.cpp includes one folder of its own root and one of the other root, so both kinds of
    // lookup are covered by a single file.
    write(base / "model/world/World.cpp", "#include \"core/Core.h\"\n#include \"run/Run.h\"\n");
    write(base / "runtime/run/Run.cpp", "#include \"world/World.h\"\n");
    write(base / "runtime/run/tests/RunTest.cpp", "#include \"core/Core.h\"\n");

    Graph graph;
    std::string error;
    ASSERT_TRUE(ReadGraph(std::vector<std::string> {(base / "model").string(), (base / "runtime").string()}, {},
                          graph, error))
        << error;
    // The file names carry no root ("run/Run.cpp", not "runtime/run/Run.cpp"). There is no run ->
    // core edge, because that include stands in a tests folder.
    const Graph expected = {
        {Edge {"run", "world"}, {"run/Run.cpp"}},
        {Edge {"world", "core"}, {"world/World.cpp"}},
        {Edge {"world", "run"}, {"world/World.cpp"}},
    };
    EXPECT_EQ(graph, expected);
    // core has an edge coming in but none going out, so it is not part of the ring.
    EXPECT_EQ(Check(graph, {}).front(), "cycle: run world");

    // One folder name in two roots would make the includes ambiguous.
    write(base / "runtime/core/Other.h", "#pragma once\n");
    // The header added above includes nothing: its folder's name alone makes the tree ambiguous.
    EXPECT_FALSE(ReadGraph(std::vector<std::string> {(base / "model").string(), (base / "runtime").string()}, {},
                           graph, error));
    EXPECT_EQ(error, "folder core is in two roots");
}

TEST(IncludeCyclesTest, EdgeListLines) {
    std::set<Edge> out;
    std::string error;
    // One text covers a comment line, an empty line, a comment behind an edge, a leading blank and
    // an arrow without blanks around it.
    EXPECT_TRUE(ReadEdgeList("# comment\n\nworld -> commands  # MotionPotential\n graphics->world\n", out, error));
    EXPECT_EQ(out, edges({{"world", "commands"}, {"graphics", "world"}}));
    // In turn: no arrow, no target, no source, and a source of two words. Each text is parsed on
    // its own, so the line count starts at 1 again.
    for (const char* bad : {"world commands\n", "world ->\n", "-> x\n", "a b -> c\n"}) {
        EXPECT_FALSE(ReadEdgeList(bad, out, error)) << bad;
        EXPECT_NE(error.find("line 1"), std::string::npos) << bad;
    }
}

// The user's bytes in the report and the messages are shown escaped: a
// folder or file name whole, a pending line's first 48 bytes then "...".
TEST(IncludeCyclesTest, NamesAndLinesAreShownEscaped) {
    // The graph is built by hand, so no file with such a name has to exist on the disk that runs
    // the tests.
    const Graph graph = {
        {Edge {"a\x1b[31m", "b\nc"}, {"a\x1b[31m/A.cpp"}},
        {Edge {"b\nc", "a\x1b[31m"}, {"b\nc/B\x7f.cpp"}},
    };
    EXPECT_EQ(Check(graph, {}), (std::vector<std::string> {
                                    "cycle: a\\x1b[31m b\\nc",
                                    "  a\\x1b[31m -> b\\nc (a\\x1b[31m/A.cpp)",
                                    "  b\\nc -> a\\x1b[31m (b\\nc/B\\x7f.cpp)",
                                }));
    EXPECT_EQ(Check(Graph {}, edges({{"x\x1b", "y"}})),
              std::vector<std::string> {"pending edge no longer included (remove it from the list): x\\x1b -> y"});

    struct Case {
        std::string line;
        std::string shown;
    };
    // Longer than the 48 bytes a message shows, so the expected text is 48 letters and the dots.
    const std::string longLine(200, 'w');
    // The text with the NUL is given its length of 8, because a string built from the bare literal
    // would end after "cut" and the byte under test would be lost.
    const Case cases[] = {
        {"red \x1b[31m here", "red \\x1b[31m here"},
        {std::string("cut\0here", 8), "cut\\x00here"},
        {longLine, std::string(48, 'w') + "..."},
    };
    for (const Case& c : cases) {
        std::set<Edge> out;
        std::string error;
        EXPECT_FALSE(ReadEdgeList(c.line + "\n", out, error));
        EXPECT_EQ(error, "line 1: expected FROM -> TO, got \"" + c.shown + "\"");
    }
}
