#pragma once
// The renderer: records a frame as render commands into command memory that
// the application allocates once, and hands finished lists to the render
// thread.
//
// Command memory holds two rings (PRenderCommandRegion): argument data and
// 128-byte records, each cut into windows (16 for the application's
// renderer, 1 for a worker context). A list always lies inside one window of
// the record ring: a write that does not fit submits what was recorded first,
// which moves both rings to their next windows. The completion semaphore
// (16 counts) keeps at most 15 lists of one renderer pending, so the window
// recorded next has always been executed.
//
// Scene rule: target setters, copies and swapBuffers only outside a scene,
// clear and endScene only inside; otherwise 22 and nothing is recorded.
#include <cstdint>

#include "Kavex/Core/PPlatform.h"
#include "Kavex/Core/PResult.h"
#include "Kavex/Core/PVectorMath.h"
#include "Kavex/Rendering/PRenderCommand.h"
#include "Kavex/Rendering/PRenderTarget.h"

class PDataBlockGL;
class PIndexDataBlockGL;
class PTexture2D;

// One ring inside command memory.
struct PRenderCommandRegion {
  unsigned char* m_start = nullptr;
  unsigned char* m_end = nullptr;
  unsigned char* m_cursor = nullptr;
  unsigned char* m_mark = nullptr;  // null until the first advance
  uint32_t m_window = 0;

  PResult initialize(unsigned char* start, uint32_t size, uint32_t window);
  // Where n bytes would go from `position` (wrapping to the start once);
  // the start is null when even the start cannot hold them.
  void probe(unsigned char* position, uint32_t n, unsigned char** start, unsigned char** end) const;
  unsigned char* allocate(uint32_t n);
  // Abandons the rest of the window and opens the next one.
  void advanceMark();
  unsigned char* offsetAfter(uint32_t n) const;
  // The room rule of one ring: false when n bytes would cross the mark.
  bool hasRoom(uint32_t n) const;
  // The common case of hasRoom and allocate together: n bytes fit at the
  // cursor, before both the mark and the end (nothing wraps).
  bool fitsAtCursor(uint32_t n) const {
    return m_mark && m_cursor <= m_mark && static_cast<size_t>(m_mark - m_cursor) >= n &&
           static_cast<size_t>(m_end - m_cursor) >= n;
  }
  unsigned char* takeAtCursor(uint32_t n) {
    unsigned char* at = m_cursor;
    m_cursor += n;
    return at;
  }
};

class PRendererBase {
 public:
  explicit PRendererBase(void* renderContext);
  virtual ~PRendererBase() = default;
  PRendererBase(const PRendererBase&) = delete;
  PRendererBase& operator=(const PRendererBase&) = delete;

  virtual PResult terminate();
  virtual PResult submitCommands();

  void initializeRegions(unsigned char* argumentMemory, unsigned char* recordMemory, uint32_t argumentBytes,
                         uint32_t recordBytes, uint32_t windows);
  void resetRecording();

  // Allocation.
  PResult allocateCommand(uint32_t extraBytes, PRenderCommand** record, void** block);
  PResult allocateRawCommand(PRenderCommand** record) { return allocateCommand(0, record, nullptr); }
  bool hasRoomFor(uint32_t argumentBytes, uint32_t recordCount) const;

  // Writers.
  PResult setViewport(int32_t x, int32_t y, int32_t width, int32_t height);
  PResult setScissor(int32_t x, int32_t y, int32_t width, int32_t height);
  PResult setClearColor(float red, float green, float blue, float alpha);
  PResult setClearColorPacked(uint32_t color);
  PResult setClearColorPacked64(uint64_t color);
  PResult setClearDepth(float depth);
  PResult setClearStencil(int32_t stencil);
  PResult readPixels(void* destination);
  PResult copyToTexture(PTexture2D* destination, const PRenderTargetAttachment& source, uint32_t filter);
  PResult copyToTarget(const PRenderTargetAttachment& destination, const PRenderTargetAttachment& source,
                       uint32_t filter);
  PResult beginScene(uint32_t clearFlags);
  PResult clear(uint32_t clearFlags);
  PResult endScene();
  PResult swapBuffers();
  PResult recordNop();
  PResult setBlendFunc(bool enable, uint32_t source, uint32_t destination);
  PResult setBlendFuncSeparate(bool enable, uint32_t sourceColor, uint32_t destinationColor, uint32_t sourceAlpha,
                               uint32_t destinationAlpha);
  PResult setBlendColor(float red, float green, float blue, float alpha);
  PResult setAlphaTest(bool enable, uint32_t comparison, float reference);
  PResult setAlphaToCoverage(bool enable, uint32_t unused);
  PResult setBlendEquation(uint32_t colorEquation, uint32_t alphaEquation);
  PResult setDepthTest(bool enable, uint32_t comparison);
  PResult setDepthWrite(bool enable);
  PResult setCullMode(uint32_t mode);
  PResult setFillMode(uint32_t mode);
  PResult setPolygonOffset(bool enable, float factor, float units);
  PResult setColorWriteMask(bool red, bool green, bool blue, bool alpha);
  PResult setPointSize(float size);
  PResult setLineWidth(float width);
  PResult setPointSpriteCoordMask(uint32_t mask);
  PResult setStencil(bool enable, const PRenderCommandLayout::StencilSide& front,
                     const PRenderCommandLayout::StencilSide& back);
  PResult setDepthBounds(bool enable, float minimum, float maximum);
  // Data-block commands: the source bytes are read on the render thread,
  // not copied, and must stay unchanged until the list has run.
  PResult createIndexBuffers(PIndexDataBlockGL* indexBlock);
  PResult uploadIndexData(PIndexDataBlockGL* indexBlock, const void* source, uint32_t size);
  PResult createVertexBuffers(PDataBlockGL* vertexBlock);
  PResult uploadVertexData(PDataBlockGL* vertexBlock, const void* source, uint32_t size);
  // One draw record per pass of the shader (PSegmentDraws.cpp): opcode 2
  // with a non-zero instance count, else 1; raises the busy counts of what
  // the records read by the pass count. 13 when a record cannot be had.
  PResult recordSegmentDraws(const class PShader& shader, PDynamicMesh* dynamicMesh, const PMeshSegmentGL& segment,
                             uint32_t segmentIndex, const struct PSegmentDrawSets& sets, uint32_t instanceCount);
  // The draws of a mesh instance for the current pass type
  // (PMeshInstanceDraw.cpp): 22 outside a scene, 21 without a pass type, 7
  // for a segment without material, 19 for a stream no block supplies; a
  // segment without a shader for this draw records nothing.
  PResult renderMeshInstance(class PMeshInstance& instance, const class PMaterialSet* materials,
                             class PMeshSegment* instanceSegment);
  // Batches recorded on workers: the calling thread selects each segment's
  // variant, shader, lights and material for the current pass type into
  // `entries` (one per segment; 7 without a mesh, 13 when the segments
  // exceed `capacity`) and counts the records and argument bytes the
  // recording needs; a worker context then records with exactly those
  // entries, at the level of detail of its render context's view, skipping
  // a segment that fails (the last error is answered).
  // `previous`: the batch's entry before this instance's first (null for the
  // batch's first instance).
  PResult selectBatchEntries(class PMeshInstance& instance, struct PMeshInstanceBatchEntry* entries,
                             uint32_t capacity, uint32_t& records, uint32_t& bytes,
                             const struct PMeshInstanceBatchEntry* previous = nullptr) const;
  PResult recordMeshInstanceFromBatch(class PMeshInstance& instance, const struct PMeshInstanceBatchEntry* entries);
  PResult pushLabel(const char* label);
  PResult setLabel(const char* label);
  PResult popLabel();
  PResult addCallback(PRenderCallback function, void* argument);
  PResult addCallbackWithData(PRenderCallback function, uint32_t size, void** block);

  bool isSceneBegun() const { return (m_stateFlags & 1u) != 0; }
  // The scene render pass type mesh instances are recorded for (callers set
  // it before recording).
  void setCurrentSceneRenderPassType(const void* type) { m_currentSceneRenderPassType = type; }
  // Batches recorded on workers (PMeshInstanceJobs.cpp): exact blocks cut
  // from this renderer's regions (false, nothing taken, when they do not
  // fit the current windows), and the state a worker context copies.
  bool takeBatchMemory(uint32_t argumentBytes, uint32_t recordCount, unsigned char** arguments,
                       unsigned char** records);
  uint32_t getStateFlags() const { return m_stateFlags; }
  PSemaphore* getCompletion() const { return m_completion; }
  void copyRecordingStateFrom(const PRendererBase& main) {
    m_stateFlags = main.m_stateFlags;
    m_currentSceneRenderPassType = main.m_currentSceneRenderPassType;
    m_viewportX = main.m_viewportX;
    m_viewportY = main.m_viewportY;
    m_viewportWidth = main.m_viewportWidth;
    m_viewportHeight = main.m_viewportHeight;
    m_camera = main.m_camera;
    m_cameraMatrix = main.m_cameraMatrix;
    m_viewMatrix = main.m_viewMatrix;
    m_sceneWideParameters = main.m_sceneWideParameters;
    m_sceneWideRecord = main.m_sceneWideRecord;
    m_sceneWideBuffer = main.m_sceneWideBuffer;
  }
  const void* getCurrentSceneRenderPassType() const { return m_currentSceneRenderPassType; }
  // The camera of the following draws (PMeshInstanceDraw.cpp): its camera
  // matrix C (camera to world) and view matrix V = C^-1 are kept.
  void setCamera(const class PCamera* camera);
  const class PCamera* getCamera() const { return m_camera; }
  // Set 0 of the following draws comes from this ring, filled for the
  // camera, the viewport and the scene record (null: draws go without set 0).
  // initializeRegions installs the engine's ring (PSceneWideParameters::Get())
  // with the default scene record; terminate clears both.
  void setSceneWideParameters(class PSceneWideParameters* parameters, const struct PSceneWideRecord* scene);
  class PSceneWideParameters* getSceneWideRing() const { return m_sceneWideParameters; }
  const struct PSceneWideRecord* getSceneWideRecord() const { return m_sceneWideRecord; }
  // The record a renderer starts with: no ambient colour, no dither texture.
  static const struct PSceneWideRecord* GetDefaultSceneWideRecord();
  // The ring's buffer for the current camera and viewport, filled once and
  // kept until the camera, the viewport, the ring or the scene changes; null
  // without a ring or a camera, and null with *result 14 when the ring's next
  // buffer stays in use (PSceneWideParameters::update).
  class PSceneWideParameterBuffer* getSceneWideParameters(PResult* result = nullptr);
  const PMatrix4& getCameraMatrix() const { return m_cameraMatrix; }
  const PMatrix4& getViewMatrix() const { return m_viewMatrix; }
  PRenderCommand* getFirstCommand() const { return m_firstCommand; }
  PRenderCommand* getEndCommand() const { return m_endCommand; }
  const PRenderCommandRegion& getArgumentRegion() const { return m_argumentRegion; }
  const PRenderCommandRegion& getRecordRegion() const { return m_recordRegion; }
  void getViewport(int32_t out[4]) const;
  void* getRenderContext() const { return m_renderContext; }
  // The application hands its render context over before anything is recorded.
  void setRenderContext(void* renderContext) { m_renderContext = renderContext; }

 protected:
  PResult recordInstance(class PMeshInstance& instance, const class PMaterialSet* materials,
                         class PMeshSegment* instanceSegment, const struct PMeshInstanceBatchEntry* entries);
  PResult recordWord(uint32_t opcode, uint32_t value);
  // The viewport the renderer tracks (no command recorded).
  void setViewportRect(int32_t x, int32_t y, int32_t width, int32_t height);
  PResult recordLabel(uint32_t opcode, const char* label);
  PResult setBlendColorLike(uint32_t opcode, float red, float green, float blue, float alpha);

  uint32_t m_stateFlags = 0;
  int32_t m_viewportX = 0, m_viewportY = 0, m_viewportWidth = 0, m_viewportHeight = 0;
  void* m_renderContext = nullptr;
  PRenderCommandRegion m_argumentRegion;
  PRenderCommandRegion m_recordRegion;
  PSemaphore* m_completion = nullptr;
  const void* m_currentSceneRenderPassType = nullptr;
  PRenderCommand* m_firstCommand = nullptr;
  PRenderCommand* m_endCommand = nullptr;
  const class PCamera* m_camera = nullptr;
  PMatrix4 m_cameraMatrix;
  PMatrix4 m_viewMatrix;
  class PSceneWideParameters* m_sceneWideParameters = nullptr;
  const struct PSceneWideRecord* m_sceneWideRecord = nullptr;
  class PSceneWideParameterBuffer* m_sceneWideBuffer = nullptr;
};

// The application's renderer: owns the completion semaphore.
class PRenderer : public PRendererBase {
 public:
  // Command memory as the application lays it out.
  static constexpr uint32_t kArgumentBytes = 0x100000;
  static constexpr uint32_t kRecordBytes = 0x100000;  // 8192 records of 128 bytes
  static constexpr uint32_t kCommandMemoryBytes = kArgumentBytes + kRecordBytes;
  static constexpr uint32_t kWindows = 16;

  explicit PRenderer(void* renderContext);
  ~PRenderer() override;
  PResult initialize(unsigned char* memory, uint32_t argumentBytes, uint32_t recordBytes);
  PResult terminate() override;

  // Colour slot 0-3 (3 above; 22 inside a scene); null unbinds. Binding sets
  // the viewport to the target's size (or the back buffer's for a null
  // target); unbinding the last target resets it to the back buffer.
  PResult setColorTarget(const PRenderTargetAttachment* attachment, uint32_t index);
  PResult setDepthTarget(const PRenderTargetAttachment* attachment);
  PResult validateTargets() const { return m_targets.validate(); }
  const PRenderTargetConfig& getTargets() const { return m_targets; }

 private:
  PResult bindTarget(const PRenderTargetAttachment* attachment, PRenderTargetAttachment& slot, uint8_t& enable,
                     uint8_t bit, uint32_t opcode, uint32_t index);
  PSemaphore m_completionSemaphore;
  PRenderTargetConfig m_targets;
};

// A recording context of one thread-pool worker: submits into a render-thread
// slot reserved for it.
class PRendererForJobs : public PRendererBase {
 public:
  // The application's renderer group constructs its contexts without a
  // render context.
  explicit PRendererForJobs(void* renderContext = nullptr) : PRendererBase(renderContext) {}
  PResult submitCommands() override;
  struct PRenderThreadSlot** reservedSlotHandle() { return &m_reservedSlot; }
  // Records the instances on the pool's workers in batches of at most 10
  // instances and 63 segments, each batch in a render-thread slot reserved in
  // list order; on the calling thread when the pool has no workers or their
  // number differs from contextCount. Returns once every batch is recorded.
  static PResult renderMeshInstances(PRendererBase& main, class PMeshInstance* const* first,
                                     class PMeshInstance* const* last, PRendererForJobs* contexts,
                                     uint32_t contextCount);
  // The same from the last instance to the first: batches are made from the
  // end of the list and each records its instances last first, so the list
  // executes in reverse. An instance that fits no batch is logged.
  static PResult renderMeshInstancesBackward(PRendererBase& main, class PMeshInstance* const* first,
                                             class PMeshInstance* const* last, PRendererForJobs* contexts,
                                             uint32_t contextCount);
  void setCompletion(PSemaphore* completion) { m_completion = completion; }

 private:
  static PResult recordInBatches(PRendererBase& main, class PMeshInstance* const* first,
                                 class PMeshInstance* const* last, PRendererForJobs* contexts, uint32_t contextCount,
                                 bool backward);
  struct PRenderThreadSlot* m_reservedSlot = nullptr;
};

// Returns when every list submitted before the call has been executed.
PResult WaitForRenderThread();
