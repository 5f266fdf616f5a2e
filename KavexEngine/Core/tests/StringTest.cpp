/*
 * Checks the string types' rules on length and ownership, and the name hash. Counts and lengths
 * include the terminating zero, so no buffer gives 0 and an empty string gives 1. Both string
 * types can use a caller's buffer without owning it; copying or growing moves the text into
 * storage of their own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PString.h"

TEST(String, OwnershipAndCounts) {
  PString s;
  EXPECT_EQ(s.getElementCount(), 0u);
  s = "";
  EXPECT_EQ(s.getElementCount(), 1u);
  s = "hello";
  EXPECT_EQ(s.getElementCount(), 6u);
  EXPECT_TRUE(s.isOwned());

  // The alignment makes the array's address even and the next one odd. An owned string has the
  // lowest bit of its word clear, so that bit cannot also be part of an address.
  alignas(2) static char external[] = "outside";
  EXPECT_EQ(s.setToExternalBuffer(external + 1), 5);  // odd address refused
  EXPECT_STREQ(s.c_str(), "hello");
  EXPECT_EQ(s.setToExternalBuffer(external), 0);
  EXPECT_EQ(s.c_str(), external);
  EXPECT_FALSE(s.isOwned());
  PString copy(s);
  EXPECT_TRUE(copy.isOwned());
  EXPECT_EQ(copy.rawWord() & 1, 0u);
  EXPECT_STREQ(copy.c_str(), "outside");
  EXPECT_NE(copy.c_str(), external);
  { PString temp; temp.setToExternalBuffer(external); }  // destruction leaves the buffer alone
  EXPECT_STREQ(external, "outside");
  s = s;  // self-assignment keeps the value
  EXPECT_EQ(s.c_str(), external);
}

TEST(StringBuilder, CapacitiesAndAppends) {
  PStringBuilder b("abc");
  // Three characters and the terminator make 4, plus a reserve of 128.
  EXPECT_EQ(b.getCapacity(), 132u);
  EXPECT_EQ(b.getLength(), 4u);
  b.append("de", 2);
  EXPECT_EQ(b.getCapacity(), 132u);
  EXPECT_EQ(b.getLength(), 6u);
  EXPECT_STREQ(b.c_str(), "abcde");

  PStringBuilder g("abc");
  g.append(std::string(200, 'x').c_str(), 200);
  // Growth applies the same reserve to the new length: 4 + 200 + 128 = 332.
  EXPECT_EQ(g.getCapacity(), 332u);
  EXPECT_EQ(g.getLength(), 204u);

  // A size whose reserve would not fit the capacity word's 31 bits appends nothing and reads nothing.
  PStringBuilder big("abc");
  // 4 + 0x7FFFFF7C + 128 is 0x80000000, one more than 31 bits can hold.
  big.append("de", 0x7FFFFF7Cu);
  EXPECT_EQ(big.getCapacity(), 132u);
  EXPECT_EQ(big.getLength(), 4u);
  EXPECT_STREQ(big.c_str(), "abc");

  PStringBuilder n("ab");
  n.append("x\0y", 3);
  // Copying stops at the embedded zero, so only x is added despite the size of 3.
  EXPECT_EQ(n.getLength(), 4u);
  EXPECT_STREQ(n.c_str(), "abx");

  PStringBuilder e;
  EXPECT_EQ(e.c_str(), nullptr);
  e.append("", 0);
  EXPECT_EQ(e.getLength(), 1u);
  EXPECT_STREQ(e.c_str(), "");

  PStringBuilder p;
  p += nullptr;
  EXPECT_STREQ(p.c_str(), "NULL Pointer");
  PStringBuilder i("v");
  // INT_MIN has no positive counterpart in int, so its digits cannot come from simply negating it.
  i.appendInteger(INT_MIN);
  EXPECT_STREQ(i.c_str(), "v-2147483648");
  EXPECT_EQ(i.getLength(), 13u);
  i.appendRange(nullptr, nullptr);
  const char* r = "range";
  i.appendRange(r + 3, r + 1);  // end before begin: nothing
  i.appendRange(r, r + 2);
  EXPECT_STREQ(i.c_str(), "v-2147483648ra");

  PStringBuilder copy(i);
  EXPECT_STREQ(copy.c_str(), "v-2147483648ra");
  char* dup = copy.duplicateCString();
  EXPECT_STREQ(dup, "v-2147483648ra");
  // The duplicate belongs to the caller and goes back through PMemory.
  PMemory::Free(dup);
  PStringBuilder none;
  EXPECT_EQ(none.duplicateCString(), nullptr);

  char outside[64];
  PStringBuilder ext;
  ext.setExternalBuffer(outside, sizeof outside);
  EXPECT_TRUE(ext.isExternal());
  ext += "worker";
  EXPECT_EQ(ext.c_str(), outside);
  ext.append(std::string(100, 'z').c_str(), 100);  // grows into owned storage
  EXPECT_FALSE(ext.isExternal());
  // 6 + 100 + 1 exceeds the 64 bytes outside.
  EXPECT_EQ(ext.getLength(), 107u);
}

TEST(NameHash, FoldsCaseAndKnownValues) {
  EXPECT_EQ(PNameHash(""), 1973u);
  // 1973 * 33 + 1: only the low five bits of a character count, which folds case but also makes
  // "P" and "0" collide.
  EXPECT_EQ(PNameHash("A"), 65110u);
  EXPECT_EQ(PNameHash("a"), 65110u);
  EXPECT_EQ(PNameHash("P"), PNameHash("0"));
  EXPECT_EQ(PNameHash("PClassDescriptor"), PNameHash("pcLASSdESCRIPTOR"));
  uint32_t h = 1973;
  for (const char* c = "Texture"; *c; ++c) h = h * 33 + (static_cast<unsigned char>(*c) & 0x1F);
  EXPECT_EQ(PNameHash("Texture"), h);
}
