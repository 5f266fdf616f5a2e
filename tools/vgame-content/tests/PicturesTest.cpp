// The content pack's pictures and fonts read back by the managers' own
// loaders: the sprite manager loads every atlas of the built pack and finds
// each sprite's frames with their sizes and origins, also for the sprites the
// test world draws; the font manager loads the fonts and measures text; a
// pack written here and damaged gives one error naming the file, never a
// crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <map>
#include <set>
#include <memory>
#include <sstream>

#include "Kavex/Core/PEngine.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Rendering/PSprite.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "RecordingRenderPort.h"
#include "WadWriter.h"
#include "atlaspack/PackContent.h"
#include "tablewriter/TableWriter.h"
#include "vgm/ClusterManager.h"
#include "vgm/DataFiles.h"
#include "vgm/DataTables.h"
#include "vgm/FileReader.h"
#include "vgm/FontManager.h"
#include "vgm/ShapeDrawingManager.h"
#include "vgm/SpriteManager.h"
#include "vgm/WadArchive.h"
#include "vgame/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// The recording GL table maps every buffer onto 64 KB of scratch; the pack's
// atlases and font pages upload more than that, so mappings here get a
// scratch block as large as the largest texture (2048 x 2048 RGBA).
constexpr size_t kMappedBytes = size_t(2048) * 2048 * 4;
unsigned char* MappedScratch() {
    static std::unique_ptr<unsigned char[]> block(new unsigned char[kMappedBytes]);
    return block.get();
}
void* GLAPIENTRY LargeMapBuffer(GLenum, GLenum) { return MappedScratch(); }

class Engine : public ::testing::Environment {
public:
    void SetUp() override {
        gl.install();
        table = PGL::Get();
        table.MapBuffer = LargeMapBuffer;
        PGL::Install(&table);
        Kavex::PSerialization::PUtilitySerialization::GetModule();
        PRendering::Install();
        PSprite::PUtilitySprite::GetModule().initialize();
        ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
    }
    void TearDown() override { PEngine::Terminate(); }
    PGLRecorder gl;
    PGLDispatch table{};
};
const auto* const kEngine = ::testing::AddGlobalTestEnvironment(new Engine);

// A file of the application's archive as text.
std::string ArchiveText(const std::string& path) {
    vgm::FileReader reader(path.c_str(), false, false, nullptr, 0, true);
    std::string text(reader.GetSize(), '\0');
    if (!text.empty()) text.resize(reader.Read(text.data(), uint32_t(text.size())));
    return text;
}

// The engine log's error lines while it lives.
class Log : public PTTYCallback {
public:
    Log() { previous_ = PTTYCallback::SetCurrent(this); }
    ~Log() override { PTTYCallback::SetCurrent(previous_); }
    int output(int level, const char* text) override {
        if (level >= PLOG_ERROR) errors_ += text;
        return 0;
    }
    // The error lines holding `needle`.
    size_t Count(const std::string& needle) const {
        size_t n = 0;
        for (size_t at = errors_.find(needle); at != std::string::npos; at = errors_.find(needle, errors_.find('\n', at)))
            ++n;
        return n;
    }
    const std::string& Lines() const { return errors_; }

private:
    std::string errors_;
    PTTYCallback* previous_;
};

// The managers on an archive, as the program sets them up.
struct Managers {
    explicit Managers(const std::string& wad) {
        opened = archive.Open(wad.c_str());
        if (opened != PE_NOERROR) return;
        vgm::SetApplicationArchive(&archive);
        spritesLoaded = tables.LoadSprites(vgm::kSpritesFile);
        fontsLoaded = tables.LoadFonts(vgm::kFontsFile);
        clusters = std::make_unique<vgm::ClusterManager>();
        sprites = std::make_unique<vgm::SpriteManager>(*clusters, tables, port, services);
        shapes = std::make_unique<vgm::ShapeDrawingManager>(*clusters, *sprites, port, services);
        fonts = std::make_unique<vgm::FontManager>(
            tables, vgm::FontContext{clusters.get(), sprites.get(), shapes.get(), &port, &services});
    }
    ~Managers() {
        fonts.reset();
        shapes.reset();
        sprites.reset();
        clusters.reset();
        vgm::SetApplicationArchive(nullptr);
    }
    // A sprite's frames as "name width height" of each sub-texture, in
    // pixels of the atlas texture; empty when the sprite has no animation.
    std::vector<std::string> Frames(int32_t sprite) {
        std::vector<std::string> out;
        const vgm::SpriteSlot* slot = sprites->GetSprite(sprite, false);
        if (!slot || !slot->animation || !slot->texture) return out;
        const PSprite::PTextureAtlasInfo* info = slot->animation->m_textureAtlasInfo;
        for (uint32_t id : slot->animation->m_subTextureIDs) {
            if (!info || id >= info->m_subTextures.getCount()) return {};
            const PSprite::PSubTextureInfo& sub = info->m_subTextures[id];
            std::ostringstream line;
            line << sub.m_name.c_str() << " " << std::lround(sub.m_textureSizeX * float(slot->texture->m_width)) << " "
                 << std::lround(sub.m_textureSizeY * float(slot->texture->m_height));
            out.push_back(line.str());
        }
        return out;
    }

    vgm::WadArchive archive;
    PResult opened = PE_UNKNOWN, spritesLoaded = PE_UNKNOWN, fontsLoaded = PE_UNKNOWN;
    vgm::ZPXDataManager tables;
    drawtest::RecordingRenderPort port;
    drawtest::RecordingServices services;
    std::unique_ptr<vgm::ClusterManager> clusters;
    std::unique_ptr<vgm::SpriteManager> sprites;
    std::unique_ptr<vgm::ShapeDrawingManager> shapes;
    std::unique_ptr<vgm::FontManager> fonts;
};

// "SPRITE FRAMES" lines.
std::map<int32_t, size_t> FrameCounts(const std::string& text) {
    std::map<int32_t, size_t> counts;
    std::istringstream in(text);
    int32_t sprite = 0;
    size_t frames = 0;
    while (in >> sprite >> frames) counts[sprite] = frames;
    return counts;
}

std::string FrameLine(int32_t sprite, int frame, int width, int height) {
    return "Sprites/spr_" + std::to_string(sprite) + "_" + std::to_string(frame) + " " + std::to_string(width) + " " +
           std::to_string(height);
}

TEST(BuiltPack, EveryAtlasLoadsAndEverySpriteFindsItsFrames) {
    Log log;
    Managers m(VGAME_CONTENT_WAD);
    ASSERT_EQ(m.opened, PE_NOERROR);
    ASSERT_EQ(m.spritesLoaded, PE_NOERROR);
    ASSERT_EQ(m.sprites->LoadAtlases("velmora_atlases.bin"), PE_NOERROR);
    ASSERT_GE(m.sprites->GetAtlasCount(), 1);

    // Every atlas loads, at most 2048 a side.
    size_t subTextures = 0;
    for (int32_t a = 0; a < m.sprites->GetAtlasCount(); ++a) {
        SCOPED_TRACE(m.sprites->GetAtlas(a)->name);
        m.sprites->LoadAtlas(a);
        const vgm::AtlasRecord* atlas = m.sprites->GetAtlas(a);
        ASSERT_NE(atlas->cluster, nullptr);
        ASSERT_NE(atlas->texture, nullptr);
        EXPECT_LE(atlas->texture->m_width, 2048u);
        EXPECT_LE(atlas->texture->m_height, 2048u);
        PClusterTypedIterator<PSprite::PTextureAtlasInfo> info(*atlas->cluster);
        ASSERT_FALSE(info.isDone());
        subTextures += info.get()->m_subTextures.getCount();
    }

    // Every sprite record: its frames in its atlas, as many as the frame
    // table says, each of the record's size.
    const std::map<int32_t, size_t> counts = FrameCounts(ArchiveText("GL/velmora_frames.txt"));
    ASSERT_EQ(m.tables.GetSpriteCount(), 1508u);
    size_t frames = 0;
    for (uint32_t p = 0; p < m.tables.GetSpriteCount(); ++p) {
        const vrt::SpriteRecord* r = m.tables.GetSpriteRecordAt(int32_t(p));
        ASSERT_NE(r, nullptr);
        SCOPED_TRACE(r->spriteIndex);
        const std::vector<std::string> found = m.Frames(r->spriteIndex);
        const auto count = counts.find(r->spriteIndex);
        ASSERT_EQ(found.size(), count == counts.end() ? 1u : count->second);
        for (size_t f = 0; f < found.size(); ++f)
            ASSERT_EQ(found[f], FrameLine(r->spriteIndex, int(f), r->width, r->height));
        frames += found.size();
    }
    EXPECT_EQ(frames, 6767u) << "1,508 sprites, 1,072 stated by sprite lines, 691 of one frame";
    EXPECT_EQ(subTextures, frames) << "every frame once, in one atlas";

    // Sprites with stated sizes, frame counts and origins, and plain ones.
    struct Row {
        int32_t sprite;
        int width, height, frames, originX, originY;
    } rows[] = {
        {15, 32, 32, 8, 16, 16},   {90, 8, 8, 12, 4, 4},   {10, 32, 32, 15, 16, 16}, {43, 24, 24, 8, 12, 12},
        {1507, 32, 32, 1, 16, 16}, {1119, 16, 16, 21, 8, 8}, {0, 16, 16, 1, 0, 0},   {1000, 16, 16, 1, 0, 0},
        {960, 16, 16, 17, 8, 8},     {1179, 32, 32, 16, 16, 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sprite);
        const vgm::SpriteSlot* slot = m.sprites->GetSprite(row.sprite, false);
        ASSERT_TRUE(slot && slot->record);
        EXPECT_EQ(std::string(slot->record->name), "spr_" + std::to_string(row.sprite));
        EXPECT_EQ(slot->record->originX, row.originX);
        EXPECT_EQ(slot->record->originY, row.originY);
        const std::vector<std::string> found = m.Frames(row.sprite);
        ASSERT_EQ(found.size(), size_t(row.frames));
        EXPECT_EQ(found.back(), FrameLine(row.sprite, row.frames - 1, row.width, row.height));
    }
    EXPECT_EQ(m.services.quitRequests, 0);
    EXPECT_EQ(log.Count("cannot be loaded"), 0u);

    // The saving icon the save manager asks for by name: four frames.
    PCluster* icon = m.clusters->GetCluster("AssetScripts/savingAnimation.kvs", true);
    ASSERT_NE(icon, nullptr);
    PClusterTypedIterator<PSprite::PSpriteAnimationInfo> animation(*icon);
    ASSERT_FALSE(animation.isDone());
    EXPECT_EQ(animation.get()->m_subTextureIDs.getCount(), 4u);
}

// The first road's room on the pack: every sprite the test world records as
// drawn resolves, through the sprite manager's own frame step, to the
// sub-texture of that sprite and frame in its atlas.
TEST(BuiltPack, SpriteDrawsOfTheRoadResolveToTheirSubTextures) {
    std::vector<std::pair<int, int>> draws;  // sprite, frame
    {
        std::string error;
        const std::unique_ptr<vgame::TestWorld> world = vgame::TestWorld::OnPack(VGAME_CONTENT_WAD, error);
        ASSERT_NE(world, nullptr) << error;
        ASSERT_TRUE(world->EnterRoom(131));
        world->Frames(3);
        for (const std::string& line : world->Trace()) {
            int sprite = 0, frame = 0;
            if (std::sscanf(line.c_str(), "draw sprite %d frame %d", &sprite, &frame) == 2) draws.emplace_back(sprite, frame);
        }
    }
    EXPECT_GE(draws.size(), 124u) << "the walls, the player and the actor of a frame";
    Managers m(VGAME_CONTENT_WAD);
    ASSERT_EQ(m.sprites->LoadAtlases("velmora_atlases.bin"), PE_NOERROR);
    std::set<int> drawn;
    for (const auto& [sprite, frame] : draws) {
        SCOPED_TRACE("sprite " + std::to_string(sprite) + " frame " + std::to_string(frame));
        drawn.insert(sprite);
        const vgm::SpriteSlot* slot = m.sprites->GetSprite(sprite, false);
        ASSERT_TRUE(slot && slot->animation);
        const std::vector<std::string> frames = m.Frames(sprite);
        ASSERT_FALSE(frames.empty());
        const int shown = frame % int(frames.size());
        const PSprite::PSubTextureInfo& sub =
            slot->animation->m_textureAtlasInfo->m_subTextures[slot->animation->m_subTextureIDs[uint32_t(shown)]];
        EXPECT_EQ(std::string(sub.m_name.c_str()), "Sprites/spr_" + std::to_string(sprite) + "_" + std::to_string(shown));
        vgm::SpriteBatchItem* item = m.sprites->BeginItem(slot);
        ASSERT_NE(item, nullptr);
        m.sprites->SetItemFrame(slot, frame);
        EXPECT_EQ(item->u, sub.m_uOrigin);
        EXPECT_EQ(item->v, sub.m_vOrigin);
        EXPECT_EQ(item->uSize, sub.m_textureSizeX);
        EXPECT_EQ(item->vSize, sub.m_textureSizeY);
        m.sprites->EndItem();
    }
    // The player's weapon, the actor and the walls at least. The actor shows
    // one of its three looks, drawn at random once the room's creates have
    // drawn theirs.
    for (int sprite : {15, 1507}) EXPECT_EQ(drawn.count(sprite), 1u) << sprite;
    EXPECT_EQ(drawn.count(43) + drawn.count(114) + drawn.count(94), 1u) << "the actor's look";
}

// The font indices the game names (its 42 font constants).
const std::vector<int32_t> kNamedFonts = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 14, 15,
                                          17, 18, 19, 20, 21, 22, 26, 27, 30, 31, 32, 33, 38, 39,
                                          40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 52, 53, 54};

TEST(BuiltPack, TheFontManagerLoadsEveryNamedFontAndMeasuresText) {
    Log log;
    Managers m(VGAME_CONTENT_WAD);
    ASSERT_EQ(m.opened, PE_NOERROR);
    ASSERT_EQ(m.fontsLoaded, PE_NOERROR);
    ASSERT_EQ(m.tables.GetFontCount(), 56u);
    m.fonts->InitializeFonts(false);
    EXPECT_EQ(log.Count("FontManager:"), 0u) << log.Lines();

    // Each named font sits in one of the manager's 42 slots with its page,
    // the size its source line gives, and measures a text.
    atlaspack::PictureSource pictures;
    std::string error;
    ASSERT_TRUE(atlaspack::ReadPictureSource(VGAME_CONTENT_PICTURES, pictures, error)) << error;
    for (int32_t index : kNamedFonts) {
        SCOPED_TRACE(index);
        m.fonts->SetFont(index);
        const vgm::FontSlot* slot = m.fonts->GetCurrentSlot();
        ASSERT_NE(slot, nullptr);
        ASSERT_NE(slot->GetDescription(), nullptr);
        EXPECT_NE(slot->GetTexture(), nullptr);
        const auto own = pictures.fonts.find(index);
        EXPECT_EQ(slot->GetDescription()->GetInfo().size, own == pictures.fonts.end() ? pictures.size : own->second.size);
        EXPECT_NE(slot->GetDescription()->FindGlyph(U'\u00e9'), nullptr) << "the French letters are drawn";
        const float width = m.fonts->GetStringWidth(U"T1292 [FR]");
        EXPECT_GT(width, 0.0f);
        EXPECT_GT(m.fonts->GetStringHeight(U"T1292"), 0.0f);
        EXPECT_EQ(m.fonts->GetStringWidth(U"T1292 [FR]#T12"), width) << "the widest line";
    }
    // The larger font (1: 24 px) measures wider than the small one (0: 12 px)
    // by half again at least; the monospaced one alike for any letters.
    m.fonts->SetFont(0);
    const float small = m.fonts->GetStringWidth(U"Velmora");
    m.fonts->SetFont(1);
    EXPECT_GT(m.fonts->GetStringWidth(U"Velmora"), 1.5f * small);
    m.fonts->SetFont(3);
    EXPECT_EQ(m.fonts->GetStringWidth(U"iiii"), m.fonts->GetStringWidth(U"WWWW"));

    // The 14 fonts without a name follow the named ones, past the slots; their
    // descriptions are in the pack all the same.
    for (int32_t index : {12, 13, 16, 23, 24, 25, 28, 29, 34, 35, 36, 37, 51, 55}) {
        SCOPED_TRACE(index);
        EXPECT_GE(m.tables.GetFontPosition(index), vgm::FontManager::kSlotCount);
        const std::string text = ArchiveText("Fonts/fnt_" + std::to_string(index) + ".fnt");
        const auto description = vgm::FontDescription::Parse(text.c_str());
        EXPECT_EQ(description->GetParseError(), "");
        EXPECT_GT(description->GetGlyphCount(), 95);
    }
}

// A small pack written here: three sprites (one of three frames), two fonts.
class SmallPack : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/picturestest.XXXXXX";
        folder = ::mkdtemp(pattern);
        const fs::path gl = folder / vgm::kDataFolderName;
        fs::create_directories(gl);
        std::vector<vgm::SpriteRecord> sprites = {tablewriter::MakeSprite(0, "spr_0", 16, 16),
                                                  tablewriter::MakeSprite(1, "spr_1", 24, 8),
                                                  tablewriter::MakeSprite(2, "spr_2", 48, 48)};
        Write(gl / vgm::kSpritesFile, tablewriter::WriteSprites(sprites));
        Write(gl / vgm::kFontsFile, tablewriter::WriteFonts({tablewriter::MakeFont(0, "fnt_0"),
                                                             tablewriter::MakeFont(1, "fnt_1")}));
        std::ofstream(gl / "velmora_frames.txt") << "1 3\n";
        atlaspack::PictureSource pictures;
        pictures.size = 12;
        for (char32_t c = 32; c < 127; ++c) pictures.characters.push_back(c);
        atlaspack::ContentCensus census;
        std::string error;
        // Atlases of 64 a side: the 48 x 48 sprite needs a second one.
        ASSERT_TRUE(atlaspack::PackContent(folder.string(), pictures, 64, census, entries, error)) << error;
        EXPECT_EQ(census.sprites, 3u);
        EXPECT_EQ(census.frames, 5u);
        EXPECT_EQ(census.atlasSides.size(), 2u);
        entries.push_back("GL/velmora_sprites.bin");
        entries.push_back("GL/velmora_fonts.bin");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    static void Write(const fs::path& path, const tablewriter::Bytes& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The archive of every entry but `left`, `damaged` cut to its first half.
    std::string Pack(const std::string& damaged = "", const std::string& left = "") {
        wadpack::WadWriter writer;
        for (const std::string& e : entries) {
            if (e == left) continue;
            std::ifstream in(folder / e, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (e == damaged) bytes.resize(bytes.size() / 2);
            writer.Add(e, bytes);
        }
        const std::string wad = (folder / "pack.wad").string();
        EXPECT_TRUE(writer.WriteFile(wad));
        return wad;
    }
    fs::path folder;
    std::vector<std::string> entries;
};

TEST_F(SmallPack, ReadsBackWhole) {
    Log log;
    Managers m(Pack());
    ASSERT_EQ(m.sprites->LoadAtlases("velmora_atlases.bin"), PE_NOERROR);
    EXPECT_EQ(m.sprites->GetAtlasCount(), 2);
    EXPECT_EQ(m.Frames(1),
              (std::vector<std::string>{FrameLine(1, 0, 24, 8), FrameLine(1, 1, 24, 8), FrameLine(1, 2, 24, 8)}));
    EXPECT_EQ(m.Frames(2), std::vector<std::string>{FrameLine(2, 0, 48, 48)});
    EXPECT_EQ(m.sprites->GetAtlasIndexOfSprite(2), 1);
    m.fonts->InitializeFonts(false);
    m.fonts->SetFont(1);
    EXPECT_GT(m.fonts->GetStringWidth(U"T12"), 0.0f);
    EXPECT_EQ(log.Count("FontManager:") + log.Count("refused") + log.Count("cannot be loaded"), 0u) << log.Lines();
}

TEST_F(SmallPack, AFontNameThatIsNoPlainFileNameIsRefused) {
    Write(folder / vgm::kDataFolderName / vgm::kFontsFile, tablewriter::WriteFonts({tablewriter::MakeFont(3, "../up")}));
    atlaspack::PictureSource pictures;
    atlaspack::ContentCensus census;
    std::string error;
    EXPECT_FALSE(atlaspack::PackContent(folder.string(), pictures, 64, census, entries, error));
    EXPECT_NE(error.find("velmora_fonts.bin: font 3: the name \"../up\" is no plain file name"), std::string::npos)
        << error;
    EXPECT_FALSE(fs::exists(folder / "up.fnt"));
}

TEST_F(SmallPack, ADamagedFileGivesAnErrorNamingItForEachRead) {
    struct Row {
        const char* what;
        std::string damaged, left;  // the entry cut to half, the entry left out
        const char* named;          // the name the error lines hold
        size_t lines;               // one per attempt to read the file
    } rows[] = {
        {"atlas table cut short", "GL/velmora_atlases.bin", "", "velmora_atlases.bin", 1},
        {"atlas table missing", "", "GL/velmora_atlases.bin", "velmora_atlases.bin", 1},
        // The sprite asks for its atlas's cluster, then the atlas's own load asks again.
        {"atlas cluster cut short", "GL/AssetScripts/atlas_1.kvs.kavex", "", "atlas_1.kvs", 2},
        {"atlas cluster missing", "", "GL/AssetScripts/atlas_1.kvs.kavex", "atlas_1.kvs", 2},
        {"font description cut short", "Fonts/fnt_1.fnt", "", "Fonts/fnt_1.fnt", 1},
        {"font description missing", "", "Fonts/fnt_1.fnt", "Fonts/fnt_1.fnt", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Log log;
        Managers m(Pack(row.damaged, row.left));
        ASSERT_EQ(m.opened, PE_NOERROR);
        const PResult atlases = m.sprites->LoadAtlases("velmora_atlases.bin");
        std::vector<bool> found;
        for (int32_t sprite : {0, 1, 2}) found.push_back(m.sprites->GetSprite(sprite, false) != nullptr);
        m.fonts->InitializeFonts(false);
        m.fonts->SetFont(0);
        EXPECT_GT(m.fonts->GetStringWidth(U"T12"), 0.0f) << "the sound font still measures";
        EXPECT_EQ(log.Count(row.named), row.lines) << log.Lines();
        const bool atlasTable = std::string(row.named) == "velmora_atlases.bin";
        EXPECT_EQ(atlases == PE_NOERROR, !atlasTable);
        if (std::string(row.named) == "atlas_1.kvs") {
            EXPECT_EQ(found, (std::vector<bool>{true, true, false})) << "only the lost atlas's sprite is missing";
            EXPECT_EQ(m.services.quitRequests, 1);
        }
    }
}

}  // namespace
