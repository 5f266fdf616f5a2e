#pragma once
// Writer of the game's data archive format (see vgm/WadArchive.h for the
// layout): the fixtures of the archive and asset-reader tests and the
// `wadpack` tool are made with it.
#include <cstdint>
#include <string>
#include <vector>

namespace wadpack {

class WadWriter {
public:
    // Adds an entry; false (with *error) when the name is already taken:
    // the game's lookup would only ever see the first of two. The empty
    // name is a name of the format; the command line refuses it ("=FILE").
    bool Add(const std::string& name, const std::string& bytes, std::string* error = nullptr);
    size_t Count() const { return m_entries.size(); }

    // The archive image: header, index in the order added, then the entries'
    // bytes one after another; base is the first byte after the index.
    // False (with *error) when the image would not fit 32-bit offsets.
    bool Build(std::string& out, std::string* error = nullptr) const;
    // Builds and writes the image to `path` atomically (a temporary file
    // renamed over the target).
    bool WriteFile(const std::string& path, std::string* error = nullptr) const;

private:
    struct Entry {
        std::string name;
        std::string bytes;
    };
    std::vector<Entry> m_entries;
};

// One index record as it is stored, for fixtures that need archives the
// writer would never make (names twice, offsets past the end, ...).
struct WadRecord {
    std::string name;
    uint32_t size = 0;
    uint32_t offset = 0;
};

// Header and index exactly as given: base, record count, the records.
std::string EncodeWadIndex(uint32_t base, const std::vector<WadRecord>& records);
// Appends a little-endian 32-bit value.
void AppendU32(std::string& out, uint32_t value);

}  // namespace wadpack
