// Packed-namespace checks: validity, byte order and the deep validation.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Kavex/Serialization/PClusterFormat.h"

using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;

namespace {
// Small builder of raw namespaces: types, classes {super, size, name, members},
// members {name, type id, offset, size, flags}.
struct RawNs {
    std::vector<std::string> typeNames;
    struct Cls {
        uint32_t super;
        uint32_t size;
        std::string name;
        uint32_t memberCount;
        uint32_t flags;
        uint32_t def;
    };
    std::vector<Cls> classes;
    struct Mem {
        std::string name;
        uint32_t typeId;
        uint32_t offset;
        uint32_t size;
        uint32_t flags;
    };
    std::vector<Mem> members;
    uint32_t defaultBytes = 0;

    std::vector<uint8_t> build() const {
        std::string names;
        auto add = [&](const std::string& n) {
            uint32_t off = uint32_t(names.size());
            names += n;
            names += '\0';
            return off;
        };
        std::vector<uint32_t> words = {kPackedNamespaceMarker, 0, uint32_t(typeNames.size()),
                                       uint32_t(classes.size()), uint32_t(members.size()), 0, 0, defaultBytes};
        for (auto& t : typeNames) words.push_back(add(t));
        for (auto& c : classes)
            words.insert(words.end(), {c.super, c.size | (2u << 28), add(c.name), c.memberCount, 0, 0, 0, c.flags,
                                       c.def});
        for (auto& m : members) words.insert(words.end(), {add(m.name), m.typeId, m.offset, m.size, m.flags, 0});
        words[5] = uint32_t(names.size());
        std::vector<uint8_t> out(words.size() * 4);
        std::memcpy(out.data(), words.data(), out.size());
        out.insert(out.end(), names.begin(), names.end());
        out.resize(out.size() + defaultBytes, 0xB6);
        StoreU32(out.data() + 4, uint32_t(out.size()));
        return out;
    }
};

RawNs sample() {
    RawNs ns;
    ns.typeNames = {"PUInt32", "float"};
    ns.classes = {{0, 8, "Base", 1, 0, 0}, {1, 16, "Derived", 2, 0, 0}};
    ns.members = {{"m_a", 0, 0, 4, 0}, {"m_b", 1, 8, 4, 0}, {"m_link", 2 + 2, 12, 4, 2}};
    return ns;
}
}  // namespace

TEST(PackedNamespace, ValidityAndAccessors) {
    auto bytes = sample().build();
    PackedNamespace ns(bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(ns.isValid());
    EXPECT_EQ(ns.validate(), 0);
    EXPECT_STREQ(ns.typeName(1), "float");
    EXPECT_STREQ(ns.className(1), "Derived");
    EXPECT_EQ(ns.firstMemberOfClass(1), 1u);
    EXPECT_STREQ(ns.memberName(2), "m_link");
    EXPECT_EQ(ns.classAlignment(0), 4u);
    EXPECT_EQ(ns.findClass("Derived"), 1);
    EXPECT_EQ(ns.findClass("Missing"), -1);

    // Total off by one either way is invalid.
    for (int delta : {-1, 1}) {
        auto b = bytes;
        StoreU32(b.data() + 4, LoadU32(b.data() + 4) + uint32_t(delta));
        EXPECT_FALSE(PackedNamespace(b.data(), uint32_t(b.size())).isValid()) << delta;
    }
    // A block shorter than the namespace says it is.
    EXPECT_FALSE(PackedNamespace(bytes.data(), uint32_t(bytes.size() - 1)).isValid());
}

TEST(PackedNamespace, SwapRoundTrip) {
    auto bytes = sample().build();
    auto swapped = bytes;
    PackedNamespace::swapFromNative(swapped.data(), uint32_t(swapped.size()));
    EXPECT_EQ(LoadU32(swapped.data()), kPackedNamespaceMarkerSwapped);
    EXPECT_NE(swapped, bytes);
    PackedNamespace::swapToNative(swapped.data(), uint32_t(swapped.size()));
    EXPECT_EQ(swapped, bytes);
}

TEST(PackedNamespace, DeepValidationRejectsCorruptTables) {
    struct Row {
        const char* what;
        void (*edit)(RawNs&);
    } rows[] = {
        {"super beyond the class count", [](RawNs& n) { n.classes[1].super = 3; }},
        {"class is its own super", [](RawNs& n) { n.classes[0].super = 1; }},
        {"super chain loops", [](RawNs& n) { n.classes[0].super = 2; }},
        {"member counts do not add up", [](RawNs& n) { n.classes[1].memberCount = 1; }},
        {"class embeds itself", [](RawNs& n) { n.members[2].flags = 0; }},
        {"default object beyond its block",
         [](RawNs& n) {
             n.defaultBytes = 8;
             n.classes[1].def = 1;
         }},
    };
    for (const Row& r : rows) {
        RawNs ns = sample();
        r.edit(ns);
        auto bytes = ns.build();
        PackedNamespace view(bytes.data(), uint32_t(bytes.size()));
        EXPECT_EQ(view.validate(), kResultCorruptData) << r.what;
    }
    // A name offset outside the name block.
    auto bytes = sample().build();
    StoreU32(bytes.data() + 32, 0xFFFF);
    EXPECT_EQ(PackedNamespace(bytes.data(), uint32_t(bytes.size())).validate(), kResultCorruptData);
    // A long chain of embedded classes is refused past the nesting cap.
    RawNs deep;
    deep.typeNames = {"PUInt32"};
    for (uint32_t i = 0; i < 80; ++i) {
        deep.classes.push_back({0, 4, "C" + std::to_string(i), 1, 0, 0});
        deep.members.push_back({"m", i + 1 < 80 ? 1 + (i + 2) : 0, 0, 4, 0});
    }
    auto deepBytes = deep.build();
    EXPECT_EQ(PackedNamespace(deepBytes.data(), uint32_t(deepBytes.size())).validate(), kResultCorruptData);
}
