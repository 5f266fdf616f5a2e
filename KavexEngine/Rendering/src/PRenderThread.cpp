// The render thread, its slot ring and the command-list executor.
#include "Kavex/Rendering/PRenderThread.h"

#include <sched.h>

#include "Kavex/Rendering/PDrawExecution.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PSegmentDraws.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Geometry/PDataBlockGL.h"

namespace {
// The slot after the last one is slot 0, so both ring indices stay below kSlotCount.
constexpr uint32_t Next(uint32_t index) { return (index + 1) % PRenderThread::kSlotCount; }
}  // namespace

// The first call builds the instance. It is destroyed at program exit, where the destructor stops
// a thread that is still running.
PRenderThread& PRenderThread::GetInstance() {
  static PRenderThread s_instance;
  return s_instance;
}

// stop() comes first because its flush still borrows one of the events terminated here. Flush
// events are initialised on first use, so those that were never lent out are skipped.
PRenderThread::~PRenderThread() {
  stop();
  for (PEvent& event : m_flushEvents)
    if (event.isInitialized()) event.terminate();
  m_flushBusyMask.store(0);
}

// Can be called again after stop(). The ring indices are not reset: the thread's last wait and the
// empty submission in stop() use the same slot, so both indices come to rest on the slot after it.
PResult startRenderThread(PRenderThread& thread) {
  if (thread.m_state.load() == PRenderThread::kRunning) return PE_NOERROR;
  thread.m_writeLock.initialize();
  // The count is the number of free slots, so a writer blocks only when the whole ring is taken.
  PResult result = thread.m_freeSlots.initialize(PRenderThread::kSlotCount, PRenderThread::kSlotCount);
  if (result != PE_NOERROR) return result;
  // A starting count of one lets the first swapBuffers() pass without waiting for an earlier
  // frame.
  result = thread.m_frameSemaphore.initialize(1, 1);
  if (result != PE_NOERROR) return result;
  for (PRenderThreadSlot& slot : thread.m_slots) {
    slot.m_event.initialize();
    // A restart must not see the wake-up of the previous stop.
    slot.m_event.reset();
  }
  PThreadCreateInfo info(renderThreadEntry);
  info.m_stackSize = 0x10000;
  info.m_argument = &thread;
  info.m_priority = 1;
  info.m_name = "KavexEngineRenderThread";
  result = thread.m_thread.create(info);
  if (result != PE_NOERROR) return result;
  // Stored only once the thread exists, so after a failed start flush() and stop() still return
  // early. The new thread does not read the state until a slot event wakes it.
  thread.m_state.store(PRenderThread::kRunning);
  return PE_NOERROR;
}

void* renderThreadEntry(void* argument) {
  static_cast<PRenderThread*>(argument)->renderThreadMain();
  return nullptr;
}

// Takes the slots strictly in ring order. A slot that was reserved but not yet submitted therefore
// holds back the later ones, even if those are already signalled, and this keeps the order of
// reservation.
void PRenderThread::renderThreadMain() {
  for (;;) {
    PRenderThreadSlot& slot = m_slots[m_readIndex];
    m_readIndex = Next(m_readIndex);
    slot.m_event.wait();
    // Read after the wake-up, because stop() changes the state first and signals the slot
    // afterwards.
    const uint32_t state = m_state.load();
    if (state == kStopping) {
      m_freeSlots.signal(1);
      return;
    }
    if (state == kRunning) {
      executeSlot(slot);
    } else {
      // The event must be consumed here too, or the slot would look submitted as soon as the ring
      // came round to it again.
      slot.m_event.reset();
      PTTYCallback::Printf(1, "Render thread running without initialize() being called.\n");
    }
    // The slot is given back only after its fields have been read and cleared, so a writer cannot
    // overwrite a list that is still running.
    m_freeSlots.signal(1);
  }
}

void PRenderThread::executeSlot(PRenderThreadSlot& slot) {
  // Resetting before execution cannot lose a later signal: the slot is not free for a new writer
  // until renderThreadMain() returns it to m_freeSlots.
  slot.m_event.reset();
  executeCommandList(*this, slot.m_first, slot.m_last);
  PSemaphore* completion = slot.m_completion;
  slot.m_completion = nullptr;
  slot.m_last = nullptr;
  slot.m_first = nullptr;
  // Signalled after the whole list has run, which tells the recording side that the list's command
  // memory may be reused. It is null for flush() and for lists that have no completion semaphore.
  if (completion) completion->signal(1);
}

// Claims the next slot for the caller, who owns it until signalling its event. The fields can
// therefore be filled in after the lock has been released.
PRenderThreadSlot& PRenderThread::takeWriteSlot() {
  // Waiting happens outside the lock, so a writer blocked on a full ring does not hold
  // m_writeLock.
  m_freeSlots.wait();
  PScopedLock<PCriticalSectionSimple> hold(m_writeLock);
  PRenderThreadSlot& slot = m_slots[m_writeIndex];
  m_writeIndex = Next(m_writeIndex);
  return slot;
}

// Queues the half-open range [first, last), which may be empty, and blocks while the ring is full.
// The commands are not copied, so their memory must stay intact until the list has run.
PResult PRenderThread::submit(PRenderCommand* first, PRenderCommand* last, PSemaphore* completion) {
  PRenderThreadSlot& slot = takeWriteSlot();
  slot.m_first = first;
  slot.m_last = last;
  slot.m_completion = completion;
  // The signal publishes the slot, so it has to follow the three field writes.
  slot.m_event.signal();
  return PE_NOERROR;
}

// Fixes a list's place in the execution order before its commands exist. The event stays
// unsignalled, so the render thread waits at this slot until submitReservedSlot() is called.
void PRenderThread::reserveSlot(PRenderThreadSlot** handle) {
  PRenderThreadSlot& slot = takeWriteSlot();
  slot.m_first = nullptr;
  slot.m_last = nullptr;
  *handle = &slot;
}

// Fills in and publishes a slot from reserveSlot(). The handle is cleared because the ring may
// reuse the slot once it is signalled, and a second call with the same handle returns
// PE_INVALID_ARGUMENT.
PResult PRenderThread::submitReservedSlot(PRenderThreadSlot** handle, PSemaphore* completion, PRenderCommand* first,
                                          PRenderCommand* last) {
  if (!handle || !*handle) return PE_INVALID_ARGUMENT;
  PRenderThreadSlot& slot = **handle;
  slot.m_first = first;
  slot.m_last = last;
  slot.m_completion = completion;
  slot.m_event.signal();
  *handle = nullptr;
  return PE_NOERROR;
}

PResult PRenderThread::waitForFrame() { return m_frameSemaphore.wait(); }

// Lends out one of four events, with one busy bit for each. With mask 0b0101 the lowest clear bit
// is 1, so event 1 is taken and the mask becomes 0b0111.
uint32_t PRenderThread::acquireFlushEvent() {
  for (;;) {
    uint32_t mask = m_flushBusyMask.load();
    if ((mask & 0xFu) == 0xFu) {
      sched_yield();  // all four lent out: keep trying
      continue;
    }
    uint32_t index = 0;
    while (mask & (1u << index)) ++index;
    // The exchange fails if another thread changed the mask in between, and the loop then starts
    // over with a fresh value. A spurious failure costs one more round.
    if (m_flushBusyMask.compare_exchange_weak(mask, mask | (1u << index))) {
      PEvent& event = m_flushEvents[index];
      // Needs no lock, since the busy bit just won makes this thread the event's sole user.
      if (!event.isInitialized()) event.initialize();
      // Clears the signal left by the previous borrower, which would otherwise end the next wait
      // at once.
      event.reset();
      return index;
    }
  }
}

void PRenderThread::releaseFlushEvent(uint32_t index) { m_flushBusyMask.fetch_and(~(1u << index)); }

void signalFlushEvent(PRenderCallbackArgs* args) { static_cast<PEvent*>(args->m_argument)->signal(); }

// Waits until the lists submitted before this call have run, by queueing a callback behind them.
// Commands that are recorded but not yet submitted are not covered. It must not be called on the
// render thread, which would then wait for itself.
PResult PRenderThread::flush() {
  if (m_state.load() != kRunning) return PE_NOERROR;
  const uint32_t index = acquireFlushEvent();
  // The record can live on the stack because this function does not return before its callback has
  // run.
  PRenderCommand record;
  auto& callback = record.as<PRenderCommandLayout::Callback>();
  callback.m_type = CMD_CALLBACK;
  callback.m_function = signalFlushEvent;
  callback.m_argument = &m_flushEvents[index];
  submit(&record, &record + 1, nullptr);
  m_flushEvents[index].wait();
  releaseFlushEvent(index);
  return PE_NOERROR;
}

// Drains the ring, then ends the thread. The state has to change before the empty submission:
// woken while still kRunning, the thread would execute the empty list and go back to waiting.
void PRenderThread::stop() {
  if (m_state.load() == kStopping) return;
  flush();
  // Reached with another state when the thread was never started, in which case there is nothing
  // to join or terminate.
  if (m_state.load() != kRunning) return;
  m_state.store(kStopping);
  submit(nullptr, nullptr, nullptr);  // wakes the thread
  void* exitValue = nullptr;
  // The thread uses the slot events and m_freeSlots up to its last step, so they are terminated
  // only after the join.
  m_thread.join(&exitValue);
  m_thread.close();
  for (PRenderThreadSlot& slot : m_slots) slot.m_event.terminate();
  m_freeSlots.terminate();
  m_frameSemaphore.terminate();
}

// ---- execution

namespace {
// Makes a repeated create command harmless: a block that already has its buffers keeps them.
template <class Block>
void CreateUnlessCreated(Block* block) {
  if (block && !block->isCreated()) block->createBuffers();
}

// The ring advances before the upload (after the last entry back to 0).
template <class Block>
void UploadIntoNextEntry(Block* block, const PRenderCommand& record) {
  if (!block) return;
  const auto& upload = record.as<PRenderCommandLayout::Upload>();
  // A ring of one entry keeps its index: no store, so the block's line stays
  // shared with the threads that record draws from it.
  const uint32_t next = block->nextBufferIndex(block->m_currentBufferIndex);
  if (next != block->m_currentBufferIndex) block->m_currentBufferIndex = next;
  // The source is read here, on the render thread, and not when the upload was recorded. The
  // caller's data must stay valid until this command has run.
  block->uploadData(next, upload.m_source, upload.m_size);
}
}  // namespace

PResult executeCommandList(PRenderThread& thread, PRenderCommand* first, PRenderCommand* last) {
  // The interface first: constructing it installs the lock's context owner.
  PRenderInterface& renderInterface = PRenderInterface::GetInstance();
  // Declared before state and dynamic, so it is released after both have been destroyed.
  PRenderInterfaceLock lock;
  PDrawExecutionState state;
  state.m_binding.m_renderInterface = &renderInterface;
  PRenderThreadDynamicGeometryState dynamic(renderInterface);

  // Buffer b's range is drawn while the other buffer holds the next range's
  // generated geometry; a closed buffer then takes the range after that.
  PRenderCommand* end0 = dynamic.m_buffers[0].generateDynamicGeometry(renderInterface, 0, first, last);
  PRenderCommand* next = dynamic.m_buffers[1].generateDynamicGeometry(renderInterface, 1, end0, last);
  PRenderCommand* cursor = first;
  uint32_t b = 0;
  // At the top of each round buffer b covers the range that starts at cursor, and the other buffer
  // covers the one that ends at next. Buffer 0 thus serves the first, third and fifth ranges, and
  // buffer 1 those between.
  while (cursor != last) {
    PRenderCommand* stop = dynamic.m_buffers[b].closeBufferIfOpen(renderInterface, b);
    for (PRenderCommand* record = cursor; record != stop; ++record) {
      switch (record->m_type) {
        case CMD_CALLBACK: {
          // The callback may use the interface itself, so the pass left by earlier draws is ended
          // first. It runs with the interface lock held.
          endPreviousPass(state);
          const auto& layout = record->as<PRenderCommandLayout::Callback>();
          PRenderCallbackArgs args{&renderInterface, layout.m_argument};
          layout.m_function(&args);
          break;
        }
        case CMD_DRAW:
        case CMD_DRAW_INSTANCED: {
          auto& draw = record->as<PRenderCommandLayout::Draw>();
          bindDrawState(state, draw);
          issueDraw(renderInterface, draw, record->m_type == CMD_DRAW_INSTANCED);
          // The record's references are given back only once the draw has been issued.
          releaseDrawReferences(draw.m_parameterSets, draw.m_shader);
          // Points into the command memory itself, which must therefore stay unchanged until the
          // list is finished.
          state.m_previous = &draw;
          break;
        }
        case CMD_DISPATCH:
          executeDispatch(state, record->as<PRenderCommandLayout::Dispatch>());
          break;
        default:
          // executeCommand() does not receive the draw state, so these commands leave m_previous
          // as it was.
          executeCommand(thread, renderInterface, *record);
          break;
      }
    }
    // Buffer b can be refilled now that the draws of its range have been issued. Generation
    // resumes at next, where the other buffer's range ends.
    PRenderCommand* following = dynamic.m_buffers[b].generateDynamicGeometry(renderInterface, b, next, last);
    cursor = stop;
    next = following;
    b = 1 - b;
  }
  endPreviousPass(state);
  restorePassState(state.m_binding);
  return PE_NOERROR;
}

// Decodes the commands that need no draw state. Each case must read the record through the same
// layout its writer in PRendererBase or PRenderer used, as nothing in the record names the layout
// apart from the opcode.
void executeCommand(PRenderThread& thread, PRenderInterface& ri, const PRenderCommand& record) {
  using namespace PRenderCommandLayout;
  switch (record.m_type) {
    case CMD_SET_VIEWPORT: {
      const auto& r = record.as<Rect>();
      ri.setViewport(r.m_x, r.m_y, r.m_width, r.m_height);
      break;
    }
    case CMD_SET_SCISSOR: {
      const auto& r = record.as<Rect>();
      ri.setScissor(r.m_x, r.m_y, r.m_width, r.m_height);
      break;
    }
    case CMD_SET_CLEAR_COLOR: {
      const auto& r = record.as<Floats4>();
      ri.setClearColor(r.m_values[0], r.m_values[1], r.m_values[2], r.m_values[3]);
      break;
    }
    case CMD_SET_CLEAR_COLOR_PACKED: ri.setClearColorPacked(record.as<Word>().m_value); break;
    case CMD_SET_CLEAR_COLOR_PACKED64: ri.setClearColorPacked64(record.as<Packed64>().m_low); break;
    case CMD_SET_CLEAR_DEPTH: ri.setClearDepth(record.as<FloatWord>().m_value); break;
    case CMD_SET_CLEAR_STENCIL: ri.setClearStencil(static_cast<int32_t>(record.as<Word>().m_value)); break;
    case CMD_READ_PIXELS: ri.readPixels(record.as<Pointer>().m_pointer); break;
    case CMD_SET_COLOR_TARGET:
    case CMD_SET_DEPTH_TARGET: {
      const auto& r = record.as<Target>();
      const auto* attachment = static_cast<const PRenderTargetAttachment*>(r.m_attachment);
      PRenderTargetConfig& config = ri.currentTargetConfig();
      if (record.m_type == CMD_SET_COLOR_TARGET) {
        // Masking keeps the index within the four colour slots. Binding index 2 with mask 0b0011
        // gives 0b0111, and unbinding index 0 after that gives 0b0110.
        const uint8_t bit = static_cast<uint8_t>(1u << (r.m_index & 3));
        config.m_color[r.m_index & 3] = attachment ? *attachment : PRenderTargetAttachment();
        config.m_colorEnableMask = attachment ? (config.m_colorEnableMask | bit) : (config.m_colorEnableMask & ~bit);
        ri.bindColorTarget(attachment, r.m_index & 3);
      } else {
        config.m_depth = attachment ? *attachment : PRenderTargetAttachment();
        config.m_depthEnabled = attachment ? 1 : 0;
        ri.bindDepthTarget(attachment);
      }
      break;
    }
    case CMD_COPY_TO_TEXTURE: {
      const auto& r = record.as<Copy>();
      const auto& source = *static_cast<const PRenderTargetAttachment*>(r.m_source);
      // m_form tells what m_destination points to: 1 is a texture, any other value an attachment.
      // Both copies share one opcode, so this test alone selects the cast.
      if (r.m_form == 1)
        ri.copyToTexture(static_cast<PTexture2D*>(r.m_destination), source, r.m_filter);
      else
        ri.copyToTarget(*static_cast<const PRenderTargetAttachment*>(r.m_destination), source, r.m_filter);
      break;
    }
    case CMD_BEGIN_SCENE:
      // A configuration that fails validation leaves the interface outside
      // a scene; the scene's other commands still run.
      if (ri.currentTargetConfig().validate() != PE_NOERROR) break;
      ri.setSceneOpen(true);
      ri.beginScene(record.as<Word>().m_value);
      break;
    case CMD_CLEAR: ri.clear(record.as<Word>().m_value); break;
    case CMD_END_SCENE:
      ri.setSceneOpen(false);
      ri.endScene();
      break;
    case CMD_SWAP_BUFFERS:
      ri.swapBuffers();
      // Follows the swap, so a recording thread held in waitForFrame() goes on only after the
      // frame was handed over.
      thread.signalFrame();
      break;
    case CMD_NOP: ri.nop(); break;
    case CMD_BLEND_FUNC: {
      const auto& r = record.as<BlendFunc>();
      ri.setBlendFunc(r.m_enable != 0, r.m_source, r.m_destination);
      break;
    }
    case CMD_BLEND_FUNC_SEPARATE: {
      const auto& r = record.as<BlendFuncSeparate>();
      ri.setBlendFuncSeparate(r.m_enable != 0, r.m_sourceColor, r.m_destinationColor, r.m_sourceAlpha,
                              r.m_destinationAlpha);
      break;
    }
    case CMD_BLEND_COLOR: {
      const auto& r = record.as<Floats4>();
      ri.setBlendColor(r.m_values[0], r.m_values[1], r.m_values[2], r.m_values[3]);
      break;
    }
    case CMD_ALPHA_TEST: {
      const auto& r = record.as<AlphaTest>();
      ri.setAlphaTest(r.m_enable != 0, r.m_comparison, r.m_reference);
      break;
    }
    case CMD_ALPHA_TO_COVERAGE: {
      const auto& r = record.as<EnableWord>();
      ri.setAlphaToCoverage(r.m_enable != 0, r.m_value);
      break;
    }
    case CMD_BLEND_EQUATION: {
      const auto& r = record.as<TwoWords>();
      ri.setBlendEquation(r.m_first, r.m_second);
      break;
    }
    case CMD_DEPTH_TEST: {
      const auto& r = record.as<EnableWord>();
      ri.setDepthTest(r.m_enable != 0, r.m_value);
      break;
    }
    case CMD_DEPTH_WRITE: ri.setDepthWrite(record.as<Word>().m_value != 0); break;
    case CMD_CULL_MODE: ri.setCullMode(record.as<Word>().m_value); break;
    case CMD_FILL_MODE: ri.setFillMode(record.as<Word>().m_value); break;
    case CMD_POLYGON_OFFSET: {
      const auto& r = record.as<PolygonOffset>();
      ri.setPolygonOffset(r.m_enable != 0, r.m_factor, r.m_units);
      break;
    }
    case CMD_COLOR_WRITE_MASK: {
      const auto& r = record.as<ColorMask>();
      ri.setColorWriteMask(r.m_red != 0, r.m_green != 0, r.m_blue != 0, r.m_alpha != 0);
      break;
    }
    case CMD_POINT_SIZE: ri.setPointSize(record.as<FloatWord>().m_value); break;
    case CMD_LINE_WIDTH: ri.setLineWidth(record.as<FloatWord>().m_value); break;
    case CMD_POINT_SPRITE_COORDS: ri.setPointSpriteCoordMask(record.as<Word>().m_value); break;
    case CMD_STENCIL: {
      const auto& r = record.as<Stencil>();
      ri.setStencil(r.m_enable != 0, r.m_front, r.m_back);
      break;
    }
    case CMD_DEPTH_BOUNDS: {
      const auto& r = record.as<DepthBounds>();
      ri.setDepthBounds(r.m_enable != 0, r.m_minimum, r.m_maximum);
      break;
    }
    case CMD_CREATE_INDEX_BUFFERS: CreateUnlessCreated(static_cast<PIndexDataBlockGL*>(record.as<Upload>().m_block)); break;
    case CMD_CREATE_VERTEX_BUFFERS: CreateUnlessCreated(static_cast<PDataBlockGL*>(record.as<Upload>().m_block)); break;
    case CMD_UPLOAD_INDEX_DATA: UploadIntoNextEntry(static_cast<PIndexDataBlockGL*>(record.as<Upload>().m_block), record); break;
    case CMD_UPLOAD_VERTEX_DATA: UploadIntoNextEntry(static_cast<PDataBlockGL*>(record.as<Upload>().m_block), record); break;
    case CMD_PUSH_LABEL: ri.pushLabel(record.as<Label>().m_label); break;
    case CMD_SET_LABEL: ri.setLabel(record.as<Label>().m_label); break;
    case CMD_POP_LABEL: ri.popLabel(); break;
    default:
      // 0, 15 and anything above 45 are ignored.
      break;
  }
}
