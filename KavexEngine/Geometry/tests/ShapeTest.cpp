// Shapes: index width, storage and the conversion of positions to floats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Kavex/Geometry/PShape.h"
#include "Kavex/Rendering/PTypeID.h"

namespace {

TEST(Shapes, TheLargestIndexDecidesTheWidth) {
  struct Row {
    uint32_t largest;
    uint8_t format;
    uint32_t bytes;
  };
  // Six indices take 6 * 2 = 12 bytes at 16 bits and 6 * 4 = 24 at 32 bits. 65535 still fits in 16
  // bits, so the width changes between the first two rows, and m_indices counts bytes, not
  // indices.
  for (const Row& row : {Row{65535, 12, 12}, Row{65536, 8, 24}, Row{0, 12, 12}}) {
    PShape shape;
    // The largest value sits in the middle, so a width taken from the first or last index alone
    // would be caught.
    const uint32_t indices[6] = {0, 1, 2, row.largest, 1, 0};
    ASSERT_EQ(shape.setIndices(indices, 6), PE_NOERROR);
    EXPECT_EQ(shape.m_indexFormat, row.format) << row.largest;
    EXPECT_EQ(shape.m_indices.getCount(), row.bytes);
    PArray<uint32_t> scratch;
    const uint32_t* wide = shape.getIndicesAsUInt32(&scratch);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide[3], row.largest);
    if (row.format == 8) {
      EXPECT_EQ(scratch.getCount(), 0u);  // stored data, scratch untouched
      EXPECT_EQ(shape.getIndicesAsUInt16(), nullptr);
    } else {
      EXPECT_EQ(wide, scratch.m_els);
      // Widening 16-bit indices needs somewhere to put the result, so without a scratch array the
      // answer is null.
      EXPECT_EQ(shape.getIndicesAsUInt32(nullptr), nullptr);
    }
  }
}

TEST(Shapes, BadIndexArgumentsChangeNothing) {
  PShape shape;
  const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
  ASSERT_EQ(shape.setIndices(indices, 6), PE_NOERROR);
  // Four is not a multiple of three. This call and the null one after it must fail before touching
  // the six stored indices.
  EXPECT_EQ(shape.setIndices(indices, 4), PE_INVALID_ARGUMENT);
  EXPECT_EQ(shape.setIndices(nullptr, 3), PE_NULL_POINTER);
  EXPECT_EQ(shape.m_indexCount, 6u);
  EXPECT_EQ(shape.getIndicesAsUInt16()[5], 3);
  EXPECT_EQ(shape.setVertices(nullptr, 2, 2), PE_NULL_POINTER);
  // Null data is accepted when the count is zero, and it empties the storage.
  ASSERT_EQ(shape.setIndices(nullptr, 0), PE_NOERROR);
  EXPECT_EQ(shape.m_indices.getCount(), 0u);
  EXPECT_EQ(shape.m_indexFormat, 12);  // the format stays
}

TEST(Shapes, PositionsConvertToFloatTriples) {
  const float f3[6] = {1, 2, 3, 4, 5, 6};
  // Four components per vertex: the fourth (7 and 9 here) is dropped from the triples.
  const uint16_t unorm16x4[8] = {65535, 0, 32768, 7, 0, 65535, 1, 9};
  const uint16_t half[3] = {0x3C00, 0x7C00, 0x0001};
  // x is the low 11 bits, y the next 11, z the top 10, each signed. 0x400 sets only the sign bit
  // of x, giving -1024 / 1023, which is not clamped to -1.
  const uint32_t snorm[3] = {0x400, 0xFFFFFFFFu, (1u << 22) | (2u << 11) | 3u};
  const float f1[2] = {7, 8};
  float m44[16];
  for (int i = 0; i < 16; ++i) m44[i] = float(i + 1);
  // Signed bytes divide by 128, so -128 gives exactly -1 and 127 gives 0.9921875.
  const int8_t snorm8x3[3] = {-128, 127, 0};
  const uint32_t uint32x2[2] = {0xFFFFFFFFu, 1};
  struct Row {
    const char* name;
    const void* data;
    uint32_t type, count;
    std::vector<float> expected;
  };
  // Components that a type lacks become 0, and a matrix contributes just its first three floats.
  const Row rows[] = {
      {"Float32x3", f3, 2, 2, {1, 2, 3, 4, 5, 6}},
      {"UNorm16x4", unorm16x4, 15, 2, {1, 0, 32768 / 65535.0f, 0, 1, 1 / 65535.0f}},
      {"Float16x3", half, 6, 1, {1.0f, std::numeric_limits<float>::infinity(), std::ldexp(1.0f, -24)}},
      {"SNorm11_11_10", snorm, 50, 3,
       {-1024 / 1023.0f, 0, 0, -1 / 1023.0f, -1 / 1023.0f, -1 / 511.0f, 3 / 1023.0f, 2 / 1023.0f, 1 / 511.0f}},
      {"Float32", f1, 0, 2, {7, 0, 0, 8, 0, 0}},
      {"Matrix4x4", m44, 49, 1, {1, 2, 3}},
      {"SNorm8x3", snorm8x3, 38, 1, {-1.0f, 0.9921875f, 0}},
      {"UInt32x2", uint32x2, 9, 1, {4294967295.0f, 1, 0}},
  };
  for (const Row& row : rows) {
    PShape shape;
    ASSERT_EQ(shape.setVertices(row.data, row.count, row.type), PE_NOERROR) << row.name;
    PArray<float> scratch;
    const float* out = shape.getVerticesAsFloat3(&scratch);
    ASSERT_NE(out, nullptr) << row.name;
    if (row.type == 2) {
      // Data already stored as float triples is returned in place, so the pointer leads into the
      // shape's own bytes.
      EXPECT_EQ(static_cast<const void*>(out), static_cast<const void*>(shape.m_vertexData.m_els));
      EXPECT_EQ(scratch.getCount(), 0u);
    } else {
      EXPECT_EQ(scratch.getCount(), 3 * row.count) << row.name;
      EXPECT_EQ(shape.getVerticesAsFloat3(nullptr), nullptr);
    }
    for (size_t i = 0; i < row.expected.size(); ++i) EXPECT_FLOAT_EQ(out[i], row.expected[i]) << row.name << " " << i;
  }
  EXPECT_EQ(PShape::ConvertVerticesToFloat3(nullptr, f3, 2, 1), nullptr);
  // Negative zero compares equal to zero and NaN compares unequal even to itself, so both need a
  // bit or class test instead of EXPECT_EQ.
  const uint16_t specials[2] = {0x8000, 0x7E00};
  EXPECT_TRUE(std::signbit(PHalfToFloat(specials[0])));
  EXPECT_TRUE(std::isnan(PHalfToFloat(specials[1])));
}

TEST(Shapes, CopiesOwnTheirBytes) {
  PShape shape;
  // 70000 forces 32-bit storage, which is why the copy can be read below without a scratch array.
  const uint32_t indices[3] = {0, 1, 70000};
  const float positions[3] = {1, 2, 3};
  ASSERT_EQ(shape.setIndices(indices, 3), PE_NOERROR);
  ASSERT_EQ(shape.setVertices(positions, 1, 2), PE_NOERROR);
  PShape copy(shape);
  EXPECT_NE(copy.m_indices.m_els, shape.m_indices.m_els);
  EXPECT_EQ(copy.getIndicesAsUInt32(nullptr)[2], 70000u);
  EXPECT_EQ(copy.m_vertexCount, 1u);
  EXPECT_EQ(copy.getVerticesAsFloat3(nullptr)[2], 3.0f);
  EXPECT_EQ(copy.m_vertexFormat, 2);
}

}  // namespace
