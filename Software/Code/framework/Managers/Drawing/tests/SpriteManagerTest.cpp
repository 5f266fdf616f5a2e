// The sprite manager on atlases built in memory and a writer-made sprite
// table: the atlas file, references, frames, dynamic sprites, and the batch
// through the recording double (vertices, draws, ring halves, limits).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <new>

#include "DrawingFixtures.h"
#include "Kavex/Rendering/PMeshInstance.h"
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
#include "vgm/Drawing2D.h"
#include "vgm/SpriteManager.h"

using PSprite::PSpriteAnimationInfo;
using PSprite::PSubTextureInfo;
using PSprite::PTextureAtlasInfo;
using vgm::SpriteBatchItem;
using vgm::SpriteManager;

namespace {

// Texture rectangle for MakeAtlas, given as fractions of the texture: origin u, v and size w, h,
// so the door's 0.5 by 0.5 covers 32 x 16 texels of a 64 x 32 texture.
struct Rect {
    const char* name;
    float u, v, w, h;
};

// An atlas cluster: one texture, the rectangles, animations of ids.
PCluster* MakeAtlas(uint32_t width, uint32_t height, const std::vector<Rect>& rects,
                    const std::vector<std::pair<const char*, std::vector<uint32_t>>>& animations) {
    auto* cluster = new (PMemory::Allocate(sizeof(PCluster), 16)) PCluster();
    auto* texture = PFromBase<PTexture2D>(cluster->create(1, PTexture2D::GetClassDescriptor()));
    texture->m_width = width;
    texture->m_height = height;
    auto* info = PFromBase<PTextureAtlasInfo>(cluster->create(1, PTextureAtlasInfo::GetClassDescriptor()));
    info->m_texture = texture;
    info->m_subTextures.resize(uint32_t(rects.size()));
    for (size_t i = 0; i < rects.size(); ++i) {
        PSubTextureInfo& sub = info->m_subTextures[uint32_t(i)];
        sub.m_name = rects[i].name;
        sub.m_uOrigin = rects[i].u;
        sub.m_vOrigin = rects[i].v;
        sub.m_textureSizeX = rects[i].w;
        sub.m_textureSizeY = rects[i].h;
    }
    for (const auto& [name, ids] : animations) {
        auto* animation = PFromBase<PSpriteAnimationInfo>(cluster->create(1, PSpriteAnimationInfo::GetClassDescriptor()));
        animation->setName(name);
        animation->m_textureAtlasInfo = info;
        // Ids are not checked against the rectangles here, which lets SetUp make the animation
        // sprBroken with id 40 in an atlas of six.
        for (uint32_t id : ids) animation->addSubTextureID(id);
    }
    return cluster;
}

// Fixture with three atlases named and two present: "main" holds a single image and an animation,
// "walls" one image, and "gone" has no cluster, so loading it fails. Tests bind sprites through
// GetSprite, queue items and read the draws back from the port.
class Sprites : public ::testing::Test {
protected:
    void SetUp() override {
        gl.install();
        PType::RegisterBasicTypes();
        BindTextureClassDescriptors();
        RegisterTextureFormats();
        PSprite::PUtilitySprite::GetModule().initialize();

        // Sprite ids are indexes into this list and into the atlas index list below: 0 and 1 lie
        // in "main", 2 in "walls", 3 in "gone", 4 has index 7 and 5 has none.
        std::vector<vgm::SpriteRecord> records = {
            tablewriter::MakeSprite(0, "sprDoor", 32, 16), tablewriter::MakeSprite(1, "sprRun", 8, 8),
            tablewriter::MakeSprite(2, "sprWall", 8, 8), tablewriter::MakeSprite(3, "sprGone", 8, 8),
            tablewriter::MakeSprite(4, "sprLost", 8, 8), tablewriter::MakeSprite(5, "sprFar", 8, 8)};
        // Half of 32 x 16, so the door turns about its centre and its unrotated quad reaches 16
        // left of and 8 above the item's position.
        records[0].originX = 16;
        records[0].originY = 8;
        const tablewriter::Bytes table = tablewriter::WriteSprites(records);
        ASSERT_EQ(tables.ParseSprites(table.data(), table.size()), PE_NOERROR);
        // Sprite 4's atlas index lies outside the atlases; sprite 5 lies past the table.
        const tablewriter::Bytes atlases = tablewriter::WriteAtlases({"main", "walls", "gone"}, {0, 0, 1, 2, 7});
        clusters = std::make_unique<vgm::ClusterManager>();
        manager = std::make_unique<SpriteManager>(*clusters, tables, port, services);
        ASSERT_EQ(manager->ParseAtlases(atlases.data(), atlases.size()), PE_NOERROR);
        // The path has to match the one the manager asks for, "AssetScripts/" + "main" + ".kvs";
        // it then finds this cluster and needs no file.
        ASSERT_TRUE(clusters->AdoptCluster(
            "AssetScripts/main.kvs",
            MakeAtlas(64, 32,
                      {{"Sprites/sprDoor_0", 0.5f, 0.25f, 0.5f, 0.5f},
                       {"f0", 0.0f, 0.0f, 0.1f, 0.1f},
                       {"f1", 0.1f, 0.0f, 0.1f, 0.1f},
                       {"f2", 0.2f, 0.0f, 0.1f, 0.1f},
                       {"f3", 0.3f, 0.0f, 0.1f, 0.1f},
                       {"f4", 0.4f, 0.0f, 0.1f, 0.1f}},
                      {{"/sprRun", {1, 2, 3, 4, 5}}, {"sprBroken", {40}}})));
        ASSERT_TRUE(clusters->AdoptCluster("AssetScripts/walls.kvs",
                                           MakeAtlas(16, 16, {{"./Sprites/sprWall_12", 0, 0, 1, 1}}, {})));
        manager->UseSpriteMaterial(&material.material);
        manager->BeginFrame();
    }
    void TearDown() override {
        manager.reset();
        clusters.reset();
    }

    // One item of a slot at (x, y), size of the record, frame `image`.
    void Draw(vgm::SpriteSlot* slot, float x, float y, int image = 0) {
        // Opens an item that the calls below then fill; EndItem adds it to the batch, and it
        // reaches the port with the next flush.
        SpriteBatchItem* item = manager->BeginItem(slot);
        ASSERT_NE(item, nullptr);
        manager->SetItemPosition(x, y);
        manager->SetItemFrame(slot, image);
        item->width = slot->record ? float(slot->record->width) : 1.0f;
        item->height = slot->record ? float(slot->record->height) : 1.0f;
        for (float& c : item->colours) c = 1.0f;
        manager->EndItem();
    }

    PGLRecorder gl;
    vgm::ZPXDataManager tables;
    drawtest::RecordingRenderPort port;
    drawtest::RecordingServices services;
    drawtest::HandMaterial material{{{"TextureSampler", 66, 16, 32}, {"InvertCowColors", 64, 48, 4}}, 64};
    std::unique_ptr<vgm::ClusterManager> clusters;
    std::unique_ptr<SpriteManager> manager;
};

TEST_F(Sprites, AtlasFileEdges) {
    // Parsing this replaces the three atlases of SetUp by two. The first name takes 88 characters
    // with no NUL, so the reader has to cut it to 87.
    const tablewriter::Bytes good = tablewriter::WriteAtlases({std::string(88, 'a'), "b"}, {1, -1, 5});
    ASSERT_EQ(manager->ParseAtlases(good.data(), good.size()), PE_NOERROR);
    EXPECT_EQ(manager->GetAtlasCount(), 2);
    EXPECT_EQ(std::string(manager->GetAtlas(0)->name), std::string(87, 'a')) << "a name without NUL ends at 87";
    struct Row {
        int32_t sprite, atlas;
    } rows[] = {{0, 1}, {1, -1}, {2, -1} /* index 5: no such atlas */, {3, -1} /* past the table */, {-1, -1}};
    for (const Row& r : rows) EXPECT_EQ(manager->GetAtlasIndexOfSprite(r.sprite), r.atlas) << r.sprite;

    // Cuts run from an empty file to one byte short of the whole; the count staying at 2 shows
    // that a short file is refused before the old table is replaced.
    for (size_t cut : {size_t(0), size_t(3), size_t(50), good.size() - 13, good.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(manager->ParseAtlases(good.data(), cut), PE_INSUFFICIENT_DATA);
        EXPECT_EQ(manager->GetAtlasCount(), 2) << "a refused file changes nothing";
    }
    tablewriter::Bytes huge = good;
    huge[3] = 0x7F;  // an atlas count the file cannot hold
    EXPECT_NE(manager->ParseAtlases(huge.data(), huge.size()), PE_NOERROR);
}

TEST_F(Sprites, ReferencesAndReleasingUnusedAtlases) {
    vgm::SpriteSlot* door = manager->GetSprite(0, true);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(manager->GetSprite(0, true), door);
    // The load itself counts 1 and the two GetSprite calls with true add 1 each: 1 + 1 + 1 = 3.
    EXPECT_EQ(door->references, 3);
    EXPECT_EQ(manager->GetAtlas(0)->references, 1) << "counted from 0 at load, one per bound slot";
    ASSERT_NE(door->subTexture, nullptr);
    EXPECT_EQ(door->subTexture->m_uOrigin, 0.5f) << "found by its base name";
    EXPECT_EQ(door->animation, nullptr);
    EXPECT_EQ(door->spriteId, 0);
    vgm::SpriteSlot* run = manager->GetSprite(1, false);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->animation, nullptr) << "the animation name without its leading '/'";
    // Without a rectangle named sprRun the slot takes the animation's first id, 1, which is f0
    // with u 0.
    EXPECT_EQ(run->subTexture->m_uOrigin, 0.0f);
    EXPECT_EQ(manager->GetAtlas(0)->references, 2);

    // Two releases bring the door from 3 to 1. The slot stays bound, so the atlas count stays at 2
    // as well.
    manager->ReleaseSprite(0);
    manager->ReleaseSprite(0);
    EXPECT_TRUE(manager->IsSpriteLoaded(0));
    EXPECT_EQ(door->references, 1);
    EXPECT_EQ(manager->GetAtlas(0)->references, 2);

    // Door and run each have just the reference of their own load left. That does not keep them:
    // both slots go, and then the cluster of their atlas.
    manager->ReleaseUnusedAtlases();
    EXPECT_FALSE(manager->IsSpriteLoaded(0));
    EXPECT_FALSE(manager->IsSpriteLoaded(1));
    EXPECT_EQ(manager->GetAtlas(0)->cluster, nullptr);
    EXPECT_EQ(clusters->GetCluster("AssetScripts/main.kvs", false), nullptr);

    // Sprite 4's atlas is outside the table: a bound slot without anything.
    vgm::SpriteSlot* lost = manager->GetSprite(4, false);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->texture, nullptr);
    EXPECT_EQ(lost->record, nullptr);
    // Released through its sprite id, which it never got: the slot stays.
    manager->ReleaseUnusedAtlases();
    EXPECT_TRUE(manager->IsSpriteLoaded(4));
    EXPECT_EQ(manager->GetSprite(4, false), lost);
    // No slot for these: -1 and 99999 are out of range, 1508 is the first dynamic id with nothing
    // created there, and 1540 is 1508 + 32, one past the last dynamic id.
    for (int32_t id : {-1, 1540, 1508, 99999}) EXPECT_EQ(manager->GetSprite(id, true), nullptr) << id;
}

// An atlas whose cluster holds no texture is loaded again by every sprite that
// binds (its count restarting at 0); each release still takes one reference
// off, with no floor.
TEST_F(Sprites, ReleasesTakeAReferenceOffTheirAtlasEachTime) {
    // Sprites 3 and 4 now both map to atlas 2, so two binds and two releases meet on one count.
    const tablewriter::Bytes atlases = tablewriter::WriteAtlases({"main", "walls", "gone"}, {0, 0, 1, 2, 2});
    ASSERT_EQ(manager->ParseAtlases(atlases.data(), atlases.size()), PE_NOERROR);
    ASSERT_TRUE(clusters->AdoptCluster("AssetScripts/gone.kvs", new (PMemory::Allocate(sizeof(PCluster), 16)) PCluster()));
    ASSERT_NE(manager->GetSprite(3, false), nullptr);
    ASSERT_NE(manager->GetSprite(4, false), nullptr);
    EXPECT_EQ(manager->GetAtlas(2)->references, 1) << "counted from 0 again at the second load";
    manager->ReleaseSprite(3);
    manager->ReleaseSprite(4);
    // The count goes from 1 to 0 at the first release and from 0 to -1 at the second, as two slots
    // were bound but the reload restarted the count.
    EXPECT_EQ(manager->GetAtlas(2)->references, -1);
}

TEST_F(Sprites, TheBatchMeshInstanceLivesInTheDynamicCluster) {
    ASSERT_NE(manager->GetMeshInstance(), nullptr);
    EXPECT_EQ(vgm::FindFirstInstance<PMeshInstance>(&manager->GetDynamicCluster()), manager->GetMeshInstance());
    EXPECT_EQ(drawtest::CountInCluster<PMeshInstance>(manager->GetDynamicCluster()), 1u);
}

TEST_F(Sprites, AnAtlasThatCannotLoadAsksToQuit) {
    drawtest::LogLines log;
    EXPECT_EQ(manager->GetSprite(3, true), nullptr);
    EXPECT_EQ(services.quitRequests, 1);
    EXPECT_FALSE(manager->IsSpriteLoaded(3));
    // Asked for once by the sprite, then once more by the atlas's own load;
    // the cluster manager's lines are all that is said.
    EXPECT_EQ(log.Count("AssetScripts/gone.kvs.kavex could not be loaded"), 2u);
    EXPECT_EQ(log.Count("SpriteManager"), 0u);
}

TEST_F(Sprites, BaseNames) {
    // The base name lies between an optional "./" and "Sprites/" in front and the last underscore
    // behind, so "spr_a_b_3" keeps its inner underscore. The last two rows contain "Sprites"
    // without that prefix: "/My_Sprites_1" loses its first nine characters and "_1", leaving "es".
    struct Row {
        const char* name;
        const char* base;  // null: output unchanged
    } rows[] = {{"Sprites/sprDoor_0", "sprDoor"}, {"./Sprites/sprWall_12", "sprWall"}, {"sprDoor_0", "sprDoor"},
                {"spr_a_b_3", "spr_a_b"}, {"plain", "plain"}, {"./", nullptr}, {"", nullptr},
                {"Sprites", ""}, {"/My_Sprites_1", "es"}};
    for (const Row& r : rows) {
        char out[32] = "unchanged";
        EXPECT_EQ(SpriteManager::ExtractSpriteBaseName(r.name, out, sizeof out), r.base != nullptr) << r.name;
        EXPECT_STREQ(out, r.base ? r.base : "unchanged") << r.name;
    }
    // Four bytes hold three characters and the NUL, so "sprLongName" is cut to "spr".
    char small[4];
    SpriteManager::ExtractSpriteBaseName("sprLongName_1", small, sizeof small);
    EXPECT_STREQ(small, "spr");
}

TEST_F(Sprites, DynamicSprites) {
    drawtest::LogLines log;
    const int32_t first = manager->CreateNamedDynamicSprite("shot", 20, 10, 1);
    EXPECT_EQ(first, 1508);
    EXPECT_EQ(log.Count("Creating dynamic sprite 1508\n"), 1u);
    vgm::SpriteSlot* slot = manager->GetSprite(first, false);
    ASSERT_NE(slot, nullptr);
    // Creation leaves 2 references, and GetSprite with false adds none. Two releases are therefore
    // needed before the sprite is queued for removal.
    EXPECT_EQ(slot->references, 2);
    EXPECT_STREQ(slot->record->name, "DYNAMICSPRITE");
    EXPECT_EQ(slot->record->flags, 2);
    EXPECT_EQ(slot->record->extra[1], 1);
    ASSERT_NE(slot->texture, nullptr);
    EXPECT_EQ(slot->texture->m_width, 20u);
    EXPECT_STREQ(slot->texture->getFormatName(), "RGBA8");

    // Creating under a name already in use queues the older sprite for removal and points the name
    // at the new one.
    const int32_t second = manager->CreateNamedDynamicSprite("shot", 4, 4, 0);
    EXPECT_EQ(manager->FindSpriteByName("shot"), second);
    EXPECT_EQ(manager->GetRemovalQueue(), std::vector<int32_t>{first});
    manager->QueueDynamicSpriteRemoval(first);
    EXPECT_EQ(manager->GetRemovalQueue().size(), 1u) << "queued once";
    manager->ReleaseSprite(second);
    EXPECT_EQ(manager->GetRemovalQueue().size(), 1u) << "one reference left";
    manager->ReleaseSprite(second);
    EXPECT_EQ(manager->GetRemovalQueue(), (std::vector<int32_t>{first, second}));
    EXPECT_TRUE(manager->IsSpriteLoaded(second)) << "the slot stays until the removals run";
    manager->FlushDynamicSpriteRemovals();
    EXPECT_FALSE(manager->IsSpriteLoaded(first));
    EXPECT_FALSE(manager->IsSpriteLoaded(second));
    EXPECT_EQ(manager->FindSpriteByName("shot"), -1);
    EXPECT_TRUE(manager->GetRemovalQueue().empty());

    // The flush freed both earlier slots, so the full 32 are available. The 33rd creation returns
    // -1 and logs.
    for (int i = 0; i < SpriteManager::kDynamicSprites; ++i) ASSERT_GE(manager->CreateDynamicSprite(2, 2, 0), 0);
    EXPECT_EQ(manager->CreateDynamicSprite(2, 2, 0), -1) << "the 33rd";
    EXPECT_EQ(log.Count("all 32 dynamic sprites are in use"), 1u);
    // Clearing just queues the 32 sprites; the flush frees them, after which the first id, 1508,
    // is handed out again.
    manager->ClearDynamicSprites();
    EXPECT_EQ(manager->GetRemovalQueue().size(), 32u);
    manager->FlushDynamicSpriteRemovals();
    EXPECT_EQ(manager->CreateDynamicSprite(2, 2, 0), 1508);
}

TEST_F(Sprites, QuadVerticesAndIndices) {
    SpriteBatchItem item{};
    for (int c = 0; c < 16; ++c) item.colours[c] = float(c);
    item.x = 10;
    item.y = -20;
    item.width = 32;
    item.height = 16;
    item.originX = 16;
    item.originY = 8;
    item.cosine = 1;
    item.z = -4;
    item.u = 0.5f;
    item.v = 0.25f;
    item.uSize = 0.25f;
    item.vSize = 0.5f;
    float out[36];
    SpriteManager::WriteQuadVertices(&item, 1, out);
    // Order is top-left, bottom-left, top-right, bottom-right. Left is 10 - 16 = -6, right -6 + 32
    // = 26, top -20 + 8 = -12, bottom -12 - 16 = -28. The top edge takes the larger v, 0.25 + 0.5
    // = 0.75.
    const float expected[4][9] = {{-6, -12, -4, 0.5f, 0.75f, 0, 1, 2, 3},
                                  {-6, -28, -4, 0.5f, 0.25f, 4, 5, 6, 7},
                                  {26, -12, -4, 0.75f, 0.75f, 8, 9, 10, 11},
                                  {26, -28, -4, 0.75f, 0.25f, 12, 13, 14, 15}};
    for (int v = 0; v < 4; ++v)
        for (int k = 0; k < 9; ++k) EXPECT_FLOAT_EQ(out[v * 9 + k], expected[v][k]) << v << "," << k;

    // Rotated by 90 degrees: (dx, dy) turns to (-dy, dx).
    item.sine = 1;
    item.cosine = 0;
    SpriteManager::WriteQuadVertices(&item, 1, out);
    // The first corner's offset (-16, 8) turns to (-8, -16), giving x 2 and y -36.
    EXPECT_FLOAT_EQ(out[0], 10 - 8);
    EXPECT_FLOAT_EQ(out[1], -20 - 16);

    const uint16_t* five = manager->GetQuadIndices(5);
    EXPECT_EQ(manager->GetQuadIndices(3), five) << "never shrunk";
    // The fifth quad starts at index 4 * 6 = 24 and vertex 4 * 4 = 16: two triangles, 0 1 2 and 2
    // 1 3, plus 16.
    EXPECT_EQ(std::vector<uint16_t>(five + 24, five + 30), (std::vector<uint16_t>{16, 17, 18, 18, 17, 19}));
    const uint16_t* most = manager->GetQuadIndices(10922);
    ASSERT_NE(most, nullptr);
    // 10,922 quads have 43,688 vertices and 65,532 indices, so the last index is 43,687. One more
    // quad would need 65,538 indices, beyond 65,535, and gets null.
    EXPECT_EQ(most[10922 * 6 - 1], 43687);
    EXPECT_EQ(manager->GetQuadIndices(10923), nullptr);
}

TEST_F(Sprites, DepthToZ) {
    // Rows sit on both sides of edges where the mapping changes: depth 1010 gives -310 but 1011
    // lies in a gap and gives -0.0, as do 101 and -102.
    struct Row {
        int32_t depth;
        float z;
    } rows[] = {{-100000, -1.25f}, {-10001, -1.5f}, {-10000, -2.0f}, {-1000, -3.0f}, {-101, -49.0f},
                {100, -250.0f},    {101, -0.0f},    {1000, -300.0f}, {1010, -310.0f}, {1011, -0.0f},
                {9999999, -399.0f}, {10000, -350.0f}, {100000, -0.0f}, {100001, -398.0f}, {-102, -0.0f}};
    for (const Row& r : rows) {
        const float z = SpriteManager::DepthToZ(r.depth);
        EXPECT_EQ(z, r.z) << r.depth;
        if (r.z == 0.0f) {
            // -0.0f compares equal to 0.0f, so the sign needs a check of its own.
            EXPECT_TRUE(std::signbit(z)) << r.depth << " gives negative zero";
        }
    }
}

TEST_F(Sprites, DrawsFollowTextureRuns) {
    vgm::SpriteSlot* door = manager->GetSprite(0, true);
    vgm::SpriteSlot* run = manager->GetSprite(1, true);
    vgm::SpriteSlot* wall = manager->GetSprite(2, true);
    manager->FlushBatch();
    EXPECT_TRUE(port.draws.empty()) << "an empty flush records nothing";

    Draw(door, 10, 20);
    Draw(run, 0, 0, -3);
    manager->FlushFrame();
    ASSERT_EQ(port.draws.size(), 1u) << "one texture, one draw";
    const drawtest::RecordedDraw& two = port.draws[0];
    EXPECT_EQ(two.Indices(), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
    const std::vector<float> v = two.Floats();
    ASSERT_EQ(v.size(), 72u);
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 3), (std::vector<float>{-6, -12, -4}));
    // 36 floats skip the door's quad, 9 more reach the second vertex, and 3 more its u. Frame -3
    // loses its sign rather than wrapping to 2; frame 3 is id 4, the rectangle f3 at u 0.3.
    EXPECT_FLOAT_EQ(v[36 + 9 * 1 + 3], 0.3f) << "frame -3 of 5 is frame 3";
    EXPECT_EQ(two.texture, door->texture);
    EXPECT_EQ(two.sampler != nullptr, true);
    EXPECT_EQ(two.Parameter("InvertCowColors"), std::vector<float>{0.0f});
    EXPECT_EQ(two.segment, &manager->GetBlock(manager->GetRingHalf()));
    EXPECT_EQ(services.activations, 1);

    port.draws.clear();
    Draw(door, 0, 0);
    Draw(wall, 0, 0);
    Draw(door, 0, 0);
    manager->Flush();
    ASSERT_EQ(port.draws.size(), 3u) << "another texture between makes three draws";
    EXPECT_EQ(port.draws[1].texture, wall->texture);
    EXPECT_EQ(port.draws[2].texture, door->texture);
    // One draw from FlushFrame plus three here; clearing the port's list does not touch the
    // manager's count.
    EXPECT_EQ(manager->GetBlocksUsed(), 4);

    // The next frame uses the other half of the ring.
    const int32_t half = manager->GetRingHalf();
    manager->BeginFrame();
    EXPECT_EQ(manager->GetRingHalf(), 2048 - half);
    port.draws.clear();
    Draw(door, 0, 0);
    manager->Flush();
    ASSERT_EQ(port.draws.size(), 1u);
    EXPECT_EQ(port.draws[0].segment, &manager->GetBlock(2048 - half));
}

TEST_F(Sprites, FramesThatCannotBeResolvedWriteNothing) {
    vgm::SpriteSlot* run = manager->GetSprite(1, true);
    vgm::SpriteSlot* door = manager->GetSprite(0, true);
    // The item stays open through the whole test; the Set calls change this open item, so its
    // rectangle can be read after them.
    manager->BeginItem(run);
    SpriteBatchItem* item = manager->GetOpenItem();
    manager->SetItemFrame(run, 2);
    const float u = item->u;
    EXPECT_FLOAT_EQ(u, 0.2f);

    PSpriteAnimationInfo broken;  // ids outside the atlas, no ids, no atlas
    broken.m_textureAtlasInfo = run->animation->m_textureAtlasInfo;
    broken.addSubTextureID(40);
    vgm::SpriteSlot fake = *run;
    fake.animation = &broken;
    PSpriteAnimationInfo empty;
    empty.m_textureAtlasInfo = run->animation->m_textureAtlasInfo;
    vgm::SpriteSlot none = *run;
    none.animation = &empty;
    PSpriteAnimationInfo orphan;
    orphan.addSubTextureID(1);
    vgm::SpriteSlot noAtlas = *run;
    noAtlas.animation = &orphan;
    vgm::SpriteSlot noTexture = *door;
    noTexture.texture = nullptr;
    const vgm::SpriteSlot* unresolved[] = {&fake, &none, &noAtlas, nullptr};
    for (const vgm::SpriteSlot* s : unresolved) {
        manager->SetItemFrame(s, 0);
        manager->SetItemSubImage(s, 0, 1, 1, 2, 2);
    }
    // INT_MIN has no positive counterpart in int, so its sign cannot be dropped as for -3, and the
    // frame has to be refused.
    manager->SetItemSubImage(run, INT_MIN, 1, 1, 2, 2);
    manager->SetItemFrame(run, INT_MIN);
    // Offsets are divided by the texture's size, so a slot without a texture has nothing to divide
    // by, though its rectangle exists.
    manager->SetItemSubImage(&noTexture, 0, 1, 1, 2, 2);
    EXPECT_FLOAT_EQ(item->u, u) << "the item keeps its rectangle";
    EXPECT_FLOAT_EQ(item->uSize, 0.1f);

    // A part of the door's rectangle: 64 x 32 texture.
    manager->SetItemSubImage(door, 0, 16, 8, 32, 16);
    // The part is scaled by the texture's size and moved by the door's own origin: u = 0.25 + 0.5
    // = 0.75, v = 0.25 + 0.25 = 0.5, sizes 32/64 and 16/32.
    EXPECT_FLOAT_EQ(item->u, 16.0f / 64 + 0.5f);
    EXPECT_FLOAT_EQ(item->v, 8.0f / 32 + 0.25f);
    EXPECT_FLOAT_EQ(item->uSize, 0.5f);
    EXPECT_FLOAT_EQ(item->vSize, 0.5f);
}

TEST_F(Sprites, BatchLimits) {
    vgm::SpriteSlot* door = manager->GetSprite(0, true);
    drawtest::LogLines log;
    for (int i = 0; i < SpriteManager::kBatchCapacity; ++i) Draw(door, float(i), 0);
    EXPECT_EQ(port.draws.size(), 0u);
    Draw(door, 0, 0);  // the 2,049th item flushes the full batch first
    ASSERT_EQ(port.draws.size(), 1u);
    EXPECT_EQ(port.draws[0].Indices().size(), 6u * 2048);
    EXPECT_EQ(manager->GetItemCount(), 1);

    // Flushes past 2,048 in a frame are dropped, logged once.
    while (manager->GetBlocksUsed() < SpriteManager::kBatchCapacity) {
        Draw(door, 0, 0);
        manager->Flush();
    }
    const size_t drawn = port.draws.size();
    for (int i = 0; i < 3; ++i) {
        Draw(door, 0, 0);
        manager->Flush();
    }
    EXPECT_EQ(port.draws.size(), drawn);
    EXPECT_EQ(log.Count("more than 2048 batch draws"), 1u);

    // A full scratch block skips the draw.
    manager->BeginFrame();
    // One quad takes 4 * 9 * 4 = 144 bytes of vertices, more than the 64 here.
    drawtest::RecordingServices tight(64);
    SpriteManager small(*clusters, tables, port, tight);
    small.UseSpriteMaterial(&material.material);
    small.BeginFrame();
    small.BeginItem(door);
    small.EndItem();
    small.Flush();
    EXPECT_EQ(port.draws.size(), drawn);
    EXPECT_EQ(log.Count("frame scratch block is full"), 1u);
}

}  // namespace
