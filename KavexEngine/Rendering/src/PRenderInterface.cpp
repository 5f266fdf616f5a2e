// The render interface: context, buffers, scene commands and render state.
#include "Kavex/Rendering/PRenderInterface.h"

#include <atomic>
#include <algorithm>

#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PTextureFormat.h"

// These limits belong to the driver and are read by initialize. Until then both ranges are 1 to 1,
// so every point size and line width is clamped to 1. A maximum anisotropy of 0 means the
// extension is absent.
float PRenderInterface::s_maxAnisotropy = 0.0f;
float PRenderInterface::s_pointSizeRange[2] = {1.0f, 1.0f};
float PRenderInterface::s_lineWidthRange[2] = {1.0f, 1.0f};
bool PRenderInterface::s_floatTextures = false;
bool PRenderInterface::s_depthBoundsTest = false;

namespace {
// How often acquireContext asks the platform before it gives up and logs.
constexpr int kContextAttempts = 100;

// The index isn't checked here; drawArrays turns away values above 5 first. Entry 5 is points
// again, because point sprites are drawn as points with GL_POINT_SPRITE enabled.
GLenum PrimitiveMode(uint32_t primitive) {
  static const GLenum kModes[] = {GL_POINTS, GL_LINES, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_POINTS};
  return kModes[primitive];
}

void EnableIf(bool on, GLenum capability) {
  if (on)
    PGL::Get().Enable(capability);
  else
    PGL::Get().Disable(capability);
}

// Changes only the recorded state and sends nothing, so each setter makes its GL call separately.
// clear relies on these bits to put the write masks back.
void SetFlag(uint32_t bit, bool on) {
  s_currentStateGL.m_flags = on ? (s_currentStateGL.m_flags | bit) : (s_currentStateGL.m_flags & ~bit);
}

float Clamp(float value, const float range[2]) { return std::max(range[0], std::min(value, range[1])); }
}  // namespace

namespace {
// Kept apart from the function-local static so that GetInstanceIfMade can look for the interface
// without creating it.
std::atomic<PRenderInterface*> s_madeRenderInterface{nullptr};
}  // namespace

PRenderInterface& PRenderInterface::GetInstance() {
  // Made on first use, destroyed at process exit (after every object made
  // before it): a lock taken after that finds no context owner.
  static PRenderInterface s_renderInterface(kSingleton);
  return s_renderInterface;
}

// Only this tagged constructor registers the object. The release store comes last, so a thread
// that reads the pointer with acquire also sees the finished members and the context owner.
PRenderInterface::PRenderInterface(Singleton) {
  PRenderInterfaceLock::SetContextOwner(this);
  s_madeRenderInterface.store(this, std::memory_order_release);
}

PRenderInterface::~PRenderInterface() {
  // An object that never registered, such as the temporary in resetForTesting, must not clear the
  // registration of the real one.
  if (s_madeRenderInterface.load(std::memory_order_acquire) != this) return;
  if (PRenderInterfaceLock::GetContextOwner() == this) PRenderInterfaceLock::SetContextOwner(nullptr);
  s_madeRenderInterface.store(nullptr, std::memory_order_release);
}

// Null before the first GetInstance and again after the singleton's destruction, so callers have
// to check it.
PRenderInterface* PRenderInterface::GetInstanceIfMade() {
  return s_madeRenderInterface.load(std::memory_order_acquire);
}

void PRenderInterface::resetForTesting() {
  // The render thread may still be leaving its last list (the lock orders us after it).
  PRenderInterfaceLock lock;
  // The default constructor registers nothing, so this object serves only as a source of initial
  // member values. The assignment deletes no GL objects, and the static limits and
  // s_currentStateGL keep their values.
  const PRenderInterface fresh;
  *this = fresh;
}

// ---- context

void PRenderInterface::acquireContext() {
  // Without a view or a context there is nothing to make current, and the call returns without a
  // log line.
  if (!m_view || !m_context) return;
  // Each failed attempt is followed by a sleep of 1 ms, so giving up takes at least 100 ms. The
  // caller gets no result; a failure shows only in the log.
  for (int attempt = 0; attempt < kContextAttempts; ++attempt) {
    if (PGLContextHelper::MakeCurrent(m_view, m_context)) return;
    PThread::Sleep(1);
  }
  PTTYCallback::Printf(1, "The GL context could not be made current after %d attempts\n", kContextAttempts);
}

// Making a null context current detaches the calling thread's context, which another thread needs
// before it can take it. The result is PE_NOERROR whatever the platform answered.
PResult PRenderInterface::releaseContext() {
  PGLContextHelper::MakeCurrent(m_view, nullptr);
  return PE_NOERROR;
}

// ---- start and end

PResult PRenderInterface::initialize(PGLWindowRecord* window) {
  const PGLDispatch& gl = PGL::Get();
  // The flag lasts for the whole process, so the sampler entry points are looked up once, while
  // the extensions and limits below are read again on each initialize.
  static bool s_extensionsDone = false;
  if (!s_extensionsDone) {
    s_extensionsDone = true;
    PSamplerStateGL::InitializeEntryPoints(PSamplerStateGL::GetEntryPoints());
  }
  // These queries need a current GL context already, since the window's own context is made
  // current only further down.
  s_floatTextures = PGL::HasExtension("GL_ATI_texture_float");
  s_depthBoundsTest = PGL::HasExtension("GL_EXT_depth_bounds_test");
  // Reset first, so that a value from an earlier initialize doesn't survive on a driver without
  // the extension.
  s_maxAnisotropy = 0.0f;
  if (PGL::HasExtension("GL_EXT_texture_filter_anisotropic"))
    gl.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &s_maxAnisotropy);
  gl.GetFloatv(GL_POINT_SIZE_RANGE, s_pointSizeRange);
  gl.GetFloatv(GL_LINE_WIDTH_RANGE, s_lineWidthRange);

  if (window) {
    m_context = window->m_context;
    m_view = window->m_view;
    // The extra handle is released here and cleared in the record, so nobody finds the released
    // handle there again.
    PGLContextHelper::ReleaseHandle(window->m_extra);
    window->m_extra = nullptr;
    PGLContextHelper::MakeCurrent(m_view, m_context);
    float frame[4];
    PGLContextHelper::GetViewFrame(m_view, frame);
    gl.Viewport(0, 0, static_cast<GLsizei>(frame[2]), static_cast<GLsizei>(frame[3]));
  } else {
    // With no view, acquireContext returns at once and swapBuffers presents nothing.
    m_view = nullptr;
  }

  gl.GenFramebuffersEXT(1, &m_targetFramebuffer);
  gl.GenFramebuffersEXT(1, &m_readFramebuffer);
  gl.GenFramebuffersEXT(1, &m_drawFramebuffer);
  gl.GenBuffers(2, m_dynamicVertexBuffers);
  gl.GenBuffers(2, m_dynamicIndexBuffers);
  // Null data reserves storage without filling it. Binding through cachedBind keeps the cached
  // name equal to what GL has bound.
  for (uint32_t name : m_dynamicVertexBuffers) {
    cachedBind(GL_ARRAY_BUFFER, m_arrayBufferBinding, name);
    gl.BufferData(GL_ARRAY_BUFFER, m_dynamicVertexBufferSize, nullptr, GL_STREAM_DRAW);
  }
  // Index storage is created through the array target; the 16 extra bytes
  // keep the full size usable after the mapped pointer is rounded up to 16.
  for (uint32_t name : m_dynamicIndexBuffers) {
    cachedBind(GL_ARRAY_BUFFER, m_arrayBufferBinding, name);
    gl.BufferData(GL_ARRAY_BUFFER, m_dynamicIndexBufferSize + 16, nullptr, GL_STREAM_DRAW);
  }

  // This only records the color; clear sends it to GL.
  setClearColor(0.1f, 0.1f, 0.8f, 0.5f);
  gl.ClearDepth(1.0);
  setDepthTest(true, 2);  // GL_LEQUAL
  gl.ShadeModel(GL_SMOOTH);
  gl.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  // An alignment of 1 makes GL pack and unpack pixel rows without padding; its default of 4 would
  // pad rows whose byte length isn't a multiple of 4.
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);

  cgGLSetDebugMode(CG_FALSE);
  // An existing Cg context is kept, so calling initialize twice without terminate doesn't create a
  // second one.
  if (!m_cgContext) m_cgContext = cgCreateContext();
  // In deferred mode Cg holds parameter values back until the program is bound or its parameters
  // are updated explicitly.
  cgSetParameterSettingMode(m_cgContext, CG_DEFERRED_PARAMETER_SETTING);

  // Both back buffer descriptors take their size from the recorded viewport, not from the window's
  // frame.
  setBackBufferSize(static_cast<uint32_t>(m_viewport[2]), static_cast<uint32_t>(m_viewport[3]));
  return PE_NOERROR;
}

PResult PRenderInterface::terminate() {
  const PGLDispatch& gl = PGL::Get();
  // The cached name has to go back to 0 along with the binding. GL may hand out a deleted name
  // again, and cachedBind would then take the new buffer for one already bound.
  if (m_arrayBufferBinding != 0) {
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    m_arrayBufferBinding = 0;
  }
  gl.DeleteBuffers(2, m_dynamicVertexBuffers);
  m_dynamicVertexBuffers[0] = m_dynamicVertexBuffers[1] = 0;
  if (m_elementArrayBufferBinding != 0) {
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_elementArrayBufferBinding = 0;
  }
  gl.DeleteBuffers(2, m_dynamicIndexBuffers);
  m_dynamicIndexBuffers[0] = m_dynamicIndexBuffers[1] = 0;
  // The handle is cleared with the context, so a later initialize makes a
  // new one instead of using a destroyed context.
  if (m_cgContext) cgDestroyContext(m_cgContext);
  m_cgContext = nullptr;
  // The context is detached last, because the buffer deletions above need it current.
  PGLContextHelper::MakeCurrent(m_view, nullptr);
  return 1;
}

// ---- back buffer

const PTextureFormatBase* PBackBufferDescriptor::getFormat() const {
  // A descriptor without a format answers with the one registered as UNKNOWN.
  return m_format ? m_format : PTextureFormatBase::FindByName("UNKNOWN");
}

// Only describes the back buffer; nothing is allocated or resized in GL.
void PRenderInterface::setBackBufferSize(uint32_t width, uint32_t height) {
  m_backBufferColor = {width, height, PTextureFormatBase::FindByName("RGBA8")};
  m_backBufferDepth = {width, height, PTextureFormatBase::FindByName("DEPTH24S8")};
}

PResult PRenderInterface::getBackBufferSize(uint32_t& width, uint32_t& height, uint32_t& pitch) const {
  // The viewport's size, not the window's: callers size read-backs with it.
  width = static_cast<uint32_t>(m_viewport[2]);
  height = static_cast<uint32_t>(m_viewport[3]);
  // Three bytes per pixel, rounded up to a multiple of 4: a width of 5 gives 15 bytes and a pitch
  // of 16, a width of 8 gives 24 and stays 24.
  pitch = (width * 3 + 3) & ~3u;
  return PE_NOERROR;
}

// ---- buffer objects

void PRenderInterface::cachedBind(uint32_t target, uint32_t& cache, uint32_t name) {
  if (cache == name) return;
  PGL::Get().BindBuffer(target, name);
  cache = name;
}

void PRenderInterface::bindVertexBuffer(uint32_t name) { cachedBind(GL_ARRAY_BUFFER, m_arrayBufferBinding, name); }
void PRenderInterface::bindIndexBuffer(uint32_t name) {
  cachedBind(GL_ELEMENT_ARRAY_BUFFER, m_elementArrayBufferBinding, name);
}
void PRenderInterface::bindTextureUploadBuffer(uint32_t name) {
  cachedBind(GL_PIXEL_UNPACK_BUFFER, m_pixelUnpackBufferBinding, name);
}

// The new buffer stays bound and its contents are undefined until they are written. The caller
// owns the returned name.
uint32_t PRenderInterface::createVertexBuffer(uint32_t size) {
  GLuint name = 0;
  PGL::Get().GenBuffers(1, &name);
  bindVertexBuffer(name);
  PGL::Get().BufferData(GL_ARRAY_BUFFER, size, nullptr, GL_STATIC_DRAW);
  return name;
}

uint32_t PRenderInterface::createIndexBuffer(uint32_t size) {
  GLuint name = 0;
  PGL::Get().GenBuffers(1, &name);
  bindIndexBuffer(name);
  PGL::Get().BufferData(GL_ELEMENT_ARRAY_BUFFER, size, nullptr, GL_STATIC_DRAW);
  return name;
}

uint32_t PRenderInterface::createTextureUploadBuffer(uint32_t size) {
  GLuint name = 0;
  PGL::Get().GenBuffers(1, &name);
  bindTextureUploadBuffer(name);
  PGL::Get().BufferData(GL_PIXEL_UNPACK_BUFFER, size, nullptr, GL_STATIC_DRAW);
  return name;
}

void* PRenderInterface::mapVertexBuffer(uint32_t name, uint32_t access) {
  bindVertexBuffer(name);
  return PGL::Get().MapBuffer(GL_ARRAY_BUFFER, access);
}

void* PRenderInterface::mapIndexBuffer(uint32_t name, uint32_t access) {
  bindIndexBuffer(name);
  return PGL::Get().MapBuffer(GL_ELEMENT_ARRAY_BUFFER, access);
}

void* PRenderInterface::mapTextureUploadBuffer(uint32_t name, uint32_t size) {
  bindTextureUploadBuffer(name);
  // Giving the buffer new storage before the map means GL doesn't have to wait for an upload still
  // reading the old one. The old contents are lost, so the caller must write everything it will
  // upload.
  PGL::Get().BufferData(GL_PIXEL_UNPACK_BUFFER, size, nullptr, GL_STREAM_DRAW);
  return PGL::Get().MapBuffer(GL_PIXEL_UNPACK_BUFFER, GL_WRITE_ONLY);
}

void PRenderInterface::unmapVertexBuffer(uint32_t name) {
  // Bound again because another buffer may have been bound since the map, and UnmapBuffer works on
  // whatever the target holds.
  bindVertexBuffer(name);
  PGL::Get().UnmapBuffer(GL_ARRAY_BUFFER);
}

void PRenderInterface::unmapIndexBuffer(uint32_t name) {
  bindIndexBuffer(name);
  PGL::Get().UnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
}

void PRenderInterface::unmapTextureUploadBuffer(uint32_t name) {
  bindTextureUploadBuffer(name);
  PGL::Get().UnmapBuffer(GL_PIXEL_UNPACK_BUFFER);
}

void PRenderInterface::deleteTextureUploadBuffer(uint32_t name) {
  // Deleting a bound buffer makes GL fall back to binding 0, and the cache must follow. If name 7
  // were deleted and then generated again, a cache still holding 7 would skip the bind of the new
  // buffer.
  if (name == m_pixelUnpackBufferBinding) m_pixelUnpackBufferBinding = 0;
  GLuint names[1] = {name};
  PGL::Get().DeleteBuffers(1, names);
}

void* PRenderInterface::mapVertexBufferRange(uint32_t name, intptr_t offset, intptr_t length, uint32_t access) {
  bindVertexBuffer(name);
  // Null when the driver offers no range mapping; the buffer has been bound all the same.
  return m_mapBufferRange ? m_mapBufferRange(GL_ARRAY_BUFFER, offset, length, access) : nullptr;
}

void* PRenderInterface::mapIndexBufferRange(uint32_t name, intptr_t offset, intptr_t length, uint32_t access) {
  bindIndexBuffer(name);
  return m_mapBufferRange ? m_mapBufferRange(GL_ELEMENT_ARRAY_BUFFER, offset, length, access) : nullptr;
}

void* PRenderInterface::mapTextureUploadBufferRange(uint32_t name, intptr_t offset, intptr_t size) {
  // The GL map bits for write (0x02), invalidate buffer (0x08) and unsynchronized (0x20). Skipping
  // synchronization fits here because BufferData has just given the buffer new storage that no
  // earlier command uses.
  constexpr uint32_t kWriteInvalidateUnsynchronized = 0x2A;
  bindTextureUploadBuffer(name);
  PGL::Get().BufferData(GL_PIXEL_UNPACK_BUFFER, size, nullptr, GL_STREAM_DRAW);
  return m_mapBufferRange ? m_mapBufferRange(GL_PIXEL_UNPACK_BUFFER, offset, size, kWriteInvalidateUnsynchronized)
                          : nullptr;
}

// The pack target has no cache, so it is bound directly. Deleting the bound buffer returns the
// target to 0, and later read-backs go to client memory again. The caller's name is cleared so
// that it can't be used after the deletion.
void PRenderInterface::releaseTextureReadBuffer(uint32_t& name) {
  const PGLDispatch& gl = PGL::Get();
  gl.BindBuffer(GL_PIXEL_PACK_BUFFER, name);
  gl.UnmapBuffer(GL_PIXEL_PACK_BUFFER);
  GLuint names[1] = {name};
  gl.DeleteBuffers(1, names);
  name = 0;
}

// ---- scene, clears, viewport, read-back

void PRenderInterface::getViewport(int32_t out[4]) const { std::copy(m_viewport, m_viewport + 4, out); }
void PRenderInterface::getScissor(int32_t out[4]) const { std::copy(m_scissor, m_scissor + 4, out); }

// Also sets the scissor to the same rectangle, so a smaller scissor has to be set after the
// viewport. The two are compared separately: with an unchanged viewport but a scissor narrowed
// since, only the scissor is sent.
void PRenderInterface::setViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  const int32_t rect[4] = {x, y, width, height};
  if (!std::equal(rect, rect + 4, m_viewport)) {
    PGL::Get().Viewport(x, y, width, height);
    std::copy(rect, rect + 4, m_viewport);
  }
  if (!std::equal(rect, rect + 4, m_scissor)) {
    PGL::Get().Enable(GL_SCISSOR_TEST);
    PGL::Get().Scissor(x, y, width, height);
    std::copy(rect, rect + 4, m_scissor);
  }
}

// The scissor test itself is not enabled here; setViewport does that when it changes the
// rectangle.
void PRenderInterface::setScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
  const int32_t rect[4] = {x, y, width, height};
  if (std::equal(rect, rect + 4, m_scissor)) return;
  std::copy(rect, rect + 4, m_scissor);
  PGL::Get().Scissor(x, y, width, height);
}

void PRenderInterface::setClearColor(float red, float green, float blue, float alpha) {
  m_clearColor[0] = red;
  m_clearColor[1] = green;
  m_clearColor[2] = blue;
  m_clearColor[3] = alpha;
}

void PRenderInterface::setClearColorPacked(uint32_t color) {
  const float kScale = 0.003921569f;
  // The bytes from high to low are alpha, red, green and blue, scaled by about 1/255. 0x80FF0000
  // gives red 1, green and blue 0, and alpha 128 / 255, about 0.5.
  setClearColor(static_cast<float>((color >> 16) & 0xFF) * kScale, static_cast<float>((color >> 8) & 0xFF) * kScale,
                static_cast<float>(color & 0xFF) * kScale, static_cast<float>((color >> 24) & 0xFF) * kScale);
}

void PRenderInterface::setClearStencil(int32_t stencil) { PGL::Get().ClearStencil(stencil); }

PResult PRenderInterface::readPixels(void* destination) {
  if (!destination) return PE_NULL_POINTER;
  // Reads the viewport's rectangle at three bytes per pixel. A destination of the height times the
  // pitch from getBackBufferSize is large enough.
  PGL::Get().ReadPixels(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3], GL_RGB, GL_UNSIGNED_BYTE,
                        destination);
  return PE_NOERROR;
}

PResult PRenderInterface::beginScene(uint32_t clearFlags) {
  if (setUpTargets() != PE_NOERROR) {
    // A failed set-up silently draws to the window, without clearing.
    const PGLDispatch& gl = PGL::Get();
    // The rectangles are sent directly, since setViewport and setScissor would find them equal to
    // the recorded ones and send nothing.
    gl.BindFramebufferEXT(GL_FRAMEBUFFER, 0);
    gl.Viewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    gl.Scissor(m_scissor[0], m_scissor[1], m_scissor[2], m_scissor[3]);
    return PE_NOERROR;
  }
  clear(clearFlags);
  return PE_NOERROR;
}

PResult PRenderInterface::clear(uint32_t clearFlags) {
  const PGLDispatch& gl = PGL::Get();
  gl.ClearColor(m_clearColor[0], m_clearColor[1], m_clearColor[2], m_clearColor[3]);
  gl.ClearDepth(m_clearDepth);
  // glClear obeys the write masks, so a channel masked off by setColorWriteMask would keep its old
  // color. All four are opened for the clear and put back from the recorded flags afterwards.
  if (clearFlags & kClearColor) gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  GLbitfield mask = 0;
  if (clearFlags & kClearColor) mask |= GL_COLOR_BUFFER_BIT;
  if (clearFlags & kClearDepth) mask |= GL_DEPTH_BUFFER_BIT;
  if (clearFlags & kClearStencil) mask |= GL_STENCIL_BUFFER_BIT;
  if (clearFlags & kClearDepth) {
    // The depth mask is opened for the same reason and then restored: with depth writes off, the
    // buffer is still cleared, and writes are off again when clear returns.
    gl.DepthMask(GL_TRUE);
    gl.Clear(mask);
    gl.DepthMask((s_currentStateGL.m_flags & kFlagDepthWrite) ? GL_TRUE : GL_FALSE);
  } else {
    gl.Clear(mask);
  }
  if (clearFlags & kClearColor) {
    const uint32_t flags = s_currentStateGL.m_flags;
    gl.ColorMask(flags & kFlagColorRed ? 1 : 0, flags & kFlagColorGreen ? 1 : 0, flags & kFlagColorBlue ? 1 : 0,
                 flags & kFlagColorAlpha ? 1 : 0);
  }
  return 1;
}

// Goes back to the window's framebuffer and sends the recorded rectangles directly, as the targets
// may have been drawn with others.
PResult PRenderInterface::endScene() {
  const PGLDispatch& gl = PGL::Get();
  gl.BindFramebufferEXT(GL_FRAMEBUFFER, 0);
  gl.Viewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
  gl.Scissor(m_scissor[0], m_scissor[1], m_scissor[2], m_scissor[3]);
  return 1;
}

PResult PRenderInterface::swapBuffers() {
  if (m_view) PGLContextHelper::Present(m_view);
  return 1;
}

bool PRenderInterface::drawArrays(uint32_t primitive, int32_t first, int32_t count) {
  // Primitive types above 5 draw nothing.
  if (primitive > 5) return false;
  const PGLDispatch& gl = PGL::Get();
  // Point sprites are enabled for this one draw only, so ordinary points drawn later aren't
  // affected.
  if (primitive == 5) gl.Enable(GL_POINT_SPRITE);
  gl.DrawArrays(PrimitiveMode(primitive), first, count);
  if (primitive == 5) gl.Disable(GL_POINT_SPRITE);
  // GL keeps an error until it is asked for, so false can also come from a call made before this
  // draw.
  return gl.GetError() == GL_NO_ERROR;
}

// ---- render state

namespace {

// The blend setters: the one-pair form sends glBlendFunc, the separate form
// glBlendFuncSeparate (also for equal pairs); both record all four factors.
PResult SetBlendFactors(bool enable, bool separate, uint32_t sourceColor, uint32_t destinationColor,
                        uint32_t sourceAlpha, uint32_t destinationAlpha) {
  const uint32_t sc = PGLStateTables::BlendFactor(sourceColor);
  const uint32_t dc = PGLStateTables::BlendFactor(destinationColor);
  const uint32_t sa = PGLStateTables::BlendFactor(sourceAlpha);
  const uint32_t da = PGLStateTables::BlendFactor(destinationAlpha);
  // All four factors are checked before the first GL call, so an invalid one leaves both GL and
  // the recorded state as they were.
  if (sc == GL_INVALID_ENUM || dc == GL_INVALID_ENUM || sa == GL_INVALID_ENUM || da == GL_INVALID_ENUM)
    return PE_INVALID_ARGUMENT;
  const PGLDispatch& gl = PGL::Get();
  if (enable) {
    gl.Enable(GL_BLEND);
    if (separate)
      gl.BlendFuncSeparate(sc, dc, sa, da);
    else
      gl.BlendFunc(sc, dc);
  } else {
    // Factors given while blending is off are recorded below but not sent to GL.
    gl.Disable(GL_BLEND);
  }
  SetFlag(kFlagBlend, enable);
  s_currentStateGL.m_blendSourceColor = static_cast<uint16_t>(sc);
  s_currentStateGL.m_blendDestinationColor = static_cast<uint16_t>(dc);
  s_currentStateGL.m_blendSourceAlpha = static_cast<uint16_t>(sa);
  s_currentStateGL.m_blendDestinationAlpha = static_cast<uint16_t>(da);
  return PE_NOERROR;
}

}  // namespace

PResult PRenderInterface::setBlendFunc(bool enable, uint32_t source, uint32_t destination) {
  // The alpha pair repeats the color pair, so the record looks the same as after a separate call
  // with equal pairs.
  return SetBlendFactors(enable, false, source, destination, source, destination);
}

PResult PRenderInterface::setBlendFuncSeparate(bool enable, uint32_t sourceColor, uint32_t destinationColor,
                                               uint32_t sourceAlpha, uint32_t destinationAlpha) {
  return SetBlendFactors(enable, true, sourceColor, destinationColor, sourceAlpha, destinationAlpha);
}

PResult PRenderInterface::setBlendColor(float red, float green, float blue, float alpha) {
  PGL::Get().BlendColor(red, green, blue, alpha);
  const float color[4] = {red, green, blue, alpha};
  std::copy(color, color + 4, s_currentStateGL.m_blendColor.m_elements);
  return PE_NOERROR;
}

PResult PRenderInterface::setAlphaTest(bool enable, uint32_t comparison, float reference) {
  const uint32_t function = PGLStateTables::Comparison(comparison);
  if (function == GL_INVALID_ENUM) return PE_INVALID_ARGUMENT;
  EnableIf(enable, GL_ALPHA_TEST);
  // The function and reference reach GL only when the test is on, but are recorded either way.
  if (enable) PGL::Get().AlphaFunc(function, reference);
  SetFlag(kFlagAlphaTest, enable);
  // Stored as the distance from GL_NEVER so that it fits a byte: GL_LEQUAL, 0x0203 minus 0x0200,
  // becomes 3. Whoever reads the field must add GL_NEVER again.
  s_currentStateGL.m_alphaFunc = static_cast<uint8_t>(function - GL_NEVER);
  s_currentStateGL.m_alphaFuncRefValue = reference;
  return PE_NOERROR;
}

// The second argument is ignored; only the switch has an effect.
PResult PRenderInterface::setAlphaToCoverage(bool enable, uint32_t) {
  EnableIf(enable, GL_SAMPLE_ALPHA_TO_COVERAGE);
  SetFlag(kFlagAlphaToCoverage, enable);
  return PE_NOERROR;
}

PResult PRenderInterface::setBlendEquation(uint32_t colorEquation, uint32_t alphaEquation) {
  const uint32_t color = PGLStateTables::BlendEquation(colorEquation);
  const uint32_t alpha = PGLStateTables::BlendEquation(alphaEquation);
  if (color == GL_INVALID_ENUM || alpha == GL_INVALID_ENUM) return PE_INVALID_ARGUMENT;
  PGL::Get().BlendEquationSeparate(color, alpha);
  // Stored relative to GL_FUNC_ADD, which is 0x8006: GL_FUNC_SUBTRACT, 0x800A, becomes 4. An
  // invalid equation has already returned above, before anything was sent.
  s_currentStateGL.m_blendEquationColor = static_cast<uint8_t>(color - GL_FUNC_ADD);
  s_currentStateGL.m_blendEquationAlpha = static_cast<uint8_t>(alpha - GL_FUNC_ADD);
  return PE_NOERROR;
}

PResult PRenderInterface::setDepthTest(bool enable, uint32_t comparison) {
  const uint32_t function = PGLStateTables::Comparison(comparison);
  if (function == GL_INVALID_ENUM) return PE_INVALID_ARGUMENT;
  EnableIf(enable, GL_DEPTH_TEST);
  if (enable) PGL::Get().DepthFunc(function);
  SetFlag(kFlagDepthTest, enable);
  // The comparison 2 that initialize passes is GL_LEQUAL and is stored as 3, by the same rule as
  // the alpha function.
  s_currentStateGL.m_depthTestFunc = static_cast<uint8_t>(function - GL_NEVER);
  return PE_NOERROR;
}

PResult PRenderInterface::setDepthWrite(bool enable) {
  PGL::Get().DepthMask(enable ? GL_TRUE : GL_FALSE);
  // clear reads this flag to restore the depth mask, so a direct DepthMask call that bypasses this
  // setter would be undone by the next depth clear.
  SetFlag(kFlagDepthWrite, enable);
  return PE_NOERROR;
}

PResult PRenderInterface::setCullMode(uint32_t mode) {
  const PGLDispatch& gl = PGL::Get();
  if (mode == 0) {
    gl.Disable(GL_CULL_FACE);
  } else {
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    // Back faces are culled in both modes; the mode changes which winding counts as front. Mode 1
    // keeps counter-clockwise triangles, and other nonzero modes keep clockwise ones.
    const GLenum face = mode == 1 ? GL_CCW : GL_CW;
    gl.FrontFace(face);
    // GL_CW is stored as 0 and GL_CCW as 1. With mode 0 the last recorded winding stays.
    s_currentStateGL.m_faceMode = static_cast<uint8_t>(face - GL_CW);
  }
  SetFlag(kFlagCull, mode != 0);
  s_currentStateGL.m_cullFaceMode = static_cast<uint8_t>(GL_BACK - GL_FRONT);
  return PE_NOERROR;
}

PResult PRenderInterface::setFillMode(uint32_t mode) {
  const uint32_t fill = PGLStateTables::FillMode(mode);
  if (fill == GL_INVALID_ENUM) return PE_INVALID_ARGUMENT;
  PGL::Get().PolygonMode(GL_FRONT_AND_BACK, fill);
  // GL_POINT, GL_LINE and GL_FILL are consecutive values, so they are stored as 0, 1 and 2.
  s_currentStateGL.m_polygonModeMode = static_cast<uint8_t>(fill - GL_POINT);
  return PE_NOERROR;
}

PResult PRenderInterface::setPolygonOffset(bool enable, float factor, float units) {
  EnableIf(enable, GL_POLYGON_OFFSET_FILL);
  if (enable) PGL::Get().PolygonOffset(factor, units);
  SetFlag(kFlagPolygonOffset, enable);
  s_currentStateGL.m_polygonOffsetFactor = factor;
  s_currentStateGL.m_polygonOffsetUnits = units;
  return PE_NOERROR;
}

PResult PRenderInterface::setColorWriteMask(bool red, bool green, bool blue, bool alpha) {
  PGL::Get().ColorMask(red, green, blue, alpha);
  // One flag per channel, because clear opens all channels and needs each one's own setting to
  // restore the mask.
  SetFlag(kFlagColorRed, red);
  SetFlag(kFlagColorGreen, green);
  SetFlag(kFlagColorBlue, blue);
  SetFlag(kFlagColorAlpha, alpha);
  return PE_NOERROR;
}

PResult PRenderInterface::setPointSize(float size) {
  const float clamped = Clamp(size, s_pointSizeRange);
  const PGLDispatch& gl = PGL::Get();
  // A clamped size above 0 is fixed for all points. Zero, possible only when the driver's range
  // starts at or below 0, lets the vertex program write the size instead.
  if (clamped > 0.0f) {
    gl.Disable(GL_VERTEX_PROGRAM_POINT_SIZE);
    gl.PointSize(clamped);
  } else {
    gl.PointSize(1.0f);
    gl.Enable(GL_VERTEX_PROGRAM_POINT_SIZE);
  }
  s_currentStateGL.m_pointSize = clamped;
  return PE_NOERROR;
}

PResult PRenderInterface::setLineWidth(float width) {
  // The clamped width is both sent and recorded: with a range of 1 to 10, a width of 12 becomes 10
  // in GL and in the record.
  const float clamped = Clamp(width, s_lineWidthRange);
  PGL::Get().LineWidth(clamped);
  s_currentStateGL.m_lineWidth = clamped;
  return PE_NOERROR;
}

PResult PRenderInterface::setPointSpriteCoordMask(uint32_t mask) {
  // The mask is recorded first because apply sends what the record holds, here only the point
  // sprite part.
  s_currentStateGL.m_pointTexCoordMask = mask;
  s_currentStateGL.apply(kStatePointSprite);
  return PE_NOERROR;
}

PResult PRenderInterface::setStencil(bool enable, const PRenderCommandLayout::StencilSide& front,
                                     const PRenderCommandLayout::StencilSide& back) {
  // Turns one side into its GL form and writes to the output only once all four enums are valid.
  // The masks keep their low 8 bits, so 0xFFFFFFFF becomes 0xFF.
  auto translate = [](const PRenderCommandLayout::StencilSide& in, PStencilSideStateGL& out) {
    const uint32_t function = PGLStateTables::Comparison(in.m_comparison);
    const uint32_t fail = PGLStateTables::StencilOp(in.m_fail);
    const uint32_t depthFail = PGLStateTables::StencilOp(in.m_depthFail);
    const uint32_t pass = PGLStateTables::StencilOp(in.m_pass);
    if (function == GL_INVALID_ENUM || fail == GL_INVALID_ENUM || depthFail == GL_INVALID_ENUM ||
        pass == GL_INVALID_ENUM)
      return false;
    out.m_stencilFunc = static_cast<uint8_t>(function - GL_NEVER);
    out.m_stencilFuncRef = static_cast<int8_t>(in.m_reference);
    out.m_stencilFuncMask = static_cast<uint8_t>(in.m_readMask);
    out.m_stencilOpFail = static_cast<uint16_t>(fail);
    out.m_stencilOpZFail = static_cast<uint16_t>(depthFail);
    out.m_stencilOpZPass = static_cast<uint16_t>(pass);
    out.m_stencilMask = static_cast<uint8_t>(in.m_writeMask);
    return true;
  };
  // Both sides are translated into locals first, so an invalid back side doesn't leave a new front
  // side in the record.
  PStencilSideStateGL newFront, newBack;
  if (!translate(front, newFront) || !translate(back, newBack)) return PE_INVALID_ARGUMENT;
  s_currentStateGL.m_stencilStateFront = newFront;
  s_currentStateGL.m_stencilStateBack = newBack;
  s_currentStateGL.m_stencilMode = enable ? 2 : 0;
  // Sends the stencil state from the record, so it has to come after the assignments above.
  s_currentStateGL.applyStencil();
  return PE_NOERROR;
}

PResult PRenderInterface::setDepthBounds(bool enable, float minimum, float maximum) {
  const PGLDispatch& gl = PGL::Get();
  // Drivers without the depth-bounds test leave the entry empty: the state is
  // recorded and nothing is sent.
  if (s_depthBoundsTest) {
    EnableIf(enable, GL_DEPTH_BOUNDS_TEST_EXT);
    if (enable) gl.DepthBoundsEXT(minimum, maximum);
  }
  // The requested values are kept in a record of their own, also when the driver can't apply them,
  // so this record doesn't show whether the test is active.
  s_depthBoundsGL.m_enabled = enable;
  s_depthBoundsGL.m_minimum = minimum;
  s_depthBoundsGL.m_maximum = maximum;
  return PE_NOERROR;
}
