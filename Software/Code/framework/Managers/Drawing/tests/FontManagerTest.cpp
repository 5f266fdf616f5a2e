// Fonts from an archive with writer-made tables: measuring with kerning
// (a following break included), layout with the '%' fallback and alignment,
// cache keys and ageing, the half-pixel rule, the "_INT" variants.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <new>

#include "DrawingFixtures.h"
#include "PackedClusters.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PType.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PTexture.h"
#include "RecordingRenderPort.h"
#include "WadWriter.h"
#include "tablewriter/TableWriter.h"
#include "vgm/ClusterManager.h"
#include "vgm/DataTables.h"
#include "vgm/FileReader.h"
#include "vgm/FontManager.h"
#include "vgm/ShapeDrawingManager.h"
#include "vgm/SpriteManager.h"
#include "vgm/WadArchive.h"

namespace {

// Registered while static variables are initialised, so the engine is up before the first
// fixture's SetUp. GoogleTest takes ownership of the environment and deletes it.
const auto* const kEngine = ::testing::AddGlobalTestEnvironment(new drawtest::PackingEngine);

// The numbers are picked apart by the tests below: 'A' and 'B' have kerning between them, 'B' and
// '#' have kerning although '#' is the line break, 'W' is an odd 31 pixels wide so that halving
// shows its rounding, and '%' has its own cell at 16, 16 so that a fallback glyph can be told from
// the others by its texture coordinates. 'Z' is left out on purpose of the fallback.
const char* kBody = R"(<font><common lineHeight="10" base="8" pages="1"/>
<chars count="7">
  <char id="35" xadvance="0"/>
  <char id="65" x="0" y="0" width="8" height="10" xoffset="1" yoffset="2" xadvance="9"/>
  <char id="66" x="8" y="0" width="7" height="10" xadvance="8"/>
  <char id="67" xadvance="20"/>
  <char id="37" x="16" y="16" width="6" height="6" xadvance="7"/>
  <char id="87" width="31" xadvance="31"/>
  <char id="32" xadvance="4"/>
</chars>
<kernings count="2"><kerning first="65" second="66" amount="-2"/><kerning first="66" second="35" amount="-3"/></kernings>
</font>)";

// Holds a complete font stack over recording doubles: a real archive on disk, a parsed font table
// and the managers that the font manager draws through.
class Fonts : public ::testing::Test {
protected:
    // The order matters: the archive has to be the application's before fonts are initialised, and
    // the sprite, shape and font managers are built after the managers they are given.
    void SetUp() override {
        gl.install();
        PType::RegisterBasicTypes();
        BindTextureClassDescriptors();
        char pattern[] = "/tmp/fonttest.XXXXXX";
        folder = ::mkdtemp(pattern);
        wadpack::WadWriter writer;
        writer.Add("Fonts/body.fnt", kBody);
        // Font 1 is named "INT", but no file has exactly that name in the archive; this one is the
        // language variant of font 0.
        writer.Add("Fonts/body_INT.fnt", kBody);
        ASSERT_TRUE(writer.WriteFile(folder + "/fonts.wad"));
        ASSERT_EQ(archive.Open((folder + "/fonts.wad").c_str()), PE_NOERROR);
        vgm::SetApplicationArchive(&archive);
        const tablewriter::Bytes table =
            tablewriter::WriteFonts({tablewriter::MakeFont(0, "body"), tablewriter::MakeFont(1, "INT")});
        ASSERT_EQ(tables.ParseFonts(table.data(), table.size()), PE_NOERROR);

        clusters = std::make_unique<vgm::ClusterManager>();
        // The font page, packed by atlaspack.
        ASSERT_TRUE(clusters->AdoptCluster("Fonts/body_0.png", drawtest::PackedImage(drawtest::SolidPicture(64, 32))));
        sprites = std::make_unique<vgm::SpriteManager>(*clusters, tables, port, services);
        shapes = std::make_unique<vgm::ShapeDrawingManager>(*clusters, *sprites, port, services);
        fonts = std::make_unique<vgm::FontManager>(tables, vgm::FontContext{clusters.get(), sprites.get(), shapes.get(), &port, &services});
    }
    // Managers go in the reverse order of their making, because later ones hold pointers or
    // references to earlier ones. The application's archive pointer is cleared before the archive
    // member is destroyed.
    void TearDown() override {
        fonts.reset();
        shapes.reset();
        sprites.reset();
        clusters.reset();
        vgm::SetApplicationArchive(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Makes font 0 ready to draw and returns its slot. The hand-made material replaces the slot's
    // own, so the port can read parameters such as "BlendColor" back by name; SetFont is needed
    // because the measuring and drawing calls on the manager work on the current font.
    vgm::FontSlot& Body() {
        fonts->InitializeFonts(false);
        fonts->GetSlot(0)->UseMaterial(&material.material);
        fonts->SetFont(0);
        return *fonts->GetSlot(0);
    }

    PGLRecorder gl;
    std::string folder;
    vgm::WadArchive archive;
    vgm::ZPXDataManager tables;
    drawtest::RecordingRenderPort port;
    drawtest::RecordingServices services;
    // The last two numbers of the entries join up: 16 + 32 = 48, and 48 + 16 = 64, the size given
    // at the end. The 16 bytes of "BlendColor" hold four floats.
    drawtest::HandMaterial material{{{"TextureSampler", 66, 16, 32}, {"BlendColor", 64, 48, 16}}, 64};
    std::unique_ptr<vgm::ClusterManager> clusters;
    std::unique_ptr<vgm::SpriteManager> sprites;
    std::unique_ptr<vgm::ShapeDrawingManager> shapes;
    std::unique_ptr<vgm::FontManager> fonts;
};

// Counts the outermost render-interface locks taken (each makes the
// context current once).
class CountingContextOwner : public PRenderContextOwner {
public:
    void acquireContext() override { ++acquired; }
    PResult releaseContext() override { return PE_NOERROR; }
    int acquired = 0;
};

// The fonts' materials are built under one render-interface lock, and each
// new text mesh is made and written under one.
TEST_F(Fonts, MaterialsAndTextMeshesAreBuiltUnderOneRenderInterfaceLock) {
    PRenderInterface::GetInstance();  // made first: making it installs its own owner
    CountingContextOwner owner;
    // The owner is a local, so the previous one must be put back before the test returns. The
    // checks in between are EXPECTs, which carry on after a failure and still reach that last
    // line.
    PRenderContextOwner* previous = PRenderInterfaceLock::SetContextOwner(&owner);
    fonts->InitializeFonts(true);  // both fonts load, so both build their materials
    EXPECT_EQ(owner.acquired, 1);
    EXPECT_EQ(drawtest::CountInCluster<PMeshInstance>(fonts->GetSlot(0)->GetCluster()), 1u)
        << "the slot's mesh instance, in its own cluster";
    fonts->GetSlot(0)->UseMaterial(&material.material);
    fonts->SetFont(0);
    // Reset so that the count covers the draw alone, without the locks taken for the fonts.
    owner.acquired = 0;
    fonts->DrawText(0, 0, U"AB");
    EXPECT_EQ(owner.acquired, 1);
    owner.acquired = 0;
    fonts->DrawText(0, 0, U"AB");  // cached: nothing is made
    EXPECT_EQ(owner.acquired, 0);
    PRenderInterfaceLock::SetContextOwner(previous);
}

TEST_F(Fonts, MeasuringCountsKerningAndBreaks) {
    vgm::FontSlot& body = Body();
    EXPECT_EQ(body.GetTexturePath(), "Fonts/body_0.png");
    // One break makes two lines of lineHeight 10.
    EXPECT_EQ(fonts->GetStringHeight(U"AB#C"), 20.0f);
    // AB: 9 - 2 + 8 - 3 (the pair B, '#' counts) = 12; C: 20.
    EXPECT_EQ(body.GetLineWidth(0, U"AB#C"), 12.0f);
    // The width of a text is that of its widest line, here the 20 of 'C' against the 12 of the
    // first line.
    EXPECT_EQ(fonts->GetStringWidth(U"AB#C"), 20.0f);
    EXPECT_EQ(fonts->GetStringWidth(U"AB\nA"), 15.0f) << "no pair of B and a newline";
    EXPECT_EQ(fonts->GetStringWidth(U"Z"), 7.0f) << "a missing character measures as '%'";
    EXPECT_EQ(fonts->GetStringWidth(U""), 0.0f);
}

TEST_F(Fonts, LayoutAlignmentAndFallback) {
    vgm::FontSlot& body = Body();
    std::vector<float> v;
    // A glyph takes four vertices of five floats: x, y, z, s, t. The result is the number of
    // glyphs laid out. With y pointing up, yoffset 2 and height 10 put the top at -2 and the
    // bottom at -12; t is 1 at the top of the 32-pixel page and falls by 10/32 over the glyph.
    ASSERT_EQ(body.LayoutText(U"A", 0, 3, v), 1u);
    // Vertex 0 (left, bottom), 1 (left, top): left = 0 + 1, top = 0 - 2, bottom = top - 10.
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 10), (std::vector<float>{1, -12, 0, 0, 1 - 10.0f / 32, 1, -2, 0, 0, 1}));
    EXPECT_EQ(v[13], 8.0f / 64) << "s of the right edge";

    // Alignment 1 centres the line. Half of 31 is 15.5, and the fraction is dropped before the
    // line is moved left.
    ASSERT_EQ(body.LayoutText(U"W", 1, 3, v), 1u);
    EXPECT_EQ(v[0], -15.0f) << "centre of a 31-pixel line";
    // Alignment 2 ends the line at x = 0, so it starts at -31. Vertical alignment 5 lifts the one
    // line by its height of 10, and v[6] is the y of vertex 1, the top edge.
    ASSERT_EQ(body.LayoutText(U"W", 2, 5, v), 1u);
    EXPECT_EQ(v[0], -31.0f);
    EXPECT_EQ(v[6], 10.0f) << "bottom alignment starts a text height up";

    // Three characters give two quads, since the break has none. The second quad begins at float
    // 20, so 20 + 6 is the top of 'A': one line down and its yoffset of 2.
    ASSERT_EQ(body.LayoutText(U"Z#A", 0, 3, v), 2u);
    EXPECT_EQ(v[3], 16.0f / 64) << "the '%' glyph stands in";
    EXPECT_EQ(v[20 + 6], -10.0f - 2.0f) << "the second line a line height lower";
    EXPECT_EQ(body.LayoutText(U"##", 0, 3, v), 0u);
}

TEST_F(Fonts, CacheKeysAgeingAndTheHalfPixelRule) {
    Body();
    fonts->DrawText(10.5f, -10.5f, U"AB");
    // The same text under another alignment needs its own mesh, because the alignment is built
    // into the vertices.
    fonts->SetHAlign(1);
    fonts->SetVAlign(4);
    fonts->DrawText(0, 0, U"AB");
    EXPECT_EQ(fonts->GetSlot(0)->GetCacheSize(), 2u) << "keys ending L T and C M";
    ASSERT_EQ(port.draws.size(), 2u);
    EXPECT_EQ(port.draws[0].Parameter("BlendColor"), (std::vector<float>{1, 1, 1, 1}));

    fonts->SetHAlign(0);
    fonts->SetVAlign(3);
    // A positive x ending in exactly one half moves up to the next whole pixel, 10.5 to 11. The
    // same half below zero, a quarter and a whole number stay as they are.
    struct Row {
        float x, drawnX;
    } rows[] = {{10.5f, 11.0f}, {-10.5f, -10.5f}, {3.25f, 3.25f}, {7.0f, 7.0f}};
    for (const Row& r : rows) {
        fonts->DrawText(r.x, 0, U"AB");
        PMatrix4 world;
        fonts->GetSlot(0)->GetWorldMatrix().toMatrix4(world);
        EXPECT_EQ(world.m_elements[12], r.drawnX) << r.x;
    }
    // The scale applies after the turn: at 90 degrees the x axis points along y and gets the y
    // scale 3, and the y axis points along -x and gets the x scale 2. The y position is negated, 2
    // to -2.
    fonts->DrawTextTransformed(10.5f, 2, U"AB", 2, 3, 90);
    PMatrix4 world;
    fonts->GetSlot(0)->GetWorldMatrix().toMatrix4(world);
    EXPECT_EQ(world.m_elements[12], 10.5f) << "no half-pixel rule when transformed";
    EXPECT_EQ(world.m_elements[13], -2.0f);
    EXPECT_NEAR(world.m_elements[4], -2.0f, 1e-6) << "the y axis turned to -x, scaled by 2";
    EXPECT_NEAR(world.m_elements[1], 3.0f, 1e-6);

    // "AB" L T drawn this frame; C M not again.
    fonts->EndFrame();
    // Still two entries after the moved and transformed draws, so position, scale and angle are no
    // part of the key.
    EXPECT_EQ(fonts->GetSlot(0)->GetCacheSize(), 2u);
    // Uses L T again, which carries that entry through the next frame end. An entry leaves at a
    // frame end that had no draw of it since the one before.
    fonts->DrawText(0, 0, U"AB");
    fonts->EndFrame();
    EXPECT_EQ(fonts->GetSlot(0)->GetCacheSize(), 1u) << "C M goes at the second frame end after its last draw";
    fonts->EndFrame();
    EXPECT_EQ(fonts->GetSlot(0)->GetCacheSize(), 0u) << "A B goes one frame later";
}

// As in the program: queued blocks are committed only at the frame's end,
// after the frame's draws were recorded. A score that counts up changes its
// text every frame, so each frame draws a mesh built in that frame.
TEST_F(Fonts, ATextThatChangesEveryFrameIsDrawnInEveryFrame) {
    // Holds back endWrite until CommitQueued, so a draw of a block still being written is recorded
    // with waitingWrite set.
    services.holdCommits = true;
    Body();
    for (int frame = 0; frame < 4; ++frame) {
        // Gives "AB", "ABB", "ABBB" and "ABBBB". In frame 0 this equals the steady text below;
        // from frame 1 on it is a new key.
        const std::u32string score = U"A" + std::u32string(size_t(frame) + 1, U'B');
        const size_t before = port.draws.size();
        fonts->DrawText(0, 0, score);
        fonts->DrawText(0, 20, U"AB");  // a text that stays the same
        ASSERT_EQ(port.draws.size(), before + 2);
        EXPECT_FALSE(port.draws[before].waitingWrite) << "frame " << frame << ": the changed text drew an unwritten entry";
        EXPECT_FALSE(port.draws[before + 1].waitingWrite) << "frame " << frame;
        // Runs after the frame's draws and before ageing. Held commits refer to their blocks by
        // reference, so those blocks must still exist here.
        services.CommitQueued();
        fonts->EndFrame();
    }
}

TEST_F(Fonts, LanguageVariants) {
    {
        drawtest::LogLines log;
        fonts->InitializeFonts(false);
        // "INT" is contained in "_INT", so with the argument false the font is taken for a
        // language variant and its slot stays without a description.
        EXPECT_EQ(log.Count("Skipping load for INT\n"), 1u) << "a name inside \"_INT\" in English";
        EXPECT_EQ(fonts->GetSlot(1)->GetDescription(), nullptr);
        EXPECT_EQ(fonts->GetSlot(0)->GetTexturePath(), "Fonts/body_0.png");
    }
    // A second manager over the same tables, so that the other language starts from slots not yet
    // initialised.
    vgm::FontManager other(tables, vgm::FontContext{clusters.get(), sprites.get(), shapes.get(), &port, &services});
    other.InitializeFonts(true);
    // The suffix goes between the font's name and the page number.
    EXPECT_EQ(other.GetSlot(0)->GetTexturePath(), "Fonts/body_INT_0.png");
    EXPECT_NE(other.GetSlot(1)->GetDescription(), nullptr) << "other languages load it";
    EXPECT_EQ(other.GetSlot(1)->GetDescription()->GetGlyphCount(), 0) << "a missing file: an empty description";
    // The table has two fonts, so 7 selects none. Measuring gives 0, and the draw below has to
    // return without a font to use.
    other.SetFont(7);
    EXPECT_EQ(other.GetStringWidth(U"A"), 0.0f) << "no such font";
    other.DrawText(0, 0, U"A");
}

}  // namespace
