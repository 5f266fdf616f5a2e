#include <gtest/gtest.h>

#include <cstring>

#include "../../Core/tests/TestSink.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Framework/FrameScratchBuffer.h"

namespace {

TEST(FrameScratchBuffer, InitializeGivesTwoAlignedOwnedBlocks) {
  FrameScratchBuffer buffer;
  ASSERT_EQ(buffer.initialize(), PE_NOERROR);
  EXPECT_EQ(buffer.currentIndex(), 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(buffer.block(i).m_size, 0x400000u);
    EXPECT_TRUE(buffer.block(i).m_owned);
    EXPECT_EQ(buffer.block(i).m_used, 0u);
    ASSERT_NE(buffer.block(i).m_data, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.block(i).m_data) % 4, 0u);
  }
  EXPECT_NE(buffer.block(0).m_data, buffer.block(1).m_data);
  buffer.release();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(buffer.block(i).m_size, 0u);
    EXPECT_FALSE(buffer.block(i).m_owned);
    EXPECT_EQ(buffer.block(i).m_data, nullptr);
  }
  buffer.release();  // a second release is harmless
}

// A block that cannot be had: 13, no block kept, and no line of its own.
TEST(FrameScratchBuffer, ABlockThatCannotBeHadAnswersThirteenQuietly) {
  for (int64_t skip : {0, 1}) {
    SCOPED_TRACE(skip);
    RecordingSink sink;
    FrameScratchBuffer buffer;
    PMemory::FailAllocationsAfter(skip, 1);
    const PResult result = buffer.initialize(256);
    PMemory::StopFailingAllocations();
    EXPECT_EQ(result, PE_OUT_OF_MEMORY);
    EXPECT_EQ(buffer.block(0).m_data, nullptr);
    EXPECT_EQ(buffer.block(1).m_data, nullptr);
    EXPECT_TRUE(sink.lines().empty()) << sink.lines().front().text;
  }
}

// Memory taken in one frame stays untouched through the next frame and is
// handed out again in the frame after.
TEST(FrameScratchBuffer, FlipAlternatesBlocksAndEmptiesTheNewOne) {
  FrameScratchBuffer buffer;
  ASSERT_EQ(buffer.initialize(256), PE_NOERROR);
  auto* first = static_cast<uint8_t*>(buffer.take(112));
  ASSERT_NE(first, nullptr);
  std::memset(first, 0xAB, 112);
  auto* second = static_cast<uint8_t*>(buffer.take(144));
  EXPECT_EQ(second, first + 112);
  EXPECT_EQ(buffer.currentBlock().m_used, 256u);

  buffer.flip();
  EXPECT_EQ(buffer.currentIndex(), 1);
  auto* next = static_cast<uint8_t*>(buffer.take(112));
  ASSERT_NE(next, nullptr);
  std::memset(next, 0xCD, 112);
  EXPECT_EQ(first[0], 0xAB);
  EXPECT_EQ(first[111], 0xAB);
  EXPECT_EQ(buffer.block(0).m_used, 256u);  // the other block keeps its count

  buffer.flip();
  EXPECT_EQ(buffer.currentIndex(), 0);
  EXPECT_EQ(buffer.currentBlock().m_used, 0u);
  EXPECT_EQ(buffer.take(8), first);
}

TEST(FrameScratchBuffer, TakeBeyondTheBlockAnswersNullAndLogsOncePerFrame) {
  RecordingSink sink;
  FrameScratchBuffer buffer;
  ASSERT_EQ(buffer.initialize(64), PE_NOERROR);
  struct Row {
    uint32_t bytes;
    bool fits;
  };
  // Exactly full fits; one byte more or a huge request (which must not wrap
  // the used count) does not.
  const Row rows[] = {{60, true}, {8, false}, {4, true}, {1, false}, {0xFFFFFFFFu, false}, {0, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bytes);
    const uint32_t usedBefore = buffer.currentBlock().m_used;
    void* memory = buffer.take(row.bytes);
    EXPECT_EQ(memory != nullptr, row.fits);
    EXPECT_EQ(buffer.currentBlock().m_used, usedBefore + (row.fits ? row.bytes : 0));
  }
  EXPECT_EQ(sink.count("FrameScratchBuffer: block 0 full"), 1u);
  buffer.flip();
  buffer.flip();
  EXPECT_EQ(buffer.take(65), nullptr);
  EXPECT_EQ(sink.count("FrameScratchBuffer: block 0 full"), 2u);

  FrameScratchBuffer empty;  // never initialised: every take is refused
  EXPECT_EQ(empty.take(4), nullptr);
}

}  // namespace
