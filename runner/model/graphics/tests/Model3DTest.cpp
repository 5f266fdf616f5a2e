// 3D models: the table, replaying entries through the 3D builder, and the
// model text file (writer and tolerant reader).
#include "graphics/Model3D.h"
#include "graphics/Primitives3D.h"
#include "graphics/RecordingGraphics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tarvo {
namespace {

namespace fs = std::filesystem;

// Gives each test empty model and builder state, so the first model created has index 0, and a
// folder of its own process, so that test programs running side by side do not share files.
// TearDown takes the layer out first, because a recording layer installed by a test is a local of
// the test body and is already gone by then.
class Model3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        MODELS_RESET();
        PRIMITIVES3D_RESET();
        dir = fs::temp_directory_path() / ("model3d-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        SetGraphicsLayer(nullptr);
        MODELS_RESET();
        fs::remove_all(dir);
    }
    // The stream is a temporary, so the file is flushed and closed before the path is returned.
    // Binary mode keeps the line breaks as given.
    std::string write(const std::string& name, const std::string& text) const {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(Model3DTest, TableReusesTheLowestFreeSlotAndIgnoresInvalidIndices) {
    EXPECT_EQ(GR_3DM_CREATE(), 0);
    EXPECT_EQ(GR_3DM_CREATE(), 1);
    GR_3DM_DESTROY(0);
    EXPECT_EQ(GR_3DM_CREATE(), 0);
    EXPECT_EQ(MODELNUMB, 2);
    EXPECT_EQ(THEMODELS.size(), 16u);
    // The three indices lie below the table, inside its 16 places but never created, and just past
    // its end.
    for (int32_t bad : {-1, 2, 16}) {
        GR_3DM_VERTEX(bad, 1, 2, 3);
        GR_3DM_DESTROY(bad);
        GR_3DM_DRAW(bad, 0, 0, 0, -1);
        EXPECT_FALSE(GR_3DM_SAVETOFILE(bad, (dir / "x.txt").string()));
        EXPECT_FALSE(GR_3DM_LOADFROMFILE(bad, (dir / "x.txt").string()));
    }
    GR_3DM_DESTROY(1);
    GR_3DM_VERTEX(1, 1, 2, 3);  // a destroyed slot is invalid too
    EXPECT_EQ(GR_3DM_GET(1), nullptr);
    EXPECT_FALSE(fs::exists(dir / "x.txt"));
}

TEST_F(Model3DTest, EntriesGrowBy32AndReplayAtThePosition) {
    const int32_t m = GR_3DM_CREATE();
    for (int i = 0; i < 32; ++i) GR_3DM_PRIMITIVE_END(m);
    EXPECT_EQ(GR_3DM_GET(m)->entries.size(), 32u);
    // The 33rd entry no longer fits in 32 places, so another 32 are added. The size of entries is
    // therefore the room, and count tells how many are in use.
    GR_3DM_PRIMITIVE_END(m);
    EXPECT_EQ(GR_3DM_GET(m)->entries.size(), 64u);
    EXPECT_EQ(GR_3DM_GET(m)->count, 33);

    RecordingGraphicsLayer rec;
    SetGraphicsLayer(&rec);
    // Without this the 33 entries added above would be replayed too.
    GR_3DM_CLEAR(m);
    GR_3DM_PRIMITIVE_BEGIN(m, 4);
    GR_3DM_VERTEX(m, 1, 2, 3);
    GR_3DM_VERTEX_COLOR(m, 4, 5, 6, 0x0000FF, 1);
    GR_3DM_PRIMITIVE_END(m);
    GR_3DM_GET(m)->ADDENTRY(16, {1, 2, 3});  // an unknown kind is skipped
    GR_3DM_BLOCK(m, 0, 0, 0, 1, 1, 1, 1, 1);
    GR_3DM_DRAW(m, 10, 20, 5, 7);
    const auto names = rec.Names();
    // One call comes from the primitive and six from the faces of the block; the entry of kind 16
    // adds none.
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(rec.calls[0].args, "4, 7, 2, false");
    // The drawing position 10, 20, 5 is added to each vertex: 1, 2, 3 becomes 11, 22, 8, and the
    // second vertex's z becomes 6 + 5 = 11.
    const auto& v = rec.vertices3d[0];
    EXPECT_EQ(v[0].x, 11);
    EXPECT_EQ(v[0].y, 22);
    EXPECT_EQ(v[0].z, 8);
    EXPECT_EQ(v[1].z, 11);
    EXPECT_EQ(v[1].color, 0xFF0000FFu);
    EXPECT_EQ(rec.calls[1].args, "6, 7, 4, true");  // the block's first face, with the model's texture
    EXPECT_EQ(rec.vertices3d[1][0].x, 10);
}

TEST_F(Model3DTest, WriterUsesFourDecimalsAndReplacesTheFile) {
    const int32_t m = GR_3DM_CREATE();
    // The old text is longer than the new, so a save that did not truncate the file would leave
    // its tail behind.
    const std::string path = write("m.txt", "old contents that are longer than the new ones\n");
    ASSERT_TRUE(GR_3DM_SAVETOFILE(m, path));
    EXPECT_EQ(read(path), "100\n0\n");
    GR_3DM_VERTEX_COLOR(m, 10, 20, 0, 255, 1);
    GR_3DM_CYLINDER(m, -1.5, 0, 0, 1, 1, 1, 1, 1, true, 24);
    // Backslashes in the name are folder separators.
    const std::string slashed = dir.string() + "\\n.txt";
    ASSERT_TRUE(GR_3DM_SAVETOFILE(m, slashed));
    // After the format and the count, each entry is a line of its kind and ten values. Values the
    // entry does not use are written as zero, and flags and whole numbers get four decimals as
    // well, so true is 1.0000 and 24 steps are 24.0000.
    EXPECT_EQ(read((dir / "n.txt").string()),
              "100\n2\n"
              "3 10.0000 20.0000 0.0000 255.0000 1.0000 0.0000 0.0000 0.0000 0.0000 0.0000\n"
              "11 -1.5000 0.0000 0.0000 1.0000 1.0000 1.0000 1.0000 1.0000 1.0000 24.0000\n");
    // A folder that does not exist fails the save.
    EXPECT_FALSE(GR_3DM_SAVETOFILE(m, (dir / "none" / "m.txt").string()));
    // What was written loads back to the same entries.
    const int32_t back = GR_3DM_CREATE();
    ASSERT_TRUE(GR_3DM_LOADFROMFILE(back, slashed));
    // Comparing the saved text compares the values as written, to four decimals.
    EXPECT_EQ(GR_3DM_GET(back)->SAVETOTEXT(), GR_3DM_GET(m)->SAVETOTEXT());
}

// A refused format or count leaves the model with no entries, but a bad token inside an entry
// leaves the count as read and keeps what came before it: in the abc row the load fails with count
// 2 and entry 1 already has kind 3. Value 9 is the last of an entry's ten, so checking it shows
// that the reader stayed in step; in the exponent row 1e1 is value 0, 2 to 9 fill values 1 to 8,
// and -2.5E1 is value 9.
TEST_F(Model3DTest, ReaderCases) {
    const struct {
        const char* what;
        const char* text;
        bool loads;
        int32_t count;
        int32_t secondKind;  // kind of entry 1 when there is one
        double secondValue;  // value 9 of entry 1
    } rows[] = {
        {"empty model", "100\n0\n", true, 0, 0, 0},
        {"format 101 refused", "101\n0\n", false, 0, 0, 0},
        {"empty file reads format 0", "", false, 0, 0, 0},
        {"no count reads 0", "100\n", true, 0, 0, 0},
        {"short file: missing entries are zero", "100\n2\n2 1 2 3 0 0 0 0 0 0 0\n", true, 2, 0, 0},
        {"missing values at the end read 0", "100\n2\n2 1 2 3 0 0 0 0 0 0 0\n13 1 2", true, 2, 13, 0},
        {"abc where a value belongs", "100\n2\n2 1 2 3 0 0 0 0 0 0 0\n3 1 abc\n", false, 2, 3, 0},
        {"a real where the kind belongs", "100\n1\n2.5 1 2 3 0 0 0 0 0 0 0\n", false, 1, 0, 0},
        {"kind 16 kept", "100\n2\n2 0 0 0 0 0 0 0 0 0 0\n16 0 0 0 0 0 0 0 0 0 7\n", true, 2, 16, 7},
        {"exponents, blanks and line breaks; the rest of the line skipped",
         "100 junk\n2 junk\n1   0 0 0 0 0 0 0 0 0 0 tail\n2 1e1\n2 3 4 5 6 7 8 9\n-2.5E1 tail 7\n", true, 2, 2, -25},
        {"negative count", "100\n-1\n", false, 0, 0, 0},
        {"count above the limit is not allocated", "100\n4000001\n", false, 0, 0, 0},
        {"count beyond 32 bits", "100\n99999999999\n", false, 0, 0, 0},
        {"hexadecimal value", "100\n1\n2 0x10 0 0 0 0 0 0 0 0 0\n", false, 1, 0, 0},
        {"format with a fraction", "100.0\n0\n", false, 0, 0, 0},
    };
    C3D_MODEL model;
    for (const auto& row : rows) {
        model.ADDENTRY(5, {1});  // whatever was there goes first
        EXPECT_EQ(model.LOADFROMTEXT(row.text), row.loads) << row.what;
        EXPECT_EQ(model.count, row.count) << row.what;
        // The room may exceed the count but must never be below it, or reading entries up to count
        // would run past the end.
        EXPECT_GE(model.entries.size(), static_cast<size_t>(model.count)) << row.what;
        if (model.count > 1) {
            EXPECT_EQ(model.entries[1].kind, row.secondKind) << row.what;
            EXPECT_EQ(model.entries[1].values[9], row.secondValue) << row.what;
        }
    }
    // The text holds no entries at all, so they are filled with zeros as in the short file row;
    // one more than this count is refused.
    EXPECT_EQ(model.LOADFROMTEXT("100\n4000000\n"), true);  // the limit itself loads
    EXPECT_EQ(model.count, 4000000);

    // Files: a missing one fails and leaves the model empty.
    const int32_t m = GR_3DM_CREATE();
    GR_3DM_VERTEX(m, 1, 2, 3);
    EXPECT_FALSE(GR_3DM_LOADFROMFILE(m, (dir / "missing.txt").string()));
    EXPECT_EQ(GR_3DM_GET(m)->count, 0);
    // A failed load does not spoil the slot: the same model can be loaded again.
    EXPECT_TRUE(GR_3DM_LOADFROMFILE(m, write("one.txt", "100\n1\n2 1 2 3 0 0 0 0 0 0 0\n")));
    EXPECT_EQ(GR_3DM_GET(m)->entries[0].values[2], 3);
}

}  // namespace
}  // namespace tarvo
