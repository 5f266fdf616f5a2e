// What the collision code needs of its neighbours: sprite bounding boxes, the
// object ancestry, collision event calls, the object manager's step list and
// the data files. Installed like the runtime host; every operation has a
// harmless default so the geometry and the grids work on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vrt {

struct InstanceRecord;

// Bounding box (inclusive image pixels) and origin of a sprite record.
struct SpriteBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t originX = 0;
    int32_t originY = 0;
};

class CollisionHost {
public:
    virtual ~CollisionHost();

    // The record of sprite `spriteIndex` (loaded on demand); false when the
    // sprite has none.
    virtual bool GetSpriteBox(int spriteIndex, SpriteBox& out);
    // Whether object `objectIndex` is `ancestorIndex` or descends from it.
    // The default walks the parent chain of the runtime host's object records.
    virtual bool DescendsFrom(int objectIndex, int ancestorIndex);
    // Collision event of `self` with `other`, whose object index is given.
    virtual void PerformCollisionEvent(InstanceRecord* self, int otherObjectIndex, InstanceRecord* other);
    // The object manager's step list (count read again before each position).
    virtual int StepListCount();
    virtual InstanceRecord* StepListAt(int position);
    // Hands the bytes of data file "GL/<fileName>" (archive first) to `parse`;
    // false when the file cannot be found or read.
    virtual bool ParseDataFile(const char* fileName, const std::function<void(const uint8_t*, size_t)>& parse);
};

// Installs the host (null restores the default one); returns the previous.
CollisionHost* SetCollisionHost(CollisionHost* host);
CollisionHost& CollisionHostRef();

}  // namespace vrt
