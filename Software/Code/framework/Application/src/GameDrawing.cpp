// The drawing managers behind the game application: clusters, sprites,
// shapes, fonts and surfaces made where the application asks for them, the
// application's render-target stack, commit queue and frame scratch as their
// DrawingServices, and the runtime's sprite, room layer, cluster, shape, font
// and surface services.
#include "GameDrawing.h"

#include <cmath>
#include <cstring>

#include "Kavex/Framework/PEngineRenderHost.h"
#include "Kavex/Framework/PFrameCamera.h"
#include "Kavex/Framework/PRenderHost.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Core/PPlatform.h"
#include "Kavex/Rendering/PSprite.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PWorldMatrix.h"
#include "velmora/GameApplication.h"
#include "velmora/GameManagers.h"
#include "vrt/ObjectManager.h"

namespace {

// Compares the characters, not the addresses, so names built at run time match the literals used
// here. Neither pointer may be null, which makes a non-null name a precondition of Create, Destroy
// and Run.
bool is(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

// The engine renderer when the application draws through it; nothing is
// recorded on other render hosts (tests' recording hosts, the GL host).
PRenderer* EngineRenderer() {
  // The pointer form of dynamic_cast gives null for a host of another type instead of throwing,
  // and callers treat that null as nothing to record on.
  auto* host = dynamic_cast<PEngineRenderHost*>(&RenderHost());
  return host ? &host->renderer() : nullptr;
}

// Reads four consecutive floats in the order red, green, blue, alpha, so the pointer must lead to
// at least that many.
vrt::Rgba ToRgba(const float* c) { return vrt::Rgba{c[0], c[1], c[2], c[3]}; }

// A texture mapped for writing as the engine writes a texture anew: its GL
// textures made when it has none, the ring entry after the current one
// (once the render thread is done with it) mapped, and on unmapping that
// entry made current. The mapped level is cleared first, so what the read
// does not cover is transparent black rather than whatever the buffer held.
class TexturePixels final : public PixelTarget {
 public:
  // Holds a reference and no ownership: the texture has to outlive this object, including the time
  // between map and unmap.
  explicit TexturePixels(PTexture2D& texture) : m_texture(texture) {}

  // Returns false both when no mapping was made and when one was made but gave no address. In the
  // second case m_mapped is already true, so a caller that gets false still has to call unmap.
  bool map(uint8_t*& data, uint32_t& width, uint32_t& height, uint32_t& rowPitch) override {
    const char* format = m_texture.getFormatName();
    // Without a known format there is nothing to size or lay out the storage from, so this is
    // refused before GL textures are made.
    if (format == nullptr || std::strcmp(format, "UNKNOWN") == 0) {
      m_result = PE_INSUFFICIENT_INFORMATION;
      return false;
    }
    if (!m_texture.hasGLTexture()) {
      m_result = m_texture.createGLTextures();
      if (m_result != PE_NOERROR) return false;
    }
    // A texture without buffers counts as a ring of one, which keeps the entry at 0. With three
    // buffers and the current one at 2, 2 + 1 >= 3 wraps to 0; with the current one at 0 the entry
    // is 1.
    const uint32_t ring = m_texture.m_buffers.getCount() ? m_texture.m_buffers.getCount() : 1;
    m_entry = m_texture.m_currentBuffer + 1 >= ring ? 0 : m_texture.m_currentBuffer + 1;
    // The bounds check matters for a texture without buffers, where entry 0 does not exist and
    // there is no busy count to read. Otherwise this blocks, sleeping between checks, until the
    // entry is free; writing earlier could change a picture still being drawn.
    if (m_entry < m_texture.m_buffers.getCount())
      while (m_texture.m_buffers[m_entry].busyCount() > 0) PThread::Sleep(1);
    m_result = m_texture.map(m_entry, m_info);
    if (m_result != PE_NOERROR) return false;
    m_texture.m_mapState = 2;
    // Set as soon as the mapping exists and before the address is looked at, so that unmap
    // releases it even if the address turns out to be null.
    m_mapped = true;
    data = static_cast<uint8_t*>(m_info.m_levels[0].m_address);
    width = m_texture.m_width;
    height = m_texture.m_height;
    rowPitch = m_info.m_levels[0].m_rowPitch;
    // Clears whole rows by pitch, which may be wider than the pixels. The size_t cast comes before
    // the multiplication so that the product is not formed in 32 bits where size_t is wider.
    if (data != nullptr) std::memset(data, 0, static_cast<size_t>(rowPitch) * height);
    return data != nullptr;
  }

  // Only a mapped texture is unmapped (an unmapping without a mapping
  // would upload nothing over the texture's picture).
  PResult unmap() override {
    // Without a mapping this hands back the result map left: its error if it failed, or PE_NOERROR
    // if map was never called. A second unmap therefore does no further work and repeats the first
    // one's result.
    if (!m_mapped) return m_result;
    m_mapped = false;
    m_result = m_texture.unmap(m_entry, m_info);
    // The new entry becomes current only after a successful unmap. On failure m_currentBuffer
    // stays where it was, so the texture keeps showing its former picture.
    if (m_result == PE_NOERROR) {
      m_texture.m_currentBuffer = m_entry;
      m_texture.m_mapState = 0;
    }
    return m_result;
  }

 private:
  PTexture2D& m_texture;
  PTextureMapInfo m_info;
  // The ring entry chosen by map; unmap needs the same one, together with m_info, to release the
  // mapping.
  uint32_t m_entry = 0;
  bool m_mapped = false;
  // The outcome of the latest step, kept because map itself can only return a bool; callers learn
  // the reason through unmap.
  PResult m_result = PE_NOERROR;
};

}  // namespace

// ===========================================================================
// The renderer's recording side, looked up at each call: the render host is
// installed by the window after the managers exist.

void GameDrawing::HostRenderPort::RenderMeshInstance(PMeshInstance& instance, const PMaterialSet* materials) {
  // On a host without the engine renderer the call is dropped without an error, as are the buffer
  // creations and uploads below.
  if (PRenderer* r = EngineRenderer()) r->renderMeshInstance(instance, materials, nullptr);
}
void GameDrawing::HostRenderPort::CreateVertexBuffers(PDataBlockGL& block) {
  if (PRenderer* r = EngineRenderer()) r->createVertexBuffers(&block);
}
void GameDrawing::HostRenderPort::CreateIndexBuffers(PIndexDataBlockGL& block) {
  if (PRenderer* r = EngineRenderer()) r->createIndexBuffers(&block);
}
void GameDrawing::HostRenderPort::UploadVertexData(PDataBlockGL& block, const void* data, uint32_t size) {
  if (PRenderer* r = EngineRenderer()) r->uploadVertexData(&block, data, size);
}
void GameDrawing::HostRenderPort::UploadIndexData(PIndexDataBlockGL& block, const void* data, uint32_t size) {
  if (PRenderer* r = EngineRenderer()) r->uploadIndexData(&block, data, size);
}
void GameDrawing::HostRenderPort::SetCurrentPass(const void* passType) {
  // Remembered even when the engine renderer takes the pass too, so that GetCurrentPass has an
  // answer on hosts that lack that renderer.
  m_pass = passType;
  if (PRenderer* r = EngineRenderer()) r->setCurrentSceneRenderPassType(passType);
}
const void* GameDrawing::HostRenderPort::GetCurrentPass() const {
  // The renderer's own value goes first, since code that does not go through this port may have
  // changed the pass; m_pass is the fallback.
  if (PRenderer* r = EngineRenderer()) return r->getCurrentSceneRenderPassType();
  return m_pass;
}

// ===========================================================================
// The application as the drawers' services

void GameDrawing::ActivateRenderTarget() {
  // Skips a target that is already active, so drawers can call this before each draw. The stack
  // must not be empty, because back() is read without a check.
  if (!m_application.renderTargets().back().active) m_application.ActivateRenderTarget();
}

void GameDrawing::QueueVertexDataCommit(PDataBlockGL& block, uint32_t entry) {
  // Just one of the two block pointers is set in a record, and CommitDataBlock tells the kinds
  // apart by it.
  m_commits.push_back(Commit{&block, nullptr, entry});
  // The application is given the address of the record inside m_commits, not a copy. The record
  // must therefore stay in place until it is committed; EndFrame clears the list after that.
  m_application.QueueVertexDataCommit(&m_commits.back());
}

void GameDrawing::QueueIndexDataCommit(PIndexDataBlockGL& block, uint32_t entry) {
  m_commits.push_back(Commit{nullptr, &block, entry});
  m_application.QueueIndexDataCommit(&m_commits.back());
}

// Takes back the untyped pointer handed out by the two queue methods above and ends the write of
// that block's entry. The pointer has to be one of theirs, because the cast cannot check it. Null,
// or a record with neither block, gives false, as does a write that fails to end.
bool GameDrawing::CommitDataBlock(void* queued) {
  const Commit* commit = static_cast<const Commit*>(queued);
  if (commit == nullptr) return false;
  if (commit->vertices) return commit->vertices->endWrite(commit->entry) == PE_NOERROR;
  if (commit->indices) return commit->indices->endWrite(commit->entry) == PE_NOERROR;
  return false;
}

// Gives null when the application has no scratch buffer, so callers must be ready for that. The
// memory belongs to the buffer and is not to be freed by the caller.
void* GameDrawing::TakeFrameScratch(uint32_t bytes) {
  FrameScratchBuffer* scratch = m_application.GetFrameScratchBuffer();
  return scratch ? scratch->take(bytes) : nullptr;
}

void GameDrawing::RequestQuit() { m_application.setQuitRequested(true); }

void GameDrawing::PushRenderTarget(PRenderTargetAttachment* attachment, PCamera* camera, const int32_t viewport[4]) {
  m_application.PushRenderTarget(attachment, camera, PViewportRect{viewport[0], viewport[1], viewport[2], viewport[3]});
}

void GameDrawing::PopRenderTarget() { m_application.PopRenderTarget(); }

void GameDrawing::RequestClear() { m_application.RequestClear(); }

PCamera* GameDrawing::GetTopCamera() {
  // Unlike ActivateRenderTarget, this accepts an empty stack and answers null. The camera stays
  // the property of whoever pushed it.
  const auto& targets = m_application.renderTargets();
  return targets.empty() ? nullptr : targets.back().camera;
}

// The leading :: picks the free function; without it the name would find this method and recurse
// without end.
void GameDrawing::UpdateCameraViewProjection(PCamera& camera) { ::UpdateCameraViewProjection(camera); }

namespace {
// OnTileLayersRedrawn sets the variable with index 69 to 0 on the live instances of the object
// with index 9. Both numbers have to agree with the game's data.
constexpr int kRedrawnLayerObject = 9;
constexpr int kRedrawnLayerVariable = 69;
}  // namespace

void GameDrawing::OnTileLayersRedrawn() {
  const vrt::ObjectManager* objects = vrt::Objects();
  // With no object manager there are no instances to tell, and the redraw goes unannounced.
  if (objects == nullptr) return;
  // A copy: setting a variable runs no game code, but the list is the
  // runtime's own.
  const std::vector<vrt::InstanceRecord*> records(objects->StepList().begin(), objects->StepList().end());
  // The list may contain records that are no longer live or belong to other objects;
  // IsLiveInstanceOf filters both out before record->table is used.
  for (const vrt::InstanceRecord* record : records)
    if (IsLiveInstanceOf(record, kRedrawnLayerObject))
      vgm::GetManagerHost().SetInstanceVariable(record->table, kRedrawnLayerVariable, 0);
}

// ===========================================================================
// Managers

GameDrawing::GameDrawing(GameApplication& application) : m_application(application) {}

// Clusters go last because the other managers were built on them. Destroying the sprites already
// takes the surfaces along, so the SurfaceManager step then mainly clears the request flag. A name
// whose manager was never made just returns false, which is ignored here.
GameDrawing::~GameDrawing() {
  for (const char* name : {"ShapeDrawingManager", "FontManager", "SpriteManager", "SurfaceManager", "ClusterManager"})
    Destroy(name);
}

// Called from both the surface and the sprite branch of Create, so the order of those two requests
// does not matter. Asked for surfaces first, it returns early for want of m_sprites; when the
// sprite manager is made later, the second call finds the flag set and builds them. It does not
// replace existing surfaces.
void GameDrawing::makeSurfaces() {
  if (!m_surfacesRequested || m_surfaces || !m_clusters || !m_sprites) return;
  m_surfaces = std::make_unique<vgm::SurfaceManager>(*m_clusters, *m_sprites, m_port, *this);
}

// Builds the manager of that name from those already present, so the calls have an order:
// clusters, then sprites, then shapes. Repeating ClusterManager or SurfaceManager is harmless and
// returns true, while repeating one of the others returns false and leaves the existing manager
// alone. An unknown name returns false.
bool GameDrawing::Create(const char* name) {
  // Engine resources are made under the render-interface lock (the loading
  // thread makes most of them).
  PRenderInterfaceLock lock;
  if (is(name, "ClusterManager")) {
    if (!m_clusters) m_clusters = std::make_unique<vgm::ClusterManager>();
  } else if (is(name, "SurfaceManager")) {
    // The surfaces flush the sprite batch: made once the sprite manager is.
    m_surfacesRequested = true;
    // The branch returns true even if the surfaces could not be made yet; callers should read that
    // as accepted, not as ready.
    makeSurfaces();
  } else if (is(name, "SpriteManager")) {
    const vgm::ZPXDataManager* tables = m_application.GetDataManager();
    // The sprites keep to the application's data tables, so GetDataManager has to deliver before
    // this point.
    if (m_sprites || !m_clusters || tables == nullptr) return false;
    m_sprites = std::make_unique<vgm::SpriteManager>(*m_clusters, *tables, m_port, *this);
    // Fulfils a SurfaceManager request that came before the sprites. It also brings the surfaces
    // back when the sprite manager is destroyed and made again, since destroying it leaves the
    // request flag set.
    makeSurfaces();
  } else if (is(name, "ShapeDrawingManager")) {
    if (m_shapes || !m_clusters || !m_sprites) return false;
    m_shapes = std::make_unique<vgm::ShapeDrawingManager>(*m_clusters, *m_sprites, m_port, *this);
  } else if (is(name, "FontManager")) {
    const vgm::ZPXDataManager* tables = m_application.GetDataManager();
    if (m_fonts || tables == nullptr) return false;
    // The context takes the managers as they are at this moment. Clusters, sprites or shapes that
    // do not exist yet go in as null and are not filled in here later, so fonts should be asked
    // for after them. Only the data tables are required.
    vgm::FontContext context;
    context.clusters = m_clusters.get();
    context.sprites = m_sprites.get();
    context.shapes = m_shapes.get();
    context.port = &m_port;
    context.services = this;
    m_fonts = std::make_unique<vgm::FontManager>(*tables, context);
  } else {
    return false;
  }
  return true;
}

// Returns whether there was something to destroy. Waiting for the render thread comes first,
// whatever the name, because a frame still in flight may use the resources about to be freed. The
// lock is taken after the wait, so this thread does not hold it while waiting.
bool GameDrawing::Destroy(const char* name) {
  QuiesceRenderThread();
  PRenderInterfaceLock lock;
  if (is(name, "ShapeDrawingManager")) {
    if (!m_shapes) return false;
    m_shapes.reset();
  } else if (is(name, "FontManager")) {
    if (!m_fonts) return false;
    m_fonts.reset();
  } else if (is(name, "SpriteManager")) {
    if (!m_sprites) return false;
    // The room layers draw through sprites and surfaces, and the surfaces
    // flush the batch when they draw: they go first.
    m_roomLayers.Release();
    // Surfaces were built with a reference to the sprite manager, so they must be gone before it
    // is.
    m_surfaces.reset();
    m_sprites.reset();
  } else if (is(name, "SurfaceManager")) {
    // A request still waiting for the sprites counts as made, so cancelling it also returns true.
    // Clearing the flag keeps a later SpriteManager creation from bringing the surfaces back.
    const bool made = m_surfacesRequested || m_surfaces;
    m_surfacesRequested = false;
    m_roomLayers.Release();
    m_surfaces.reset();
    return made;
  } else if (is(name, "ClusterManager")) {
    if (!m_clusters) return false;
    // From here down, users are released before what they use: splash pictures, room layers,
    // surfaces, fonts and shapes before the sprites, and the clusters at the very end. Moving
    // m_clusters.reset() up would leave the others with dangling references during their
    // destruction.
    m_splashImages.clear();  // they hold their clusters
    m_splashIcon.reset();
    m_roomLayers.Release();
    m_surfaces.reset();
    m_fonts.reset();
    m_shapes.reset();
    m_sprites.reset();
    m_clusters.reset();
  } else {
    return false;
  }
  return true;
}

// Runs a loading step on a manager that already exists. The atlas step uses fileName and ignores
// nonEnglish; the font step does the reverse. False means an unknown name or a missing manager,
// not that the loading itself failed, since neither call's outcome is looked at.
bool GameDrawing::Run(const char* name, const char* fileName, bool nonEnglish) {
  PRenderInterfaceLock lock;
  if (is(name, "SpriteManager::LoadAtlases")) {
    if (!m_sprites) return false;
    m_sprites->LoadAtlases(fileName);
  } else if (is(name, "FontManager::InitializeFonts")) {
    if (!m_fonts) return false;
    m_fonts->InitializeFonts(nonEnglish);
  } else {
    return false;
  }
  return true;
}

std::unique_ptr<vgm::SavingIcon> GameDrawing::CreateSavingIcon(const char* name, float framesPerSecond) {
  // The caller owns the icon returned, which refers to the clusters, the port and this object, so
  // it has to be destroyed before them. Null means the cluster manager is not there yet.
  if (!m_clusters) return nullptr;
  PRenderInterfaceLock lock;
  return std::make_unique<vgm::CIconAnimation>(*m_clusters, m_port, *this, name, framesPerSecond, true);
}

bool GameDrawing::CreateSplashImage(const char* name) {
  if (!m_clusters || name == nullptr) return false;
  // Asking twice for the same name keeps the first picture and still counts as success; checking
  // before the lock avoids taking it for nothing.
  if (m_splashImages.count(name) != 0) return true;
  PRenderInterfaceLock lock;
  m_splashImages.emplace(name, std::make_unique<vgm::CSplashImage>(*m_clusters, m_port, *this, name));
  return true;
}

void GameDrawing::DrawSplashImage(const char* name) {
  if (name == nullptr) return;
  // Made by the splash's start (CreateSplashImage); none, nothing drawn.
  auto found = m_splashImages.find(name);
  if (found == m_splashImages.end()) return;
  // The splash places its picture's centre at the view's centre; the
  // quad's position counts from the view's top-left corner.
  int viewWidth = 0, viewHeight = 0;
  vgm::GetManagerHost().GetViewSize(viewWidth, viewHeight);
  // Dividing as float keeps the half pixel of an odd size: a view of 1280 x 720 gives 640, 360,
  // and one 1281 wide gives 640.5.
  found->second->SetPosition(float(viewWidth) / 2.0f, float(viewHeight) / 2.0f);
  found->second->Draw();
}

void GameDrawing::CreateSplashIcon() {
  // An icon that already exists is kept with its state, so repeated calls do not restart the
  // animation.
  if (!m_clusters || m_splashIcon) return;
  PRenderInterfaceLock lock;
  m_splashIcon = std::make_unique<vgm::CIconAnimation>(*m_clusters, m_port, *this, "savingAnimation", 10.0f, false);
}

void GameDrawing::DrawSplashIcon(float scaleX, float scaleY, float x, float y) {
  if (!m_splashIcon) return;
  m_splashIcon->SetScale(scaleX, scaleY);
  // The qualified name calls the ScreenQuad version of SetPosition directly, even if
  // CIconAnimation has its own.
  m_splashIcon->ScreenQuad::SetPosition(x, y);  // pixels, not rounded
  m_splashIcon->Draw();
}

// Does nothing without an icon, which spares the wait for the render thread when this is called
// again.
void GameDrawing::ReleaseSplashIcon() {
  if (!m_splashIcon) return;
  // The render thread may still be drawing the last splash frame.
  QuiesceRenderThread();
  PRenderInterfaceLock lock;
  m_splashIcon.reset();
}

void GameDrawing::QuiesceRenderThread() {
  // Queued vertex and index writes are finished before the wait, so the render thread is not
  // waited for while blocks it may need are still open. Callers that free render resources go
  // through here first and take the interface lock afterwards.
  m_application.CommitQueuedDataBlocks();
  RenderHost().waitForRenderThread();
}

void GameDrawing::ReleaseSplashImages() {
  // The early return keeps a call with no pictures from stalling the main flow on the render
  // thread.
  if (m_splashImages.empty()) return;
  // The render thread may still be drawing the last splash frame.
  QuiesceRenderThread();
  PRenderInterfaceLock lock;
  m_splashImages.clear();
}

// ===========================================================================
// The frame

void GameDrawing::BeginFrame() {
  // Both managers are optional here: frames may run before they are created or after they are
  // destroyed.
  if (m_shapes) m_shapes->BeginFrame();
  if (m_sprites) m_sprites->BeginFrame();
}

void GameDrawing::FlushDynamicSpriteRemovals() {
  if (m_sprites) m_sprites->FlushDynamicSpriteRemovals();
}

void GameDrawing::FlushSprites() {
  if (m_sprites) m_sprites->FlushFrame();
}

void GameDrawing::DrawGameSurface(float x, float y, float width, float height) {
  GameSurface* surface = m_application.GetGameSurface();
  // Draws nothing until both the surface manager and the game surface exist. The texture is drawn
  // in white at full alpha, so its colours are not tinted.
  if (!m_surfaces || surface == nullptr) return;
  static const float kWhite[4] = {1, 1, 1, 1};
  m_surfaces->DrawTexture(&surface->color, x, y, width, height, 0, 0, 1, 1, kWhite);
}

// Must run after the application has committed its queued blocks, because the records those
// commits point to are discarded at the end.
void GameDrawing::EndFrame() {
  if (m_surfaces) {
    m_surfaces->ResetDrawCount();
    // A surface's render target is deleted here: the render thread, which
    // may run several frames behind, must have executed every command that
    // draws to it or validates it (freed under it before: a use after free).
    if (m_surfaces->RemovalsDue()) RenderHost().waitForRenderThread();
    // The wait above happens only when a removal is due, so ordinary frames do not lose the
    // parallel work of the render thread.
    m_surfaces->ProcessRemovals();
  }
  if (m_fonts) m_fonts->EndFrame();
  // The application has committed every queued block by now.
  m_commits.clear();
}

// ===========================================================================
// The runtime's drawing services

void GameDrawing::Shapes::SetColor(float red, float green, float blue) {
  // The base class stores the colour as well, so a colour set while there is no shape manager can
  // still be read back through GetColor. SetAlpha does the same.
  vrt::ShapeService::SetColor(red, green, blue);
  if (auto* s = m_owner.m_shapes.get()) s->SetColor(red, green, blue);
}
void GameDrawing::Shapes::SetAlpha(float alpha) {
  vrt::ShapeService::SetAlpha(alpha);
  if (auto* s = m_owner.m_shapes.get()) s->SetAlpha(alpha);
}
vrt::Rgba GameDrawing::Shapes::GetColor() {
  // The manager's colour wins over the stored one, as drawing code may have changed it without
  // passing through this service.
  if (auto* s = m_owner.m_shapes.get()) return ToRgba(s->GetColor());
  return vrt::ShapeService::GetColor();
}
void GameDrawing::Shapes::SetBlendNormal() {
  if (auto* s = m_owner.m_shapes.get()) s->SetBlendNormal();
}
void GameDrawing::Shapes::SetBlendAdditive() {
  if (auto* s = m_owner.m_shapes.get()) s->SetBlendAdditive();
}
void GameDrawing::Shapes::SetBlendSubtractive() {
  if (auto* s = m_owner.m_shapes.get()) s->SetBlendSubtractive();
}
void GameDrawing::Shapes::DrawRectangle(float x, float y, float width, float height) {
  if (auto* s = m_owner.m_shapes.get()) s->DrawRectangle(x, y, width, height);
}
void GameDrawing::Shapes::DrawRectangleColored(float x, float y, float width, float height,
                                               const vrt::Rgba corners[4]) {
  // Each corner is passed as the address of its red component and read as four floats. This
  // depends on vrt::Rgba holding red, green, blue and alpha next to one another in that order; the
  // other coloured shapes and the surface draws rely on it too.
  if (auto* s = m_owner.m_shapes.get())
    s->DrawRectangleColored(x, y, width, height, &corners[0].red, &corners[1].red, &corners[2].red, &corners[3].red);
}
void GameDrawing::Shapes::DrawCircle(float x, float y, float radius) {
  if (auto* s = m_owner.m_shapes.get()) s->DrawCircle(x, y, radius);
}
void GameDrawing::Shapes::DrawCircleColored(float x, float y, float radius, const vrt::Rgba& centre,
                                            const vrt::Rgba& edge) {
  if (auto* s = m_owner.m_shapes.get()) s->DrawCircleColored(x, y, radius, &centre.red, &edge.red);
}
void GameDrawing::Shapes::DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3,
                                       const vrt::Rgba corners[3]) {
  if (auto* s = m_owner.m_shapes.get())
    s->DrawTriangle(x1, y1, x2, y2, x3, y3, &corners[0].red, &corners[1].red, &corners[2].red);
}
void GameDrawing::Shapes::DrawLineColored(float x1, float y1, float x2, float y2, const vrt::Rgba& from,
                                          const vrt::Rgba& to) {
  if (auto* s = m_owner.m_shapes.get()) s->DrawLineColored(x1, y1, x2, y2, &from.red, &to.red);
}
void GameDrawing::Shapes::DrawLineWidthColored(float x1, float y1, float x2, float y2, float width,
                                               const vrt::Rgba& from, const vrt::Rgba& to) {
  if (auto* s = m_owner.m_shapes.get()) s->DrawLineWidthColored(x1, y1, x2, y2, width, &from.red, &to.red);
}

void GameDrawing::Fonts::SetFont(int32_t fontIndex) {
  if (auto* f = m_owner.m_fonts.get()) f->SetFont(fontIndex);
}
void GameDrawing::Fonts::SetHAlign(int32_t align) {
  if (auto* f = m_owner.m_fonts.get()) f->SetHAlign(align);
}
void GameDrawing::Fonts::SetVAlign(int32_t align) {
  if (auto* f = m_owner.m_fonts.get()) f->SetVAlign(align);
}
void GameDrawing::Fonts::DrawText(float x, float y, const vrt::ScriptString& text) {
  if (auto* f = m_owner.m_fonts.get()) f->DrawText(x, y, text);
}
void GameDrawing::Fonts::DrawTextTransformed(float x, float y, const vrt::ScriptString& text, float xscale,
                                             float yscale, float angleDegrees) {
  if (auto* f = m_owner.m_fonts.get()) f->DrawTextTransformed(x, y, text, xscale, yscale, angleDegrees);
}
double GameDrawing::Fonts::GetStringWidth(const vrt::ScriptString& text) {
  // Without fonts the text measures 0, in width here and in height below, so layout code gets a
  // usable number.
  auto* f = m_owner.m_fonts.get();
  return f ? f->GetStringWidth(text) : 0.0;
}
double GameDrawing::Fonts::GetStringHeight(const vrt::ScriptString& text) {
  auto* f = m_owner.m_fonts.get();
  return f ? f->GetStringHeight(text) : 0.0;
}

int32_t GameDrawing::Surfaces::CreateSurface(int32_t width, int32_t height) {
  auto* s = m_owner.m_surfaces.get();
  // An id of -1 stands for no surface when there is no manager to make one.
  return s != nullptr ? s->CreateSurface(width, height) : -1;
}
bool GameDrawing::Surfaces::GetSurfaceSize(int32_t id, int32_t& width, int32_t& height) {
  auto* s = m_owner.m_surfaces.get();
  // The outputs are set to 0 on failure too, so a caller that ignores the return value does not
  // read uninitialised sizes.
  if (s == nullptr || !s->SurfaceExists(id)) {  // no such surface: 0 x 0
    width = 0;
    height = 0;
    return false;
  }
  width = s->GetSurfaceWidth(id);
  height = s->GetSurfaceHeight(id);
  return true;
}
void GameDrawing::Surfaces::QueueRemoveSurface(int32_t id) {
  if (auto* s = m_owner.m_surfaces.get()) s->QueueRemoveSurface(id);
}
bool GameDrawing::Surfaces::SurfaceExists(int32_t id) {
  auto* s = m_owner.m_surfaces.get();
  return s != nullptr && s->SurfaceExists(id);
}
void GameDrawing::Surfaces::DrawSurface(int32_t id, float x, float y) {
  if (auto* s = m_owner.m_surfaces.get()) s->DrawSurface(id, x, y);
}
void GameDrawing::Surfaces::DrawSurfaceExt(int32_t id, float x, float y, float xscale, float yscale,
                                           const vrt::Rgba& colour) {
  if (auto* s = m_owner.m_surfaces.get()) s->DrawSurfaceExt(id, x, y, xscale, yscale, &colour.red);
}
void GameDrawing::Surfaces::DrawSurfacePart(int32_t id, float left, float top, float width, float height, float x,
                                            float y, float xscale, float yscale, const vrt::Rgba& colour) {
  if (auto* s = m_owner.m_surfaces.get())
    s->DrawSurfacePart(id, left, top, width, height, x, y, xscale, yscale, &colour.red);
}
void GameDrawing::Surfaces::SetTarget(int32_t id) {
  if (auto* s = m_owner.m_surfaces.get()) s->SetTarget(id);
}
void GameDrawing::Surfaces::ResetTarget() {
  if (auto* s = m_owner.m_surfaces.get()) s->ResetTarget();
}
void GameDrawing::Surfaces::WaitForRenderIdle() {
  // The same two steps, in the same order, as QuiesceRenderThread, offered to the runtime as a
  // service.
  m_owner.m_application.CommitQueuedDataBlocks();
  RenderHost().waitForRenderThread();
}

// The open mappings: a surface's texture read (its ring entry and the
// mapping record) and a sprite's texture written.
struct GameDrawing::Surfaces::Mappings {
  // At most one read and one write are open at a time, independently of each other. A non-null
  // read or write marks the mapping as open; the ids tell the unmap calls whether they mean the
  // same surface or sprite, with -1 for none.
  int32_t surface = -1;
  PTexture2D* read = nullptr;
  uint32_t readEntry = 0;
  PTextureMapInfo readInfo;
  int32_t sprite = -1;
  // Kept alive from MapSpriteForWrite to UnmapSprite, because it remembers the ring entry and
  // mapping record needed to upload the pixels.
  std::unique_ptr<TexturePixels> write;
};

GameDrawing::Surfaces::Surfaces(GameDrawing& owner) : m_owner(owner) {}
// Defined here, where Mappings is a complete type, since a unique_ptr cannot delete a type that is
// only declared.
GameDrawing::Surfaces::~Surfaces() = default;

// Maps the current ring entry, the one with the latest picture, whereas writing takes the entry
// after it. On success the pixels stay valid until UnmapSurface is called with the same id; on
// false, out is untouched and there is nothing to unmap.
bool GameDrawing::Surfaces::MapSurfaceForRead(int32_t id, vrt::MappedPixels& out) {
  auto* s = m_owner.m_surfaces.get();
  PTexture2D* texture = s != nullptr ? s->GetSurfaceTarget(id) : nullptr;
  if (texture == nullptr || !texture->hasGLTexture()) return false;
  if (!m_mappings) m_mappings = std::make_unique<Mappings>();
  Mappings& m = *m_mappings;
  if (m.read != nullptr) return false;  // one read at a time
  const uint32_t entry = texture->m_currentBuffer;
  // Waits until the entry is no longer in use, so the pixels are not read while the render thread
  // still works with them.
  if (entry < texture->m_buffers.getCount())
    while (texture->m_buffers[entry].busyCount() > 0) PThread::Sleep(1);
  // Reset so that a buffer left in the record by an earlier mapping is not taken for one made now
  // when the failure path below checks m_buffer.
  m.readInfo = PTextureMapInfo{};
  if (texture->mapForRead(entry, m.readInfo) != PE_NOERROR || m.readInfo.m_levels[0].m_address == nullptr) {
    // Mapping can fail after a buffer was made, or succeed without an address; a non-zero m_buffer
    // shows there is something to give back.
    if (m.readInfo.m_buffer != 0) texture->unmapRead(entry, m.readInfo);
    return false;
  }
  texture->m_mapState = 1;
  // Recorded only once the mapping has succeeded, so a failed attempt leaves the slot free for the
  // next one.
  m.surface = id;
  m.read = texture;
  m.readEntry = entry;
  out.data = static_cast<uint8_t*>(m.readInfo.m_levels[0].m_address);
  out.pitch = static_cast<int32_t>(m.readInfo.m_levels[0].m_rowPitch);
  return true;
}

// Opens a sprite's texture for writing until UnmapSprite is called with the same index. The pixels
// start out cleared, so the caller must write everything it wants to keep, including parts of the
// old picture.
bool GameDrawing::Surfaces::MapSpriteForWrite(int32_t spriteIndex, vrt::MappedPixels& out) {
  vgm::SpriteManager* sprites = m_owner.m_sprites.get();
  // Data sprites' atlases are never written.
  if (sprites == nullptr || spriteIndex < vgm::SpriteManager::kDataSprites) return false;
  PTexture2D* texture = sprites->GetSpriteTexture(spriteIndex);
  if (texture == nullptr) return false;
  if (!m_mappings) m_mappings = std::make_unique<Mappings>();
  Mappings& m = *m_mappings;
  if (m.write) return false;  // one write at a time
  auto write = std::make_unique<TexturePixels>(*texture);
  uint8_t* data = nullptr;
  uint32_t width = 0, height = 0, pitch = 0;
  if (!write->map(data, width, height, pitch)) {
    // map may have failed with a mapping open, namely when the address was null. unmap closes it
    // in that case and does nothing otherwise.
    write->unmap();
    return false;
  }
  m.sprite = spriteIndex;
  // Ownership moves into m_mappings only after success; on the failure path the local pointer
  // frees the object.
  m.write = std::move(write);
  out.data = data;
  out.pitch = static_cast<int32_t>(pitch);
  return true;
}

void GameDrawing::Surfaces::UnmapSurface(int32_t id) {
  // An id other than the one mapped is ignored, so a stray or repeated unmap cannot close someone
  // else's mapping.
  if (!m_mappings || m_mappings->read == nullptr || m_mappings->surface != id) return;
  Mappings& m = *m_mappings;
  m.read->unmapRead(m.readEntry, m.readInfo);
  m.read->m_mapState = 0;
  m.read = nullptr;
  m.surface = -1;
}

void GameDrawing::Surfaces::UnmapSprite(int32_t spriteIndex) {
  if (!m_mappings || !m_mappings->write || m_mappings->sprite != spriteIndex) return;
  Mappings& m = *m_mappings;
  // This is where the written pixels are uploaded and become the current picture. A failure is
  // logged, and the slot is freed all the same so that later writes are not blocked.
  const PResult result = m.write->unmap();
  if (result != PE_NOERROR)
    PTTYCallback::Printf(PLOG_WARNING, "GameDrawing: the copy into sprite %d was not uploaded (%d)\n", spriteIndex,
                         int(result));
  m.write.reset();
  m.sprite = -1;
}

// Writes an orthographic projection the size of the view and places the camera at the view's
// centre, turned by its angle. With a width of 1280, p[0] is 2 / 1280, so a point 640 units right
// of the centre lands at 1, the edge of the picture. A zero width or height, or equal planes,
// gives 0 instead of a division by zero.
void PlaceCameraAtView(PCamera& camera, const vrt::ViewCamera& view) {
  const double n = camera.m_nearPlane, f = camera.m_farPlane;
  float* p = camera.m_projectionMatrix.m_elements;  // column-major
  // The camera may hold another projection, and only five elements are set below, so the remaining
  // ones must be cleared.
  for (int i = 0; i < 16; ++i) p[i] = 0.0f;
  p[0] = view.width != 0.0 ? static_cast<float>(2.0 / view.width) : 0.0f;
  p[5] = view.height != 0.0 ? static_cast<float>(2.0 / view.height) : 0.0f;
  // Together with p[14] this takes depths from -n to -f onto -1 to 1. With n = 1 and f = 3, p[10]
  // is -1 and p[14] is -2: z = -1 gives -1 and z = -3 gives 1.
  p[10] = n != f ? static_cast<float>(2.0 / (n - f)) : 0.0f;
  p[14] = n != f ? static_cast<float>((n + f) / (n - f)) : 0.0f;
  p[15] = 1.0f;
  // Sine and cosine straight in single precision (not from the sine table).
  const float r = static_cast<float>(std::fmod(view.angleDegrees, 360.0)) * (3.14159265358979323846f / 180.0f);
  PMatrix4 place;
  SetMatrix4Identity(place);
  // Elements 0 and 1 are the turned x axis, 4 and 5 the turned y axis, and 12 and 13 the position.
  // An angle of 450 is reduced to 90, giving roughly (0, 1) and (-1, 0). The reduction is done in
  // double, before precision is lost to float.
  place.m_elements[0] = std::cos(r);
  place.m_elements[1] = std::sin(r);
  place.m_elements[4] = -place.m_elements[1];
  place.m_elements[5] = place.m_elements[0];
  place.m_elements[12] = static_cast<float>(view.centreX);
  place.m_elements[13] = static_cast<float>(view.centreY);
  // Stands in when the camera has no world matrix of its own, because the view-projection update
  // reads the matrix through the camera's pointer.
  PWorldMatrix own;
  PWorldMatrix* world = camera.m_localToWorldMatrix ? camera.m_localToWorldMatrix : &own;
  world->setMatrix(place);
  camera.m_localToWorldMatrix = world;
  ::UpdateCameraViewProjection(camera);
  // own ends with this function, so the pointer to it must not stay in the camera. A matrix the
  // camera came with remains attached, holding the new placement.
  if (world == &own) camera.m_localToWorldMatrix = nullptr;
}

void PlaceCameraAtView(PCameraOrthographic& camera, const vrt::ViewCamera& view) {
  // m_height is half the view's height: a view of 1280 x 720 stores 360 and an aspect of about
  // 1.78. The view's height must not be 0 here, as it is the divisor of the aspect.
  camera.m_height = static_cast<float>(view.height) / 2.0f;
  camera.m_aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
  // The cast selects the overload for PCamera; without it this function would call itself forever.
  PlaceCameraAtView(static_cast<PCamera&>(camera), view);
}

void GameDrawing::Render::ActivateTopTarget() { m_owner.ActivateRenderTarget(); }

void GameDrawing::Render::PushViewport(const vrt::ViewportRect& rect) {
  m_owner.m_application.PushViewportRect(rect.x, rect.y, rect.width, rect.height);
}
void GameDrawing::Render::PopViewport() { m_owner.m_application.PopViewport(); }

void GameDrawing::Render::SetCamera(const vrt::ViewCamera& view) {
  const auto& targets = m_owner.m_application.renderTargets();
  // With no target or no camera on top there is nothing to place, and the view is dropped.
  if (targets.empty() || targets.back().camera == nullptr) return;
  PCamera& camera = *targets.back().camera;
  // The cameras the stack holds are the application's two and the surfaces'
  // (all orthographic, which keep the view's half height and aspect).
  GameApplication& app = m_owner.m_application;
  PCameraOrthographic* orthographic = nullptr;
  // The camera's kind is found by comparing addresses with the known orthographic ones. The null
  // entry used when there are no surfaces cannot match, since camera refers to a real object.
  for (PCameraOrthographic* known : {&app.GetWorldCamera(), &app.GetScreenCamera(),
                                     m_owner.m_surfaces ? &m_owner.m_surfaces->GetCamera() : nullptr})
    if (known == &camera) orthographic = known;
  if (orthographic != nullptr)
    PlaceCameraAtView(*orthographic, view);
  else
    PlaceCameraAtView(camera, view);
  // The renderer keeps the camera's matrices from when it was set: an
  // active target takes the placed camera again for the draws that follow.
  if (targets.back().active) RenderHost().setCamera(&camera);
}

void GameDrawing::Render::CommitDataBlocks() { m_owner.m_application.CommitQueuedDataBlocks(); }

void GameDrawing::Render::SetClearColor(float red, float green, float blue, float alpha) {
  m_owner.m_application.SetClearColor(red, green, blue, alpha);
}

void GameDrawing::Render::RequestClear() {
  // What the batch holds was drawn before the clear.
  if (m_owner.m_sprites) m_owner.m_sprites->Flush();
  m_owner.m_application.RequestClear();
}

// Copies the current target's pixels over the sprite's texture. Indices below kDataSprites are
// refused, as in MapSpriteForWrite, so the atlases of data sprites are not overwritten.
void GameDrawing::Render::ReadPixelsIntoSprite(int spriteIndex) {
  vgm::SpriteManager* sprites = m_owner.m_sprites.get();
  if (sprites == nullptr || spriteIndex < vgm::SpriteManager::kDataSprites) return;
  PTexture2D* texture = sprites->GetSpriteTexture(spriteIndex);
  if (texture == nullptr) return;
  // What the batch holds belongs to the picture read.
  sprites->Flush();
  // Lives only for this call: ReadRenderTargetPixels is given it as the destination to write
  // through.
  TexturePixels pixels(*texture);
  const PResult result = m_owner.m_application.ReadRenderTargetPixels(pixels);
  if (result != PE_NOERROR)
    PTTYCallback::Printf(PLOG_WARNING, "GameDrawing: the target's pixels were not read into sprite %d (%d)\n",
                         spriteIndex, int(result));
}

void GameDrawing::InstallRuntimeServices() {
  // A second installation would save this object's own services as the previous ones, and removing
  // them would then put them straight back.
  if (m_servicesInstalled) return;
  m_previousRender = vrt::Install(&m_renderService);
  m_previousShapes = vrt::SetShapeService(&m_shapeService);
  m_previousFonts = vrt::SetFontService(&m_fontService);
  m_previousSurfaces = vrt::SetSurfaceService(&m_surfaceService);
  m_previousSprites = vrt::Install(&m_spriteService);
  m_previousRoomLayers = vrt::Install(&m_roomLayers);
  m_previousClusters = vrt::Install(&m_clusterService);
  m_servicesInstalled = true;
}

void GameDrawing::RemoveRuntimeServices() {
  if (!m_servicesInstalled) return;
  // The previous services return before anything is released, so the runtime no longer reaches the
  // room layers through its service pointer while they are being freed.
  vrt::Install(m_previousRender);
  vrt::SetShapeService(m_previousShapes);
  vrt::SetFontService(m_previousFonts);
  vrt::SetSurfaceService(m_previousSurfaces);
  vrt::Install(m_previousSprites);
  vrt::Install(m_previousRoomLayers);
  vrt::Install(m_previousClusters);
  // The layers' surfaces and the backgrounds' textures go with the room.
  QuiesceRenderThread();
  PRenderInterfaceLock lock;
  // Releases the layers' contents only; m_roomLayers itself stays, so the services can be
  // installed again.
  m_roomLayers.Release();
  m_servicesInstalled = false;
}

// ===========================================================================
// The runtime's sprites, room layers and clusters

void GameDrawing::Sprites::BeginFrame() {
  if (auto* s = m_owner.m_sprites.get()) s->BeginFrame();
}
void GameDrawing::Sprites::FlushDynamicSpriteRemovals() {
  if (auto* s = m_owner.m_sprites.get()) s->FlushDynamicSpriteRemovals();
}
// Returns a runtime copy of the manager's slot, or null for an index out of range, a missing
// manager or a sprite without a record. takeReference is passed on to the manager; a reference
// taken is given back through ReleaseSprite.
const vrt::SpriteSlot* GameDrawing::Sprites::GetSprite(int spriteIndex, bool takeReference) {
  auto* s = m_owner.m_sprites.get();
  if (s == nullptr || spriteIndex < 0 || spriteIndex >= vgm::SpriteManager::kSlotCount) return nullptr;
  const vgm::SpriteSlot* slot = nullptr;
  // A loaded sprite is fetched without the interface lock, which keeps the common case cheap
  // during drawing.
  if (s->IsSpriteLoaded(spriteIndex)) {
    slot = s->GetSprite(spriteIndex, takeReference);
  } else {
    // The first use loads the sprite's atlas.
    PRenderInterfaceLock lock;
    slot = s->GetSprite(spriteIndex, takeReference);
  }
  if (slot == nullptr || slot->record == nullptr) return nullptr;
  // The result points into m_slots, one entry per sprite index, so it stays usable after the call.
  // A later GetSprite of the same index overwrites it in place.
  vrt::SpriteSlot& out = m_slots[size_t(spriteIndex)];
  out.spriteIndex = spriteIndex;
  out.record = *slot->record;
  // A slot's frames are its animation's ids; a sprite without one has its
  // single sub-texture.
  out.frameCount = slot->animation ? int32_t(slot->animation->m_subTextureIDs.getCount()) : 1;
  return &out;
}
void GameDrawing::Sprites::ReleaseSprite(int spriteIndex) {
  if (auto* s = m_owner.m_sprites.get()) s->ReleaseSprite(spriteIndex);
}
bool GameDrawing::Sprites::IsSpriteLoaded(int spriteIndex) {
  auto* s = m_owner.m_sprites.get();
  return s != nullptr && s->IsSpriteLoaded(spriteIndex);
}
void GameDrawing::Sprites::AcquireAtlas(const std::string& atlasName) {
  PRenderInterfaceLock lock;
  if (auto* s = m_owner.m_sprites.get()) s->AcquireAtlas(atlasName.c_str());
}
void GameDrawing::Sprites::ReleaseAtlasByName(const std::string& atlasName) {
  // Freeing an atlas takes its textures away, so frames in flight are finished first. Acquiring
  // one, above, needs only the lock.
  m_owner.QuiesceRenderThread();
  PRenderInterfaceLock lock;
  if (auto* s = m_owner.m_sprites.get()) s->ReleaseAtlasByName(atlasName.c_str());
}
void GameDrawing::Sprites::ReleaseUnusedAtlases() {
  m_owner.QuiesceRenderThread();
  PRenderInterfaceLock lock;
  if (auto* s = m_owner.m_sprites.get()) s->ReleaseUnusedAtlases();
}
void GameDrawing::Sprites::ClearDynamicSprites() {
  if (auto* s = m_owner.m_sprites.get()) s->ClearDynamicSprites();
}
void GameDrawing::Sprites::QueueDynamicSpriteRemoval(int spriteIndex) {
  if (auto* s = m_owner.m_sprites.get()) s->QueueDynamicSpriteRemoval(spriteIndex);
}
int GameDrawing::Sprites::CreateDynamicSprite(int width, int height, int flag) {
  auto* s = m_owner.m_sprites.get();
  if (s == nullptr) return -1;  // no sprite manager: no sprite
  PRenderInterfaceLock lock;
  // The flag is narrowed to its low 8 bits, so 256 would arrive as 0.
  return s->CreateDynamicSprite(width, height, uint8_t(flag));
}
int GameDrawing::Sprites::CreateNamedDynamicSprite(const std::string& name, int width, int height) {
  auto* s = m_owner.m_sprites.get();
  if (s == nullptr) return -1;
  PRenderInterfaceLock lock;
  return s->CreateNamedDynamicSprite(name.c_str(), width, height, 0);
}
int GameDrawing::Sprites::FindSpriteByName(const std::string& name) {
  auto* s = m_owner.m_sprites.get();
  return s != nullptr ? s->FindSpriteByName(name.c_str()) : -1;
}
// Copies a runtime item into the sprite batch between BeginItem and EndItem. The manager's slot is
// looked up again by index, without taking a reference, because the runtime's slot is only a copy.
void GameDrawing::Sprites::DrawItem(const vrt::SpriteSlot& runtimeSlot, const vrt::SpriteItem& item) {
  auto* s = m_owner.m_sprites.get();
  if (s == nullptr) return;
  const vgm::SpriteSlot* slot = s->GetSprite(runtimeSlot.spriteIndex, false);
  vgm::SpriteBatchItem* open = s->BeginItem(slot);
  // No item was opened, so EndItem must not be called either.
  if (open == nullptr) return;
  s->SetItemPosition(float(item.x), float(item.y));
  if (item.subImage)
    s->SetItemSubImage(slot, item.frame, float(item.left), float(item.top), float(item.partWidth),
                       float(item.partHeight));
  else
    s->SetItemFrame(slot, item.frame);
  // Set after the frame or sub-image, so that the size, origin and rotation worked out by the
  // runtime stand over whatever those calls put into the item.
  open->width = float(item.width);
  open->height = float(item.height);
  open->originX = float(item.originX);
  open->originY = float(item.originY);
  open->sine = float(item.sine);
  open->cosine = float(item.cosine);
  open->angle = float(item.angle);
  // The size is that of the batch item's colours, so item.colors must hold at least as many bytes
  // in the same layout.
  std::memcpy(open->colours, item.colors, sizeof open->colours);
  s->EndItem();
}
void GameDrawing::Sprites::Flush() {
  if (auto* s = m_owner.m_sprites.get()) s->Flush();
}

// Makes the tile layers on the first call and reuses them afterwards, initialising them from the
// given script each time. They keep working on the clusters, sprites and surfaces passed in, which
// is why Destroy releases the room layers before those managers.
void GameDrawing::RoomLayers::InitializeTileLayers(const std::string& assetScript) {
  GameDrawing& o = m_owner;
  const vgm::ZPXDataManager* tables = o.m_application.GetDataManager();
  if (!o.m_clusters || !o.m_sprites || !o.m_surfaces || tables == nullptr) return;
  PRenderInterfaceLock lock;
  if (!m_tiles)
    m_tiles = std::make_unique<vgm::RoomTileLayers>(*o.m_clusters, *tables, *o.m_sprites, *o.m_surfaces, o.m_port, o);
  m_tiles->Initialize(assetScript.c_str());
}
void GameDrawing::RoomLayers::BuildTileLayers(const vrt::RoomRecord* room, int width, int height) {
  // Building has no effect until InitializeTileLayers has succeeded once.
  if (!m_tiles) return;
  PRenderInterfaceLock lock;
  m_tiles->Build(room, width, height);
}
// The first parameter is part of the service's interface but is not used here; the two depths
// alone choose the layers.
void GameDrawing::RoomLayers::DrawTileLayersBetween(int, int upperDepth, int lowerDepth) {
  if (m_tiles) m_tiles->DrawLayersBetween(upperDepth, lowerDepth);
}
int GameDrawing::RoomLayers::FindTileLayerByDepth(int depth) {
  return m_tiles ? m_tiles->FindLayerByDepth(depth) : -1;  // no layers
}
vgm::RoomBackground* GameDrawing::RoomLayers::GetBackground(int slot) {
  // Guards the array for the slot methods that go through here. Null also comes back for a valid
  // slot whose background was not initialised, so callers check one value for both cases.
  if (slot < 0 || slot >= vrt::kBackgroundSlotCapacity) return nullptr;
  return m_backgrounds[slot].get();
}
void GameDrawing::RoomLayers::InitializeBackground(int slot) {
  GameDrawing& o = m_owner;
  const vgm::ZPXDataManager* tables = o.m_application.GetDataManager();
  if (slot < 0 || slot >= vrt::kBackgroundSlotCapacity || !o.m_clusters || tables == nullptr) return;
  PRenderInterfaceLock lock;
  // The object is made once per slot and kept; Initialize then runs on every call, new or not.
  if (!m_backgrounds[slot]) m_backgrounds[slot] = std::make_unique<vgm::RoomBackground>(*o.m_clusters, *tables, o.m_port, o);
  m_backgrounds[slot]->Initialize();
}
void GameDrawing::RoomLayers::SetBackground(int slot, const vrt::RoomRecord* room) {
  vgm::RoomBackground* background = GetBackground(slot);
  if (background == nullptr) return;
  // A new background unloads the texture cluster of the old one.
  m_owner.QuiesceRenderThread();
  PRenderInterfaceLock lock;
  background->SetBackground(room, slot);
}
void GameDrawing::RoomLayers::DrawBackground(int slot) {
  if (vgm::RoomBackground* background = GetBackground(slot)) background->Draw();
}
void GameDrawing::RoomLayers::UpdateBackgroundScroll(int slot) {
  if (vgm::RoomBackground* background = GetBackground(slot)) background->UpdateScroll();
}
// Takes no lock and does not wait by itself: its callers, Destroy and RemoveRuntimeServices, have
// already quiesced the render thread and hold the interface lock.
void GameDrawing::RoomLayers::Release() {
  m_tiles.reset();
  for (auto& background : m_backgrounds) background.reset();
}

bool GameDrawing::Clusters::IsClusterLoaded(const std::string& name) {
  auto* c = m_owner.m_clusters.get();
  // The false asks for a lookup without loading, so the question does not change what is loaded.
  return c != nullptr && c->GetCluster(name.c_str(), false) != nullptr;
}
void GameDrawing::Clusters::LoadCluster(const std::string& name) {
  auto* c = m_owner.m_clusters.get();
  if (c == nullptr) return;
  PRenderInterfaceLock lock;
  c->GetCluster(name.c_str(), true);  // a cluster already held is not loaded twice
}
void GameDrawing::Clusters::UnloadCluster(const std::string& name) {
  auto* c = m_owner.m_clusters.get();
  if (c == nullptr) return;
  // Frames in flight may still draw from the cluster, so they are finished before its resources
  // go.
  m_owner.QuiesceRenderThread();
  PRenderInterfaceLock lock;
  c->UnloadCluster(c->GetCluster(name.c_str(), false));
}
