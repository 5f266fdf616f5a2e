// Text form of a cluster description (see README.md).
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "Kavex/Serialization/PElementConverter.h"
#include "clusterwriter/ClusterWriter.h"
#include "kxplat/QuotedInput.h"

namespace kxcw {

namespace {

using Kavex::PSerialization::PBinary::PInternal::BasicTypeFromName;
using Kavex::PSerialization::PBinary::PInternal::BasicTypeSize;
using Kavex::PSerialization::PBinary::PInternal::PBasicType;

struct Line {
    int number;
    std::vector<std::string> words;
};

// Base 0 lets the prefix choose the base: "10" gives 10, "0x10" gives 16 and "010" gives 8. The
// number must run to the end of the word, so "12x" fails.
bool parseNumber(const std::string& s, uint64_t* out) {
    // strtoull stops at the terminator of an empty string as well, so without this test "" would
    // pass as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    *out = std::strtoull(s.c_str(), &end, 0);
    return end && *end == 0;
}

// The value is read at 64 bits first, so 0x100000000 is refused instead of being cut to 0. On
// failure *out keeps what it held.
bool parseU32(const std::string& s, uint32_t* out) {
    uint64_t v;
    if (!parseNumber(s, &v) || v > 0xFFFFFFFFull) return false;
    *out = uint32_t(v);
    return true;
}

// Bytes are appended to `out`, which lets several lines build one block. Spaces are dropped and
// "0aFF" adds 10 and 255. An odd number of digits fails before anything is added, a bad pair after
// the pairs in front of it were added. Empty input succeeds and adds nothing.
bool parseHex(const std::string& s, std::vector<uint8_t>& out) {
    std::string digits;
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
    if (digits.size() % 2) return false;
    for (size_t i = 0; i < digits.size(); i += 2) {
        // The pair carries its own terminator, so strtol sees two characters and `end` shows
        // whether both were digits: "1g" stops at the g and fails.
        char pair[3] = {digits[i], digits[i + 1], 0};
        char* end = nullptr;
        long v = std::strtol(pair, &end, 16);
        if (!end || *end) return false;
        out.push_back(uint8_t(v));
    }
    return true;
}

// key=value attributes after the positional words.
struct Attrs {
    // Sorted by key, and a key given twice keeps its last value. The values of one object line are
    // therefore queued in path order, not in the order written.
    std::map<std::string, std::string> values;
    std::vector<std::string> flags;
    // Words without '=', in the order they stood on the line.
    std::vector<std::string> positional;
    bool has(const std::string& k) const { return values.count(k) != 0; }
};

// The cut is at the first '=', so "text=a=b" has the key "text" and the value "a=b". `from` skips
// the words that the caller reads by position.
Attrs split(const std::vector<std::string>& words, size_t from) {
    Attrs a;
    for (size_t i = from; i < words.size(); ++i) {
        size_t eq = words[i].find('=');
        if (eq == std::string::npos) {
            a.positional.push_back(words[i]);
            a.flags.push_back(words[i]);
        } else {
            a.values[words[i].substr(0, eq)] = words[i].substr(eq + 1);
        }
    }
    return a;
}

// "@16" refers to a member by byte offset 16; other words are kept as a name or path.
// Layout::resolveMember tells the two forms apart by whether the offset is negative.
MemberRef memberRef(const std::string& word) {
    MemberRef r;
    if (!word.empty() && word[0] == '@')
        r.offset = int64_t(std::strtoull(word.c_str() + 1, nullptr, 0));
    else
        r.name = word;
    return r;
}

}  // namespace

// Reads line by line with a small state: while `cls` or `list` is set, lines belong to that block
// until 'end'. Results are added to `desc` as they are read, so after a failure it holds the part
// in front of the bad line. Object values come last, through SetValue.
bool ParseDescription(const std::string& text, ClusterDesc& desc, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    // Points at the newest element of desc.classes. A second class line inside the block is
    // refused, so the vector can't grow and move its elements while the pointer is in use. The
    // same holds for `list`, and the two are not set together.
    ClassDesc* cls = nullptr;
    ListDesc* list = nullptr;
    // `number` is captured by reference, so a message names the line being read at the time of the
    // failure.
    auto fail = [&](const std::string& m) {
        error = "line " + std::to_string(number) + ": " + m;
        return false;
    };
    // A value can be placed once the class layout and the list's count are known, and the class
    // may be described further down than the list. Values wait here with their line number until
    // the whole text is read.
    struct PendingValue {
        int line;
        uint32_t list, object;
        std::string path, value;
    };
    std::vector<PendingValue> values;
    while (std::getline(in, raw)) {
        ++number;
        // The cut comes before the split into words, so a '#' inside quotes starts a comment too.
        size_t hash = raw.find('#');
        if (hash != std::string::npos) raw.resize(hash);
        std::istringstream ws(raw);
        std::vector<std::string> w;
        for (std::string t; ws >> t;) {
            // "a b" (double quotes) is one word with its spaces, for names
            // such as "PSharray<PTrigger *>".
            if (t.size() > 1 && t.front() == '"' && t.back() != '"') {
                // The pieces are joined again with one space, whatever white space stood between
                // them in the text.
                for (std::string more; t.back() != '"' && ws >> more;) t += " " + more;
                if (t.back() != '"') return fail("unterminated quoted name");
            }
            // Quotes count at the start of a word. In text="a b" the word starts with the key, so
            // it stays two words and keeps its quotes.
            if (t.size() > 1 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
            w.push_back(t);
        }
        if (w.empty()) continue;
        const std::string& kw = w[0];
        Attrs a = split(w, 1);
        // A missing optional key succeeds and leaves *out at its default. A key that is there but
        // malformed fails, optional or not.
        auto u32 = [&](const char* key, uint32_t* out, bool required) {
            auto it = a.values.find(key);
            if (it == a.values.end()) return !required;
            return parseU32(it->second, out);
        };
        if (kw == "end") {
            if (!cls && !list) return fail("'end' without class or list");
            cls = nullptr;
            list = nullptr;
        } else if (cls) {
            if (kw == "member") {
                if (a.positional.size() < 2) return fail("member NAME TYPE offset=N ...");
                MemberDesc m;
                m.name = a.positional[0];
                m.type = a.positional[1];
                for (size_t i = 2; i < a.positional.size(); ++i) {
                    if (a.positional[i] == "dynamic")
                        m.kind = ArrayKind::Dynamic;
                    else if (a.positional[i] == "pointer")
                        m.flags |= 2;
                    else
                        return fail("unknown word " + kxplat::QuotedInput(a.positional[i]));
                }
                // Kept apart from m.flags so that flags= adds to the bit set by the word "pointer"
                // instead of replacing it: "pointer flags=0x40" gives 0x42.
                uint32_t flags = 0;
                if (!u32("offset", &m.offset, true) || !u32("flags", &flags, false) ||
                    !u32("fixed", &m.fixedCount, false) || !u32("size", &m.size, false))
                    return fail("bad member attributes");
                m.flags |= flags;
                // Applied after the words, so fixed= wins over "dynamic".
                if (a.has("fixed")) m.kind = ArrayKind::Fixed;
                cls->members.push_back(m);
            } else if (kw == "default") {
                std::string hex;
                // The digits may be spread over several words, and further default lines append.
                // WriteCluster pads or cuts the result to the class size.
                for (size_t i = 1; i < w.size(); ++i) hex += w[i];
                if (!parseHex(hex, cls->defaultObject)) return fail("bad hex");
            } else {
                return fail("unknown line in class: " + kxplat::QuotedInput(kw));
            }
        } else if (list) {
            // The position in desc.lists, the number by which SetValue and the fixup lines name a
            // list. It counts lists that `desc` held before this text.
            uint32_t listIndex = uint32_t(list - desc.lists.data());
            if (kw == "object") {
                uint32_t obj;
                if (w.size() < 2 || !parseU32(w[1], &obj)) return fail("object INDEX PATH=VALUE ...");
                for (const auto& [path, value] : a.values) values.push_back({number, listIndex, obj, path, value});
            } else if (kw == "bytes") {
                uint32_t at;
                std::vector<uint8_t> b;
                std::string hex;
                for (size_t i = 2; i < w.size(); ++i) hex += w[i];
                if (w.size() < 3 || !parseU32(w[1], &at) || !parseHex(hex, b)) return fail("bytes OFFSET HEX");
                // Grows with zeros up to the end of the new bytes: 4 bytes at offset 8 make the
                // block at least 12 long. Later bytes lines overwrite earlier ones, and object
                // values are laid over both.
                if (list->objects.size() < at + b.size()) list->objects.resize(at + b.size(), 0);
                std::copy(b.begin(), b.end(), list->objects.begin() + at);
            } else if (kw == "arrays") {
                std::string hex;
                for (size_t i = 1; i < w.size(); ++i) hex += w[i];
                // Appends, so arrays and arrays-of lines can be mixed. The offset= of an array
                // line counts from the start of this joined data.
                if (!parseHex(hex, list->arrays)) return fail("bad hex");
            } else if (kw == "arrays-of") {
                PBasicType t;
                if (w.size() < 2 || !BasicTypeFromName(w[1].c_str(), &t)) return fail("arrays-of BASICTYPE VALUES");
                for (size_t i = 2; i < w.size(); ++i) {
                    // Large enough for a value wider than the 8 bytes filled below; its remaining
                    // bytes are 0.
                    uint8_t raw8[16] = {};
                    if (t == PBasicType::Float) {
                        float f = std::strtof(w[i].c_str(), nullptr);
                        std::memcpy(raw8, &f, 4);
                    } else if (t == PBasicType::Double) {
                        double d = std::strtod(w[i].c_str(), nullptr);
                        std::memcpy(raw8, &d, 8);
                    } else {
                        // strtoll handles the minus sign. Other values go through strtoull, since
                        // strtoll would clamp those above the signed 64-bit maximum.
                        uint64_t v = w[i][0] == '-' ? uint64_t(std::strtoll(w[i].c_str(), nullptr, 0))
                                                    : std::strtoull(w[i].c_str(), nullptr, 0);
                        std::memcpy(raw8, &v, 8);
                    }
                    // Takes the first bytes of the value, the low-order ones on a little-endian
                    // host: 0x1234 in a 2-byte type adds 34 12. No padding is put between values.
                    list->arrays.insert(list->arrays.end(), raw8, raw8 + BasicTypeSize(t));
                }
            } else if (kw == "child") {
                ChildDesc ch;
                if (a.positional.empty() || !u32("offset", &ch.offset, true) || !u32("count", &ch.count, true) ||
                    !u32("flags", &ch.flags, false))
                    return fail("child TYPE offset=N count=N [flags=N]");
                ch.type = a.positional[0];
                list->children.push_back(ch);
            } else {
                return fail("unknown line in list: " + kxplat::QuotedInput(kw));
            }
        } else if (kw == "option") {
            if (w.size() < 2) return fail("option NAME [VALUE]");
            if (w[1] == "big-endian") {
                desc.bigEndian = true;
            } else if (w[1] == "no-header-classes") {
                desc.addHeaderClasses = false;
            } else if ((w[1] == "platform" || w[1] == "physics") && w.size() == 3) {
                if (!parseU32(w[2], w[1] == "platform" ? &desc.platformId : &desc.physicsEngineId))
                    return fail("bad number");
            } else {
                // "option platform" without its number ends here too, as that branch asks for
                // exactly three words.
                return fail("unknown option " + kxplat::QuotedInput(w[1]));
            }
        } else if (kw == "type") {
            if (w.size() != 2) return fail("type NAME");
            // Puts the name into the type table even if no member, child or user fixup uses it.
            desc.extraTypes.push_back(w[1]);
        } else if (kw == "class") {
            if (a.positional.size() != 1) return fail("class NAME size=N ...");
            desc.classes.emplace_back();
            cls = &desc.classes.back();
            cls->name = a.positional[0];
            if (a.has("super")) cls->super = a.values["super"];
            // The writer reads the three offsets as signed 32-bit numbers, but parseU32 refuses
            // "-16". A negative offset is written as its 32-bit pattern: parent-offset=0xFFFFFFF0
            // for -16.
            if (!u32("size", &cls->size, true) || !u32("align", &cls->alignment, false) ||
                !u32("parent-offset", &cls->offsetFromParent, false) || !u32("base", &cls->offsetToBase, false) ||
                !u32("alloc-base", &cls->offsetToBaseInAllocatedBlock, false) || !u32("flags", &cls->flags, false))
                return fail("bad class attributes");
        } else if (kw == "list") {
            if (a.positional.size() != 1) return fail("list CLASS count=N");
            desc.lists.emplace_back();
            list = &desc.lists.back();
            list->className = a.positional[0];
            if (!u32("count", &list->count, true) || !u32("pointers-in-arrays", &list->pointersInArrays, false))
                return fail("bad list attributes");
            // A mistyped attribute would leave its value at 0 without a word.
            for (const auto& [key, value] : a.values)
                if (key != "count" && key != "pointers-in-arrays")
                    return fail("unknown list attribute (count= and pointers-in-arrays= are known)");
        } else if (kw == "pointer") {
            PointerFixupDesc f;
            if (w.size() < 4 || !parseU32(w[1], &f.list) || !parseU32(w[2], &f.object))
                return fail("pointer LIST OBJECT MEMBER target=L:O | user=U ...");
            f.member = memberRef(w[3]);
            Attrs b = split(w, 4);
            // user= wins over target=. Its number counts the user lines from 0, and WriteCluster
            // checks the range, because the user line may follow later in the text.
            if (b.has("user")) {
                uint32_t u;
                if (!parseU32(b.values["user"], &u)) return fail("bad user fixup");
                f.userFixup = u;
            } else {
                std::string t = b.values["target"];
                // "2:5" is object 5 of list 2. Without target= the lookup yields an empty string,
                // which has no colon and fails.
                size_t colon = t.find(':');
                if (colon == std::string::npos || !parseU32(t.substr(0, colon), &f.targetList) ||
                    !parseU32(t.substr(colon + 1), &f.targetObject))
                    return fail("target=LIST:OBJECT");
            }
            if ((b.has("offset") && !parseU32(b.values["offset"], &f.targetOffset)) ||
                (b.has("index") && !parseU32(b.values["index"], &f.arrayIndex)))
                return fail("bad number");
            desc.pointerFixups.push_back(f);
        } else if (kw == "array" || kw == "pointer-array") {
            ArrayFixupDesc f;
            if (w.size() < 4 || !parseU32(w[1], &f.list) || !parseU32(w[2], &f.object))
                return fail(kw + " LIST OBJECT MEMBER count=N [offset=N]");
            f.member = memberRef(w[3]);
            Attrs b = split(w, 4);
            // A missing count= reads as an empty string, which parseU32 refuses, so the count is
            // required.
            if (!parseU32(b.values["count"], &f.count) ||
                (b.has("offset") && !parseU32(b.values["offset"], &f.dataOffset)))
                return fail("bad count or offset");
            (kw == "array" ? desc.arrayFixups : desc.pointerArrayFixups).push_back(f);
        } else if (kw == "user") {
            UserFixupDesc u;
            if (a.positional.empty()) return fail("user TYPE HEX | user TYPE u16=N");
            u.type = a.positional[0];
            if (a.has("u16")) {
                uint32_t v;
                if (!parseU32(a.values["u16"], &v) || v > 0xFFFF) return fail("bad u16");
                // Low byte first: 0x1234 is stored as 34 12.
                u.data = {uint8_t(v & 0xFF), uint8_t(v >> 8)};
            } else if (a.has("text")) {
                std::string t = a.values["text"];
                u.data.assign(t.begin(), t.end());
                // The terminator is part of the data: text=abc takes 4 bytes.
                u.data.push_back(0);
            } else {
                std::string hex;
                for (size_t i = 1; i < a.positional.size(); ++i) hex += a.positional[i];
                if (!parseHex(hex, u.data)) return fail("bad hex");
            }
            desc.userFixups.push_back(u);
        } else if (kw == "gl") {
            // The three buffers grow with each gl line, since parseHex appends, while max-texture
            // keeps the last value.
            if ((a.has("index") && !parseHex(a.values["index"], desc.indexData)) ||
                (a.has("vertex") && !parseHex(a.values["vertex"], desc.vertexData)) ||
                (a.has("texture") && !parseHex(a.values["texture"], desc.textureData)) ||
                !u32("max-texture", &desc.maxTextureBufferSize, false))
                return fail("gl index=HEX vertex=HEX texture=HEX max-texture=N");
        } else {
            return fail("unknown line: " + kxplat::QuotedInput(kw));
        }
    }
    if (cls || list) return fail("missing 'end'");
    // Values are applied in line order, so the last line to set a member wins.
    for (const auto& v : values) {
        // Puts the number back to the value's own line, so that fail() doesn't name the last line
        // of the text.
        number = v.line;
        std::string e;
        if (!SetValue(desc, v.list, v.object, v.path, v.value, e)) return fail(e);
    }
    return true;
}

}  // namespace kxcw
