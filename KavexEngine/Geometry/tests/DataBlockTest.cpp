// GL data blocks on the recording GL table: rings, busy counts, mappings,
// and the create and upload commands on the render thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "../../Rendering/tests/RenderTestSupport.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Rendering/PGL.h"

namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

// Runs data blocks against a GL table that logs its calls, and judges them by the log as well as
// by the fields of the block. Vertex blocks show up there under target 34962 and index blocks
// under 34963. Most tests clear the log just before the step they look at, so that counts cover
// that step alone. Create and upload commands reach GL only through run(), while direct calls on a
// block are logged at once.
class DataBlocks : public RendererFixture {
 protected:
  void SetUp() override {
    // The recorder goes in first, so that GL calls made while the base fixture sets itself up
    // already go to it.
    gl.install();
    RendererFixture::SetUp();
  }
  PGLRecorder gl;
};

TEST_F(DataBlocks, LayoutKeepsRecordsAndNewOnesAreUnset) {
  PDataBlockGL block;
  ASSERT_EQ(block.setLayout(8, 4, 1), PE_NOERROR);
  block.m_streams[0].m_type = 1;
  // Growing from one stream to two keeps record 0 with its type 1, and record 1 appears with the
  // unset values checked below.
  ASSERT_EQ(block.setLayout(16, 4, 2), PE_NOERROR);
  EXPECT_EQ(block.m_streams[0].m_type, 1);
  EXPECT_EQ(block.m_streams[1].m_type, 52);
  EXPECT_EQ(block.m_streams[1].m_streamSet, 255);
  PVertexStream external[3];
  EXPECT_EQ(block.setExternalStreams(external, -1), PE_INVALID_ARGUMENT);
  // The block now uses the caller's array instead of its own, so that array has to live as long as
  // the block refers to it.
  ASSERT_EQ(block.setExternalStreams(external, 3), PE_NOERROR);
  PDataBlockGL copy(block);  // a copy owns its records
  EXPECT_TRUE(copy.m_streams.isOwned());
  EXPECT_EQ(copy.m_streams.getCount(), 3u);
  ASSERT_EQ(block.setLayout(8, 4, 0), PE_NOERROR);
  EXPECT_EQ(block.m_streams.getCount(), 0u);
}

TEST_F(DataBlocks, RingsCreateReleaseAndResize) {
  PDataBlockGL vertices;
  vertices.m_dataSize = 64;
  // A count of 0 is raised to one entry.
  ASSERT_EQ(vertices.setBufferCount(0), PE_NOERROR);
  EXPECT_EQ(vertices.m_buffers.getCount(), 1u);
  ASSERT_EQ(vertices.setBufferCount(3), PE_NOERROR);
  gl.clear();
  vertices.createBuffers();
  EXPECT_TRUE(vertices.isCreated());
  EXPECT_EQ(gl.count("GenBuffers(1"), 3u);
  // Each entry gets its own store of the block's size, and the null pointer means that no data is
  // copied yet.
  EXPECT_EQ(gl.count("BufferData(34962,64,null,35040)"), 3u);
  ASSERT_EQ(vertices.setBufferCount(3), PE_NOERROR);  // the same count still releases
  EXPECT_FALSE(vertices.isCreated());
  EXPECT_EQ(vertices.m_buffers[2].m_glBuffer, 0u);

  PIndexDataBlockGL indices;
  // The array is emptied directly, because setBufferCount(0) would leave one entry.
  indices.m_buffers.resizeWithPreserve(0);
  gl.clear();
  indices.createBuffers();
  EXPECT_EQ(gl.count("GenBuffers(1"), 1u);  // an empty index ring gets one entry
  PDataBlockGL emptyRing;
  emptyRing.m_buffers.resizeWithPreserve(0);
  gl.clear();
  emptyRing.createBuffers();
  EXPECT_EQ(gl.count("GenBuffers"), 0u);
  // A vertex ring without entries counts as created although no GL buffer was made, unlike the
  // index ring above, which adds an entry for itself.
  EXPECT_TRUE(emptyRing.isCreated());
}

TEST_F(DataBlocks, ReleaseWaitsUntilEveryEntryIsIdle) {
  PDataBlockGL block;
  block.m_dataSize = 16;
  block.setBufferCount(2);
  block.createBuffers();
  // The second entry is the busy one, so a release that looked only at the first would not wait.
  block.m_buffers[1].addBusy(1);
  std::atomic<bool> released{false};
  std::thread releaser([&] {
    block.releaseBuffers();
    released = true;
  });
  std::this_thread::sleep_for(30ms);
  // A thread that has not started yet also leaves this false, so the check can miss an early
  // release but cannot fail because of slow scheduling.
  EXPECT_FALSE(released.load());
  block.m_buffers[1].addBusy(-1);
  releaser.join();
  EXPECT_FALSE(block.isCreated());
}

TEST_F(DataBlocks, MappingsAddTheBlocksOffset) {
  PDataBlockGL block;
  block.m_dataSize = 32;
  block.setBufferCount(2);
  block.createBuffers();
  // The double maps a buffer at its store's start every time.
  PDataBlockMapping plain;
  ASSERT_EQ(block.mapForWrite(1, plain), PE_NOERROR);
  // The first mapping only supplies the start address of the store. It is ended here so that the
  // same entry can be mapped again with an offset.
  ASSERT_EQ(block.unmapAfterWrite(1), PE_NOERROR);
  block.offsetInVertexBuffer() = 64;
  PDataBlockMapping read, write;
  ASSERT_EQ(block.mapForReadWrite(1, read, 1, write), PE_NOERROR);
  EXPECT_EQ(read.m_address, write.m_address);
  EXPECT_EQ(gl.count("MapBuffer(34962,35002)"), 1u);  // one read-write mapping
  // Both mappings start from the same store, so the difference of the addresses is exactly the
  // block's offset.
  EXPECT_EQ(static_cast<unsigned char*>(read.m_address) - static_cast<unsigned char*>(plain.m_address), 64);
  EXPECT_EQ(read.m_size, 32u);
  // Index 5 lies outside the ring of two and is refused with a result code.
  EXPECT_EQ(block.mapForWrite(5, plain), PE_OUT_OF_RANGE);
}

TEST_F(DataBlocks, UploadCommandsAdvanceTheRingOnTheRenderThread) {
  PDataBlockGL block;
  block.m_dataSize = 128;
  block.setBufferCount(2);
  block.m_currentBufferIndex = 1;
  static const unsigned char bytes[96] = {};
  ASSERT_EQ(m_renderer->createVertexBuffers(&block), PE_NOERROR);
  ASSERT_EQ(m_renderer->createVertexBuffers(&block), PE_NOERROR);  // the second finds it created
  ASSERT_EQ(m_renderer->uploadVertexData(&block, bytes, 96), PE_NOERROR);
  run();
  // Two entries need two buffers. A repeated create command that did not check for existing ones
  // would raise this to four.
  EXPECT_EQ(gl.count("GenBuffers(1"), 2u);
  EXPECT_EQ(block.m_currentBufferIndex, 0u);  // entry 1 was current: the upload went into entry 0
  EXPECT_EQ(block.m_dataSize, 96u);
  // The upload first sets a store of 96 bytes without data and then fills it. The stores made at
  // creation had 128 bytes and do not match this prefix, so only entry 0 shows up.
  EXPECT_EQ(gl.callsStartingWith("BufferData(34962,96"),
            (Calls{"BufferData(34962,96,null,35040)", "BufferData(34962,96,ptr,35040)"}));

  PIndexDataBlockGL indices;
  indices.m_dataSize = 12;
  ASSERT_EQ(m_renderer->createIndexBuffers(&indices), PE_NOERROR);
  ASSERT_EQ(m_renderer->uploadIndexData(&indices, bytes, 12), PE_NOERROR);
  run();
  EXPECT_TRUE(indices.isCreated());
  // The index ring has a single entry, so the entry after 0 is 0 again.
  EXPECT_EQ(indices.m_currentBufferIndex, 0u);
  EXPECT_EQ(gl.count("BufferData(34963,12,ptr,35040)"), 1u);
}

TEST_F(DataBlocks, AReleasedNameIsBoundAgainWhenTheDriverRecyclesIt) {
  PDataBlockGL first;
  first.m_dataSize = 8;
  first.createBuffers();
  const uint32_t name = first.m_buffers[0].m_glBuffer;
  first.releaseBuffers();
  gl.clear();
  // Binding the name must reach GL again. If the release left the old name noted as bound, this
  // call would be skipped and the recycled buffer would stay unbound.
  PRenderInterface::GetInstance().bindVertexBuffer(name);  // a recycled name
  EXPECT_EQ(gl.count("BindBuffer(34962," + std::to_string(name) + ")"), 1u);
}

// A release binds buffer 0 to the block's target, then deletes the ring's
// buffers one by one; no buffer of the ring is bound on the way.
template <class Block>
Calls ReleaseCalls(PGLRecorder& gl, const std::string& target) {
  Block block;
  block.m_dataSize = 8;
  block.setBufferCount(2);
  block.createBuffers();
  gl.clear();
  block.releaseBuffers();
  Calls calls;
  // Searching backwards from position 0 is a test for the start of the string. The comma after the
  // target makes the whole number match, and the order of the calls is kept.
  for (const std::string& c : gl.calls())
    if (c.rfind("BindBuffer(" + target + ",", 0) == 0 || c.rfind("DeleteBuffers", 0) == 0) calls.push_back(c);
  return calls;
}

TEST_F(DataBlocks, ReleaseBindsBufferZeroBeforeDeleting) {
  // A single bind serves the whole ring, followed by one delete for each of its two entries.
  const Calls expected{"BindBuffer(34962,0)", "DeleteBuffers(1,ptr)", "DeleteBuffers(1,ptr)"};
  EXPECT_EQ(ReleaseCalls<PDataBlockGL>(gl, "34962"), expected);
  const Calls expectedIndex{"BindBuffer(34963,0)", "DeleteBuffers(1,ptr)", "DeleteBuffers(1,ptr)"};
  EXPECT_EQ(ReleaseCalls<PIndexDataBlockGL>(gl, "34963"), expectedIndex);
}

// A ring that cannot grow: 13, the ring as it was, its buffers released.
TEST_F(DataBlocks, ARingThatCannotGrowKeepsItsEntriesButNotItsBuffers) {
  PDataBlockGL block;
  block.m_dataSize = 8;
  ASSERT_EQ(block.setBufferCount(2), PE_NOERROR);
  block.createBuffers();
  ASSERT_TRUE(block.isCreated());
  gl.clear();
  {
    // The refusal lasts only for this scope, so the checks after it run with a working allocator.
    PFailingAllocations failing(0);
    EXPECT_EQ(block.setBufferCount(3), PE_OUT_OF_MEMORY);
  }
  EXPECT_EQ(block.m_buffers.getCount(), 2u);
  // The old buffers are gone even though the count did not change, so the owner has to create them
  // again before using the ring.
  EXPECT_FALSE(block.isCreated());
  EXPECT_EQ(gl.count("DeleteBuffers"), 2u);
}

// The recorder with a MapBuffer that fails on chosen calls (1-based).
int g_mapCalls = 0;
// Calls are numbered from 1, so 0 means that no call fails. These are globals because a GL table
// entry is a plain function pointer and cannot carry state.
int g_failingMapCall = 0;
const PGLDispatch* g_recorderTable = nullptr;
// The recorder is called first even when null is returned, so the failed call is still logged and
// later calls keep their numbers.
void* GLAPIENTRY FailingMapBuffer(GLenum target, GLenum access) {
  void* address = g_recorderTable->MapBuffer(target, access);
  return ++g_mapCalls == g_failingMapCall ? nullptr : address;
}

TEST_F(DataBlocks, AFailedMappingUndoesTheOtherAndHoldsOnlyTheOffset) {
  // Taken while the recorder is still installed, as the replacement forwards to it and must not
  // end up calling itself.
  g_recorderTable = &PGL::Get();
  // The table is copied and one entry is exchanged, so all other calls still go to the recorder.
  PGLDispatch failing = *g_recorderTable;
  failing.MapBuffer = FailingMapBuffer;
  PGL::Install(&failing);
  struct Row {
    int failingCall;  // 1 the read mapping, 2 the write mapping
    PResult result;
    size_t unmaps;    // the mapping that succeeded is undone
  };
  for (const Row& row : {Row{2, PE_UNKNOWN, 1}, Row{1, PE_UNKNOWN, 1}, Row{0, PE_NOERROR, 0}}) {
    PDataBlockGL block;
    block.m_dataSize = 16;
    block.offsetInVertexBuffer() = 64;
    block.setBufferCount(2);
    block.createBuffers();
    // Restarting the count for each row makes call 1 the read mapping and call 2 the write
    // mapping.
    g_mapCalls = 0;
    g_failingMapCall = row.failingCall;
    gl.clear();
    PDataBlockMapping read, write;
    EXPECT_EQ(block.mapForReadWrite(0, read, 1, write), row.result);
    // A failed read mapping does not stop the write mapping from being tried, so in either failing
    // row one mapping is left to undo.
    EXPECT_EQ(gl.count("UnmapBuffer"), row.unmaps) << row.failingCall;
    // A map without an address leaves the offset alone in the mapping.
    void* const offsetAlone = reinterpret_cast<void*>(uintptr_t{64});
    if (row.failingCall == 1) {
      EXPECT_EQ(read.m_address, offsetAlone);
      EXPECT_EQ(read.m_size, 16u);
    }
    if (row.failingCall == 2) {
      EXPECT_EQ(write.m_address, offsetAlone);
    }
    // Only a successful call leaves mappings open. After a failure they have already been undone,
    // and another unmap would be one too many.
    if (row.result == PE_NOERROR) block.unmapAfterReadWrite(0, 1);
  }
  // The owner's write stops at a failed map: no unmap, the ring stays put.
  PIndexDataBlockGL indices;
  indices.m_type = 12;
  indices.m_elementCount = 6;
  g_mapCalls = 0;
  g_failingMapCall = 1;
  gl.clear();
  const uint16_t data[6] = {0, 1, 2, 2, 1, 3};
  EXPECT_EQ(indices.write(data), PE_UNKNOWN);
  // The size is updated before the mapping is tried, so it stays at the new value although no data
  // was written.
  EXPECT_EQ(indices.m_dataSize, 12u);
  EXPECT_EQ(indices.m_currentBufferIndex, 0u);
  EXPECT_EQ(gl.count("UnmapBuffer"), 0u);
  g_failingMapCall = 0;
  // Puts the recorder back before the local table goes out of scope, because the installed pointer
  // would dangle otherwise.
  gl.install();
}

TEST_F(DataBlocks, OwnersWriteResizeAndAdvanceTheRing) {
  PDataBlockGL block;
  block.setLayout(36, 4, 1);
  block.setBufferCount(2);
  unsigned char bytes[144] = {};
  ASSERT_EQ(block.write(bytes), PE_NOERROR);
  // Stride 36 times 4 elements gives 144. The write derives the size itself and creates the
  // buffers on first use.
  EXPECT_EQ(block.m_dataSize, 144u);
  EXPECT_EQ(block.m_currentBufferIndex, 1u);
  EXPECT_EQ(block.m_mapState, 0);
  ASSERT_EQ(block.write(bytes), PE_NOERROR);
  EXPECT_EQ(block.m_currentBufferIndex, 0u);
  gl.clear();
  // Two elements make 72 bytes instead of 144, so the next write deletes both entries and creates
  // them again in the new size.
  block.setLayout(36, 2, 1);  // another size: the ring is made again
  ASSERT_EQ(block.write(bytes), PE_NOERROR);
  EXPECT_EQ(gl.count("DeleteBuffers"), 2u);
  EXPECT_EQ(gl.count("BufferData(34962,72,null"), 2u);
}

}  // namespace
