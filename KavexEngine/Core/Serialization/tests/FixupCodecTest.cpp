// Packed fixup sections: the documented examples, the packer's choices, a
// randomised round trip and malformed sections.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "Kavex/Serialization/PFixupCodec.h"
#include "Kavex/Serialization/PSerializationLog.h"

using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;
using namespace Kavex::PSerialization::PBinary::PInternal;

namespace {

// Exercises packing and unpacking of pointer and array fixups against instance list headers whose
// counts say how many records a section must yield. Hand-written byte sections are decoded to pin
// the format down, and broken ones must be refused. In the other direction, records are packed and
// the kind of the first group is read from the low three bits of its first byte. A randomised test
// then packs, unpacks and compares two neighbouring lists. The helpers here build a header and
// decode a section for a single list.
PInstanceListHeader listOf(uint32_t n, uint32_t pointerCount, uint32_t arrayCount = 0, uint32_t pointerArrays = 0) {
    PInstanceListHeader h{};
    h.m_classID = 1;
    h.m_count = n;
    h.m_pointerFixupCount = pointerCount;
    h.m_arrayFixupCount = arrayCount;
    h.m_pointerArrayFixupCount = pointerArrays;
    return h;
}

// The output is sized from the header, so the record count passed in always agrees with it; a
// mismatch has to be tested by calling the unpacker directly. A caller that passes no result
// pointer loses the error code.
std::vector<PPointerFixup> decodePointers(const std::vector<uint8_t>& bytes, const PInstanceListHeader& h,
                                          PResult* result = nullptr) {
    std::vector<PPointerFixup> out(h.m_pointerFixupCount);
    PResult r = unpackPointerFixups(out.data(), uint32_t(out.size()), bytes.data(), uint32_t(bytes.size()), &h, 1);
    if (result) *result = r;
    return out;
}

// Works as decodePointers does, with the header's array count as the size of the output.
std::vector<PArrayFixup> decodeArrays(const std::vector<uint8_t>& bytes, const PInstanceListHeader& h,
                                      PResult* result = nullptr) {
    std::vector<PArrayFixup> out(h.m_arrayFixupCount);
    PResult r =
        unpackArrayFixups(out.data(), uint32_t(out.size()), bytes.data(), uint32_t(bytes.size()), &h, 1, false);
    if (result) *result = r;
    return out;
}

using LogCapture = PLogCapture;

}  // namespace

// Each byte carries seven bits, lowest first, and 0x80 marks that another follows: 300 is 0x2C
// plus 2 * 128, hence 0xAC 0x02.
TEST(Varint, EncodingsAndTruncation) {
    struct Row {
        uint32_t value;
        std::vector<uint8_t> bytes;
    } rows[] = {{0, {0x00}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}},
                {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}}};
    for (const Row& r : rows) {
        // Five bytes are enough for any 32-bit value, as four of them carry only 28 bits.
        uint8_t buf[5];
        uint32_t n = WriteVarint(buf, r.value);
        EXPECT_EQ(std::vector<uint8_t>(buf, buf + n), r.bytes) << r.value;
        EXPECT_EQ(VarintLength(r.value), n);
        const uint8_t* p = r.bytes.data();
        uint32_t v = 0;
        ASSERT_TRUE(ReadVarint(&p, r.bytes.data() + r.bytes.size(), &v));
        EXPECT_EQ(v, r.value);
    }
    // Bits beyond 32 are dropped; a varint that runs out of bytes fails.
    std::vector<uint8_t> wide = {0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    // The fifth byte supplies bits 28 to 34, so only the low four bits of 0x7F fit and the result
    // equals that of 0x0F.
    const uint8_t* p = wide.data();
    uint32_t v;
    ASSERT_TRUE(ReadVarint(&p, wide.data() + wide.size(), &v));
    EXPECT_EQ(v, 0xFFFFFFFFu);
    std::vector<uint8_t> cut = {0x80, 0x80};
    // Both bytes announce a successor, so the reader needs a third byte and must stop at the end
    // pointer instead of reading on.
    p = cut.data();
    EXPECT_FALSE(ReadVarint(&p, cut.data() + cut.size(), &v));
}

TEST(FixupDecode, DocumentedExamples) {
    // Offset-form member reference 0x80000010 is the varint 0x21; N = 1
    // explicit entries carry no object index.
    {
        // After the group byte come the member, the record count 2 and then the records. The
        // member's low bit marks the offset form and the offset sits above it: 0x10 * 2 + 1 =
        // 0x21.
        std::vector<uint8_t> bytes = {kKindExplicit | kFlagNoCounts | kFlagNoUserFixups | kFlagNoTargetOffsets,
                                      0x21, 2, /*target object*/ 5, /*target list*/ 1,
                                      /*target object*/ 6, /*target list*/ 0};
        auto h = listOf(1, 2);
        PResult r;
        auto f = decodePointers(bytes, h, &r);
        ASSERT_EQ(r, 0);
        EXPECT_EQ(f[0].member, 0x80000010u);
        EXPECT_EQ(f[0].objectIndex, 0u);
        EXPECT_EQ(f[0].targetObject, 5u);
        EXPECT_EQ(f[0].targetList, 1u);
        EXPECT_EQ(f[1].objectIndex, 0u);
        EXPECT_EQ(f[1].targetObject, 6u);
        // The group's flag says that no user fixups are stored, so the decoder has to fill in the
        // marker for none; zero would name user fixup 0.
        EXPECT_EQ(f[1].userFixup, kNoUserFixup);
    }
    // u = 3 names user fixup 2 and stores no target fields.
    {
        // The member 0x04 has its low bit clear, so it is the plain index 4 / 2 = 2. The stored 3
        // is one more than the user fixup it names.
        std::vector<uint8_t> bytes = {kKindEveryObject | kFlagNoCounts, 0x04, 3};
        auto h = listOf(1, 1);
        PResult r;
        auto f = decodePointers(bytes, h, &r);
        ASSERT_EQ(r, 0);
        EXPECT_EQ(f[0].member, 2u);
        EXPECT_EQ(f[0].userFixup, 2u);
        EXPECT_EQ(f[0].targetObject, 0u);
        EXPECT_EQ(f[0].targetOffset, 0u);
    }
    // A bitmap for N = 9 is two bytes; bit 0 of the second byte selects 8.
    {
        // Both bitmap bytes are 0x01 and select objects 0 and 8, since the second byte starts at
        // object 8. The offsets 7 and 9 follow in object order.
        std::vector<uint8_t> bytes = {kKindBitmap | kFlagNoCounts, 0x00, 0x01, 0x01, 7, 9};
        auto h = listOf(9, 0, 2);
        PResult r;
        auto f = decodeArrays(bytes, h, &r);
        ASSERT_EQ(r, 0);
        EXPECT_EQ(f[0].objectIndex, 0u);
        EXPECT_EQ(f[0].dataOffset, 7u);
        EXPECT_EQ(f[1].objectIndex, 8u);
        EXPECT_EQ(f[1].dataOffset, 9u);
    }
    // Kind 1 for N = 4: S = 4 selecting 0 and 3, then S = 2 listing 1 and 2.
    {
        // Each subgroup stores its shared offset once: 40 goes with the bitmap 0x09, whose bits 0
        // and 3 are set, and 60 goes with a list of two indices.
        std::vector<uint8_t> bytes = {kKindSubgroups | kFlagNoCounts, 0x00, 4, 40, 0x09, 2, 60, 2, 1, 2};
        auto h = listOf(4, 0, 4);
        PResult r;
        auto f = decodeArrays(bytes, h, &r);
        ASSERT_EQ(r, 0);
        // Records come out in the order of the subgroups, not of the objects, so object 3 precedes
        // object 1.
        uint32_t objects[] = {0, 3, 1, 2}, offsets[] = {40, 40, 60, 60};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(f[i].objectIndex, objects[i]);
            EXPECT_EQ(f[i].dataOffset, offsets[i]);
        }
    }
    // Index widths: one byte for N = 255, a varint for N = 300.
    for (uint32_t n : {255u, 300u}) {
        std::vector<uint8_t> bytes = {kKindListed | kFlagNoCounts, 0x00, 1};
        // Index 200 tells the widths apart, because as a varint it needs two bytes: 0xC8 0x01 is
        // 72 + 128. A decoder using the wrong width would read another index or swallow the offset
        // behind it.
        if (n < 256)
            bytes.push_back(200);
        else
            bytes.insert(bytes.end(), {0xC8, 0x01});
        bytes.push_back(3);
        auto h = listOf(n, 0, 1);
        PResult r;
        auto f = decodeArrays(bytes, h, &r);
        ASSERT_EQ(r, 0) << n;
        EXPECT_EQ(f[0].objectIndex, 200u) << n;
    }
}

TEST(FixupDecode, MalformedSectionsAreRefused) {
    LogCapture log;
    // The header promises four records for four objects, and the rows break that promise or the
    // group layout in different ways.
    auto h = listOf(4, 0, 4);
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"empty", {}},
        {"truncated member", {kKindEveryObject, 0x80}},
        {"truncated values", {kKindEveryObject | kFlagNoCounts, 0x00, 1, 2}},
        {"too many records", {kKindListed | kFlagNoCounts, 0x00, 5, 0, 1, 2, 3, 0, 1, 1, 1, 1, 1}},
        {"explicit overrun", {kKindExplicit | kFlagNoCounts, 0x00, 9}},
        {"run overrun", {kKindRun | kFlagNoCounts, 0x00, 0, 1, 200}},
        {"all-but unsorted", {kKindAllBut | kFlagNoCounts, 0x00, 2, 3, 1, 0, 0}},
        {"all-but beyond N", {kKindAllBut | kFlagNoCounts, 0x00, 1, 9, 0, 0, 0}},
        {"bitmap cut", {kKindBitmap | kFlagNoCounts, 0x00}},
        {"subgroup overshoot", {kKindSubgroups | kFlagNoCounts, 0x00, 6, 1, 0, 1, 3, 6, 1, 0, 1, 3}},
        {"only invalid kinds", {kKindInvalid, 0x00, kKindInvalid, 0x00}},
    };
    // The same corrupt-data result is expected whatever the defect, so a failure is told apart by
    // the row's text alone.
    for (const Row& r : rows) {
        PResult result;
        decodeArrays(r.bytes, h, &result);
        EXPECT_EQ(result, kResultCorruptData) << r.what;
    }
    // One capture gathers the messages of the whole loop, so this shows that some row produced the
    // text, not which one.
    EXPECT_NE(log.text.find("Unexpected unpacking value '7'"), std::string::npos);
    // Record counts that do not match the header total.
    std::vector<PArrayFixup> out(3);
    // This section is well formed for four objects. It is refused because the caller passes room
    // for 3 records while the header totals 4.
    std::vector<uint8_t> ok = {kKindEveryObject | kFlagNoCounts, 0x00, 1, 2, 3, 4};
    EXPECT_EQ(unpackArrayFixups(out.data(), 3, ok.data(), uint32_t(ok.size()), &h, 1, false), kResultCorruptData);
}

TEST(FixupPack, ChoosesTheDocumentedKinds) {
    // The records share one member, count and offset, so the kind chosen depends on N and the
    // object list alone. The lambda returns a value, which rules out ASSERT macros, so its checks
    // are EXPECT ones.
    auto packArrays = [](uint32_t n, std::vector<uint32_t> objects) {
        std::vector<PArrayFixup> f;
        for (uint32_t o : objects) f.push_back({0, o, 0, 8});
        auto h = listOf(n, 0, uint32_t(f.size()));
        std::vector<uint8_t> out;
        EXPECT_EQ(packArrayFixups(f.data(), uint32_t(f.size()), out, &h, 1, false), 0);
        // The round trip gives the records back, in object order.
        PResult r;
        auto back = decodeArrays(out, h, &r);
        EXPECT_EQ(r, 0);
        std::vector<uint32_t> got;
        for (auto& b : back) got.push_back(b.objectIndex);
        // Sorting both sides compares them as multisets: a packer that merged the repeated object
        // 3 of {3, 3, 5} would be caught.
        std::sort(objects.begin(), objects.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, objects);
        return out;
    };
    struct Row {
        uint32_t n;
        std::vector<uint32_t> objects;
        uint32_t kind;
    } rows[] = {
        {1000, {0, 2, 4, 6}, kKindRun},        // 3-byte run beats a 5-byte list and a 125-byte bitmap
        {10, {0, 2, 4, 6}, kKindBitmap},       // a 2-byte bitmap
        {10, {3, 3, 5}, kKindExplicit},        // a repeated object
        {1, {0}, kKindEveryObject},            // the only object
        {4, {0, 1, 2, 3}, kKindSubgroups},     // every object, one shared value: a 1-byte bitmap subgroup
        {200, {1, 7, 150, 199}, kKindListed},  // a few listed indices
        {40, {}, kKindAllBut},                 // all but objects 17 and 19
    };
    for (Row& r : rows) {
        // An empty list stands for a generated one, which is why the rows are not const. It holds
        // 38 of the 40 objects, so naming the two absent ones is shorter.
        if (r.objects.empty())
            for (uint32_t i = 0; i < r.n; ++i)
                if (i != 17 && i != 19) r.objects.push_back(i);
        auto out = packArrays(r.n, r.objects);
        ASSERT_FALSE(out.empty());
        // The mask removes the flags that share the byte with the kind.
        EXPECT_EQ(out[0] & 7u, r.kind) << "N=" << r.n;
    }
    // N = 1: kind 0 stores no object index: group byte, member, offset.
    EXPECT_EQ(packArrays(1, {0}).size(), 3u);
}

// An output that cannot be had gives 13 (the header's counts ask for
// 0xFFFFFFFF records: 28 bytes each).
TEST(FixupPack, OutputThatCannotBeHad) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator ends the process instead of refusing";
#endif
    // Where this file does not exist the open fails and the test goes on, taking it that a huge
    // request can be refused.
    if (FILE* f = std::fopen("/proc/sys/vm/overcommit_memory", "r")) {
        const int mode = std::fgetc(f);
        std::fclose(f);
        if (mode == '1') GTEST_SKIP() << "every allocation is granted here";
    }
    // Only one record exists behind the pointer although the count claims 0xFFFFFFFF, so the
    // packer has to fail before it reads further input.
    PPointerFixup one{};
    auto h = listOf(1, 0xFFFFFFFFu, 0xFFFFFFFFu);
    // The output starts with content so that the emptiness check below means something: a failed
    // call must clear what was there.
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_EQ(packPointerFixups(&one, 0xFFFFFFFFu, out, &h, 1), 13);
    EXPECT_TRUE(out.empty());
    PArrayFixup array{};
    EXPECT_EQ(packArrayFixups(&array, 0xFFFFFFFFu, out, &h, 1, false), 13);
}

TEST(FixupPack, PartialIndexListCosts) {
    // N = 300: indices of 128 or more take two bytes each.
    PPartialIndexList big(300, 3);
    // The indices 5 and 127 cost one byte each and 128 costs two, which makes 4.
    big.add(5);
    big.add(127);
    big.add(128);
    EXPECT_EQ(big.listedBytes(), 4u);
    // Equal costs: a bitmap only when strictly cheaper than the explicit form.
    PPartialIndexList tie(16, 2);
    tie.add(1);
    tie.add(9);
    // inclusive = 0 + 1 + 2 = 3, bitmap = 0 + 2 = 2, explicit 2: neither is cheaper.
    EXPECT_EQ(tie.selectPackType(2, 0), kKindExplicit);
    PPartialIndexList tie2(16, 2);
    tie2.add(1);
    tie2.add(9);
    // The first argument is the cost of the explicit form. At 3 the bitmap's 2 bytes are strictly
    // cheaper, while at 2 above they only tied.
    EXPECT_EQ(tie2.selectPackType(3, 0), kKindBitmap);
    PPartialIndexList dup(16, 2);
    // A bitmap has one bit per object and cannot say that object 4 occurs twice, so the explicit
    // form is taken even at a cost of 100.
    dup.add(4);
    dup.add(4);
    EXPECT_TRUE(dup.hasDuplicates());
    EXPECT_EQ(dup.selectPackType(100, 0), kKindExplicit);
}

TEST(FixupPack, RandomRoundTrip) {
    // The seed is fixed and the generator's raw output is used without a distribution, so a
    // failing round repeats identically.
    std::mt19937 rng(1234);
    // The sizes sit around the format's limits: a single object, a bitmap of two bytes, and either
    // side of the change from one-byte to varint indices.
    for (uint32_t n : {1u, 9u, 255u, 256u, 300u}) {
        for (int round = 0; round < 20; ++round) {
            // Two lists: this one and a small neighbour, so list boundaries matter.
            std::vector<PPointerFixup> pointers;
            std::vector<PArrayFixup> arrays;
            uint32_t members = 1 + rng() % 4;
            auto pick = [&](uint32_t limit) { return limit ? uint32_t(rng() % limit) : 0u; };
            for (uint32_t m = 0; m < members; ++m) {
                // Members alternate at random between plain indices and offset references. No two
                // in a list are equal, as m and 4 * m + 8 differ for each m and the offset bit
                // separates the forms.
                uint32_t member = (rng() & 1) ? m : (kMemberRefOffsetBit | (4 * m + 8));
                // The modes take every object, one in three, about half, or just the last, to lead
                // the packer to different kinds. With N = 1 the second mode takes none, so a list
                // can end up without records.
                uint32_t mode = rng() % 4;
                for (uint32_t o = 0; o < n; ++o) {
                    bool take = mode == 0 || (mode == 1 && o % 3 == 1) || (mode == 2 && (rng() & 1)) ||
                                (mode == 3 && o == n - 1);
                    if (!take) continue;
                    // About one object in eight is repeated, which the forms holding an object
                    // only once cannot express.
                    uint32_t copies = (rng() % 8 == 0) ? 2 : 1;
                    for (uint32_t c = 0; c < copies; ++c) {
                        PPointerFixup p;
                        p.member = member;
                        p.objectIndex = o;
                        if (rng() % 5 == 0) {
                            p.userFixup = pick(1000);
                        } else {
                            // When all objects are taken, only three target objects are possible,
                            // so many records share one; otherwise the range is wide enough for
                            // varints of up to three bytes.
                            p.targetObject = pick(mode == 0 ? 3 : 100000);
                            p.targetList = (rng() % 3) ? 1 : pick(7);
                            p.targetOffset = (rng() % 2) ? 0 : pick(64);
                        }
                        p.arrayIndex = copies > 1 ? c : 0;
                        pointers.push_back(p);
                        arrays.push_back({member, o, (rng() % 2) ? 0 : pick(50), pick(1 << 20)});
                    }
                }
            }
            // The first header must be built before the neighbour's records are appended, or its
            // counts would include them and the boundary between the lists would shift.
            PInstanceListHeader lists[2] = {listOf(n, uint32_t(pointers.size()), uint32_t(arrays.size())),
                                            listOf(2, 1, 1)};
            pointers.push_back({3, 1, 0, 0, 0, 0, kNoUserFixup});
            arrays.push_back({3, 1, 2, 4});
            std::vector<uint8_t> packedP, packedA;
            ASSERT_EQ(packPointerFixups(pointers.data(), uint32_t(pointers.size()), packedP, lists, 2), 0);
            ASSERT_EQ(packArrayFixups(arrays.data(), uint32_t(arrays.size()), packedA, lists, 2, false), 0);
            std::vector<PPointerFixup> backP(pointers.size());
            std::vector<PArrayFixup> backA(arrays.size());
            ASSERT_EQ(unpackPointerFixups(backP.data(), uint32_t(backP.size()), packedP.data(),
                                          uint32_t(packedP.size()), lists, 2),
                      0);
            ASSERT_EQ(unpackArrayFixups(backA.data(), uint32_t(backA.size()), packedA.data(),
                                        uint32_t(packedA.size()), lists, 2, false),
                      0);
            // Records come back per list as a multiset.
            auto keyP = [](const PPointerFixup& a, const PPointerFixup& b) {
                return std::tie(a.member, a.objectIndex, a.arrayIndex, a.userFixup, a.targetObject, a.targetList,
                                a.targetOffset) < std::tie(b.member, b.objectIndex, b.arrayIndex, b.userFixup,
                                                           b.targetObject, b.targetList, b.targetOffset);
            };
            auto keyA = [](const PArrayFixup& a, const PArrayFixup& b) {
                return std::tie(a.member, a.objectIndex, a.elementCount, a.dataOffset) <
                       std::tie(b.member, b.objectIndex, b.elementCount, b.dataOffset);
            };
            // User-fixup records keep no target fields: compare them without.
            size_t split = pointers.size() - 1;
            // This has to come before sorting, because the target fields are part of the key and
            // would otherwise put equal records in different places.
            for (auto* v : {&pointers, &backP})
                for (auto& p : *v)
                    if (p.userFixup != kNoUserFixup) p.targetObject = p.targetOffset = p.targetList = 0;
            EXPECT_EQ(backP.back(), pointers.back());
            std::sort(pointers.begin(), pointers.begin() + long(split), keyP);
            std::sort(backP.begin(), backP.begin() + long(split), keyP);
            std::sort(arrays.begin(), arrays.end() - 1, keyA);
            std::sort(backA.begin(), backA.end() - 1, keyA);
            ASSERT_EQ(backP, pointers) << "N=" << n << " round " << round;
            ASSERT_EQ(backA, arrays) << "N=" << n << " round " << round;
        }
    }
}
