// Writer of the data archive format.
#include "WadWriter.h"

#include <set>

#include "kxplat/AtomicFile.h"
#include "kxplat/QuotedInput.h"

namespace wadpack {

// Shifting takes the low byte first whatever the host's byte order: 258 becomes 02 01 00 00.
void AppendU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

std::string EncodeWadIndex(uint32_t base, const std::vector<WadRecord>& records) {
    std::string out;
    AppendU32(out, base);
    AppendU32(out, uint32_t(records.size()));
    for (const WadRecord& r : records) {
        // The name has a length and no terminator, so a record takes 12 bytes plus its name; Build
        // counts on that.
        AppendU32(out, uint32_t(r.name.size()));
        out += r.name;
        AppendU32(out, r.size);
        AppendU32(out, r.offset);
    }
    return out;
}

bool WadWriter::Add(const std::string& name, const std::string& bytes, std::string* error) {
    for (const Entry& e : m_entries) {
        if (e.name == name) {
            if (error) *error = "the name \"" + kxplat::QuotedName(name) + "\" is already in the archive";
            return false;
        }
    }
    m_entries.push_back({name, bytes});
    return true;
}

bool WadWriter::Build(std::string& out, std::string* error) const {
    std::vector<WadRecord> records;
    // Starts at the 8 bytes of base and count. Entries "a" of 3 bytes and "bc" of 5 give 8 + 13 +
    // 14 = 35, the base; their offsets, counted from it, are 0 and 3.
    uint64_t indexBytes = 8;
    uint64_t offset = 0;
    for (const Entry& e : m_entries) {
        records.push_back({e.name, uint32_t(e.bytes.size()), uint32_t(offset)});
        indexBytes += 12 + e.name.size();
        offset += e.bytes.size();
        // The 64-bit sums pass the limit instead of wrapping; a record cut to 32 bits above is
        // dropped here, with `out` untouched.
        if (e.bytes.size() > UINT32_MAX || offset > UINT32_MAX || indexBytes > UINT32_MAX) {
            if (error) *error = "the archive would be larger than 32-bit offsets allow";
            return false;
        }
    }
    out = EncodeWadIndex(uint32_t(indexBytes), records);
    out.reserve(out.size() + offset);
    for (const Entry& e : m_entries) out += e.bytes;
    return true;
}

bool WadWriter::WriteFile(const std::string& path, std::string* error) const {
    std::string image;
    // A refused build returns before `path` is touched.
    if (!Build(image, error)) return false;
    return kxplat::WriteFileAtomically(path, image, error);
}

}  // namespace wadpack
