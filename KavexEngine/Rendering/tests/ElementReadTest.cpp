// Reading elements of every data-type id as floats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Kavex/Rendering/PTypeID.h"

namespace {

TEST(ElementRead, HalfFloats) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    uint16_t half;
    float value;
  };
  // Each expected value is exact in a float, so plain equality holds. 0x3555 has exponent field 13
  // and mantissa 341, giving 2^-2 * (1 + 341/1024) = 0.333251953125; 0x83FF is a negative
  // subnormal, -1023 * 2^-24.
  const Row rows[] = {
      {0x0000, 0.0f},         {0x3C00, 1.0f},     {0xC000, -2.0f},     {0x3555, 0.333251953125f},
      {0x7BFF, 65504.0f},     {0x0001, 0x1p-24f}, {0x83FF, -0x3FFp-24f}, {0x0400, 0x1p-14f},
      {0x7C00, inf},          {0xFC00, -inf},
  };
  for (const Row& r : rows) EXPECT_EQ(PHalfToFloat(r.half), r.value) << std::hex << r.half;
  // -0.0f compares equal to 0.0f, so it takes the sign bit to show that the sign survived.
  const float negZero = PHalfToFloat(0x8000);
  EXPECT_EQ(negZero, 0.0f);
  EXPECT_TRUE(std::signbit(negZero));
  for (uint16_t nan : {uint16_t{0x7E00}, uint16_t{0x7C01}, uint16_t{0xFFFF}}) {
    const float f = PHalfToFloat(nan);
    // A NaN equals nothing, itself included, so the result is examined as raw bits. Mantissas
    // 0x200, 1 and 0x3FF come back as 1, with the sign kept.
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    EXPECT_TRUE(std::isnan(f));
    EXPECT_EQ(bits & 0x7FFFFFu, 1u) << "payload dropped, mantissa 1";
    EXPECT_EQ(std::signbit(f), (nan & 0x8000) != 0);
  }
}

TEST(ElementRead, EveryKindByTable) {
  struct Row {
    uint32_t id;
    std::vector<uint8_t> bytes;  // little-endian element
    std::vector<float> want;
  };
  // Id 50 packs 11, 11 and 10 signed bits from the low end: 0x7FE003FF gives 1023, -1024 and 511.
  // Dividing by 1023 lets -1024 fall just below -1, while ids 33 and 37 divide by 32768 and 128
  // and so stop at -1 exactly.
  const Row rows[] = {
      {0, {0x00, 0x00, 0x80, 0x3F}, {1.0f}},
      {5, {0x00, 0x3C, 0x00, 0xC0}, {1.0f, -2.0f}},
      {8, {0x00, 0x00, 0x00, 0x80}, {2147483648.0f}},  // stays positive
      {13, {0xFF, 0xFF, 0x00, 0x00}, {1.0f, 0.0f}},
      {18, {0xFF, 0x00, 0x33}, {1.0f, 0.0f, 0.2f}},
      {21, {0xFF, 0xFF, 0x02, 0x00}, {65535.0f, 2.0f}},
      {27, {1, 2, 3, 255}, {1, 2, 3, 255}},
      {28, {0xFE, 0xFF, 0xFF, 0xFF}, {-2.0f}},
      {33, {0x00, 0x80, 0xFF, 0x7F}, {-1.0f, 32767.0f / 32768.0f}},
      {37, {0x80, 0x7F}, {-1.0f, 0.9921875f}},
      {40, {0x00, 0x80}, {-32768.0f}},
      {44, {0x80}, {-128.0f}},
      {50, {0xFF, 0xFF, 0xFF, 0xFF}, {-1.0f / 1023, -1.0f / 1023, -1.0f / 511}},
      // x = 1023, y = -1024, z = 511
      {50, {0xFF, 0x03, 0xE0, 0x7F}, {1.0f, -1024.0f / 1023, 1.0f}},
      {51, {0, 0, 0, 0}, {}},
      {52, {0, 0, 0, 0}, {}},
      {77, {0, 0, 0, 0}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    // The filler marks untouched floats: a row of n components must leave out[n] at -99, and a row
    // that yields none must leave out[0] alone.
    std::vector<float> out(16, -99.0f);
    ASSERT_EQ(ReadPTypeIDElementAsFloats(r.id, r.bytes.data(), out.data()), r.want.size());
    for (size_t i = 0; i < r.want.size(); ++i) EXPECT_FLOAT_EQ(out[i], r.want[i]) << "component " << i;
    EXPECT_EQ(out[r.want.size()], -99.0f) << "wrote past the element";
  }
}

TEST(ElementRead, MatricesReadAllFloats) {
  float m[16], out[16];
  for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i) - 3.5f;
  EXPECT_EQ(ReadPTypeIDElementAsFloats(PTYPEID_MATRIX4X3, m, out), 12u);
  EXPECT_EQ(ReadPTypeIDElementAsFloats(PTYPEID_MATRIX4X4, m, out), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], m[i]);
}

}  // namespace
