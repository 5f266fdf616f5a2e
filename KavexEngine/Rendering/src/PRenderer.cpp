// Recording into command memory and submission to the render thread.
#include "Kavex/Rendering/PRenderer.h"

#include <cstring>

#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PRenderThread.h"
#include "Kavex/Rendering/PSceneWideParameters.h"

namespace {
// Gives 16 for 1 and for 16, and 32 for 17. Values above UINT32_MAX - 15 would wrap to 0, so
// callers with sizes from outside limit them first.
constexpr uint32_t RoundUp16(uint32_t n) { return (n + 15u) & ~15u; }
}  // namespace

// ---- regions

PResult PRenderCommandRegion::initialize(unsigned char* start, uint32_t size, uint32_t window) {
  m_start = start;
  m_end = start + size;
  m_cursor = start;
  m_window = window;
  m_mark = nullptr;
  return PE_NOERROR;
}

// Looks for n contiguous bytes at position, or else at the start of the region, without moving the
// cursor. A block is not split across the end: in a region of 256 bytes, 32 bytes asked for at
// offset 240 are placed at offsets 0 to 32. Both results are null if n exceeds the region.
void PRenderCommandRegion::probe(unsigned char* position, uint32_t n, unsigned char** start,
                                 unsigned char** end) const {
  unsigned char* at = position;
  if (static_cast<size_t>(m_end - at) < n) {
    at = m_start;
    if (static_cast<size_t>(m_end - at) < n) at = nullptr;
  }
  *start = at;
  *end = at ? at + n : nullptr;
}

// Moves the cursor past the block but does not look at the mark, so hasRoom() has to be asked
// first. If n exceeds the whole region, the cursor returns to the start and the result is null.
unsigned char* PRenderCommandRegion::allocate(uint32_t n) {
  unsigned char *start, *end;
  probe(m_cursor, n, &start, &end);
  if (!start) {
    m_cursor = m_start;
    return nullptr;
  }
  m_cursor = end;
  return start;
}

// Opens the next window, from the old mark to one window further on, whatever was left unused in
// the old one. With 1024 bytes and a window of 256 the marks are 256, 512, 768 and 1024. The next
// call computes 1280, wraps it to 256, sees that this lies below the cursor and restarts at offset
// 0 with the mark at 256.
void PRenderCommandRegion::advanceMark() {
  const size_t size = static_cast<size_t>(m_end - m_start);
  auto wrap = [&](unsigned char* p) { return p > m_end ? p - size : p; };
  if (m_mark) m_cursor = m_mark;
  m_mark = wrap(m_cursor + m_window);
  if (m_mark < m_cursor) {
    m_cursor = m_start;
    m_mark = wrap(m_start + m_window);
  }
}

// Unlike probe(), this wraps by distance: offset 900 plus 200 in a region of 1024 bytes gives 76.
// A result exactly at the end is not wrapped.
unsigned char* PRenderCommandRegion::offsetAfter(uint32_t n) const {
  unsigned char* p = m_cursor + n;
  return p > m_end ? p - (m_end - m_start) : p;
}

// Tells whether n bytes fit before the mark without wrapping. With the cursor at 300 and the mark
// at 512, 212 bytes fit and 213 do not. No mark, or one behind the cursor, sets no limit.
bool PRenderCommandRegion::hasRoom(uint32_t n) const {
  unsigned char *start, *end;
  probe(m_cursor, n, &start, &end);
  if (!m_mark || m_mark < m_cursor) return true;
  return !(start == nullptr || start < m_cursor || m_mark < end);
}

// ---- renderer base

PRendererBase::PRendererBase(void* renderContext) : m_renderContext(renderContext) {}

// Can be called twice, as the semaphore pointer is cleared. The render thread must be finished
// with the semaphore by then, which PRenderer::terminate() ensures by flushing first.
PResult PRendererBase::terminate() {
  if (m_completion) {
    m_completion->terminate();
    m_completion = nullptr;
  }
  setSceneWideParameters(nullptr, nullptr);
  return PE_NOERROR;
}

// One constant record shared by the renderers that use it. It lives until program exit, so the
// pointer can be kept.
const PSceneWideRecord* PRendererBase::GetDefaultSceneWideRecord() {
  // No ambient colour, no dither noise texture.
  static const PSceneWideRecord s_record;
  return &s_record;
}

// Splits both memories into windows and opens the first. m_completion must already be set if there
// is one, because resetRecording() takes the first count from it.
void PRendererBase::initializeRegions(unsigned char* argumentMemory, unsigned char* recordMemory,
                                      uint32_t argumentBytes, uint32_t recordBytes, uint32_t windows) {
  // Set 0 comes from the engine's scene-wide ring unless another is given.
  setSceneWideParameters(&PSceneWideParameters::Get(), GetDefaultSceneWideRecord());
  const uint32_t argumentSize = argumentBytes & ~15u;
  m_argumentRegion.initialize(argumentMemory, argumentSize, argumentSize / windows);
  const uint32_t recordSize = recordBytes / PRenderCommand::kSize * PRenderCommand::kSize;
  // The window is a whole number of records, so none straddles two windows. With room for 100
  // records and 16 windows each window holds 6, and the last 4 stay unused.
  m_recordRegion.initialize(recordMemory, recordSize,
                            (recordBytes / PRenderCommand::kSize) / windows * PRenderCommand::kSize);
  resetRecording();
}

// Starts an empty list in the next window of both regions. The two advance together, so a list's
// records and its argument blocks are reused at the same time.
void PRendererBase::resetRecording() {
  // The window about to be entered may still be executing, so this waits before any cursor moves.
  // The render thread runs this renderer's lists in order, hence the oldest window is the first to
  // come free.
  if (m_completion) m_completion->wait();
  m_firstCommand = nullptr;
  m_endCommand = nullptr;
  m_argumentRegion.advanceMark();
  m_recordRegion.advanceMark();
}

// Hands the list over and moves on to a new window, possibly blocking on the ring or on the
// completion semaphore. An empty list is submitted too and uses up a slot and a window. After an
// error the recording is kept.
PResult PRendererBase::submitCommands() {
  PResult result = PRenderThread::GetInstance().submit(m_firstCommand, m_endCommand, m_completion);
  if (result != PE_NOERROR) return result;
  resetRecording();
  return PE_NOERROR;
}

// Both regions must have room, because a record and its argument block have to go out in the same
// submission.
bool PRendererBase::hasRoomFor(uint32_t argumentBytes, uint32_t recordCount) const {
  return m_argumentRegion.hasRoom(argumentBytes) && m_recordRegion.hasRoom(recordCount * PRenderCommand::kSize);
}

// Reserves one record and, if extraBytes is not 0, an argument block for it. The contents are not
// set, so the caller must write the opcode and payload before the next allocation, which may
// submit the list. On failure the record is not added to the list.
PResult PRendererBase::allocateCommand(uint32_t extraBytes, PRenderCommand** record, void** block) {
  const uint32_t rounded = RoundUp16(extraBytes);
  void* arguments = nullptr;
  PRenderCommand* command = nullptr;
  // The common case: both parts fit at the cursors, so neither wrapping nor submitting has to be
  // considered.
  if (m_argumentRegion.fitsAtCursor(rounded) && m_recordRegion.fitsAtCursor(PRenderCommand::kSize)) {
    if (extraBytes != 0) arguments = m_argumentRegion.takeAtCursor(rounded);
    command = reinterpret_cast<PRenderCommand*>(m_recordRegion.takeAtCursor(PRenderCommand::kSize));
  } else {
    // Submitting opens a fresh window, and the allocations below then take their space from it.
    if (!hasRoomFor(rounded, 1)) submitCommands();
    if (extraBytes != 0) {
      arguments = m_argumentRegion.allocate(rounded);
      if (!arguments) return PE_OUT_OF_MEMORY;
    }
    command = reinterpret_cast<PRenderCommand*>(m_recordRegion.allocate(PRenderCommand::kSize));
    if (!command) return PE_OUT_OF_MEMORY;
  }
  if (!m_firstCommand) m_firstCommand = command;
  // A list is just the range from first to end, so its records must follow each other without
  // gaps. hasRoom() refuses a record that would wrap to the start, which forces a submission
  // instead.
  m_endCommand = command + 1;
  *record = command;
  if (block) *block = arguments;
  return PE_NOERROR;
}

// Returns the recording side's copy, which can be ahead of the viewport the render thread is
// using.
void PRendererBase::getViewport(int32_t out[4]) const {
  out[0] = m_viewportX;
  out[1] = m_viewportY;
  out[2] = m_viewportWidth;
  out[3] = m_viewportHeight;
}

// ---- writers

namespace {
// Common path of the fixed-size commands: allocate, set the opcode, let fill write the payload.
// fill runs before this returns, so the callers' lambdas may capture by reference.
template <class Layout, class Fill>
PResult Record(PRendererBase& renderer, uint32_t opcode, Fill fill) {
  PRenderCommand* record;
  PResult result = renderer.allocateRawCommand(&record);
  if (result != PE_NOERROR) return result;
  Layout& layout = record->as<Layout>();
  layout.m_type = opcode;
  fill(layout);
  return PE_NOERROR;
}
}  // namespace

PResult PRendererBase::recordWord(uint32_t opcode, uint32_t value) {
  return Record<PRenderCommandLayout::Word>(*this, opcode, [&](auto& r) { r.m_value = value; });
}

// Updates the renderer's own copy and records no command. The scene-wide buffer pointer is dropped
// with it, so one obtained for the old rectangle is not carried over.
void PRendererBase::setViewportRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  m_viewportX = x;
  m_viewportY = y;
  m_viewportWidth = width;
  m_viewportHeight = height;
  m_sceneWideBuffer = nullptr;
}

PResult PRendererBase::setViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  setViewportRect(x, y, width, height);
  return Record<PRenderCommandLayout::Rect>(*this, CMD_SET_VIEWPORT, [&](auto& r) {
    r.m_x = x;
    r.m_y = y;
    r.m_width = width;
    r.m_height = height;
  });
}

PResult PRendererBase::setScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
  return Record<PRenderCommandLayout::Rect>(*this, CMD_SET_SCISSOR, [&](auto& r) {
    r.m_x = x;
    r.m_y = y;
    r.m_width = width;
    r.m_height = height;
  });
}

PResult PRendererBase::setClearColor(float red, float green, float blue, float alpha) {
  return setBlendColorLike(CMD_SET_CLEAR_COLOR, red, green, blue, alpha);
}

PResult PRendererBase::setClearColorPacked(uint32_t color) { return recordWord(CMD_SET_CLEAR_COLOR_PACKED, color); }

PResult PRendererBase::setClearColorPacked64(uint64_t color) {
  return Record<PRenderCommandLayout::Packed64>(*this, CMD_SET_CLEAR_COLOR_PACKED64, [&](auto& r) {
    r.m_low = static_cast<uint32_t>(color);
    r.m_high = static_cast<uint32_t>(color >> 32);
  });
}

PResult PRendererBase::setClearDepth(float depth) {
  return Record<PRenderCommandLayout::FloatWord>(*this, CMD_SET_CLEAR_DEPTH, [&](auto& r) { r.m_value = depth; });
}

PResult PRendererBase::setClearStencil(int32_t stencil) {
  return recordWord(CMD_SET_CLEAR_STENCIL, static_cast<uint32_t>(stencil));
}

// Just the pointer is recorded. The destination must stay valid until the command has run, for
// example until submitCommands() followed by WaitForRenderThread() has returned.
PResult PRendererBase::readPixels(void* destination) {
  return Record<PRenderCommandLayout::Pointer>(*this, CMD_READ_PIXELS,
                                               [&](auto& r) { r.m_pointer = destination; });
}

// Bit 0 of m_stateFlags marks an open scene while recording, so a wrong order is refused here and
// no command is recorded. The interface keeps its own flag, which changes later, when the command
// runs.
PResult PRendererBase::beginScene(uint32_t clearFlags) {
  if (isSceneBegun()) return PE_SET_ONCE;
  m_stateFlags |= 1u;
  return recordWord(CMD_BEGIN_SCENE, clearFlags);
}

PResult PRendererBase::clear(uint32_t clearFlags) {
  if (!isSceneBegun()) return PE_SET_ONCE;
  return recordWord(CMD_CLEAR, clearFlags);
}

PResult PRendererBase::endScene() {
  if (!isSceneBegun()) return PE_SET_ONCE;
  m_stateFlags &= ~1u;
  return recordWord(CMD_END_SCENE, 0);
}

// Refused inside a scene. The wait consumes the count that an executed swap gives back, so a list
// with a swap in it must be submitted before the next call, or that call would wait for a swap
// that cannot run.
PResult PRendererBase::swapBuffers() {
  if (isSceneBegun()) return PE_SET_ONCE;
  PRenderThread::GetInstance().waitForFrame();
  return recordWord(CMD_SWAP_BUFFERS, 0);
}

PResult PRendererBase::recordNop() { return recordWord(CMD_NOP, 0); }

PResult PRendererBase::setBlendFunc(bool enable, uint32_t source, uint32_t destination) {
  return Record<PRenderCommandLayout::BlendFunc>(*this, CMD_BLEND_FUNC, [&](auto& r) {
    // Stored as a number in the record; the executor turns it back with a test against 0.
    r.m_enable = enable;
    r.m_source = source;
    r.m_destination = destination;
  });
}

PResult PRendererBase::setBlendFuncSeparate(bool enable, uint32_t sourceColor, uint32_t destinationColor,
                                            uint32_t sourceAlpha, uint32_t destinationAlpha) {
  return Record<PRenderCommandLayout::BlendFuncSeparate>(*this, CMD_BLEND_FUNC_SEPARATE, [&](auto& r) {
    r.m_enable = enable;
    r.m_sourceColor = sourceColor;
    r.m_destinationColor = destinationColor;
    r.m_sourceAlpha = sourceAlpha;
    r.m_destinationAlpha = destinationAlpha;
  });
}

// Shared by the two commands whose payload is four floats, the clear colour and the blend colour.
// Just the opcode differs.
PResult PRendererBase::setBlendColorLike(uint32_t opcode, float red, float green, float blue, float alpha) {
  return Record<PRenderCommandLayout::Floats4>(*this, opcode, [&](auto& r) {
    r.m_values[0] = red;
    r.m_values[1] = green;
    r.m_values[2] = blue;
    r.m_values[3] = alpha;
  });
}

PResult PRendererBase::setBlendColor(float red, float green, float blue, float alpha) {
  return setBlendColorLike(CMD_BLEND_COLOR, red, green, blue, alpha);
}

PResult PRendererBase::setAlphaTest(bool enable, uint32_t comparison, float reference) {
  return Record<PRenderCommandLayout::AlphaTest>(*this, CMD_ALPHA_TEST, [&](auto& r) {
    r.m_enable = enable;
    r.m_comparison = comparison;
    r.m_reference = reference;
  });
}

// Despite its name, the second parameter travels in the record and is passed on to the interface.
PResult PRendererBase::setAlphaToCoverage(bool enable, uint32_t unused) {
  return Record<PRenderCommandLayout::EnableWord>(*this, CMD_ALPHA_TO_COVERAGE, [&](auto& r) {
    r.m_enable = enable;
    r.m_value = unused;
  });
}

PResult PRendererBase::setBlendEquation(uint32_t colorEquation, uint32_t alphaEquation) {
  return Record<PRenderCommandLayout::TwoWords>(*this, CMD_BLEND_EQUATION, [&](auto& r) {
    r.m_first = colorEquation;
    r.m_second = alphaEquation;
  });
}

PResult PRendererBase::setDepthTest(bool enable, uint32_t comparison) {
  return Record<PRenderCommandLayout::EnableWord>(*this, CMD_DEPTH_TEST, [&](auto& r) {
    r.m_enable = enable;
    r.m_value = comparison;
  });
}

PResult PRendererBase::setDepthWrite(bool enable) { return recordWord(CMD_DEPTH_WRITE, enable ? 1u : 0u); }
PResult PRendererBase::setCullMode(uint32_t mode) { return recordWord(CMD_CULL_MODE, mode); }
PResult PRendererBase::setFillMode(uint32_t mode) { return recordWord(CMD_FILL_MODE, mode); }

PResult PRendererBase::setPolygonOffset(bool enable, float factor, float units) {
  return Record<PRenderCommandLayout::PolygonOffset>(*this, CMD_POLYGON_OFFSET, [&](auto& r) {
    r.m_enable = enable;
    r.m_factor = factor;
    r.m_units = units;
  });
}

PResult PRendererBase::setColorWriteMask(bool red, bool green, bool blue, bool alpha) {
  return Record<PRenderCommandLayout::ColorMask>(*this, CMD_COLOR_WRITE_MASK, [&](auto& r) {
    r.m_red = red;
    r.m_green = green;
    r.m_blue = blue;
    r.m_alpha = alpha;
  });
}

PResult PRendererBase::setPointSize(float size) {
  return Record<PRenderCommandLayout::FloatWord>(*this, CMD_POINT_SIZE, [&](auto& r) { r.m_value = size; });
}

PResult PRendererBase::setLineWidth(float width) {
  return Record<PRenderCommandLayout::FloatWord>(*this, CMD_LINE_WIDTH, [&](auto& r) { r.m_value = width; });
}

PResult PRendererBase::setPointSpriteCoordMask(uint32_t mask) { return recordWord(CMD_POINT_SPRITE_COORDS, mask); }

// Both sides are copied into the record, so the caller's structures may go away after the call.
PResult PRendererBase::setStencil(bool enable, const PRenderCommandLayout::StencilSide& front,
                                  const PRenderCommandLayout::StencilSide& back) {
  return Record<PRenderCommandLayout::Stencil>(*this, CMD_STENCIL, [&](auto& r) {
    r.m_enable = enable;
    r.m_front = front;
    r.m_back = back;
  });
}

PResult PRendererBase::setDepthBounds(bool enable, float minimum, float maximum) {
  return Record<PRenderCommandLayout::DepthBounds>(*this, CMD_DEPTH_BOUNDS, [&](auto& r) {
    r.m_enable = enable;
    r.m_minimum = minimum;
    r.m_maximum = maximum;
  });
}

namespace {
// Records the pointers and not the data, so the block and the source must both outlive the
// execution of the command. The create commands pass null and 0, as their execution reads just the
// block.
PResult RecordUpload(PRendererBase& renderer, uint32_t opcode, void* block, const void* source, uint32_t size) {
  return Record<PRenderCommandLayout::Upload>(renderer, opcode, [&](auto& r) {
    r.m_block = block;
    r.m_source = source;
    r.m_size = size;
  });
}
}  // namespace

PResult PRendererBase::createIndexBuffers(PIndexDataBlockGL* indexBlock) {
  return RecordUpload(*this, CMD_CREATE_INDEX_BUFFERS, indexBlock, nullptr, 0);
}
PResult PRendererBase::uploadIndexData(PIndexDataBlockGL* indexBlock, const void* source, uint32_t size) {
  return RecordUpload(*this, CMD_UPLOAD_INDEX_DATA, indexBlock, source, size);
}
PResult PRendererBase::createVertexBuffers(PDataBlockGL* vertexBlock) {
  return RecordUpload(*this, CMD_CREATE_VERTEX_BUFFERS, vertexBlock, nullptr, 0);
}
PResult PRendererBase::uploadVertexData(PDataBlockGL* vertexBlock, const void* source, uint32_t size) {
  return RecordUpload(*this, CMD_UPLOAD_VERTEX_DATA, vertexBlock, source, size);
}

// A label that fits the record's label area (terminator included) is kept
// there; a longer one is kept whole in its own argument block, so nothing is
// ever written past the record.
PResult PRendererBase::recordLabel(uint32_t opcode, const char* label) {
  // A null label has length 0 and an empty one length 1, so the two stay distinct: null is
  // recorded as a null pointer, an empty label as a terminator.
  const size_t length = label ? std::strlen(label) + 1 : 0;
  // Keeps the cast to 32 bits exact and the later rounding to 16 from wrapping to a small size.
  if (length > UINT32_MAX - 16) return PE_OUT_OF_MEMORY;
  const bool inRecord = length <= PRenderCommand::kLabelAreaSize;
  PRenderCommand* record;
  void* block = nullptr;
  PResult result = allocateCommand(inRecord ? 0 : static_cast<uint32_t>(length), &record, &block);
  if (result != PE_NOERROR) return result;
  auto& layout = record->as<PRenderCommandLayout::Label>();
  layout.m_type = opcode;
  if (!label) {
    layout.m_label = nullptr;
  } else if (inRecord) {
    std::memcpy(layout.m_area, label, length);
    // Points into the record itself, which works because the executor reads records in place and
    // does not move them.
    layout.m_label = layout.m_area;
  } else {
    std::memcpy(block, label, length);
    layout.m_label = static_cast<const char*>(block);
  }
  return PE_NOERROR;
}

PResult PRendererBase::pushLabel(const char* label) { return recordLabel(CMD_PUSH_LABEL, label); }
PResult PRendererBase::setLabel(const char* label) { return recordLabel(CMD_SET_LABEL, label); }
PResult PRendererBase::popLabel() { return recordWord(CMD_POP_LABEL, 0); }

// A null function is refused at this point because the executor calls it without a check.
PResult PRendererBase::addCallback(PRenderCallback function, void* argument) {
  if (!function) return PE_NULL_POINTER;
  return Record<PRenderCommandLayout::Callback>(*this, CMD_CALLBACK, [&](auto& r) {
    r.m_function = function;
    r.m_argument = argument;
  });
}

// Records a callback whose argument is a block of size bytes that the caller fills after this
// returns. It must be filled before the next command is recorded or the list is submitted, since
// either can start execution. With size 0 the callback gets null.
PResult PRendererBase::addCallbackWithData(PRenderCallback function, uint32_t size, void** block) {
  if (!function) return PE_NULL_POINTER;
  if (block) *block = nullptr;
  if (size > UINT32_MAX - 32) return PE_OUT_OF_MEMORY;
  PRenderCommand* record;
  void* data = nullptr;
  // Rounding the address up can skip as many as 15 bytes, and the extra 15 keep size bytes behind
  // it. For a size of 20 this asks for 35, which allocateCommand() rounds to 48.
  PResult result = allocateCommand(size ? size + 15 : 0, &record, &data);
  if (result != PE_NOERROR) return result;
  auto& layout = record->as<PRenderCommandLayout::Callback>();
  layout.m_type = CMD_CALLBACK;
  layout.m_function = function;
  // Argument blocks already start on 16 bytes; the rounding is kept for
  // callers that rely on it.
  void* aligned = data ? reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(data) + 15) & ~uintptr_t(15)) : nullptr;
  layout.m_argument = aligned;
  if (block) *block = aligned;
  return PE_NOERROR;
}

// ---- the application's renderer

PRenderer::PRenderer(void* renderContext) : PRendererBase(renderContext) {}
PRenderer::~PRenderer() = default;

PResult PRenderer::initialize(unsigned char* memory, uint32_t argumentBytes, uint32_t recordBytes) {
  {
    // The scope ends the lock before the rest of the setup, which may wait on a semaphore.
    PRenderInterface& renderInterface = PRenderInterface::GetInstance();
    PRenderInterfaceLock lock;
    m_viewportWidth = static_cast<int32_t>(renderInterface.getBackBufferWidth());
    m_viewportHeight = static_cast<int32_t>(renderInterface.getBackBufferHeight());
  }
  // Each count stands for one window, either being recorded or waiting to finish.
  // initializeRegions() takes the first, so 15 lists can be pending before resetRecording()
  // blocks.
  PResult result = m_completionSemaphore.initialize(16, 16);
  if (result != PE_NOERROR) return result;
  m_completion = &m_completionSemaphore;
  // One memory holds both regions, with the records right behind the rounded argument part: for
  // 1000 argument bytes they begin at offset 992. The renderer does not own this memory.
  initializeRegions(memory, memory + (argumentBytes & ~15u), argumentBytes, recordBytes, kWindows);
  return PE_NOERROR;
}

// Lists already submitted still signal m_completion, so they are waited for before it is
// terminated. Commands recorded since the last submission are not sent.
PResult PRenderer::terminate() {
  WaitForRenderThread();
  return PRendererBase::terminate();
}

namespace {
// Copies the attachment into the command's argument block, so the caller's object may go away
// after the call. A null attachment is recorded as a null pointer and unbinds the target at
// execution.
PResult RecordTarget(PRendererBase& renderer, uint32_t opcode, const PRenderTargetAttachment* attachment,
                     uint32_t index) {
  PRenderCommand* record;
  void* block = nullptr;
  PResult result = renderer.allocateCommand(attachment ? sizeof(PRenderTargetAttachment) : 0, &record, &block);
  if (result != PE_NOERROR) return result;
  auto& layout = record->as<PRenderCommandLayout::Target>();
  layout.m_type = opcode;
  layout.m_index = index;
  layout.m_attachment = attachment ? new (block) PRenderTargetAttachment(*attachment) : nullptr;
  return PE_NOERROR;
}
}  // namespace

// Updates the recording side's target configuration, then records the command. slot and enable
// refer into m_targets. The viewport copy follows the target's size, or the back buffer's if the
// attachment has no render target, but no viewport command is recorded for it.
PResult PRenderer::bindTarget(const PRenderTargetAttachment* attachment, PRenderTargetAttachment& slot,
                              uint8_t& enable, uint8_t bit, uint32_t opcode, uint32_t index) {
  auto backBuffer = [this] {
    PRenderInterface& ri = PRenderInterface::GetInstance();
    setViewportRect(0, 0, static_cast<int32_t>(ri.getBackBufferWidth()),
                    static_cast<int32_t>(ri.getBackBufferHeight()));
  };
  if (attachment) {
    if (attachment->m_renderTarget) {
      // Both checks come before any change, so a failure leaves m_targets, the viewport copy and
      // the list as they were.
      PResult result = PRenderInterface::GetInstance().checkRenderTarget();
      if (result != PE_NOERROR) return result;
      uint32_t width = 0, height = 0;
      result = attachment->m_renderTarget->getSize(width, height);
      if (result != PE_NOERROR) return result;
      setViewportRect(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height));
      slot = *attachment;
      enable |= bit;
    } else {
      slot = *attachment;
      enable |= bit;
      backBuffer();
    }
  } else {
    enable &= static_cast<uint8_t>(~bit);
    // enable is one of the two masks tested, so the bit just cleared counts. Unbinding colour 0 as
    // the last target restores the back buffer's size; with a depth target still bound the
    // viewport copy stays.
    if (m_targets.m_colorEnableMask == 0 && m_targets.m_depthEnabled == 0) backBuffer();
  }
  return RecordTarget(*this, opcode, attachment, index);
}

PResult PRenderer::setColorTarget(const PRenderTargetAttachment* attachment, uint32_t index) {
  if (isSceneBegun()) return PE_SET_ONCE;
  // There are four colour slots. The limit also keeps the shift within the low four bits, so index
  // 3 gives 0b1000.
  if (index > 3) return PE_OUT_OF_RANGE;
  return bindTarget(attachment, m_targets.m_color[index], m_targets.m_colorEnableMask,
                    static_cast<uint8_t>(1u << index), CMD_SET_COLOR_TARGET, index);
}

PResult PRenderer::setDepthTarget(const PRenderTargetAttachment* attachment) {
  if (isSceneBegun()) return PE_SET_ONCE;
  return bindTarget(attachment, m_targets.m_depth, m_targets.m_depthEnabled, 1, CMD_SET_DEPTH_TARGET, 0);
}

// The source attachment is copied, but the destination is kept as a pointer, so the texture must
// exist until the command has run.
PResult PRendererBase::copyToTexture(PTexture2D* destination, const PRenderTargetAttachment& source,
                                     uint32_t filter) {
  if (isSceneBegun()) return PE_SET_ONCE;
  PRenderCommand* record;
  void* block;
  PResult result = allocateCommand(sizeof(PRenderTargetAttachment), &record, &block);
  if (result != PE_NOERROR) return result;
  auto& layout = record->as<PRenderCommandLayout::Copy>();
  layout.m_type = CMD_COPY_TO_TEXTURE;
  layout.m_source = new (block) PRenderTargetAttachment(source);
  layout.m_destination = destination;
  layout.m_filter = filter;
  layout.m_form = 1;
  return PE_NOERROR;
}

PResult PRendererBase::copyToTarget(const PRenderTargetAttachment& destination, const PRenderTargetAttachment& source,
                                    uint32_t filter) {
  if (isSceneBegun()) return PE_SET_ONCE;
  PRenderCommand* record;
  void* block;
  // One block holds both attachments, source first and destination second, so a single allocation
  // keeps them in the same submission as their record.
  PResult result = allocateCommand(2 * sizeof(PRenderTargetAttachment), &record, &block);
  if (result != PE_NOERROR) return result;
  auto* pair = static_cast<PRenderTargetAttachment*>(block);
  new (&pair[0]) PRenderTargetAttachment(source);
  new (&pair[1]) PRenderTargetAttachment(destination);
  auto& layout = record->as<PRenderCommandLayout::Copy>();
  layout.m_type = CMD_COPY_TO_TEXTURE;
  layout.m_source = &pair[0];
  layout.m_destination = &pair[1];
  layout.m_filter = filter;
  // Marks m_destination as an attachment; copyToTexture() stores 1 under the same opcode.
  layout.m_form = 0;
  return PE_NOERROR;
}

// ---- worker contexts

PResult PRendererForJobs::submitCommands() {
  if (!m_reservedSlot) return PE_NOERROR;
  PResult result =
      PRenderThread::GetInstance().submitReservedSlot(&m_reservedSlot, m_completion, m_firstCommand, m_endCommand);
  if (result != PE_NOERROR) return result;
  // The semaphore was handed over with the slot. Clearing the pointer first keeps resetRecording()
  // from waiting on it.
  m_completion = nullptr;
  resetRecording();
  return PE_NOERROR;
}

// Covers submitted lists only, so submitCommands() has to come first for commands that are still
// being recorded. Returns at once if the render thread is not running.
PResult WaitForRenderThread() { return PRenderThread::GetInstance().flush(); }
