#pragma once
// The render thread ("KavexEngineRenderThread"): executes command lists in
// the order of a 16-slot ring, each under the render-interface lock.
//
// Submitters wait on the free-slot semaphore (16 counts), fill the slot at
// the write index and signal its event; the thread waits on the slots' events
// in ring order, so a reserved slot that is filled late holds back every slot
// after it. The frame semaphore (one count) keeps the recording side at most
// one present ahead. flush() queues a callback that signals one of four
// flush events and waits for it.
#include <atomic>
#include <cstdint>

#include "Kavex/Core/PCriticalSection.h"
#include "Kavex/Core/PPlatform.h"
#include "Kavex/Core/PResult.h"
#include "Kavex/Rendering/PRenderCommand.h"

struct PRenderThreadSlot {
  PRenderCommand* m_first = nullptr;
  PRenderCommand* m_last = nullptr;
  PEvent m_event;
  PSemaphore* m_completion = nullptr;
};

class PRenderThread {
 public:
  static constexpr uint32_t kSlotCount = 16;
  static constexpr uint32_t kFlushEventCount = 4;
  enum State : uint32_t { kNotStarted = 0, kRunning = 1, kStopping = 2 };

  static PRenderThread& GetInstance();

  PResult submit(PRenderCommand* first, PRenderCommand* last, PSemaphore* completion);
  void reserveSlot(PRenderThreadSlot** handle);
  PResult submitReservedSlot(PRenderThreadSlot** handle, PSemaphore* completion, PRenderCommand* first,
                             PRenderCommand* last);
  static bool hasReservedSlot(PRenderThreadSlot* const* handle) { return handle && *handle; }
  PResult waitForFrame();
  PResult flush();
  void stop();
  void executeSlot(PRenderThreadSlot& slot);

  // Signalled once after each executed present.
  void signalFrame() { m_frameSemaphore.signal(1); }
  uint32_t getState() const { return m_state.load(); }
  uint32_t getFlushBusyMask() const { return m_flushBusyMask.load(); }

  ~PRenderThread();

 private:
  friend PResult startRenderThread(PRenderThread& thread);
  friend void* renderThreadEntry(void* argument);
  PRenderThread() = default;
  void renderThreadMain();
  uint32_t acquireFlushEvent();
  void releaseFlushEvent(uint32_t index);
  PRenderThreadSlot& takeWriteSlot();

  PThread m_thread;
  std::atomic<uint32_t> m_state{kNotStarted};
  PRenderThreadSlot m_slots[kSlotCount];
  uint32_t m_readIndex = 0;
  uint32_t m_writeIndex = 0;
  // Flushes submit from several threads at once: taking the slot at the
  // write index and advancing it is one step under this lock.
  PCriticalSectionSimple m_writeLock;
  PSemaphore m_freeSlots;
  PSemaphore m_frameSemaphore;
  PEvent m_flushEvents[kFlushEventCount];
  std::atomic<uint32_t> m_flushBusyMask{0};
};

PResult startRenderThread(PRenderThread& thread);
void* renderThreadEntry(void* argument);
// Executes [first, last) on the calling thread under the render-interface lock.
PResult executeCommandList(PRenderThread& thread, PRenderCommand* first, PRenderCommand* last);
// One non-draw record.
void executeCommand(PRenderThread& thread, PRenderInterface& renderInterface, const PRenderCommand& record);
// The callback that flush records: signals the PEvent given as argument.
void signalFlushEvent(PRenderCallbackArgs* args);
