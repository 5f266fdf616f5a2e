#pragma once
// The drawing managers as GameManagers makes them (private to the
// application library): see GameDrawing.cpp.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vgm/ClusterManager.h"
#include "vgm/FontManager.h"
#include "vgm/IconAnimation.h"
#include "vgm/RenderPort.h"
#include "vgm/RoomLayers.h"
#include "vgm/ShapeDrawingManager.h"
#include "vgm/SpriteManager.h"
#include "vgm/SurfaceManager.h"
#include "vrt/DrawingServices.h"
#include "vrt/Neighbours.h"

class GameApplication;
class PCamera;
class PCameraOrthographic;

// Places an engine camera as the runtime's view camera: an orthographic
// projection of the view's width and height between the camera's own near
// and far planes, the camera at the view's centre turned by its angle (the
// runtime's view-projection with the engine camera's depth range). The
// camera's world matrix takes the placement when it has one; otherwise its
// view matrix is set directly.
void PlaceCameraAtView(PCamera& camera, const vrt::ViewCamera& view);
// The same, and the orthographic camera keeps the view's half height and
// aspect (single precision).
void PlaceCameraAtView(PCameraOrthographic& camera, const vrt::ViewCamera& view);

class GameDrawing final : public vgm::DrawingServices {
 public:
  explicit GameDrawing(GameApplication& application);
  // Destroys what is left (fonts and shapes, sprites and surfaces, clusters).
  ~GameDrawing() override;
  GameDrawing(const GameDrawing&) = delete;
  GameDrawing& operator=(const GameDrawing&) = delete;

  // Makes / destroys the manager of that name; false for another name or
  // one that cannot be made yet. "SurfaceManager" is made as soon as the
  // sprite manager exists (its draws flush the sprite batch).
  bool Create(const char* name);
  bool Destroy(const char* name);
  // "SpriteManager::LoadAtlases" (fileName) and "FontManager::InitializeFonts".
  bool Run(const char* name, const char* fileName, bool nonEnglish);
  std::unique_ptr<vgm::SavingIcon> CreateSavingIcon(const char* name, float framesPerSecond);

  // The splash's picture "<name>.png" centred on the view, made on the main
  // thread the first time it is drawn and kept until ReleaseSplashImages (or
  // the cluster manager goes); a missing image draws nothing.
  // The splash picture of that name (its cluster loaded), made once; false
  // without a cluster manager.
  bool CreateSplashImage(const char* name);
  void DrawSplashImage(const char* name);
  void ReleaseSplashImages();
  // The splash's saving icon: "savingAnimation" at 10 frames a second, its
  // cluster not owned (the cluster manager keeps it), made once the cluster
  // manager exists and kept until ReleaseSplashIcon (or the cluster manager
  // goes). Each draw places it at the scale and position given.
  void CreateSplashIcon();
  void DrawSplashIcon(float scaleX, float scaleY, float x, float y);
  void ReleaseSplashIcon();
  const vgm::CIconAnimation* GetSplashIcon() const { return m_splashIcon.get(); }

  void BeginFrame();
  void FlushDynamicSpriteRemovals();
  void FlushSprites();
  void DrawGameSurface(float x, float y, float width, float height);
  void EndFrame();
  // A block the application queued through QueueVertexDataCommit /
  // QueueIndexDataCommit: unmapped, its entry made current.
  static bool CommitDataBlock(void* queued);

  void InstallRuntimeServices();
  void RemoveRuntimeServices();

  vgm::ClusterManager* GetClusterManager() { return m_clusters.get(); }
  vgm::SpriteManager* GetSpriteManager() { return m_sprites.get(); }
  vgm::ShapeDrawingManager* GetShapeDrawingManager() { return m_shapes.get(); }
  vgm::FontManager* GetFontManager() { return m_fonts.get(); }
  vgm::SurfaceManager* GetSurfaceManager() { return m_surfaces.get(); }
  vgm::RenderPort& GetRenderPort() { return m_port; }
  // The runtime's tile layers and backgrounds once it has initialised them.
  vgm::RoomTileLayers* GetTileLayers() { return m_roomLayers.GetTileLayers(); }
  vgm::RoomBackground* GetBackground(int slot) { return m_roomLayers.GetBackground(slot); }

  // vgm::DrawingServices, over the application.
  void ActivateRenderTarget() override;
  void QueueVertexDataCommit(PDataBlockGL& block, uint32_t entry) override;
  void QueueIndexDataCommit(PIndexDataBlockGL& block, uint32_t entry) override;
  void* TakeFrameScratch(uint32_t bytes) override;
  void RequestQuit() override;
  void PushRenderTarget(PRenderTargetAttachment* attachment, PCamera* camera, const int32_t viewport[4]) override;
  void PopRenderTarget() override;
  void RequestClear() override;
  PCamera* GetTopCamera() override;
  void UpdateCameraViewProjection(PCamera& camera) override;
  // The tile layers were drawn again: every instance of object 9 (and of its
  // descendants) gets its variable 69 := the integer 0.
  void OnTileLayersRedrawn() override;

 private:
  // Before anything that may free a texture or a data block under the
  // render-interface lock: the queued blocks committed and the render thread
  // idle. A texture being freed waits for its busy count, which the render
  // thread lowers only under that lock, so freeing while the render thread
  // still has commands queued hung both threads for good.
  void QuiesceRenderThread();

  // The engine renderer's recording side when the render host is the
  // engine's; otherwise draws record nothing.
  class HostRenderPort final : public vgm::RenderPort {
   public:
    void RenderMeshInstance(PMeshInstance& instance, const PMaterialSet* materials) override;
    void CreateVertexBuffers(PDataBlockGL& block) override;
    void CreateIndexBuffers(PIndexDataBlockGL& block) override;
    void UploadVertexData(PDataBlockGL& block, const void* data, uint32_t size) override;
    void UploadIndexData(PIndexDataBlockGL& block, const void* data, uint32_t size) override;
    void SetCurrentPass(const void* passType) override;
    const void* GetCurrentPass() const override;

   private:
    const void* m_pass = nullptr;
  };
  class Shapes final : public vrt::ShapeService {
   public:
    explicit Shapes(GameDrawing& owner) : m_owner(owner) {}
    void SetColor(float red, float green, float blue) override;
    void SetAlpha(float alpha) override;
    vrt::Rgba GetColor() override;
    void SetBlendNormal() override;
    void SetBlendAdditive() override;
    void SetBlendSubtractive() override;
    void DrawRectangle(float x, float y, float width, float height) override;
    void DrawRectangleColored(float x, float y, float width, float height, const vrt::Rgba corners[4]) override;
    void DrawCircle(float x, float y, float radius) override;
    void DrawCircleColored(float x, float y, float radius, const vrt::Rgba& centre, const vrt::Rgba& edge) override;
    void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, const vrt::Rgba corners[3]) override;
    void DrawLineColored(float x1, float y1, float x2, float y2, const vrt::Rgba& from, const vrt::Rgba& to) override;
    void DrawLineWidthColored(float x1, float y1, float x2, float y2, float width, const vrt::Rgba& from,
                              const vrt::Rgba& to) override;

   private:
    GameDrawing& m_owner;
  };
  class Fonts final : public vrt::FontService {
   public:
    explicit Fonts(GameDrawing& owner) : m_owner(owner) {}
    void SetFont(int32_t fontIndex) override;
    void SetHAlign(int32_t align) override;
    void SetVAlign(int32_t align) override;
    void DrawText(float x, float y, const vrt::ScriptString& text) override;
    void DrawTextTransformed(float x, float y, const vrt::ScriptString& text, float xscale, float yscale,
                             float angleDegrees) override;
    double GetStringWidth(const vrt::ScriptString& text) override;
    double GetStringHeight(const vrt::ScriptString& text) override;

   private:
    GameDrawing& m_owner;
  };
  class Surfaces final : public vrt::SurfaceService {
   public:
    explicit Surfaces(GameDrawing& owner);
    int32_t CreateSurface(int32_t width, int32_t height) override;
    bool GetSurfaceSize(int32_t id, int32_t& width, int32_t& height) override;
    void QueueRemoveSurface(int32_t id) override;
    bool SurfaceExists(int32_t id) override;
    void DrawSurface(int32_t id, float x, float y) override;
    void DrawSurfaceExt(int32_t id, float x, float y, float xscale, float yscale, const vrt::Rgba& colour) override;
    void DrawSurfacePart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, const vrt::Rgba& colour) override;
    void SetTarget(int32_t id) override;
    void ResetTarget() override;
    // The surface's render-target texture mapped for reading (its current
    // ring entry) and a dynamic sprite's texture for writing (the entry
    // after it, current once unmapped), each once the renderer no longer
    // uses the entry; one mapping of each kind at a time.
    bool MapSurfaceForRead(int32_t id, vrt::MappedPixels& out) override;
    bool MapSpriteForWrite(int32_t spriteIndex, vrt::MappedPixels& out) override;
    void UnmapSurface(int32_t id) override;
    void UnmapSprite(int32_t spriteIndex) override;
    void WaitForRenderIdle() override;
    ~Surfaces() override;

   private:
    struct Mappings;
    GameDrawing& m_owner;
    std::unique_ptr<Mappings> m_mappings;
  };
  // The runtime's render service: the views' ports, cameras, clears and
  // commits reach the application's viewport and render-target stacks.
  class Render final : public vrt::RenderService {
   public:
    explicit Render(GameDrawing& owner) : m_owner(owner) {}
    void ActivateTopTarget() override;
    void PushViewport(const vrt::ViewportRect& rect) override;
    void PopViewport() override;
    void SetCamera(const vrt::ViewCamera& camera) override;
    void CommitDataBlocks() override;
    void SetClearColor(float red, float green, float blue, float alpha) override;
    void RequestClear() override;
    // The active target's pixels into a dynamic sprite's texture (the
    // sprite batch drawn first); data sprites' atlases are never written.
    void ReadPixelsIntoSprite(int spriteIndex) override;

   private:
    GameDrawing& m_owner;
  };
  // The runtime's sprites: slots and batch items of the sprite manager. The
  // runtime keeps the slots it is given, so each sprite has one runtime slot
  // for the service's life, refreshed whenever the sprite is asked for.
  class Sprites final : public vrt::SpriteService {
   public:
    explicit Sprites(GameDrawing& owner) : m_owner(owner) {}
    void BeginFrame() override;
    void FlushDynamicSpriteRemovals() override;
    const vrt::SpriteSlot* GetSprite(int spriteIndex, bool takeReference) override;
    void ReleaseSprite(int spriteIndex) override;
    bool IsSpriteLoaded(int spriteIndex) override;
    void AcquireAtlas(const std::string& atlasName) override;
    void ReleaseAtlasByName(const std::string& atlasName) override;
    void ReleaseUnusedAtlases() override;
    void ClearDynamicSprites() override;
    void QueueDynamicSpriteRemoval(int spriteIndex) override;
    int CreateDynamicSprite(int width, int height, int flag) override;
    int CreateNamedDynamicSprite(const std::string& name, int width, int height) override;
    int FindSpriteByName(const std::string& name) override;
    void DrawItem(const vrt::SpriteSlot& slot, const vrt::SpriteItem& item) override;
    void Flush() override;

   private:
    GameDrawing& m_owner;
    std::vector<vrt::SpriteSlot> m_slots = std::vector<vrt::SpriteSlot>(vgm::SpriteManager::kSlotCount);
  };
  // The runtime's room layers: the tile layers and one background per slot,
  // made when the runtime initialises them and gone with the services. The
  // tile atlas is loaded when the first room with tiles is built, so a game
  // without tiles never asks for it.
  class RoomLayers final : public vrt::RoomLayersService {
   public:
    explicit RoomLayers(GameDrawing& owner) : m_owner(owner) {}
    void InitializeTileLayers(const std::string& assetScript) override;
    void BuildTileLayers(const vrt::RoomRecord* room, int width, int height) override;
    void DrawTileLayersBetween(int view, int upperDepth, int lowerDepth) override;
    int FindTileLayerByDepth(int depth) override;
    void InitializeBackground(int slot) override;
    void SetBackground(int slot, const vrt::RoomRecord* room) override;
    void DrawBackground(int slot) override;
    void UpdateBackgroundScroll(int slot) override;
    // Drops the layers (their surfaces queued for removal) and backgrounds.
    void Release();
    vgm::RoomTileLayers* GetTileLayers() { return m_tiles.get(); }
    vgm::RoomBackground* GetBackground(int slot);

   private:
    GameDrawing& m_owner;
    std::unique_ptr<vgm::RoomTileLayers> m_tiles;
    std::unique_ptr<vgm::RoomBackground> m_backgrounds[vrt::kBackgroundSlotCapacity];
  };
  class Clusters final : public vrt::ClusterService {
   public:
    explicit Clusters(GameDrawing& owner) : m_owner(owner) {}
    bool IsClusterLoaded(const std::string& name) override;
    void LoadCluster(const std::string& name) override;
    void UnloadCluster(const std::string& name) override;

   private:
    GameDrawing& m_owner;
  };
  struct Commit {
    PDataBlockGL* vertices;
    PIndexDataBlockGL* indices;
    uint32_t entry;
  };
  void makeSurfaces();

  GameApplication& m_application;
  HostRenderPort m_port;
  std::unique_ptr<vgm::ClusterManager> m_clusters;
  std::unique_ptr<vgm::SpriteManager> m_sprites;
  std::unique_ptr<vgm::ShapeDrawingManager> m_shapes;
  std::unique_ptr<vgm::FontManager> m_fonts;
  std::unique_ptr<vgm::SurfaceManager> m_surfaces;
  bool m_surfacesRequested = false;
  std::map<std::string, std::unique_ptr<vgm::CSplashImage>> m_splashImages;
  std::unique_ptr<vgm::CIconAnimation> m_splashIcon;
  // Queued commits, addresses stable until the frame's end.
  std::deque<Commit> m_commits;
  Shapes m_shapeService{*this};
  Fonts m_fontService{*this};
  Surfaces m_surfaceService{*this};
  Render m_renderService{*this};
  Sprites m_spriteService{*this};
  RoomLayers m_roomLayers{*this};
  Clusters m_clusterService{*this};
  vrt::ShapeService* m_previousShapes = nullptr;
  vrt::FontService* m_previousFonts = nullptr;
  vrt::SurfaceService* m_previousSurfaces = nullptr;
  vrt::RenderService* m_previousRender = nullptr;
  vrt::SpriteService* m_previousSprites = nullptr;
  vrt::RoomLayersService* m_previousRoomLayers = nullptr;
  vrt::ClusterService* m_previousClusters = nullptr;
  bool m_servicesInstalled = false;
};
