#pragma once
// The render interface: the one object through which the engine talks to
// OpenGL. A process-wide singleton guarded by one recursive critical section
// (GetCriticalSection); PRenderInterfaceLock takes it and, for the outermost
// holder on a thread, makes the GL context current (acquireContext).
//
// It owns the context and view handles (PGLContextHelper), the framebuffers,
// the two dynamic-geometry buffer pairs, the binding caches of the array,
// element-array and pixel-unpack targets, the viewport, scissor and clear
// values and the back-buffer size. The caches describe the GL state only
// while every bind goes through this object.
//
// Sections: singleton and context; start and end; back buffer; buffer
// objects; scene, clears, viewport, read-back (render thread); render state
// (commands 21-37, recorded in s_currentStateGL); labels and no-op.
#include <cstdint>

#include "Kavex/Core/PCriticalSection.h"
#include "Kavex/Core/PResult.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PGLContextHelper.h"
#include "Kavex/Rendering/PRenderCommand.h"
#include "Kavex/Rendering/PRenderTarget.h"
#include "Kavex/Rendering/PShaderPassStateGL.h"
#include "kxcg/CgStandIn.h"

class PIndexDataBlockGL;
class PShaderParameterCaptureBufferStream;
class PSamplerState;
class PTextureCubeMap;
class PVertexStream;
class PTextureFormatBase;

// Size and format of one of the window's buffers ("UNKNOWN" until the
// interface is initialised or the size is set).
struct PBackBufferDescriptor {
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  const PTextureFormatBase* m_format = nullptr;  // null reads as "UNKNOWN"
  const PTextureFormatBase* getFormat() const;
};

// The optional map-buffer-range entry point (target, offset, length, access
// bits) -> address. Not installed on this back end; the range operations
// answer null without it.
using PMapBufferRangeEntry = void* (*)(uint32_t target, intptr_t offset, intptr_t length, uint32_t access);

// One per-instance stream turned into per-draw constants: instanced draws
// set `m_parameter` from four floats at the cursor before each instance and
// advance the cursor by the stride.
struct PCgInstancingInfoGL {
  PCgInstancingInfoGL* m_next = nullptr;
  CGparameter m_parameter = nullptr;
  unsigned char* m_mappedBase = nullptr;
  unsigned char* m_cursor = nullptr;
  uint32_t m_ownedBuffer = 0;  // the buffer this record mapped itself; 0 when sharing
  uint32_t m_stride = 0;
  uint32_t m_offset = 0;  // stream offset + the block's offset in the buffer
  uint32_t m_type = 52;
};

// 16 records on a free list and a used list (newest first).
class PCgInstancingInfoGLList {
 public:
  static constexpr uint32_t kRecordCount = 16;
  PCgInstancingInfoGLList() { reset(); }
  // Copies never share records: a copy starts with every record free.
  PCgInstancingInfoGLList(const PCgInstancingInfoGLList&) { reset(); }
  PCgInstancingInfoGLList& operator=(const PCgInstancingInfoGLList&) {
    reset();
    return *this;
  }
  void reset();
  // Moves the free list's head to the used list's head; null when all are in use.
  PCgInstancingInfoGL* take();
  // Unlinks a used record and returns it to the free list.
  void giveBack(PCgInstancingInfoGL* record);
  PCgInstancingInfoGL* used() const { return m_used; }
  uint32_t usedCount() const;

 private:
  PCgInstancingInfoGL m_records[kRecordCount];
  PCgInstancingInfoGL* m_free = nullptr;
  PCgInstancingInfoGL* m_used = nullptr;
};

class PRenderInterface : public PRenderContextOwner {
 public:
  // ---- singleton and context
  // The one interface: made on first use (it then installs itself as the
  // lock's context owner), destroyed at process exit (it then uninstalls).
  static PRenderInterface& GetInstance();
  ~PRenderInterface() override;
  // The render interface when it has been made, else null (makes nothing).
  static PRenderInterface* GetInstanceIfMade();
  // The section PRenderInterfaceLock takes (one for the whole program).
  static PCriticalSection& GetCriticalSection() { return PRenderInterfaceLock::GetCriticalSection(); }
  // Makes the context current on the calling thread (retrying a bounded
  // number of times, then logging); nothing without view or context. The
  // interface installs itself as the lock's context owner when constructed.
  void acquireContext() override;
  // Clears the calling thread's current context (with or without a view and
  // context of its own) and answers 0.
  PResult releaseContext() override;

  // ---- start and end (under the lock)
  PResult initialize(PGLWindowRecord* window);
  PResult terminate();

  // ---- back buffer
  // Colour descriptor (width, height, "RGBA8"), depth (width, height, "DEPTH24S8").
  void setBackBufferSize(uint32_t width, uint32_t height);
  // Width and height of the current viewport; pitch = RGB row rounded to 4.
  PResult getBackBufferSize(uint32_t& width, uint32_t& height, uint32_t& pitch) const;
  uint32_t getBackBufferWidth() const { return m_backBufferColor.m_width; }
  uint32_t getBackBufferHeight() const { return m_backBufferColor.m_height; }
  const PBackBufferDescriptor& getBackBufferColorDescriptor() const { return m_backBufferColor; }
  const PBackBufferDescriptor& getBackBufferDepthDescriptor() const { return m_backBufferDepth; }

  // ---- buffer objects (cached binds)
  void bindVertexBuffer(uint32_t name);
  void bindIndexBuffer(uint32_t name);
  void bindTextureUploadBuffer(uint32_t name);
  uint32_t createVertexBuffer(uint32_t size);
  uint32_t createIndexBuffer(uint32_t size);
  uint32_t createTextureUploadBuffer(uint32_t size);
  void* mapVertexBuffer(uint32_t name, uint32_t access);
  void* mapIndexBuffer(uint32_t name, uint32_t access);
  void* mapTextureUploadBuffer(uint32_t name, uint32_t size);
  void unmapVertexBuffer(uint32_t name);
  void unmapIndexBuffer(uint32_t name);
  void unmapTextureUploadBuffer(uint32_t name);
  void deleteTextureUploadBuffer(uint32_t name);
  // Cached bind, then the map-buffer-range entry; null when none is installed.
  void* mapVertexBufferRange(uint32_t name, intptr_t offset, intptr_t length, uint32_t access);
  void* mapIndexBufferRange(uint32_t name, intptr_t offset, intptr_t length, uint32_t access);
  // Cached bind, orphaning (size, GL_STREAM_DRAW), then the range offset to
  // offset + size mapped for writing, invalidated and unsynchronized.
  void* mapTextureUploadBufferRange(uint32_t name, intptr_t offset, intptr_t size);
  void setMapBufferRangeEntry(PMapBufferRangeEntry entry) { m_mapBufferRange = entry; }
  PMapBufferRangeEntry getMapBufferRangeEntry() const { return m_mapBufferRange; }
  // Ends a texture read mapping: binds the pack buffer (no cache), unmaps
  // and deletes it; name = 0.
  void releaseTextureReadBuffer(uint32_t& name);
  // For code that bound unpack buffer 0 directly: the cache follows.
  void forgetTextureUploadBinding() { m_pixelUnpackBufferBinding = 0; }
  PResult checkRenderTarget() const { return PE_NOERROR; }
  // Takes the callers' arguments and checks nothing on this back end.
  PResult checkTexture(const void* /*texture*/ = nullptr) const { return PE_NOERROR; }

  // ---- scene, clears, viewport, read-back
  void setViewport(int32_t x, int32_t y, int32_t width, int32_t height);
  void setScissor(int32_t x, int32_t y, int32_t width, int32_t height);
  void setClearColor(float red, float green, float blue, float alpha);
  void setClearColorPacked(uint32_t color);
  void setClearColorPacked64(uint32_t lowWord) { setClearColorPacked(lowWord); }
  void setClearDepth(float depth) { m_clearDepth = depth; }
  void setClearStencil(int32_t stencil);
  PResult readPixels(void* destination);
  PResult beginScene(uint32_t clearFlags);
  PResult clear(uint32_t clearFlags);
  PResult endScene();
  PResult swapBuffers();
  PResult nop() { return 1; }
  // Framebuffer set-up of a scene begin; with no target bound it draws to
  // the window (framebuffer 0) with the cached viewport and scissor.
  PResult setUpTargets();
  bool drawArrays(uint32_t primitive, int32_t first, int32_t count);

  // ---- draws (PRenderInterfaceDraw.cpp). Each answers whether GL reported
  // no error; primitive types above 5 draw nothing and answer false.
  bool drawIndexed(uint32_t primitive, uint32_t count, PIndexDataBlockGL& block, uint32_t ringIndex);
  // Per-instance streams become constants set before each instance's draw.
  bool drawArraysInstanced(uint32_t primitive, int32_t first, int32_t count, uint32_t instances);
  bool drawIndexedInstanced(uint32_t primitive, uint32_t count, PIndexDataBlockGL& block, uint32_t ringIndex,
                            uint32_t instances);
  // Indices from client memory; index type codes as the blocks' data type
  // (8 32-bit, 16 8-bit, others 16-bit).
  bool drawElementsClient(uint32_t primitive, uint32_t count, uint32_t typeCode, const void* indices);
  bool drawRangeElementsClient(uint32_t primitive, uint32_t first, uint32_t last, uint32_t count,
                               uint32_t typeCode, const void* indices);
  // Fixed-function draws from client memory: four floats per vertex (and per
  // colour), u32 indices, a column-major projection (identity when null).
  // 1 without vertices.
  PResult drawImmediate(uint32_t primitive, const float* vertices, const float* colors, const uint32_t* indices,
                        uint32_t count, const float* matrix);
  // One colour; a colour whose alpha is not exactly 1 blends over the target
  // without depth writes, and the previous blend and depth state come back.
  PResult drawImmediateSolid(uint32_t primitive, const float* vertices, const float color[4],
                             const uint32_t* indices, uint32_t count, const float* matrix);
  // A texture shown in a screen rectangle given in 0..1 coordinates.
  PResult drawDebugTexture(PTexture2D* texture, float left, float bottom, float right, float top,
                           PSamplerState* sampler);
  // Faces +X, -X, +Y in the lower row, -Y, +Z, -Z in the upper one.
  PResult drawDebugCubeMap(PTextureCubeMap* texture, float left, float bottom, float right, float top,
                           PSamplerState* sampler);

  // ---- vertex streams (PRenderInterfaceDraw.cpp)
  // Binds a stream record to a program input; per-instance streams take an
  // instancing record instead (refused and logged when all 16 are in use).
  void enableCgStream(CGparameter parameter, const PShaderParameterCaptureBufferStream& stream);
  // The stream format tables by data-type id (0-51): components and GL
  // component type.
  static int GetStreamComponents(uint32_t type);
  static uint32_t GetStreamGLType(uint32_t type);
  void disableCgStream(CGparameter parameter);
  PCgInstancingInfoGLList& getInstancingList() { return m_instancing; }
  // Whether a stream's render data type marks per-instance data (the
  // geometry module installs the test; without one nothing is per instance).
  typedef bool (*PerInstanceTest)(const PVertexStream& stream);
  static void SetPerInstanceTest(PerInstanceTest test);
  static bool IsPerInstance(const PVertexStream& stream);

  // ---- dynamic geometry buffers (render thread, PRenderInterfaceDraw.cpp)
  // Maps vertex and index buffer `index` for writing and resets both write
  // offsets; false when either mapping fails (nothing stays mapped).
  bool mapDynamicBuffers(uint32_t index);
  void unmapDynamicBuffers(uint32_t index);
  uint32_t getDynamicVertexBuffer(uint32_t index) const { return m_dynamicVertexBuffers[index & 1]; }
  uint32_t getDynamicIndexBuffer(uint32_t index) const { return m_dynamicIndexBuffers[index & 1]; }
  unsigned char* getMappedDynamicVertices() const { return static_cast<unsigned char*>(m_mappedVertexPointer); }
  unsigned char* getMappedDynamicIndices() const { return static_cast<unsigned char*>(m_mappedIndexPointer); }

  // ---- render targets (render thread)
  PResult bindColorTarget(const PRenderTargetAttachment* attachment, uint32_t slot);
  PResult bindDepthTarget(const PRenderTargetAttachment* attachment) { return bindTargetSlot(attachment, 4); }
  PResult bindTargetSlot(const PRenderTargetAttachment* attachment, uint32_t slot);
  PResult copyToTexture(PTexture2D* destination, const PRenderTargetAttachment& source, uint32_t filter);
  PResult copyToTarget(const PRenderTargetAttachment& destination, const PRenderTargetAttachment& source,
                       uint32_t filter);
  PResult copyBackBufferToTexture(PTexture2D* texture);
  PResult blitTextureToTexture(PTexture2D* destination, PTexture2D* source, uint32_t filter);
  PResult resolveRenderbuffer(PRenderTarget* destination, PRenderTarget* source);
  PResult attachRenderbuffer(PRenderTarget* target, uint32_t framebufferTarget, uint32_t point);
  PResult attachTexture(uint32_t framebufferTarget, uint32_t point, uint32_t textureTarget, uint32_t name,
                        uint32_t level, bool depth);
  PRenderTargetConfig& currentTargetConfig() { return m_targetConfig; }
  struct BoundTarget {
    PRenderTarget* m_target = nullptr;
    uint32_t m_faceOrSlice = 0;
    uint32_t m_mipLevel = 0;
    uint8_t m_rendered = 0;
  };
  const BoundTarget& boundTarget(uint32_t slot) const { return m_boundTargets[slot]; }
  // A target being destroyed leaves every slot that names it, bound or in
  // the configuration the next scene validates.
  void forgetBoundTarget(const PRenderTargetGL* target);

  // ---- render state (engine indices; see PShaderPassStateGL.h)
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

  // ---- labels (no GL work on this back end)
  PResult pushLabel(const char* label) { return label ? PE_NOT_SUPPORTED : PE_NULL_POINTER; }
  PResult setLabel(const char* label) { return label ? PE_NOT_SUPPORTED : PE_NULL_POINTER; }
  PResult popLabel() { return PE_NOT_SUPPORTED; }
  PResult dispatchCompute(uint32_t, uint32_t, uint32_t) { return PE_NOT_SUPPORTED; }

  // Scene-open flag (bit 0 of the state flags), kept by the executor.
  bool isSceneOpen() const { return (m_stateFlags & 1u) != 0; }
  void setSceneOpen(bool open) { m_stateFlags = open ? (m_stateFlags | 1u) : (m_stateFlags & ~1u); }

  // Read by tests and by the back end.
  const float* getClearColor() const { return m_clearColor; }
  float getClearDepth() const { return m_clearDepth; }
  void getViewport(int32_t out[4]) const;
  void getScissor(int32_t out[4]) const;
  PGLWindowRecord getWindow() const { return {m_view, m_context, nullptr}; }
  CGcontext getCgContext() const { return m_cgContext; }

  // Sizes the application stores before initialize.
  uint32_t m_dynamicVertexBufferSize = 0x100000;
  uint32_t m_dynamicIndexBufferSize = 0x40000;
  uint32_t m_dynamicVertexWriteOffset = 0;
  uint32_t m_dynamicIndexWriteOffset = 0;

  // Capability values written by initialize.
  static float s_maxAnisotropy;
  static float s_pointSizeRange[2];
  static float s_lineWidthRange[2];
  static bool s_floatTextures;
  static bool s_depthBoundsTest;  // "GL_EXT_depth_bounds_test" present

  // Resets every field to its constructed value (tests run several set-ups
  // in one process; the singleton itself lives to process exit).
  void resetForTesting();
  // Forgets the window and every cache after terminate, so a lock taken
  // later touches no context and a later initialize starts afresh.
  void detachWindow() { resetForTesting(); }

 private:
  enum Singleton { kSingleton };
  PRenderInterface() = default;
  explicit PRenderInterface(Singleton);
  void cachedBind(uint32_t target, uint32_t& cache, uint32_t name);

  uint32_t m_stateFlags = 0;
  uint32_t m_arrayBufferBinding = 0;
  uint32_t m_elementArrayBufferBinding = 0;
  uint32_t m_pixelUnpackBufferBinding = 0;
  PGLContextHandle* m_context = nullptr;
  PGLViewHandle* m_view = nullptr;
  uint32_t m_targetFramebuffer = 0;
  uint32_t m_readFramebuffer = 0;
  uint32_t m_drawFramebuffer = 0;
  CGcontext m_cgContext = nullptr;
  PRenderTargetConfig m_targetConfig;
  BoundTarget m_boundTargets[5];
  int32_t m_viewport[4] = {0, 0, 0, 0};
  int32_t m_scissor[4] = {0, 0, 0, 0};
  float m_clearColor[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  float m_clearDepth = 1.0f;
  uint32_t m_dynamicVertexBuffers[2] = {0, 0};
  uint32_t m_dynamicIndexBuffers[2] = {0, 0};
  void* m_mappedVertexPointer = nullptr;
  void* m_mappedIndexPointer = nullptr;
  uint32_t m_mappedPair = 0;
  PBackBufferDescriptor m_backBufferColor;
  PBackBufferDescriptor m_backBufferDepth;
  PMapBufferRangeEntry m_mapBufferRange = nullptr;
  PCgInstancingInfoGLList m_instancing;
};
