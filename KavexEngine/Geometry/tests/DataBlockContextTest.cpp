// Data blocks on a real GL context (Xvfb, Mesa): what the owner and the
// render thread write is read back from the buffers themselves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../../Rendering/tests/LiveContextSupport.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PLOD.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PGLContextHelper.h"
#include "Kavex/Rendering/PTexture.h"

namespace {

using namespace std::chrono_literals;

// Writes data blocks and textures through the engine and compares what the GL objects then
// contain. Direct writes and mappings act at once on the test thread, while create and upload
// commands wait in m_renderer until run() is called. Expected bytes come from Pattern, and
// ReadBack fetches the actual ones. Tests release their buffers explicitly, because destroying a
// block does not delete them.
class LiveBlocks : public LiveContextFixture {
 protected:
  // The bytes of one GL buffer, read with glGetBufferSubData.
  static std::vector<unsigned char> ReadBack(GLenum target, uint32_t name, uint32_t offset, uint32_t size) {
    // One lock covers both the bind and the read, because glGetBufferSubData reads whatever buffer
    // is bound to the target at that moment.
    PRenderInterfaceLock lock;
    // The filler shows a read that delivered nothing: on a GL error the vector keeps 0xEE instead
    // of plausible zeros.
    std::vector<unsigned char> bytes(size, 0xEE);
    if (target == GL_ARRAY_BUFFER)
      PRenderInterface::GetInstance().bindVertexBuffer(name);
    else
      PRenderInterface::GetInstance().bindIndexBuffer(name);
    glGetBufferSubData(target, offset, size, bytes.data());
    return bytes;
  }
  static std::vector<unsigned char> Pattern(uint32_t size, unsigned char seed) {
    std::vector<unsigned char> bytes(size);
    // The value wraps at 256. As 7 is odd, no byte repeats within 256 positions, so data that
    // landed at a wrong offset does not match. Seed 1 gives 1, 8, 15 and so on.
    for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(seed + i * 7);
    return bytes;
  }
};

TEST_F(LiveBlocks, DirectWritesFillTheRingEntryByEntry) {
  PDataBlockGL block;
  ASSERT_EQ(block.setLayout(36, 4, 1), PE_NOERROR);
  ASSERT_EQ(block.setBufferCount(2), PE_NOERROR);
  const auto first = Pattern(144, 1), second = Pattern(144, 100);
  ASSERT_EQ(block.write(first.data()), PE_NOERROR);
  ASSERT_EQ(block.write(second.data()), PE_NOERROR);
  // The ring starts at entry 0 and a write goes into the entry after the current one. The first
  // write therefore lands in entry 1, and the second wraps round to entry 0.
  EXPECT_EQ(block.m_currentBufferIndex, 0u);
  EXPECT_EQ(ReadBack(GL_ARRAY_BUFFER, block.m_buffers[1].m_glBuffer, 0, 144), first);
  EXPECT_EQ(ReadBack(GL_ARRAY_BUFFER, block.m_buffers[0].m_glBuffer, 0, 144), second);

  PIndexDataBlockGL indices;
  indices.m_type = 12;
  indices.m_elementCount = 6;
  const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
  ASSERT_EQ(indices.write(quad), PE_NOERROR);
  // Six indices of two bytes each make the 12 bytes that are read back.
  const auto read = ReadBack(GL_ELEMENT_ARRAY_BUFFER, indices.m_buffers[0].m_glBuffer, 0, 12);
  EXPECT_EQ(memcmp(read.data(), quad, 12), 0);
  block.releaseBuffers();
  indices.releaseBuffers();
}

TEST_F(LiveBlocks, ReadWriteMappingsAndOffsets) {
  PDataBlockGL block;
  ASSERT_EQ(block.setLayout(4, 32, 0), PE_NOERROR);
  ASSERT_EQ(block.setBufferCount(2), PE_NOERROR);
  const auto bytes = Pattern(128, 3);
  ASSERT_EQ(block.write(bytes.data()), PE_NOERROR);  // into entry 1
  const uint32_t current = block.m_currentBufferIndex;
  ASSERT_EQ(current, 1u);

  // Equal indices: one read-write mapping, changed in place.
  PDataBlockMapping read, write;
  ASSERT_EQ(block.mapForReadWrite(current, read, current, write), PE_NOERROR);
  ASSERT_EQ(read.m_address, write.m_address);
  // Flipping all bits guarantees a change: the first pattern byte 3 becomes 0xFC.
  static_cast<unsigned char*>(write.m_address)[0] ^= 0xFF;
  // The mapping has to end before ReadBack, since GL refuses glGetBufferSubData on a buffer that
  // is still mapped.
  block.unmapAfterReadWrite(current, current);
  auto expected = bytes;
  expected[0] ^= 0xFF;
  EXPECT_EQ(ReadBack(GL_ARRAY_BUFFER, block.m_buffers[1].m_glBuffer, 0, 128), expected);

  // Different indices: entry 1 copied into entry 0.
  ASSERT_EQ(block.mapForReadWrite(1, read, 0, write), PE_NOERROR);
  memcpy(write.m_address, read.m_address, 128);
  block.unmapAfterReadWrite(1, 0);
  EXPECT_EQ(ReadBack(GL_ARRAY_BUFFER, block.m_buffers[0].m_glBuffer, 0, 128), expected);

  // A block that lies 64 bytes into its buffer maps and writes there.
  block.offsetInVertexBuffer() = 64;
  // Only the block's own size shrinks. The store keeps the 128 bytes it was created with, so the
  // range from 64 to 95 lies inside it.
  block.m_dataSize = 32;
  PDataBlockMapping shifted;
  ASSERT_EQ(block.mapForWrite(0, shifted), PE_NOERROR);
  EXPECT_EQ(shifted.m_size, 32u);
  memset(shifted.m_address, 0x5A, 32);
  block.unmapAfterWrite(0);
  const auto whole = ReadBack(GL_ARRAY_BUFFER, block.m_buffers[0].m_glBuffer, 0, 128);
  // Bytes 63 and 96 are the direct neighbours of the mapped range and must keep their old values,
  // while 64 and 95 are its first and last byte.
  EXPECT_EQ(whole[63], expected[63]);
  EXPECT_EQ(whole[64], 0x5A);
  EXPECT_EQ(whole[95], 0x5A);
  EXPECT_EQ(whole[96], expected[96]);
  block.releaseBuffers();
}

TEST_F(LiveBlocks, UploadsAndReleasesOnTheRenderThread) {
  PDataBlockGL block;
  block.m_dataSize = 128;
  ASSERT_EQ(block.setBufferCount(2), PE_NOERROR);
  // With the last of two entries current, the upload has to wrap round to entry 0.
  block.m_currentBufferIndex = 1;
  const auto bytes = Pattern(96, 9);
  ASSERT_EQ(m_renderer->createVertexBuffers(&block), PE_NOERROR);
  ASSERT_EQ(m_renderer->uploadVertexData(&block, bytes.data(), 96), PE_NOERROR);
  // The two commands above are only queued, and the buffers exist and hold data after this call.
  // The upload also lowers the block's size from 128 to 96.
  run();
  EXPECT_EQ(block.m_dataSize, 96u);
  EXPECT_EQ(block.m_currentBufferIndex, 0u);
  EXPECT_EQ(ReadBack(GL_ARRAY_BUFFER, block.m_buffers[0].m_glBuffer, 0, 96), bytes);

  // A release waits for the busy count another thread lowers.
  block.m_buffers[0].addBusy(2);
  std::atomic<bool> released{false};
  std::thread releaser([&] {
    block.releaseBuffers();
    released = true;
  });
  std::this_thread::sleep_for(20ms);
  block.m_buffers[0].addBusy(-1);
  std::this_thread::sleep_for(20ms);
  // A releaser thread that starts late also leaves this false, so slow scheduling cannot make the
  // check fail. The sleeps only give a premature release time to show.
  EXPECT_FALSE(released.load());
  block.m_buffers[0].addBusy(-1);
  // The join comes before the block is read again, because the other thread changes its fields.
  releaser.join();
  EXPECT_FALSE(block.isCreated());
  EXPECT_EQ(block.m_buffers[0].m_glBuffer, 0u);
}

TEST_F(LiveBlocks, CopiesShareBuffersAndOnlyReleasingDeletesThem) {
  PDataBlockGL original;
  original.m_dataSize = 16;
  original.createBuffers();
  const uint32_t name = original.m_buffers[0].m_glBuffer;
  {
    PDataBlockGL copy(original);
    EXPECT_TRUE(copy.isCreated());
    // The copy carries the same GL name and creates no buffer of its own, so releasing through one
    // block leaves any other copy with a dead name.
    EXPECT_EQ(copy.m_buffers[0].m_glBuffer, name);
  }  // destroying the copy deletes nothing
  PRenderInterfaceLock lock;
  EXPECT_TRUE(glIsBuffer(name));
  original.releaseBuffers();
  EXPECT_FALSE(glIsBuffer(name));
}

TEST_F(LiveBlocks, NoiseTexturesHoldTheHashedBytes) {
  PTexture2D missing;
  // This has to run before the formats are registered, because the lookup must find nothing.
  EXPECT_EQ(PLOD::InitializeNoiseTexture(missing, 2), PE_NOT_FOUND);  // no "ARGB8" registered
  ASSERT_EQ(RegisterTextureFormats(), PE_NOERROR);
  std::vector<unsigned char> images[2];
  for (auto& image : images) {
    PTexture2D texture;
    ASSERT_EQ(PLOD::InitializeNoiseTexture(texture, 2), PE_NOERROR);
    EXPECT_EQ(texture.m_width, 2u);
    EXPECT_EQ(texture.m_mipmapCount, 0u);
    EXPECT_EQ(texture.m_mapState, 0);
    // A 2 x 2 texture with four bytes per texel gives 16 bytes.
    image.assign(16, 0xEE);
    {
      PRenderInterfaceLock lock;
      // Reading in the texture's own format and type returns the bytes as they are stored, without
      // a conversion that could reorder them.
      const PTextureFormatGL& format = texture.glFormat();
      glBindTexture(texture.m_glTarget, texture.currentGLTexture());
      glGetTexImage(texture.m_glTarget, 0, format.m_glFormat, format.m_glType, image.data());
      glBindTexture(texture.m_glTarget, 0);
    }
    texture.releaseGLTextures();
  }
  // NoiseByte counts from 1, so the first byte of the image belongs to k = 1.
  for (uint32_t k = 1; k <= 16; ++k) EXPECT_EQ(images[0][k - 1], PLOD::NoiseByte(k)) << k;
  // Two textures initialized one after the other must be identical, so the noise does not depend
  // on state left by an earlier call.
  EXPECT_EQ(images[0], images[1]);
  // Takes back the registration, as the first check of this test relies on the format being
  // absent.
  UnregisterTextureFormats();
}

}  // namespace
