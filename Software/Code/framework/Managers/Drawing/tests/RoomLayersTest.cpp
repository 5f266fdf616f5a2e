// Room backgrounds and tile layers through the recording double: layers by
// depth in order of appearance, drawn tiles only, the depth window, the
// nearest layer, redraws, and the scrolling strip.
#include <gtest/gtest.h>

#include <new>

#include "DrawingFixtures.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "PackedClusters.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PType.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PSprite.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "RecordingRenderPort.h"
#include "tablewriter/TableWriter.h"
#include "vgm/ClusterManager.h"
#include "vgm/DataTables.h"
#include "vgm/RoomLayers.h"
#include "vgm/SpriteManager.h"
#include "vgm/SurfaceManager.h"

namespace {

// Starts the engine for the whole test program before the first fixture is set up; GoogleTest owns
// the object.
const auto* const kEngine = ::testing::AddGlobalTestEnvironment(new drawtest::PackingEngine);

// Tests vary the position, background and depth; the other fields are the same for all tiles.
vrt::TileEntry Tile(int32_t x, int32_t y, int32_t background, int32_t depth) {
    return vrt::TileEntry{x, y, background, 0, 0, 16, 16, depth};
}

// Sets up tile layers over two backgrounds, one that can be drawn from the tile atlas and one that
// cannot, with separate materials for tiles and for surfaces so that the recorded parameters tell
// the two kinds of draw apart.
class Rooms : public ::testing::Test {
protected:
    void SetUp() override {
        gl.install();
        PType::RegisterBasicTypes();
        BindTextureClassDescriptors();
        RegisterTextureFormats();
        PSprite::PUtilitySprite::GetModule().initialize();
        // Background 0 has tile sub-texture 1; background 1 has none.
        const tablewriter::Bytes backgrounds = tablewriter::WriteBackgrounds(
            {tablewriter::MakeBackground(0, "bg_tiles", 16, 16, 1), tablewriter::MakeBackground(1, "bg_sky", 16, 16, -1)});
        ASSERT_EQ(tables.ParseBackgrounds(backgrounds.data(), backgrounds.size()), PE_NOERROR);
        clusters = std::make_unique<vgm::ClusterManager>();
        // The tile atlas (two sprites, 64 x 64) and the 64-pixel sky, packed by atlaspack.
        PCluster* atlas = drawtest::PackedAtlas(
            {{"tileA", drawtest::SolidPicture(64, 32), 1}, {"tileB", drawtest::SolidPicture(64, 32), 1}});
        // The packer's refusal gives null, and a null cluster must not be handed to the manager.
        ASSERT_NE(atlas, nullptr);
        ASSERT_TRUE(clusters->AdoptCluster("AssetScripts/background.kvs", atlas));
        ASSERT_TRUE(clusters->AdoptCluster("bg_sky.png", drawtest::PackedImage(drawtest::SolidPicture(64, 32))));

        sprites = std::make_unique<vgm::SpriteManager>(*clusters, tables, port, services);
        surfaces = std::make_unique<vgm::SurfaceManager>(*clusters, *sprites, port, services);
        surfaces->UseSurfaceMaterial(&surfaceMaterial.material);
        layers = std::make_unique<vgm::RoomTileLayers>(*clusters, tables, *sprites, *surfaces, port, services);
        // Names the atlas by the path it was adopted under above, so that step has to come first.
        layers->Initialize("AssetScripts/background.kvs", &tileMaterial.material);
    }
    void TearDown() override {
        // The reverse of the order of making, since the layers use the surfaces, and these use the
        // sprites and clusters.
        layers.reset();
        surfaces.reset();
        sprites.reset();
        clusters.reset();
    }
    // Builds at one fixed size of 320 x 240. Surfaces of an earlier build therefore fit the next
    // one, which the reuse check below depends on.
    void BuildRoom(const std::vector<vrt::TileEntry>& tiles) {
        room.tiles = tiles;
        layers->Build(&room, 320, 240);
    }

    PGLRecorder gl;
    vgm::ZPXDataManager tables;
    drawtest::RecordingRenderPort port;
    drawtest::RecordingServices services;
    // "InvertCowColors" has 4 bytes, one float, from offset 48.
    drawtest::HandMaterial tileMaterial{{{"TextureSampler", 66, 16, 32}, {"InvertCowColors", 64, 48, 4}}, 64};
    drawtest::HandMaterial surfaceMaterial{{{"TextureSampler", 66, 16, 32}, {"PosSize", 64, 48, 16}}, 64};
    vrt::RoomRecord room;
    std::unique_ptr<vgm::ClusterManager> clusters;
    std::unique_ptr<vgm::SpriteManager> sprites;
    std::unique_ptr<vgm::SurfaceManager> surfaces;
    std::unique_ptr<vgm::RoomTileLayers> layers;
};

TEST_F(Rooms, LayersByDepthDrawnTilesAndTheDepthWindow) {
    EXPECT_EQ(drawtest::CountInCluster<PMeshInstance>(layers->GetCluster()), 1u) << "the layers' instance, in their cluster";
    // The first tile opens layer 0 at depth 1000000 and the second opens layer 1 at -5. The third
    // joins layer 0. The fourth has the same depth but uses background 1, which has no
    // sub-texture, so it adds nothing.
    BuildRoom({Tile(0, 0, 0, 1000000), Tile(16, 0, 0, -5), Tile(32, 0, 0, 1000000), Tile(48, 0, 1, 1000000)});
    ASSERT_EQ(layers->GetLayerCount(), 2);
    EXPECT_EQ(layers->GetLayerDepth(0), 1000000);
    EXPECT_EQ(layers->GetLayerDepth(1), -5);
    EXPECT_EQ(layers->GetLayerTileCount(0), 2u) << "the tile without a sub-texture is not counted";
    // Two tiles at six indices each.
    EXPECT_EQ(layers->GetLayerSegment(0)->m_indexData.m_elementCount, 12u);
    ASSERT_EQ(port.draws.size(), 2u) << "each layer drawn into its surface";
    EXPECT_EQ(port.draws[0].Parameter("InvertCowColors"), std::vector<float>{1.0f});
    EXPECT_EQ(port.draws[1].Parameter("InvertCowColors"), std::vector<float>{0.0f});
    EXPECT_EQ(services.pushes.size(), 2u + 2u) << "two clears, two targets";

    port.draws.clear();
    // The window is given with the larger depth first. -5 lies inside 100 to -100 and 1000000 does
    // not, so one layer is drawn, from the texture of its surface.
    layers->DrawLayersBetween(100, -100);
    ASSERT_EQ(port.draws.size(), 1u);
    EXPECT_EQ(port.draws[0].texture, surfaces->GetSurfaceTarget(layers->GetLayerSurface(1)));

    port.draws.clear();
    layers->Redraw();
    // Both layers are drawn into their surfaces again, while the services are told once for the
    // whole redraw.
    EXPECT_EQ(port.draws.size(), 2u);
    EXPECT_EQ(services.redrawn, 1);

    // A rebuild queues the old surfaces for removal; one of the same size is taken again.
    const int32_t first = layers->GetLayerSurface(0), second = layers->GetLayerSurface(1);
    // One layer of the same size takes back the first surface, which cancels its removal. The
    // second finds no new user.
    BuildRoom({Tile(0, 0, 0, 7)});
    EXPECT_EQ(layers->GetLayerSurface(0), first);
    // After two passes the unused surface is gone and the retaken one remains.
    surfaces->ProcessRemovals();
    surfaces->ProcessRemovals();
    EXPECT_FALSE(surfaces->SurfaceExists(second));
    EXPECT_TRUE(surfaces->SurfaceExists(first));
    // A null room leaves no layers. The widest possible window then has nothing to draw, and a
    // search for the depth used before finds none.
    layers->Build(nullptr, 0, 0);
    layers->DrawLayersBetween(INT32_MAX, INT32_MIN);
    EXPECT_EQ(layers->FindLayerByDepth(7), -1);
}

TEST_F(Rooms, FindingTheNearestLayer) {
    // The rows fit one rule: the closest layer whose depth is at least the one asked for. With
    // depths 3 and 8, asking for 6 gives 8; with -5 and 0, asking for 2 gives none, although 0 is
    // near. In the row 10 and 2 both lie 4 away from 6, and 10 is taken.
    struct Row {
        std::vector<int32_t> depths;
        int32_t depth;
        int32_t layer;  // -1: none
    } rows[] = {{{-5, -100}, -7, 0}, {{3, 8}, 6, 1}, {{3, 8}, 8, 1}, {{-5, 4}, 0, 1}, {{-5, 0}, 2, -1},
                {{0, 9}, -1, 0},    {{10, 2}, 6, 0}, {{-5}, 3, -1}};
    for (const Row& r : rows) {
        std::vector<vrt::TileEntry> tiles;
        // One tile per depth, so a layer's index equals the place of its depth in the row.
        for (int32_t d : r.depths) tiles.push_back(Tile(0, 0, 0, d));
        BuildRoom(tiles);
        // The search returns a surface, not a layer index, so the expected layer is translated. -1
        // stands for no layer and is kept out of the lookup.
        const int32_t expected = r.layer < 0 ? -1 : layers->GetLayerSurface(r.layer);
        EXPECT_EQ(layers->FindLayerByDepth(r.depth), expected) << r.depth;
    }
}

TEST_F(Rooms, TheBackgroundStripScrollsAndWraps) {
    // "UVOffset" has 8 bytes, the two floats compared after the draw.
    drawtest::HandMaterial material{{{"TextureSampler", 66, 16, 32}, {"UVOffset", 64, 48, 8}}, 64};
    vgm::RoomBackground background(*clusters, tables, port, services);
    background.Initialize(&material.material);
    EXPECT_EQ(drawtest::CountInCluster<PMeshInstance>(background.GetCluster()), 1u);
    room.header.width = 320;
    // Describes an active strip; the 4 is its horizontal movement per update.
    room.backgroundSlots[0] = vrt::BackgroundSlot{1, 0, 1, 0, 0, 1, 0, 4, 0, 0};
    background.SetBackground(&room, 0);
    ASSERT_TRUE(background.IsActive());
    background.UpdateScroll();
    // 4 pixels of a 64-pixel texture are 4/64 = 0.0625, and the strip moves towards negative
    // values.
    EXPECT_FLOAT_EQ(background.GetUVOffset()[0], -0.0625f);
    // With the first update this makes 17 steps, -1.0625 in total. Wrapping adds 1 and gives
    // -0.0625 again.
    for (int i = 0; i < 16; ++i) background.UpdateScroll();
    EXPECT_FLOAT_EQ(background.GetUVOffset()[0], -0.0625f) << "wrapped below -1";
    background.Draw();
    ASSERT_EQ(port.draws.size(), 1u);
    EXPECT_EQ(port.draws[0].Parameter("UVOffset"), (std::vector<float>{-0.0625f, 0}));
    EXPECT_NE(port.draws[0].texture, nullptr);

    // Starts from the slot that was active above and changes one field per pass, so a refusal can
    // be put down to that field. Being hidden or having either strip word set is enough to keep
    // the background inactive.
    for (int word : {0, 6, 9}) {
        vrt::BackgroundSlot slot{1, 0, 1, 0, 0, 1, 0, 4, 0, 0};
        if (word == 0) slot.visible = 0;
        if (word == 6) slot.stripWord6 = 1;
        if (word == 9) slot.stripWord9 = 1;
        room.backgroundSlots[1] = slot;
        background.SetBackground(&room, 1);
        EXPECT_FALSE(background.IsActive()) << word;
    }
    // A null room is accepted too, and the scroll offset is 0 afterwards.
    background.SetBackground(nullptr, 0);
    EXPECT_EQ(background.GetUVOffset()[0], 0.0f);
}

}  // namespace
