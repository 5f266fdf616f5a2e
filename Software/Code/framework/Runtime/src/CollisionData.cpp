/*
 * Loads two binary tables, the collision partners of each object and the bit masks of each sprite,
 * and answers lookups in them. Both parsers empty the output first, check each count against the
 * bytes left before allocating or copying, build into a local table and hand it over only when the
 * whole input has passed. A failed parse therefore leaves the output empty, with a reason in the
 * optional error string. Lookups treat out-of-range requests as absent data.
 */
#include "vrt/CollisionData.h"

#include <cstdio>
#include <cstring>

namespace vrt {

namespace {

// Little-endian i32 reader over a byte range that never reads past its end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool I32(int32_t& out) {
        // The position never exceeds the size as long as Skip is given no more than Remaining, so
        // this subtraction cannot wrap. Bytes 01 02 00 00 read as 1 + 2 * 256 = 513.
        if (size_ - pos_ < 4) return false;
        uint32_t u = 0;
        for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(data_[pos_ + static_cast<size_t>(k)]) << (8 * k);
        out = static_cast<int32_t>(u);
        pos_ += 4;
        return true;
    }
    size_t Remaining() const { return size_ - pos_; }
    size_t Position() const { return pos_; }
    const uint8_t* Here() const { return data_ + pos_; }
    void Skip(size_t n) { pos_ += n; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Returns false so a parser can report and leave in one statement. Formats may use at most two
// values, both as %ld.
bool Fail(std::string* error, const char* format, long a = 0, long b = 0) {
    if (error != nullptr) {
        char text[200];
        std::snprintf(text, sizeof text, format, a, b);
        *error = text;
    }
    return false;
}

}  // namespace

void CollisionEventTable::Clear() {
    for (auto& e : entries) {
        e.clear();
        // Clearing alone would keep the capacity; this asks for the memory back too.
        e.shrink_to_fit();
    }
}

int CollisionMask::Bit(int32_t frame, int32_t x, int32_t y) const {
    if (x < 0 || x >= width || y < 0 || y >= height || frame < 0 || frame >= frameCount) return 0;
    // Frames are stored one after another, each as height rows of rowBytes. With height 16 and
    // rowBytes 2, pixel (10, 3) of frame 1 lies in byte (16 + 3) * 2 + 1 = 39, at bit 2: the
    // lowest bit is the leftmost pixel.
    const size_t at = (static_cast<size_t>(height) * static_cast<size_t>(frame) + static_cast<size_t>(y)) *
                          static_cast<size_t>(rowBytes) +
                      static_cast<size_t>(x / 8);
    if (at >= bits.size()) return 0;
    return (bits[at] >> (x % 8)) & 1;
}

// The pointer leads into the mask vector, so a later Add or Clear can invalidate it.
const CollisionMask* CollisionMaskSet::Get(int spriteIndex) const {
    if (spriteIndex < 0 || spriteIndex >= kDataSpriteCount) return nullptr;
    const int32_t slot = slotBySprite_[static_cast<size_t>(spriteIndex)];
    return slot < 0 ? nullptr : &masks_[static_cast<size_t>(slot)];
}

void CollisionMaskSet::Clear() {
    slotBySprite_.fill(-1);
    masks_.clear();
    masks_.shrink_to_fit();
}

void CollisionMaskSet::Add(CollisionMask mask) {
    // Taken before the move below, after which mask should no longer be read.
    const int32_t sprite = mask.spriteIndex;
    masks_.push_back(std::move(mask));
    if (sprite >= 0 && sprite < kDataSpriteCount) {
        // A second mask for the same sprite takes over the slot; the earlier one stays stored but
        // Get no longer finds it.
        slotBySprite_[static_cast<size_t>(sprite)] = static_cast<int32_t>(masks_.size() - 1);
    }
}

bool ParseCollisionEvents(const uint8_t* data, size_t size, CollisionEventTable& out, std::string* error) {
    out.Clear();
    Reader r(data, size);
    int32_t count = 0;
    if (!r.I32(count)) return Fail(error, "file too short for the entry count (%ld bytes)", static_cast<long>(size));
    // Each entry takes at least 8 bytes.
    if (count < 0 || static_cast<uint64_t>(count) * 8 > r.Remaining()) {
        return Fail(error, "entry count %ld does not fit the %ld bytes that follow", count,
                    static_cast<long>(r.Remaining()));
    }
    CollisionEventTable table;
    for (int32_t i = 0; i < count; ++i) {
        int32_t object = 0;
        int32_t n = 0;
        if (!r.I32(object) || !r.I32(n)) return Fail(error, "entry %ld cut short", i);
        if (object < 0 || object >= kObjectCount) return Fail(error, "entry %ld names object %ld", i, object);
        // An empty list is skipped, so it does not erase a list read earlier for the same object.
        if (n <= 0) continue;
        // Checked before the vector is sized, so a corrupt count cannot cause a huge allocation.
        // It also guarantees that the reads in the loop succeed, which is why their results go
        // unchecked.
        if (static_cast<uint64_t>(n) * 4 > r.Remaining()) {
            return Fail(error, "entry %ld lists %ld objects past the end of the file", i, n);
        }
        std::vector<int32_t> others(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) {
            r.I32(others[static_cast<size_t>(k)]);
            if (others[static_cast<size_t>(k)] < 0 || others[static_cast<size_t>(k)] >= kObjectCount) {
                return Fail(error, "entry %ld lists object %ld", i, others[static_cast<size_t>(k)]);
            }
        }
        // A second entry for the same object replaces the first.
        table.entries[static_cast<size_t>(object)] = std::move(others);
    }
    out.entries = std::move(table.entries);
    return true;
}

bool ParseCollisionMasks(const uint8_t* data, size_t size, CollisionMaskSet& out, std::string* error) {
    out.Clear();
    Reader r(data, size);
    int32_t count = 0;
    if (!r.I32(count)) return Fail(error, "file too short for the mask count (%ld bytes)", static_cast<long>(size));
    // Each mask takes at least 20 bytes.
    if (count < 0 || static_cast<uint64_t>(count) * 20 > r.Remaining()) {
        return Fail(error, "mask count %ld does not fit the %ld bytes that follow", count,
                    static_cast<long>(r.Remaining()));
    }
    CollisionMaskSet set;
    for (int32_t i = 0; i < count; ++i) {
        CollisionMask m;
        if (!r.I32(m.spriteIndex) || !r.I32(m.rowBytes) || !r.I32(m.width) || !r.I32(m.height) ||
            !r.I32(m.frameCount)) {
            return Fail(error, "mask %ld cut short in its header", i);
        }
        if (m.spriteIndex < 0 || m.spriteIndex >= kDataSpriteCount) {
            return Fail(error, "mask %ld names sprite %ld", i, m.spriteIndex);
        }
        if (m.frameCount < 1) return Fail(error, "mask %ld has %ld frames", i, m.frameCount);
        if (m.width < 0 || m.height < 0) return Fail(error, "mask %ld has a negative size (width %ld)", i, m.width);
        // A row must have a bit for each pixel: width 17 needs 3 bytes, as 2 hold only 16. Longer,
        // padded rows are accepted.
        if (m.rowBytes < 0 || static_cast<int64_t>(m.rowBytes) * 8 < m.width) {
            return Fail(error, "mask %ld: %ld row bytes are too few for its width", i, m.rowBytes);
        }
        // Both factors are known to be non-negative by now, so the casts keep their values and the
        // product fits 64 bits.
        const uint64_t frameBytes = static_cast<uint64_t>(m.rowBytes) * static_cast<uint64_t>(m.height);
        // Dividing instead of multiplying keeps a huge frame count from overflowing the check.
        if (frameBytes != 0 && static_cast<uint64_t>(m.frameCount) > r.Remaining() / frameBytes) {
            return Fail(error, "mask %ld: %ld frames run past the end of the file", i, m.frameCount);
        }
        const uint64_t bytes = frameBytes * static_cast<uint64_t>(m.frameCount);
        if (bytes > r.Remaining()) {
            return Fail(error, "mask %ld needs %ld bytes of bits past the end of the file", i,
                        static_cast<long>(bytes));
        }
        // A mask of zero height or zero row bytes ends up with no bits and takes nothing from the
        // input.
        m.bits.assign(r.Here(), r.Here() + bytes);
        r.Skip(static_cast<size_t>(bytes));
        set.Add(std::move(m));
    }
    out = std::move(set);
    return true;
}

}  // namespace vrt
