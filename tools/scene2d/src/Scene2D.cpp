// The 2D scene: the drawing managers recording one frame through the
// engine's renderer, the render thread drawing it, the frame read back.
#include "scene2d/Scene2D.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "kxplat/AtomicFile.h"
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <new>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Core/PType.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PDrawExecution.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PRenderTarget.h"
#include "Kavex/Rendering/PRenderer.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"
#include "Kavex/Rendering/PSprite.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "Kavex/Rendering/PWorldMatrix.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "atlaspack/AtlasPack.h"
#include "gameeffects/GameEffects.h"
#include "renderstage/RenderStage.h"
#include "WadWriter.h"
#include "tablewriter/TableWriter.h"
#include "vgm/ClusterManager.h"
#include "vgm/DataTables.h"
#include "vgm/FileReader.h"
#include "vgm/FontManager.h"
#include "vgm/IconAnimation.h"
#include "vgm/ManagerHost.h"
#include "vgm/RenderPort.h"
#include "vgm/RoomLayers.h"
#include "vgm/ShapeDrawingManager.h"
#include "vgm/SpriteManager.h"
#include "vgm/SurfaceManager.h"
#include "vgm/WadArchive.h"

namespace kxscene {

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// RGBA8 colours as texel words (bytes R, G, B, A in memory).
constexpr uint32_t Texel(uint8_t r, uint8_t g, uint8_t b) { return 0xFF000000u | uint32_t(b) << 16 | uint32_t(g) << 8 | r; }

// ------------------------------------------------------------------ window

// The engine's modules on the live context: texture formats, the draw
// path's operations, the cluster reader's GL data hooks, the render data
// types the effects' streams name.
kxstage::EngineParts EngineModules() {
    kxstage::EngineParts parts;
    parts.start = []() -> const char* {
        Kavex::PSerialization::PUtilitySerialization::GetModule();
        PGeometry::PUtilityGeometry::GetModule();
        PRendering::Install();
        PSprite::PUtilitySprite::GetModule();
        return PEngine::Initialize() == PE_NOERROR ? nullptr : "the engine cannot start";
    };
    // The engine is terminated first, then the draw hooks are cleared, so none of them stays set
    // for a later stage.
    parts.stop = [] {
        PEngine::Terminate();
        SetDrawPassOperations(nullptr);
        SetDynamicMeshOperations(nullptr);
        PRenderInterface::SetPerInstanceTest(nullptr);
    };
    return parts;
}

// ------------------------------------------------------------------ cameras

// The view-projection of a camera placed by a translation (all the 2D
// cameras are).
void UpdateViewProjection(PCamera& camera) {
    // The identity stands in for a camera that has no world matrix, which leaves its
    // view-projection equal to the projection.
    PMatrix4 place;
    SetMatrix4Identity(place);
    if (camera.m_localToWorldMatrix) camera.m_localToWorldMatrix->toMatrix4(place);
    const float* p = camera.m_projectionMatrix.m_elements;
    float* out = camera.m_viewProjectionMatrix.m_elements;
    // P x T(-t): the linear part is P's; the translation column is P (-t, 1).
    for (int i = 0; i < 12; ++i) out[i] = p[i];
    // Matrices are stored by columns, so p[r], p[4 + r], p[8 + r] and p[12 + r] are row r of the
    // projection. With an x scale of 1/64 and a camera at x = 64 the new offset is -1: world x 0
    // lands on clip -1 and 128 on 1. A rotated or scaled place would give a wrong result, because
    // only its translation is read.
    for (int r = 0; r < 4; ++r)
        out[12 + r] = -p[r] * place.m_elements[12] - p[4 + r] * place.m_elements[13] - p[8 + r] * place.m_elements[14] +
                      p[12 + r];
}


// An orthographic camera of the view's size at (x, y, 0) looking down -z,
// near 1, far 400; its view-projection is projection x the inverse of its
// (translation-only) place.
class PlacedCamera {
public:
    // m_height is half the view height: 48 for 96 pixels, and with the aspect 128 / 96 the half
    // width is 64, so one world unit is one pixel.
    PlacedCamera(float width, float height, float x, float y) {
        m_camera.m_height = 0.5f * height;
        m_camera.m_aspect = width / height;
        m_camera.m_nearPlane = 1.0f;
        m_camera.m_farPlane = 400.0f;
        m_camera.orthographicProjection(m_camera.m_projectionMatrix);
        PMatrix4 place;
        SetMatrix4Identity(place);
        place.m_elements[12] = x;
        place.m_elements[13] = y;
        m_place.setMatrix(place);
        // The camera points at this object's own m_place. A copied PlacedCamera would still refer
        // to the matrix of the one it was copied from, so keep it in place.
        m_camera.m_localToWorldMatrix = &m_place;
        UpdateViewProjection(m_camera);
    }
    PCamera& camera() { return m_camera; }

private:
    PCameraOrthographic m_camera;
    PWorldMatrix m_place;
};

// ------------------------------------------------------------------ services

// The application side the managers call: the render-target stack on the
// renderer (a target's scene is begun when something draws into it), data
// blocks committed at once, a frame scratch.
class SceneServices final : public vgm::DrawingServices {
public:
    explicit SceneServices(PRenderer& renderer) : m_renderer(renderer), m_scratch(1u << 20) {}

    // Begins a scene on the top target unless one is already active there. The managers can call
    // it before each draw at little cost, and a target that was pushed but never drawn into costs
    // no scene.
    void ActivateRenderTarget() override {
        if (m_stack.empty() || m_stack.back().active) return;
        Entry& top = m_stack.back();
        // The scene open on the former target is ended before the renderer is given a new one.
        // This also marks every entry inactive, so top.active is set at the very end.
        endOpenScene();
        m_renderer.setColorTarget(top.attachment, 0);
        m_renderer.setViewport(top.viewport[0], top.viewport[1], top.viewport[2], top.viewport[3]);
        m_renderer.setCamera(top.camera);
        uint32_t clear = 0;
        // A clear request is used up by the first scene begun after it. When the target becomes
        // active again later, clear is 0 and what was drawn before is kept.
        if (top.clearPending) {
            top.clearPending = false;
            m_renderer.setClearColorPacked(top.clearColor);
            clear = kClearColor | kClearDepth;
        }
        m_renderer.beginScene(clear);
        m_open = true;
        top.active = true;
    }
    void QueueVertexDataCommit(PDataBlockGL& block, uint32_t entry) override { block.endWrite(entry); }
    void QueueIndexDataCommit(PIndexDataBlockGL& block, uint32_t entry) override { block.endWrite(entry); }
    void* TakeFrameScratch(uint32_t bytes) override { return m_scratch.Take(bytes); }
    // Only records the entry; the scene below stays open until something activates the new top.
    // The viewport is copied, so the caller's array may be a local. A null attachment stands for
    // the back buffer.
    void PushRenderTarget(PRenderTargetAttachment* attachment, PCamera* camera, const int32_t viewport[4]) override {
        Entry entry;
        entry.attachment = attachment;
        entry.camera = camera;
        std::memcpy(entry.viewport, viewport, sizeof entry.viewport);
        m_stack.push_back(entry);
    }
    void PopRenderTarget() override {
        if (m_stack.size() <= 1) return;  // the back buffer stays
        Entry& top = m_stack.back();
        if (top.clearPending) ActivateRenderTarget();  // a clear nothing drew after
        // If the top was never activated, the open scene belongs to an entry below and is left
        // open here.
        if (top.active) endOpenScene();
        m_stack.pop_back();
        // The entry now on top must set its target, viewport and camera again, so it is marked
        // inactive even if its scene is still open. The next activation ends that scene and begins
        // another without a clear.
        m_stack.back().active = false;
    }
    // The renderer clears only when a scene begins. An active target is therefore marked inactive
    // first, or ActivateRenderTarget would return early, and its scene is then ended and begun
    // again with the clear flags.
    void RequestClear() override {
        if (m_stack.empty()) return;
        m_stack.back().clearPending = true;
        m_stack.back().active = false;
        ActivateRenderTarget();
    }
    PCamera* GetTopCamera() override { return m_stack.empty() ? nullptr : m_stack.back().camera; }
    void UpdateCameraViewProjection(PCamera& camera) override { UpdateViewProjection(camera); }

    // The back buffer with the world camera, cleared to opaque black.
    void BeginFrame(PCamera& camera) {
        const int32_t whole[4] = {0, 0, kSceneWidth, kSceneHeight};
        PushRenderTarget(nullptr, &camera, whole);
        m_stack.back().clearColor = kOpaqueBlack;
        RequestClear();
    }
    void EndFrame() { endOpenScene(); }

private:
    struct Entry {
        PRenderTargetAttachment* attachment = nullptr;
        PCamera* camera = nullptr;
        int32_t viewport[4] = {0, 0, 0, 0};
        uint32_t clearColor = 0;  // surfaces clear to transparent black
        bool clearPending = false, active = false;
    };
    // The renderer has one scene open at a time and m_open tracks it, so calling this with none
    // open is harmless. Every entry loses its active mark, since none of them has a scene any
    // more.
    void endOpenScene() {
        if (m_open) m_renderer.endScene();
        m_open = false;
        for (Entry& e : m_stack) e.active = false;
    }
    PRenderer& m_renderer;
    vgm::FrameScratch m_scratch;
    std::vector<Entry> m_stack;
    bool m_open = false;
};

// Reports the same size that the window, the room and the cameras are made with, so room
// coordinates and window pixels agree one to one.
class SceneHost final : public vgm::ManagerHost {
public:
    void GetViewSize(int& width, int& height) override {
        width = kSceneWidth;
        height = kSceneHeight;
    }
};

// ------------------------------------------------------------------ content

// Pictures, rows from the top, one RGBA8 word a pixel (bytes R, G, B, A).
atlaspack::Image Solid(uint32_t width, uint32_t height, uint32_t pixel) {
    return {width, height, std::vector<uint32_t>(size_t(width) * height, pixel)};
}

// The scene's pictures packed as the game's content: atlases "AssetScripts/<atlas>.kvs",
// images "<name>.png" and the font page "Fonts/scene_0.png", each stored
// as "GL/<cluster name>.kavex" in the archive, with the font description.
bool WriteContent(wadpack::WadWriter& writer, std::string& error) {
    const uint32_t red = Texel(255, 0, 0), green = Texel(0, 255, 0), gold = Texel(255, 192, 0);
    // Two frames of one pixel each, side by side: orange, then purple. The purple would show at
    // the icon's probe if a frame other than 0 were drawn.
    atlaspack::Image saving = Solid(2, 1, Texel(255, 128, 0));
    saving.pixels[1] = Texel(128, 0, 128);
    struct Atlas {
        const char* name;
        std::vector<atlaspack::SpriteSource> sprites;
    };
    // The names must match those used elsewhere: "chars" and "items" in the atlas table, "tiles"
    // and "saving" in the layout's tileAtlas and icon. The pictures can be tiny because sprites
    // are drawn at the size in their table record.
    const Atlas atlases[] = {
        {"chars", {{"sprRed", Solid(2, 2, red), 1}, {"sprGreen", Solid(2, 2, green), 1}}},
        {"items", {{"sprGold", Solid(1, 1, gold), 1}}},
        {"tiles", {{"tiles", Solid(16, 16, Texel(128, 64, 32)), 1}}},
        {"saving", {{"saving", saving, 2}}},
    };
    std::vector<uint8_t> bytes;
    for (const Atlas& a : atlases) {
        if (!atlaspack::PackAtlas(a.sprites, bytes, error)) return false;
        writer.Add(std::string("GL/AssetScripts/") + a.name + ".kvs.kavex", std::string(bytes.begin(), bytes.end()));
    }
    // As high as the room and 4 pixels wide, so the strip has to repeat 32 times to cover the 128
    // pixel width.
    if (!atlaspack::PackImage(Solid(4, 96, Texel(32, 32, 96)), bytes, error)) return false;
    writer.Add("GL/bgSky.png.kavex", std::string(bytes.begin(), bytes.end()));
    // One white page for all glyphs: the text takes its colour from the shape colour set before it
    // is drawn.
    if (!atlaspack::PackImage(Solid(8, 8, Texel(255, 255, 255)), bytes, error)) return false;
    writer.Add("GL/Fonts/scene_0.png.kavex", std::string(bytes.begin(), bytes.end()));
    return true;
}

// The font: 'A' and 'B' are 4 x 8 glyphs of a white 8 x 8 texture, 6 apart.
const char* kFontDescription = R"(<font><common lineHeight="8" base="8" scaleW="8" scaleH="8" pages="1"/>
<chars count="3">
  <char id="65" x="0" y="0" width="4" height="8" xadvance="6"/>
  <char id="66" x="4" y="0" width="4" height="8" xadvance="6"/>
  <char id="37" x="0" y="0" width="4" height="8" xadvance="6"/>
</chars>
</font>)";

// A folder of its own under the temporary folder, removed when it ends.
// The scene's own files, gone with it (also when a signal ends the tool).
using TemporaryFolder = kxplat::ScratchFolder;

bool Fail(std::string& error, const char* what) {
    error = what;
    return false;
}

}  // namespace

// The order matters: the first kPrintedPoints entries are the ones the tool prints, so new points
// belong at the end. The glyph probes follow from the font: A covers columns 8 to 11, and B starts
// at 8 + 6 = 14, so column 13 shows the background.
const std::vector<ScenePoint>& ScenePoints() {
    static const std::vector<ScenePoint> points = {
        {28, 28, 0xFF0000, "red sprite"},
        {36, 36, 0x00FF00, "green sprite over the red one"},
        {84, 12, 0x00FFFF, "cyan rectangle"},
        {84, 64, 0x0000FF, "the left (blue) half of the surface part"},
        {112, 84, 0xFF8000, "saving icon"},
        {4, 4, 0x202060, "background strip"},
        {8, 88, 0x804020, "first tile"},
        {24, 88, 0x804020, "second tile"},
        {40, 88, 0x202060, "right of the tiles"},
        {52, 28, 0xFFC000, "gold sprite of the second atlas"},
        {104, 20, 0xFF00FF, "circle centre"},
        {104, 10, 0x202060, "above the circle"},
        {100, 47, 0xFFFFFF, "line (two rows above its y)"},
        {100, 44, 0x202060, "above the line"},
        {10, 64, 0xFFFF00, "glyph A"},
        {13, 64, 0x202060, "between the glyphs"},
        {16, 64, 0xFFFF00, "glyph B"},
        {92, 64, 0xFFFFFF, "the right (white) half of the surface part"},
        {92, 78, 0x202060, "below the surface part"},
    };
    return points;
}

namespace {

// What differs between the scenes: the archive, the tables, what is drawn where.
struct SceneLayout {
    // Render calls the three functions in this order. The archive is written before anything is
    // loaded, and the tables are loaded before the sprite manager that uses them exists.
    std::function<bool(wadpack::WadWriter&, std::string&)> writeArchive;
    std::function<bool(vgm::ZPXDataManager&)> loadTables;
    std::function<bool(vgm::SpriteManager&)> loadAtlases;
    // Cluster names without the "GL/" in front and the ".kavex" behind that they have in the
    // archive.
    const char* tileAtlas = nullptr;
    const char* icon = nullptr;
    // Window pixels for each pixel of an icon frame: the own scene scales a 1 x 1 frame by 8,
    // while the demo draws its 16 x 16 frame as it is.
    float iconScale = 1.0f;
    std::vector<vrt::TileEntry> tiles;
    struct Placed {
        // Index into the sprite table, and with x and y the place in the room. The list is drawn
        // in order, so a later sprite covers an earlier one.
        int32_t sprite;
        float x, y;
    };
    std::vector<Placed> sprites;
    std::u32string text;
    float textX = 0, textY = 0;
};

// The scene's own content: pictures packed here, tables written here.
SceneLayout OwnLayout() {
    SceneLayout layout;
    layout.writeArchive = [](wadpack::WadWriter& writer, std::string& error) {
        // The description is stored under its plain path, without the "GL/" prefix of the
        // clusters.
        writer.Add("Fonts/scene.fnt", kFontDescription);
        return WriteContent(writer, error);
    };
    layout.loadTables = [](vgm::ZPXDataManager& tables) {
        // Three sprites over two atlases, the sky and the tile backgrounds, one font.
        const auto sprites = tablewriter::WriteSprites({tablewriter::MakeSprite(0, "sprRed", 16, 16),
                                                        tablewriter::MakeSprite(1, "sprGreen", 16, 16),
                                                        tablewriter::MakeSprite(2, "sprGold", 8, 8)});
        // Index 0 is the strip that the room's background slot names, and index 1 is the
        // background that the tile entries refer to.
        const auto backgrounds = tablewriter::WriteBackgrounds(
            {tablewriter::MakeBackground(0, "bgSky"), tablewriter::MakeBackground(1, "bgTiles", 16, 16, 0)});
        const auto fonts = tablewriter::WriteFonts({tablewriter::MakeFont(0, "scene")});
        return tables.ParseSprites(sprites.data(), sprites.size()) == PE_NOERROR &&
               tables.ParseBackgrounds(backgrounds.data(), backgrounds.size()) == PE_NOERROR &&
               tables.ParseFonts(fonts.data(), fonts.size()) == PE_NOERROR;
    };
    layout.loadAtlases = [](vgm::SpriteManager& sprites) {
        // The second list gives an atlas index for each sprite: 0 and 1 are in "chars", 2 is in
        // "items". Drawing sprite 2 after the others therefore makes the sprite manager change
        // atlas within the frame.
        const auto atlases = tablewriter::WriteAtlases({"chars", "items"}, {0, 0, 1});
        return sprites.ParseAtlases(atlases.data(), atlases.size()) == PE_NOERROR;
    };
    layout.tileAtlas = "AssetScripts/tiles.kvs";
    layout.icon = "saving";
    layout.iconScale = 8.0f;
    // The third value is the background index, here bgTiles, and the last is the depth. The two
    // tiles cover columns 0 to 31 and rows 80 to 95, so the probe at (40, 88) still sees the
    // strip.
    layout.tiles = {{0, 80, 1, 0, 0, 16, 16, 1000}, {16, 80, 1, 0, 0, 16, 16, 1000}};
    // Red covers 24 to 39 and green 32 to 47 on both axes. Green comes later in the list and wins
    // the shared part, where (36, 36) is probed.
    layout.sprites = {{0, 24, 24}, {1, 32, 32}, {2, 48, 24}};
    layout.text = U"AB";
    layout.textX = 8;
    layout.textY = 60;
    return layout;
}

// The demo content: the sample tables (tablewriter) and the pictures packed
// for them (atlaspack), every file under its archive name, read by the
// managers' own loaders.
SceneLayout DemoLayout() {
    SceneLayout layout;
    layout.writeArchive = [](wadpack::WadWriter& writer, std::string& error) {
        // The folder lives only as long as this call, so every file is read into the writer before
        // the function returns.
        TemporaryFolder content("scene2d");
        if (content.path().empty()) return Fail(error, "no temporary folder");
        if (!tablewriter::WriteSampleSet(content.path(), &error) ||
            !atlaspack::WriteSampleContent(content.path(), error))
            return false;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(content.path(), ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            std::ifstream in(it->path(), std::ios::binary);
            // The path relative to the folder, with forward slashes, becomes the archive name, so
            // the samples must be laid out on disk just as the managers ask for them.
            writer.Add(std::filesystem::relative(it->path(), content.path()).generic_string(),
                       std::string(std::istreambuf_iterator<char>(in), {}));
        }
        return !ec;
    };
    layout.loadTables = [](vgm::ZPXDataManager& tables) {
        // These loaders take file names rather than bytes, so they depend on the application
        // archive that Render sets before calling this.
        return tables.LoadSprites(vgm::kSpritesFile) == PE_NOERROR &&
               tables.LoadBackgrounds(vgm::kBackgroundsFile) == PE_NOERROR &&
               tables.LoadFonts(vgm::kFontsFile) == PE_NOERROR;
    };
    layout.loadAtlases = [](vgm::SpriteManager& sprites) { return sprites.LoadAtlases("velmora_atlases.bin") == PE_NOERROR; };
    layout.tileAtlas = "AssetScripts/level1";
    layout.icon = "savingAnimation";
    layout.tiles = {{0, 64, 1, 0, 0, 32, 32, 1000}, {32, 64, 1, 0, 0, 32, 32, 1000}};
    layout.sprites = {{0, 8, 8}, {1, 56, 8}};
    layout.text = U"Hi";
    layout.textX = 80;
    layout.textY = 40;
    return layout;
}

// Draws one frame from a layout. The stage is declared first and so closes last, after the
// managers, the port and the archive are gone, on failure as well as on success.
bool Render(const SceneLayout& layout, SceneImage& image, std::string& error) {
    kxstage::RenderStage stage("scene2d", kSceneWidth, kSceneHeight, EngineModules());
    if (!stage.open(error)) return false;

    // The content in an archive, as the managers read it, with the game's
    // effects written as the content pack holds them.
    TemporaryFolder folder("scene2d");
    if (folder.path().empty()) return Fail(error, "no temporary folder");
    wadpack::WadWriter writer;
    if (!layout.writeArchive(writer, error)) return false;
    // The effects go into the same archive under the cluster names that the cluster manager is
    // asked for below.
    for (const std::string& name : gamefx::EffectNames()) {
        std::vector<uint8_t> bytes;
        if (!gamefx::WriteEffect(name, bytes, error)) return false;
        writer.Add("GL/" + gamefx::ClusterName(name) + ".kavex", std::string(bytes.begin(), bytes.end()));
    }
    // Declared after the folder that holds its file, so the archive is destroyed before the folder
    // is removed.
    vgm::WadArchive archive;
    if (!writer.WriteFile(folder.path() + "/scene.wad", &error)) {
        error = "the scene's archive cannot be written: " + error;
        return false;
    }
    if (archive.Open((folder.path() + "/scene.wad").c_str()) != PE_NOERROR)
        return Fail(error, "the scene's archive cannot be opened");
    vgm::SetApplicationArchive(&archive);
    // Clears the global pointer on every return path. It is declared after the archive and so runs
    // before the archive is destroyed.
    struct ArchiveReset {
        ~ArchiveReset() { vgm::SetApplicationArchive(nullptr); }
    } archiveReset;
    SceneHost host;
    vgm::ManagerHost* previousHost = vgm::SetManagerHost(&host);
    // Puts back the host that was set before, ahead of the destruction of the local one the
    // managers were using.
    struct HostReset {
        vgm::ManagerHost* previous;
        ~HostReset() { vgm::SetManagerHost(previous); }
    } hostReset{previousHost};

    vgm::ZPXDataManager tables;
    if (!layout.loadTables(tables)) return Fail(error, "the data tables are refused");

    PRenderer& renderer = stage.renderer();
    vgm::EngineRenderPort port(renderer);
    SceneServices services(renderer);
    bool ok = true;
    {
        // This inner block ends the managers and their clusters before the services, the port and
        // the stage, which they refer to. A return from inside it unwinds in the same order.
        vgm::ClusterManager clusters;
        // All effects are loaded before the managers are made, so a bad one is reported by name
        // instead of surfacing later as a failed draw.
        for (const std::string& name : gamefx::EffectNames())
            if (!clusters.GetCluster(gamefx::ClusterName(name).c_str(), true)) {
                error = "the effect " + name + " cannot be loaded";
                return false;
            }

        // The managers hold on to one another: shapes and surfaces take the sprite manager, and
        // the fonts take sprites and shapes. Keep the declarations in this order, since
        // destruction runs through it backwards.
        vgm::SpriteManager spriteManager(clusters, tables, port, services);
        if (!layout.loadAtlases(spriteManager)) return Fail(error, "the atlas table is refused");
        vgm::ShapeDrawingManager shapes(clusters, spriteManager, port, services);
        vgm::SurfaceManager surfaces(clusters, spriteManager, port, services);
        vgm::FontManager fontManager(tables, vgm::FontContext{&clusters, &spriteManager, &shapes, &port, &services});
        fontManager.InitializeFonts(false);
        vgm::RoomBackground background(clusters, tables, port, services);
        background.Initialize();
        vgm::RoomTileLayers tiles(clusters, tables, spriteManager, surfaces, port, services);
        tiles.Initialize(layout.tileAtlas);
        // Nothing advances the animation in this function, so the single Draw shows frame 0.
        vgm::CIconAnimation icon(clusters, port, services, layout.icon, 30.0f, false);
        icon.SetScale(layout.iconScale, layout.iconScale);
        // The position is the icon's centre: an 8 x 8 icon at (112, 84) covers columns 108 to 115
        // and rows 80 to 87.
        icon.SetPosition(112, 84);

        vrt::RoomRecord room;
        room.header.width = kSceneWidth;
        room.header.height = kSceneHeight;
        room.backgroundSlotCount = 1;
        room.backgroundSlots[0].visible = 1;
        room.backgroundSlots[0].backgroundIndex = 0;
        room.backgroundSlots[0].tiledStrip = 1;
        room.tiles = layout.tiles;
        background.SetBackground(&room, 0);

        // The world camera sits at (64, -48), so its view spans x from 0 to 128 and y from 0 down
        // to -96: room rows count downwards as negative world y. The screen camera is centred on
        // the origin instead.
        PlacedCamera world(kSceneWidth, kSceneHeight, 0.5f * kSceneWidth, -0.5f * kSceneHeight);
        PlacedCamera screen(kSceneWidth, kSceneHeight, 0.0f, 0.0f);
        image.width = kSceneWidth;
        image.height = kSceneHeight;
        // Sized here because readPixels below is given the address of this buffer. It must not be
        // resized before stage.run has returned.
        image.rgb.assign(size_t(kSceneWidth) * kSceneHeight * 3, 0);

        // ---- the frame
        services.BeginFrame(world.camera());
        // In force for everything drawn up to the icon, which switches to another pass.
        port.SetCurrentPass(PSceneRenderPassType::FindOrCreateDynamic("KV_BlendNormal"));
        spriteManager.BeginFrame();
        shapes.BeginFrame();
        tiles.Build(&room, kSceneWidth, kSceneHeight);
        const int32_t surface = surfaces.CreateSurface(32, 32);
        // The surface is drawn before the visible content. Returning to the back buffer begins its
        // scene without a clear, because BeginFrame has already used up the clear request.
        surfaces.SetTarget(surface);
        const float blue[4] = {0, 0, 1, 1}, whiteColour[4] = {1, 1, 1, 1};
        // Four equal corner colours make a flat fill.
        shapes.DrawRectangleColored(0, 0, 16, 32, blue, blue, blue, blue);
        // The right half white above, red below: the part drawn below shows
        // the top rows only (v counts from the surface's top).
        const float red[4] = {1, 0, 0, 1};
        shapes.DrawRectangleColored(16, 0, 16, 16, whiteColour, whiteColour, whiteColour, whiteColour);
        shapes.DrawRectangleColored(16, 16, 16, 16, red, red, red, red);
        surfaces.ResetTarget();

        background.Draw();
        // The range from INT_MAX to INT_MIN takes in every depth, including the tiles' 1000. Drawn
        // here, the tiles lie over the strip and under the sprites.
        tiles.DrawLayersBetween(INT_MAX, INT_MIN);
        for (const SceneLayout::Placed& p : layout.sprites) {
            vgm::SpriteSlot* slot = spriteManager.GetSprite(p.sprite, true);
            // The slot is read below only once this has returned an item. GetSprite is matched by
            // ReleaseSprite after the frame has run.
            vgm::SpriteBatchItem* item = spriteManager.BeginItem(slot);
            if (!item) return Fail(error, "a sprite cannot be drawn");
            spriteManager.SetItemPosition(p.x, p.y);
            spriteManager.SetItemFrame(slot, 0);
            // The size comes from the table record and not from the packed picture: sprRed is 2 x
            // 2 pixels in its atlas but 16 x 16 in its record.
            item->width = float(slot->record->width);
            item->height = float(slot->record->height);
            // White leaves the texture's colours as they are.
            for (float& c : item->colours) c = 1.0f;
            spriteManager.EndItem();
        }
        shapes.SetColor(0, 1, 1);
        shapes.DrawRectangle(72, 8, 16, 8);
        shapes.SetColor(1, 0, 1);
        shapes.DrawCircle(104, 20, 8);
        const float lineColour[4] = {1, 1, 1, 1};
        shapes.DrawLineWidthColored(64, 48, 120, 48, 2, lineColour, lineColour);
        shapes.SetColor(1, 1, 0);
        fontManager.SetFont(0);
        fontManager.DrawText(layout.textX, layout.textY, layout.text);
        // The part takes surface columns 8 to 23. The blue half ends at 16, so view columns 80 to
        // 87 are blue and 88 to 95 white. Rows 0 to 15 miss the red area, which would show if the
        // surface were read upside down.
        surfaces.DrawSurfacePart(surface, 8, 0, 16, 16, 80, 60, 1, 1, whiteColour);
        // Sprites still batched must be recorded now, while the world camera and the blend pass
        // are in force.
        spriteManager.Flush();

        // The icon over everything, through the screen camera.
        const int32_t whole[4] = {0, 0, kSceneWidth, kSceneHeight};
        // The target is still the back buffer. Only the camera differs, and since no clear is
        // requested the icon is drawn over the finished frame.
        services.PushRenderTarget(nullptr, &screen.camera(), whole);
        port.SetCurrentPass(PSceneRenderPassType::FindOrCreateDynamic("Opaque"));
        icon.Draw();
        services.PopRenderTarget();
        // The pop left the back buffer without an active scene. One is begun again, without a
        // clear, so that the read-back is recorded inside it.
        services.ActivateRenderTarget();
        ok = renderer.readPixels(image.rgb.data()) == PE_NOERROR;
        services.EndFrame();
        // The pixels reach image.rgb only when the render thread has run the commands, which this
        // call waits for.
        if (!ok || !stage.run(error)) {
            if (error.empty()) error = "the frame cannot be read back";
            return false;
        }
        // The sprites are released after the run because the recorded draws use their atlases.
        for (const SceneLayout::Placed& p : layout.sprites) spriteManager.ReleaseSprite(p.sprite);
    }
    return true;
}

}  // namespace

// Probes for the demo content. (70, 80) is black because the sky strip ends at row 64 and the two
// 32 pixel tiles end at column 64, which leaves the clear colour visible.
const std::vector<ScenePoint>& DemoScenePoints() {
    static const std::vector<ScenePoint> points = {
        {20, 18, 0xFFFFFF, "spr_player's face band"},
        {64, 16, 0xFFC800, "spr_coin, frame 0"},
        {84, 12, 0x00FFFF, "cyan rectangle"},
        {112, 84, 0xFF8000, "savingAnimation, frame 0"},
        {16, 64, 0x3CA03C, "the grass row of the first tile"},
        {16, 80, 0x72451E, "the first tile, halfway down its brown gradient"},
        {120, 30, 0x92C1FF, "the sky strip's gradient, row 30"},
        {70, 80, 0x000000, "below the strip, right of the tiles"},
        {92, 64, 0xFFFFFF, "the right (white) half of the surface part"},
    };
    return points;
}

// Both sources go through the same drawing code and differ only in the layout handed to it.
bool RenderScene2D(SceneImage& image, std::string& error, SceneSource source) {
    return Render(source == SceneSource::Demo ? DemoLayout() : OwnLayout(), image, error);
}


// Rows are stored from the bottom and written from the top, so the loop runs downwards. For 128 x
// 96 the pixel data is 128 * 96 * 3 = 36864 bytes.
std::string EncodePPM(const SceneImage& image) {
    std::string out = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    for (int y = image.height - 1; y >= 0; --y)
        out.append(reinterpret_cast<const char*>(&image.rgb[size_t(y) * image.width * 3]), size_t(image.width) * 3);
    return out;
}

}  // namespace kxscene
