// The render thread with real threads: slot ring, reserved slots, flushes,
// stop and restart.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Kavex/Rendering/PRenderThread.h"
#include "Kavex/Rendering/PRenderer.h"

namespace {

using namespace std::chrono_literals;

// A one-record list whose callback runs a function on the render thread.
struct CallbackList {
  // The record points at this member, so the list must be neither copied nor moved, and must live
  // until the render thread has run it.
  std::function<void()> body;
  PRenderCommand record;
  explicit CallbackList(std::function<void()> f) : body(std::move(f)) {
    auto& layout = record.as<PRenderCommandLayout::Callback>();
    layout.m_type = CMD_CALLBACK;
    // A lambda without captures converts to the plain function pointer the record needs; the real
    // function travels as the argument.
    layout.m_function = [](PRenderCallbackArgs* args) { (*static_cast<std::function<void()>*>(args->m_argument))(); };
    layout.m_argument = &body;
  }
  PRenderCommand* first() { return &record; }
  // One past the record, so a list is the range from first to last. Passing the same pointer twice
  // gives an empty list.
  PRenderCommand* last() { return &record + 1; }
};

// Holds the render thread inside a list until released.
struct Gate {
  // A promise can be set once, so each Gate closes and opens a single time.
  std::promise<void> entered, release;
  // Taken from release, which therefore has to be declared before it.
  std::shared_future<void> released = release.get_future().share();
  CallbackList list{[this] {
    entered.set_value();
    released.wait();
  }};
  // Returns only once the render thread is inside the callback, so from here on its slot is known
  // to be occupied.
  void close(PRenderThread& thread) {
    thread.submit(list.first(), list.last(), nullptr);
    entered.get_future().wait();
  }
  // Must be called before the fixture's flush in TearDown, which would otherwise wait behind the
  // held list.
  void open() { release.set_value(); }
};

// The tests share the one thread instance. TearDown flushes but does not stop it, so SetUp must
// also succeed when it is already running.
class RenderThread : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(startRenderThread(thread), PE_NOERROR); }
  void TearDown() override { ASSERT_EQ(thread.flush(), PE_NOERROR); }
  PRenderThread& thread = PRenderThread::GetInstance();
};

TEST_F(RenderThread, TheSeventeenthSubmissionWaitsForAFreeSlot) {
  Gate gate;
  gate.close(thread);  // slot 1 of 16 held by the thread
  PRenderCommand empty;
  // An empty list still takes a slot: 15 of them and the gate's list fill all 16.
  for (int i = 0; i < 15; ++i) thread.submit(&empty, &empty, nullptr);
  std::atomic<bool> submitted{false};
  std::thread seventeenth([&] {
    thread.submit(&empty, &empty, nullptr);
    submitted = true;
  });
  // The pause gives a submission that wrongly does not wait time to finish. A slow machine cannot
  // make the check fail, as nothing frees a slot before the gate opens.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(submitted.load());
  gate.open();
  seventeenth.join();
  EXPECT_TRUE(submitted.load());
}

TEST_F(RenderThread, AFifthSimultaneousFlushWaitsForOneOfTheFour) {
  Gate gate;
  gate.close(thread);
  std::atomic<int> finished{0};
  std::vector<std::thread> flushers;
  // Each waiting flush holds one bit of the busy mask, so 0xF means all four are taken before the
  // fifth starts.
  for (int i = 0; i < 4; ++i) flushers.emplace_back([&] {
    thread.flush();
    ++finished;
  });
  while (thread.getFlushBusyMask() != 0xFu) std::this_thread::yield();
  std::atomic<bool> fifthDone{false};
  std::thread fifth([&] {
    thread.flush();
    fifthDone = true;
  });
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(fifthDone.load());
  // None of the four can finish either, since they wait behind the gate's list.
  EXPECT_EQ(finished.load(), 0);
  gate.open();
  for (auto& t : flushers) t.join();
  fifth.join();
  EXPECT_EQ(finished.load(), 4);
  EXPECT_EQ(thread.getFlushBusyMask(), 0u);
}

TEST_F(RenderThread, ALateReservedSlotHoldsBackLaterSlotsOnly) {
  std::mutex mutex;
  std::vector<std::string> order;
  auto note = [&](const char* what) {
    std::lock_guard<std::mutex> hold(mutex);
    order.push_back(what);
  };
  std::promise<void> earlierRan;
  CallbackList earlier([&] {
    note("earlier");
    earlierRan.set_value();
  });
  CallbackList reserved([&] { note("reserved"); });
  CallbackList later([&] { note("later"); });

  thread.submit(earlier.first(), earlier.last(), nullptr);
  PRenderThreadSlot* handle = nullptr;
  // Takes the place between the two lists now, though its content comes later. The thread works
  // through slots in order, so it has to stop here.
  thread.reserveSlot(&handle);
  ASSERT_TRUE(PRenderThread::hasReservedSlot(&handle));
  thread.submit(later.first(), later.last(), nullptr);
  ASSERT_EQ(earlierRan.get_future().wait_for(5s), std::future_status::ready);
  // Time for the later list to run if the reserved slot failed to hold it back.
  std::this_thread::sleep_for(50ms);
  {
    std::lock_guard<std::mutex> hold(mutex);
    EXPECT_EQ(order, std::vector<std::string>{"earlier"});
  }
  PSemaphore completion;
  completion.initialize(0, 1);
  ASSERT_EQ(thread.submitReservedSlot(&handle, &completion, reserved.first(), reserved.last()), PE_NOERROR);
  EXPECT_EQ(handle, nullptr);
  completion.wait();  // the reserved list signals its completion once
  ASSERT_EQ(thread.flush(), PE_NOERROR);
  // Read without the mutex: after the flush no list is left that could write to it.
  EXPECT_EQ(order, (std::vector<std::string>{"earlier", "reserved", "later"}));
  // The handle was set to null by the submission above, so it cannot be used a second time.
  EXPECT_EQ(thread.submitReservedSlot(&handle, nullptr, nullptr, nullptr), PE_INVALID_ARGUMENT);
}

TEST_F(RenderThread, WorkerContextsSubmitOnlyIntoTheirReservedSlot) {
  alignas(16) static unsigned char memory[0x8000 + 0x4000];
  PRendererForJobs worker(nullptr);
  worker.initializeRegions(memory, memory + 0x8000, 0x8000, 0x4000, 1);
  std::atomic<int> ran{0};
  CallbackList body([&] { ++ran; });
  // Only the function pointer and its argument are borrowed; the worker records its own command
  // and body's record is never submitted.
  ASSERT_EQ(worker.addCallback(body.record.as<PRenderCommandLayout::Callback>().m_function, &body.body), PE_NOERROR);
  // Without a slot nothing is submitted and the recording stays.
  EXPECT_EQ(worker.submitCommands(), PE_NOERROR);
  // The result is PE_NOERROR either way, so the kept recording is the sign that nothing was
  // submitted.
  EXPECT_NE(worker.getFirstCommand(), nullptr);
  thread.reserveSlot(worker.reservedSlotHandle());
  EXPECT_EQ(worker.submitCommands(), PE_NOERROR);
  EXPECT_EQ(worker.getFirstCommand(), nullptr);
  // The slot is used up by one submission; another needs a new reservation.
  EXPECT_EQ(*worker.reservedSlotHandle(), nullptr);
  ASSERT_EQ(thread.flush(), PE_NOERROR);
  EXPECT_EQ(ran.load(), 1);
}

TEST_F(RenderThread, FlushOutsideARunningThreadReturnsAtOnceAndTheThreadRestarts) {
  thread.stop();
  EXPECT_EQ(thread.getState(), PRenderThread::kStopping);
  // With the thread stopped nothing could complete a flush, so it must not wait.
  EXPECT_EQ(thread.flush(), PE_NOERROR);
  thread.stop();  // a second stop does nothing
  // Also leaves the thread running again for TearDown's flush.
  ASSERT_EQ(startRenderThread(thread), PE_NOERROR);
  std::atomic<int> ran{0};
  CallbackList list([&] { ++ran; });
  thread.submit(list.first(), list.last(), nullptr);
  ASSERT_EQ(thread.flush(), PE_NOERROR);
  EXPECT_EQ(ran.load(), 1);
}

TEST_F(RenderThread, OnePresentInFlight) {
  alignas(16) static unsigned char memory[PRenderer::kCommandMemoryBytes];
  PRenderer renderer(nullptr);
  ASSERT_EQ(renderer.initialize(memory, PRenderer::kArgumentBytes, PRenderer::kRecordBytes), PE_NOERROR);
  Gate gate;
  gate.close(thread);
  ASSERT_EQ(renderer.swapBuffers(), PE_NOERROR);  // takes the single frame count
  // Without this the first present would stay recorded and never run, and the second swapBuffers
  // would wait for ever.
  ASSERT_EQ(renderer.submitCommands(), PE_NOERROR);  // queued behind the gate
  std::atomic<bool> second{false};
  // On a thread of its own, because the call blocks and this thread still has to open the gate.
  std::thread recorder([&] {
    renderer.swapBuffers();  // waits until the first present has run
    second = true;
  });
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(second.load());
  gate.open();
  recorder.join();
  EXPECT_TRUE(second.load());
  // Sends the second present and waits for it, so the render thread is done with this memory
  // before the renderer is terminated.
  ASSERT_EQ(renderer.submitCommands(), PE_NOERROR);
  ASSERT_EQ(WaitForRenderThread(), PE_NOERROR);
  renderer.terminate();
}

}  // namespace
