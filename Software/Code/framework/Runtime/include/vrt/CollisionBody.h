// A collision body: one of the collision manager's 1,024 slots, owned by at
// most one instance record, and the shape the geometry tests read.
#pragma once

#include <cstdint>
#include <vector>

#include "vrt/Vector2D.h"

namespace vrt {

struct InstanceRecord;
struct CollisionMask;
struct CollisionGridCell;

struct OrientedBox {
    double cx = 0.0;
    double cy = 0.0;
    double hw = 0.0;
    double hh = 0.0;
    double angle = 0.0;
};

// One cell that holds the body, and the body's position within that cell.
struct BodyCellEntry {
    CollisionGridCell* cell = nullptr;
    int32_t position = 0;
};

struct CollisionBody {
    int32_t slotIndex = 0;
    uint8_t inUse = 0;
    uint8_t queued = 0;
    int32_t maskSprite = -1;
    int32_t maskFrame = 0;
    int32_t shapeSprite = -1;
    InstanceRecord* owner = nullptr;
    const CollisionMask* mask = nullptr;  // null: tested as its bounding box
    int32_t heldSprite = -1;  // sprite slot held from the sprite manager, -1 none
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t originX = 0, originY = 0;
    Vector2D corners[4];
    int32_t cornerMinX = 0, cornerMinY = 0, cornerMaxX = 0, cornerMaxY = 0;
    double radius = 0.0;
    double cachedXScale = -1.0;
    double cachedYScale = -1.0;
    OrientedBox box;
    // Usually at most 256 entries; a body larger than that is filed in every
    // cell it covers and the list grows.
    std::vector<BodyCellEntry> cells;

    CollisionBody() { cells.reserve(256); }

    // Back to the free state (keeps the slot index and the cell list); the
    // held sprite slot goes back to the sprite manager.
    void Reset();
    // Mask and frame from the owner's mask_index / sprite_index / image_index.
    void UpdateMask();
    // Box, origin and radius from the owner's sprite and scales.
    void UpdateShape();
    // Corner quad and its integer bounds from the owner's current fields.
    void ComputeCorners();
    // Oriented box from the owner's current fields.
    void ComputeOrientedBox();
};

// Mask lookup by sprite index of the manager that owns the bodies (installed
// by the collision manager).
const CollisionMask* LookupCollisionMask(int spriteIndex);

}  // namespace vrt
