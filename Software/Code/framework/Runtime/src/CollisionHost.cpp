/*
 * Holds the installed collision host and supplies a shared default one, whose answers are mostly
 * "nothing there", for when none is set. The installed host is not owned, so it must stay alive
 * until it is replaced.
 */
#include "vrt/CollisionHost.h"

#include "vrt/Host.h"

namespace vrt {

CollisionHost::~CollisionHost() = default;

bool CollisionHost::GetSpriteBox(int, SpriteBox&) { return false; }

bool CollisionHost::DescendsFrom(int objectIndex, int ancestorIndex) {
    if (ancestorIndex < 0 || ancestorIndex >= kObjectCount) return false;
    // An object counts as its own descendant. The guard ends the walk with false if the parent
    // links form a loop.
    for (int object = objectIndex, guard = 0; object >= 0 && object < kObjectCount && guard <= kObjectCount; ++guard) {
        if (object == ancestorIndex) return true;
        const ObjectRecord* record = Host().GetObjectRecord(object);
        if (record == nullptr) return false;
        object = record->parentIndex;
    }
    return false;
}

void CollisionHost::PerformCollisionEvent(InstanceRecord*, int, InstanceRecord*) {}
int CollisionHost::StepListCount() { return 0; }
InstanceRecord* CollisionHost::StepListAt(int) { return nullptr; }
bool CollisionHost::ParseDataFile(const char*, const std::function<void(const uint8_t*, size_t)>&) { return false; }

namespace {
CollisionHost& DefaultCollisionHost() {
    static CollisionHost host;
    return host;
}
CollisionHost* g_collisionHost = nullptr;
}  // namespace

// Returns the host it replaces, so that a caller can put it back.
CollisionHost* SetCollisionHost(CollisionHost* host) {
    CollisionHost* previous = g_collisionHost;
    g_collisionHost = host;
    return previous;
}

CollisionHost& CollisionHostRef() { return g_collisionHost != nullptr ? *g_collisionHost : DefaultCollisionHost(); }

}  // namespace vrt
