// The collision event table and the precise masks, and the readers of their
// two data files ("velmora_collision_events.bin", "velmora_collision_masks.bin").
// Both readers check every count and index against the bytes; a file they
// refuse leaves its table empty.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vrt/Host.h"

namespace vrt {

// Data files are named "GL/<name>" in the archive (or on disk).
inline constexpr const char* kDataFolder = "GL";
inline constexpr const char* kCollisionEventsFile = "velmora_collision_events.bin";
inline constexpr const char* kCollisionMasksFile = "velmora_collision_masks.bin";

// Per object index: the objects it has collision events with, in test order.
struct CollisionEventTable {
    std::array<std::vector<int32_t>, kObjectCount> entries;
    void Clear();
};

struct CollisionMask {
    int32_t spriteIndex = -1;
    int32_t rowBytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameCount = 0;
    std::vector<uint8_t> bits;  // rowBytes x height x frameCount

    // Bit of pixel (x, y) of frame f; 0 outside the mask.
    int Bit(int32_t frame, int32_t x, int32_t y) const;
};

class CollisionMaskSet {
public:
    CollisionMaskSet() { slotBySprite_.fill(-1); }
    // The mask of a sprite, or null.
    const CollisionMask* Get(int spriteIndex) const;
    int32_t Count() const { return static_cast<int32_t>(masks_.size()); }
    const CollisionMask& At(int32_t i) const { return masks_[static_cast<size_t>(i)]; }
    void Clear();
    // Adds a mask; a later mask for the same sprite wins the lookup.
    void Add(CollisionMask mask);

private:
    std::array<int32_t, kDataSpriteCount> slotBySprite_;
    std::vector<CollisionMask> masks_;
};

// Parse the files' bytes; on failure `out` is left empty and `error` says
// what is wrong.
bool ParseCollisionEvents(const uint8_t* data, size_t size, CollisionEventTable& out, std::string* error);
bool ParseCollisionMasks(const uint8_t* data, size_t size, CollisionMaskSet& out, std::string* error);

}  // namespace vrt
