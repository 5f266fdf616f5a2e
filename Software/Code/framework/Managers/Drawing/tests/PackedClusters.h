#pragma once
// Clusters packed by tools/atlaspack and read back by the engine's cluster
// reader, as the cluster manager loads the game's. The engine is started
// once per test program over the recording GL table (texture formats, the
// reader's fixups and GL data hooks); that table maps each buffer as large
// as its store, so a packed picture of any size loads.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PStream.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "atlaspack/AtlasPack.h"

namespace drawtest {

class PackingEngine : public ::testing::Environment {
public:
    void SetUp() override {
        gl.install();
        Kavex::PSerialization::PUtilitySerialization::GetModule();
        PRendering::Install();
        PSprite::PUtilitySprite::GetModule();
        ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
    }
    void TearDown() override { PEngine::Terminate(); }
    PGLRecorder gl;
};

// A cluster file read back into a cluster (engine allocation) the cluster
// manager can adopt.
inline PCluster* LoadPacked(const std::vector<uint8_t>& bytes) {
    auto* cluster = new (PMemory::Allocate(sizeof(PCluster), 16)) PCluster();
    Kavex::PSerialization::PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(Kavex::PSerialization::PBinary::loadClusterFromStream(stream, *cluster), PE_NOERROR);
    return cluster;
}

inline atlaspack::Image SolidPicture(uint32_t width, uint32_t height, uint32_t pixel = 0xFF808080u) {
    return {width, height, std::vector<uint32_t>(size_t(width) * height, pixel)};
}

// An atlas or a single-image cluster packed and read back; null (with a
// test failure) when the packer refuses.
inline PCluster* PackedAtlas(const std::vector<atlaspack::SpriteSource>& sprites) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(atlaspack::PackAtlas(sprites, bytes, error)) << error;
    return bytes.empty() ? nullptr : LoadPacked(bytes);
}
inline PCluster* PackedImage(const atlaspack::Image& image) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(atlaspack::PackImage(image, bytes, error)) << error;
    return bytes.empty() ? nullptr : LoadPacked(bytes);
}

}  // namespace drawtest
