// Writer-made clusters read back by the structural reader and the analysis
// report: both byte orders, old header layouts and every refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Kavex/Serialization/PClusterAnalysis.h"
#include "Kavex/Serialization/PClusterFile.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "clusterwriter/ClusterWriter.h"

using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;

namespace {

// Checks the cluster writer and the readers against each other: text descriptions are parsed and
// written to bytes by build, then read back by readAll or analyzeClusterFile. This sample has
// objects, float data, a header class with child data, and pointer, array and user fixups. Tests
// of the file format append lines to it or overwrite bytes at computed positions, so changing a
// size, count or fixup here shifts the numbers they expect. The ClusterDescription tests use small
// texts of their own and mostly compare exact error messages.
const char* kSample = R"(
class PNode size=16 align=4
  member m_id PInt32 offset=0
  member m_next PNode offset=4 pointer
  member m_weights float offset=8 dynamic
  member m_count PUInt16 offset=12
end
class PHolder size=12 align=4 flags=4
  member m_slots PNode offset=0 pointer dynamic
  member m_kind PUInt32 offset=4
  member m_childCount PUInt32 offset=8
end
list PNode count=3
  object 0 m_id=10 m_count=2
  object 1 m_id=-11
  object 2 m_id=12 m_count=1
  arrays-of float 1.5 2.5 3.5
end
list PHolder count=1 pointers-in-arrays=2
  object 0 m_kind=7 m_childCount=2
  bytes 12 0100000002000000
  child PUInt32 offset=12 count=2
end
pointer 0 0 m_next target=0:1
pointer 0 1 m_next target=0:2
pointer 0 2 m_next user=0
array 0 0 m_weights count=2 offset=0
array 0 2 m_weights count=1 offset=8
pointer-array 1 0 m_slots count=2
pointer 1 0 m_slots target=0:0 index=0
pointer 1 0 m_slots target=0:2 index=1
user PType text=PNode
gl index=00010002 vertex=0000803f texture=aabbccdd max-texture=4
)";

// The extra text follows the base description, so a caller can add an option or one more fixup
// line. EXPECT is used because gtest's ASSERT macros need a function that returns void; after a
// failure the caller still goes on with whatever bytes there are.
std::vector<uint8_t> build(const std::string& text, std::string extra = "") {
    kxcw::ClusterDesc desc;
    std::string error;
    EXPECT_TRUE(kxcw::ParseDescription(text + extra, desc, error)) << error;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(kxcw::WriteCluster(desc, bytes, error)) << error;
    return bytes;
}

// Hands the result code back unchecked, so the same helper serves tests that expect success and
// those that expect a given refusal.
PResult readAll(const std::vector<uint8_t>& bytes, PClusterFileSections& file, bool checkPlatform = true) {
    PStreamReaderMemory s(bytes.data(), uint32_t(bytes.size()));
    return readClusterFile(s, file, checkPlatform);
}

// The stride of 16 is the size of PNode, so this fits lists of that class only: object 1 of list 0
// starts 16 bytes after the list. The object data keeps the byte order of the file, unlike the
// decoded header and lists, hence the swap.
int32_t objectInt(const PClusterFileSections& f, uint32_t list, uint32_t object, uint32_t offset, bool swapped) {
    uint32_t v = LoadU32(f.objectData.data() + f.listOffsets[list] + 16 * object + offset);
    return int32_t(swapped ? SwapU32(v) : v);
}

using LogCapture = PLogCapture;

}  // namespace

TEST(ClusterFile, BothByteOrdersReadAlike) {
    auto little = build(kSample);
    auto big = build(kSample, "option big-endian\n");
    ASSERT_EQ(little.size(), big.size());
    // Guards the comparisons below: if the option had no effect, two equal files would pass them
    // without testing any swapping.
    ASSERT_NE(little, big);
    PClusterFileSections a, b;
    ASSERT_EQ(readAll(little, a), 0);
    ASSERT_EQ(readAll(big, b), 0);
    EXPECT_FALSE(a.swapped);
    EXPECT_TRUE(b.swapped);
    // The header is compared as a whole, so its fields must come out in the same byte order
    // whichever way the file was written.
    EXPECT_EQ(std::memcmp(&a.header, &b.header, sizeof a.header), 0);
    EXPECT_EQ(a.packedNamespace.words, b.packedNamespace.words);
    ASSERT_EQ(a.lists.size(), 2u);
    EXPECT_EQ(std::memcmp(a.lists.data(), b.lists.data(), 36 * 2), 0);
    EXPECT_EQ(a.pointerFixups, b.pointerFixups);
    EXPECT_EQ(a.arrayFixups, b.arrayFixups);
    EXPECT_EQ(a.pointerArrayFixups, b.pointerArrayFixups);
    EXPECT_EQ(a.userFixupTable, b.userFixupTable);
    EXPECT_EQ(a.headerClassChildren, b.headerClassChildren);

    // Values sit where the layout puts them, swapped in the big-endian file.
    EXPECT_EQ(objectInt(a, 0, 1, 0, false), -11);
    EXPECT_EQ(objectInt(b, 0, 1, 0, true), -11);
    // Three PNode objects of 16 bytes, three floats, one 12-byte PHolder and its 8 extra bytes
    // make 80.
    EXPECT_EQ(a.header.m_totalDataSize, 16u * 3 + 12 + 12 + 8);
    EXPECT_EQ(a.header.m_indexBufferSize, 4u);
    EXPECT_EQ(a.header.m_maxTextureBufferSize, 4u);
    EXPECT_EQ(a.header.m_headerClassInstanceCount, 1u);
    // One child line gives one child record, even though that line has count=2.
    EXPECT_EQ(a.header.m_headerClassChildCount, 1u);
    // The index, vertex and texture data are 4 bytes each, and these 12 bytes end the file.
    EXPECT_EQ(a.platformDataStart + 12, little.size());

    // The decoded fixups name member records and targets as written.
    const PackedNamespace ns = a.packedNamespace.view();
    // Three m_next fixups come first and the two for m_slots follow, in the order of the text.
    // Entry 2 is therefore the one with user=0, and entry 4 is the second slot, with index 1.
    ASSERT_EQ(a.pointerFixups.size(), 5u);
    EXPECT_STREQ(ns.memberName(a.pointerFixups[0].member), "m_next");
    EXPECT_EQ(a.pointerFixups[0].targetObject, 1u);
    EXPECT_EQ(a.pointerFixups[2].userFixup, 0u);
    EXPECT_EQ(a.pointerFixups[4].arrayIndex, 1u);
    // The second array starts behind the two floats of the first, at byte 8.
    EXPECT_EQ(a.arrayFixups[1].dataOffset, 8u);
    EXPECT_EQ(a.pointerArrayFixups[0].elementCount, 2u);
    // The string is built from a bare pointer, so the stored text must end in a zero byte for this
    // to stop after PNode.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.userFixupData.data())), "PNode");
}

TEST(ClusterFile, OldHeaderLayoutsAreReadByName) {
    // A header without the GL words (80 bytes: the namespace starts inside
    // the 84 bytes read), and a longer one with a moved physics word.
    const std::string shortHeader = R"(
class PClusterHeader size=80
  member m_kavexMarker PUInt32 offset=0
  member m_size PUInt32 offset=4
  member m_packedNamespaceSize PUInt32 offset=8
  member m_platformID PUInt32 offset=12
  member m_instanceListCount PUInt32 offset=16
  member m_arrayFixupSize PUInt32 offset=20
  member m_arrayFixupCount PUInt32 offset=24
  member m_pointerFixupSize PUInt32 offset=28
  member m_pointerFixupCount PUInt32 offset=32
  member m_pointerArrayFixupSize PUInt32 offset=36
  member m_pointerArrayFixupCount PUInt32 offset=40
  member m_pointersInArraysCount PUInt32 offset=44
  member m_userFixupCount PUInt32 offset=48
  member m_userFixupDataSize PUInt32 offset=52
  member m_totalDataSize PUInt32 offset=56
  member m_headerClassInstanceCount PUInt32 offset=60
  member m_headerClassChildCount PUInt32 offset=64
  member m_physicsEngineID PUInt16 offset=68
  member m_indexBufferSize PUInt32 offset=72
  member m_vertexBufferSize PUInt32 offset=76
end
option physics 9
)";
    std::string longHeader = shortHeader;
    // The replaced lengths are those of the old texts: 7 characters for "size=80" and 17 for
    // "PUInt16 offset=68". The physics word moves to 88 and grows to 4 bytes, so it ends exactly
    // at the new size of 92.
    longHeader.replace(longHeader.find("size=80"), 7, "size=92");
    longHeader.replace(longHeader.find("PUInt16 offset=68"), 17, "PUInt32 offset=88");
    // Any size is a header size: one of 70,002 bytes (not whole words) puts
    // the namespace right behind its last byte.
    std::string oddHeader = shortHeader;
    oddHeader.replace(oddHeader.find("size=80"), 7, "size=70002");
    // The word ends at byte 70,000, still inside the header, and leaves the last 2 bytes without a
    // member.
    oddHeader.replace(oddHeader.find("PUInt16 offset=68"), 17, "PUInt32 offset=69996");
    // The rows hold references to the strings above, which have to stay alive and unchanged while
    // the loop runs.
    const struct {
        const std::string& text;
        uint32_t size;
    } variants[] = {{shortHeader, 80}, {longHeader, 92}, {oddHeader, 70002}};
    for (const auto& [variant, size] : variants) {
        for (const char* order : {"", "option big-endian\n"}) {
            // The header class is part of the description, so the writer lays the header out by
            // it, and the reader has to find the fields again from the class record in the file.
            auto bytes = build(kSample, variant + order);
            PClusterFileSections f;
            ASSERT_EQ(readAll(bytes, f), 0) << size << order;
            EXPECT_EQ(f.headerSize, size);
            // The value must be 9 for the 2-byte member of the short header and for the 4-byte one
            // of the other two, in both byte orders.
            EXPECT_EQ(f.header.m_physicsEngineID, 9u);
            EXPECT_EQ(f.header.m_indexBufferSize, 4u);
            EXPECT_EQ(f.header.m_maxTextureBufferSize, 0u);  // not in the file: default
            EXPECT_EQ(f.pointerFixups.size(), 5u);
            EXPECT_EQ(objectInt(f, 0, 2, 0, f.swapped), 12);
        }
    }
}

TEST(ClusterFile, CorruptFilesAreRefusedWithTheirCode) {
    const auto good = build(kSample);
    PClusterFileSections ok;
    ASSERT_EQ(readAll(good, ok), 0);
    // In this file the 84-byte header is followed by the packed namespace and then by the list
    // records. The size of the namespace comes from the good read above.
    const uint32_t nsStart = 84, listStart = 84 + ok.header.m_packedNamespaceSize;
    struct Row {
        const char* what;
        std::vector<uint8_t> bytes;
        PResult expected;
    };
    // Works on a fresh copy, so each patched row differs from the good file in a single word.
    auto patched = [&](uint32_t at, uint32_t value) {
        auto b = good;
        StoreU32(b.data() + at, value);
        return b;
    };
    // The built rows add one line to a sound sample. Object 7 and target object 3 lie outside a
    // list of three, and list 5 does not exist. Three floats from byte 4 would end at 16 where the
    // list has 12 bytes of array data, and one more pointer slot exceeds the two that the list
    // declares. The row expecting 0 is the counterpart: a header class with just four words is
    // accepted.
    std::vector<Row> rows = {
        {"bad magic", patched(0, 0x12345678), 6},
        {"namespace size 0", patched(8, 0), 6},
        {"foreign platform", build(kSample, "option platform 0x50533350\n"), 6},
        {"namespace total off by one", patched(nsStart + 4, LoadU32(good.data() + nsStart + 4) + 1), 6},
        {"class ID 0", patched(listStart, 0), 6},
        {"class ID past the classes", patched(listStart, 99), 6},
        {"list sizes beyond the data", patched(listStart + 8, 4000), 6},
        {"header fixup count differs", patched(32, 4), 6},
        {"pointer fixups counted but no bytes", patched(28, 0), 6},
        {"header size 81: the namespace would start at byte 81", patched(4, 81), 6},
        {"minimal header class of four words", build(kSample, "option no-header-classes\nclass PClusterHeader size=84\n"
                                                            "  member m_kavexMarker PUInt32 offset=0\n"
                                                            "  member m_size PUInt32 offset=4\n"
                                                            "  member m_packedNamespaceSize PUInt32 offset=8\n"
                                                            "  member m_platformID PUInt32 offset=12\nend\n"),
         0},
        {"object index past its list", build(kSample, "pointer 0 7 m_next target=0:0\n"), 19},
        {"target object past its list", build(kSample, "pointer 0 0 m_id target=0:3\n"), 19},
        {"target list past the lists", build(kSample, "pointer 0 0 m_id target=5:0\n"), 19},
        {"array data past the list", build(kSample, "array 0 1 m_weights count=3 offset=4\n"), 6},
        {"pointer arrays past their slots", build(kSample, "pointer-array 1 0 m_slots count=1\n"), 6},
    };
    // The user fixup's data range leaves the data block.
    {
        auto b = good;
        // The position is counted back from the end of the file, past the 12 bytes of platform
        // data and the three packed fixup sections, whose sizes are taken from the header. A
        // change to the sample's user fixup or child data would move it.
        uint32_t tableAt = uint32_t(b.size()) - 12 - ok.header.m_arrayFixupSize - ok.header.m_pointerFixupSize -
                           ok.header.m_pointerArrayFixupSize - 16 - 4 - 12;
        StoreU32(b.data() + tableAt + 8, 3);
        rows.push_back({"user fixup data range", b, 6});
    }
    // Every truncation is a short read.
    for (size_t cut : {size_t(10), size_t(84), size_t(200), size_t(listStart + 20), good.size() - 12 - 3})
        rows.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + long(cut)), 9});
    // A corrupt packed section.
    {
        // The platform data takes the last 12 bytes, so the byte at size - 13 is the last one of
        // the packed fixups.
        auto b = good;
        b[b.size() - 12 - 1] ^= 0x80;  // last byte of the array fixups now wants more
        rows.push_back({"packed section overrun", b, 6});
    }
    // Each row reads into new sections, so nothing left by an earlier file can hide a failure.
    for (const Row& r : rows) {
        PClusterFileSections f;
        EXPECT_EQ(readAll(r.bytes, f), r.expected) << r.what;
    }
    // Without any "PClusterHeader" record the header cannot be placed: 19.
    {
        kxcw::ClusterDesc desc;
        std::string error;
        ASSERT_TRUE(kxcw::ParseDescription(kSample, desc, error));
        std::vector<uint8_t> b;
        ASSERT_TRUE(kxcw::WriteCluster(desc, b, error));
        // Rename the record's name in place: "PClusterHeader\0" -> "PClusterHeadeX\0".
        std::string needle("PClusterHeader");
        // With the zero byte included, the search matches the complete name and not the beginning
        // of a longer one. The new name has the same length, so no offset in the file changes and
        // the missing record is the one difference.
        needle.push_back('\0');
        auto it = std::search(b.begin(), b.end(), needle.begin(), needle.end());
        ASSERT_NE(it, b.end());
        *(it + 13) = 'X';
        PClusterFileSections f;
        EXPECT_EQ(readAll(b, f), 19);
    }
}

// The report goes to the log, so the test captures it and looks for whole lines, column widths
// included. Three reports are made: with the sizes from the file, with run-time sizes, and with a
// class ID that does not exist.
TEST(ClusterAnalysis, ReportLines) {
    LogCapture log;
    auto bytes = build(R"(
class PThing size=8
  member m_v PUInt32 offset=0
  member m_w PUInt32 offset=4
end
list PThing count=1
  object 0 m_v=3
end
gl vertex=0102030405
)");
    PStreamReaderMemory s(bytes.data(), uint32_t(bytes.size()));
    // Without run-time information the size in the report is the one from the description, 8
    // bytes.
    ASSERT_EQ(analyzeClusterFile(s, nullptr), 0);
    EXPECT_NE(log.text.find("   0: 1 PThing (8 bytes each)\n"), std::string::npos) << log.text;
    // A section without entries is still reported, as 0 bytes and 100 percent.
    EXPECT_NE(log.text.find("(     0 *  16 bytes =       0 bytes unpacked (100.000000%))"), std::string::npos);
    EXPECT_NE(log.text.find("      5 bytes of platform data\n"), std::string::npos);

    // A run-time size replaces the file's; an unknown class ID is named so.
    struct Runtime : PClusterRuntimeInfo {
        // Claims to know whatever class it is asked for and gives 24 bytes, so the 8 bytes of the
        // file must give way in the report. Only PThing gets an overallocation of 4.
        bool findClass(const char* name, uint32_t* size, uint32_t* over) const override {
            *size = 24;
            *over = std::strcmp(name, "PThing") == 0 ? 4 : 0;
            return true;
        }
    } runtime;
    // The earlier report has to go, or its text could satisfy the searches below. The data needs a
    // new reader as well, since the first one has already been read through.
    log.text.clear();
    PStreamReaderMemory again(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(analyzeClusterFile(again, &runtime), 0);
    EXPECT_NE(log.text.find("   0: 1 PThing (24 bytes each)\n"), std::string::npos) << log.text;
    EXPECT_NE(log.text.find("bytes for overallocations (4 bytes per object)"), std::string::npos);

    auto broken = bytes;
    // The word behind the 84-byte header and the namespace is the class ID of the first list.
    StoreU32(broken.data() + 84 + LoadU32(broken.data() + 8), 77);
    log.text.clear();
    PStreamReaderMemory third(broken.data(), uint32_t(broken.size()));
    // The analysis names an unknown class ID and still succeeds, whereas readClusterFile refuses
    // such a file with 6 in the test of corrupt files.
    ASSERT_EQ(analyzeClusterFile(third, nullptr), 0);
    EXPECT_NE(log.text.find("   0: 1 of Class ID 77 (which does not exist in runtime)\n"), std::string::npos);
    EXPECT_NE(log.text.find("(    1 UNKNOWN)"), std::string::npos);
}

TEST(ClusterDescription, QuotedNamesKeepTheirSpaces) {
    kxcw::ClusterDesc desc;
    std::string error;
    // Quotes are needed where a name holds a space, as spaces separate the words of a line. The
    // class line and the member's type are both tried.
    ASSERT_TRUE(kxcw::ParseDescription("class \"PSharray<PNode *>\" size=8\n"
                                       "  member m_u \"PArray<PNode *>\" offset=4\nend\n",
                                       desc, error))
        << error;
    ASSERT_EQ(desc.classes.size(), 1u);
    EXPECT_EQ(desc.classes[0].name, "PSharray<PNode *>");
    EXPECT_EQ(desc.classes[0].members[0].type, "PArray<PNode *>");
    // The closing quote is missing, so the rest of the line would be taken into the name; the
    // parser has to report this with the line number.
    EXPECT_FALSE(kxcw::ParseDescription("class \"PSharray<PNode *> size=8\nend\n", desc, error));
    EXPECT_EQ(error, "line 1: unterminated quoted name");
}

// A word of the description in a message is quoted as every tool quotes
// input: its first 48 bytes, other bytes than printable ASCII as \xNN, "..."
// when cut; an escape byte never reaches the terminal.
TEST(ClusterDescription, MessagesQuoteTheDescriptionsWords) {
    // The hex escape ends before the bracket, which is not a hex digit, so this is one escape byte
    // followed by printable text.
    const std::string escape = "\x1b[2Jgone";
    const std::string longWord(200, 'w');
    const std::string cut = std::string(48, 'w') + "...";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {escape + "\n", "line 1: unknown line: \\x1b[2Jgone"},
        {longWord + "\n", "line 1: unknown line: " + cut},
        {"option " + escape + "\n", "line 1: unknown option \\x1b[2Jgone"},
        {"class C size=4\n  " + longWord + "\nend\n", "line 2: unknown line in class: " + cut},
        {"class C size=4\n  member m T offset=0 " + escape + "\nend\n", "line 2: unknown word \\x1b[2Jgone"},
        {"list C count=1\n  " + escape + "\nend\n", "line 2: unknown line in list: \\x1b[2Jgone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        kxcw::ClusterDesc desc;
        std::string error;
        EXPECT_FALSE(kxcw::ParseDescription(c.text, desc, error));
        EXPECT_EQ(error, c.error);
    }
    // A class name in the writer's messages, the same way.
    kxcw::ClusterDesc desc;
    std::string error;
    // Parsing accepts a list of a class that was not described; the name is looked up when the
    // cluster is written, so the refusal is expected from WriteCluster.
    ASSERT_TRUE(kxcw::ParseDescription("list " + longWord + " count=1\nend\n", desc, error)) << error;
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(kxcw::WriteCluster(desc, bytes, error));
    EXPECT_NE(error.find("unknown class " + cut), std::string::npos) << error;
    // Finding the cut form is not enough, as the full name might appear elsewhere in the message.
    EXPECT_EQ(error.find(longWord), std::string::npos) << error;
}

// A list's attributes are count= and pointers-in-arrays=; another (a
// mistyped one) is refused, not taken as 0.
TEST(ClusterDescription, AListAttributeOfAnotherNameIsRefused) {
    const std::string classes = "class PNode size=4\n  member m_id PInt32 offset=0\nend\n";
    kxcw::ClusterDesc desc;
    std::string error;
    // The correct spelling is parsed first, so the refusal below can only come from the changed
    // attribute name.
    ASSERT_TRUE(kxcw::ParseDescription(classes + "list PNode count=1 pointers-in-arrays=2\nend\n", desc, error)) << error;
    EXPECT_EQ(desc.lists.at(0).pointersInArrays, 2u);
    EXPECT_FALSE(kxcw::ParseDescription(classes + "list PNode count=1 pointers-in-arr.ys=2\nend\n", desc, error));
    EXPECT_EQ(error, "line 4: unknown list attribute (count= and pointers-in-arrays= are known)");
}

TEST(ClusterDescription, MemberPathsReachIntoEmbeddedObjects) {
    // A path is written in the offset form, from the object's base: here the
    // outer class's base lies 4 bytes into its record.
    const std::string classes = R"(
class PInner size=8 align=4
  member m_count PUInt32 offset=0
  member m_items PNode offset=4 pointer dynamic flags=0x40
end
class PNode size=8 align=4
  member m_id PInt32 offset=0
  member m_next PNode offset=4 pointer
end
class POuter size=28 align=4 base=4
  member m_first PNode offset=4 pointer
  member m_inner PInner offset=8
  member m_pair PNode offset=16 fixed=2 pointer
  member m_nodes PNode offset=24 pointer dynamic
end
list PNode count=2
end
list POuter count=1
end
)";
    struct Case {
        const char* member;
        int64_t offset;  // -1: refused
        const char* error;
    };
    // Member offsets count from the start of the record, and the base of 4 is taken off.
    // m_inner.m_items is 8 + 4 - 4 = 8, and m_pair[1] is 16 + 4 - 4 = 16. The refused paths name a
    // missing member, go through a pointer instead of an embedded object, and use index 2 of an
    // array of two.
    const Case cases[] = {
        {"m_inner.m_items", 8, ""},
        {"m_pair[1]", 16, ""},
        {"m_inner.m_missing", -1, "no member m_missing in class PInner"},
        {"m_first.m_next", -1, "member m_first holds no object in place"},
        {"m_pair[2]", -1, "index outside m_pair"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        kxcw::ClusterDesc desc;
        std::string error;
        // The parser takes the path as it stands, even a wrong one; WriteCluster resolves it
        // against the classes and reports the error.
        ASSERT_TRUE(kxcw::ParseDescription(classes + "pointer 1 0 " + c.member + " target=0:1\n", desc, error)) << error;
        std::vector<uint8_t> bytes;
        if (c.offset < 0) {
            EXPECT_FALSE(kxcw::WriteCluster(desc, bytes, error));
            EXPECT_EQ(error, c.error);
            continue;
        }
        ASSERT_TRUE(kxcw::WriteCluster(desc, bytes, error)) << error;
        PClusterFileSections file;
        ASSERT_EQ(readAll(bytes, file), 0);
        ASSERT_EQ(file.pointerFixups.size(), 1u);
        // The fixup refers to its place by a byte offset marked with kMemberRefOffsetBit, so the
        // comparison covers both the form and the value.
        EXPECT_EQ(file.pointerFixups[0].member, kMemberRefOffsetBit | uint32_t(c.offset));
    }
}
