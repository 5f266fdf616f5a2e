// The runtime's own collision manager for a test on the kit's world (whose
// collision service is a recording stand-in): installed as the collision
// service and the active manager while the object lives, with 16 x 16 boxes
// for the instances a test makes solid; the bodies are released and the
// previous service and manager put back when it goes.
#pragma once

#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/TestWorld.h"
#include "vrt/CollisionManager.h"
#include "vrt/InstanceTable.h"
#include "vrt/Neighbours.h"

namespace vgame {

class TestCollisions {
public:
    explicit TestCollisions(TestWorld& world) : world_(world) {
        manager_.SetUpRoomGrid(1280, 720, 64, 64);
        previousService_ = vrt::Install(static_cast<vrt::CollisionService*>(&manager_));
        previousManager_ = vrt::SetCollisionManager(&manager_);
    }
    ~TestCollisions() {
        for (Self t : bodies_) {
            if (t->GetRecord() == nullptr) continue;
            manager_.ReleaseBody(static_cast<vrt::CollisionBody*>(t->GetRecord()->collisionBody));
            t->GetRecord()->collisionBody = nullptr;
        }
        vrt::SetCollisionManager(previousManager_);
        vrt::Install(previousService_);
    }
    TestCollisions(const TestCollisions&) = delete;
    TestCollisions& operator=(const TestCollisions&) = delete;

    // An instance with a 16 x 16 box (sprite 1) whose top-left corner is at
    // (x, y); null when the object has no table.
    Self Solid(const std::string& name, int object, double x, double y) {
        Self t = world_.Create(name, object, x, y);
        if (t == nullptr) return nullptr;
        Set(Var(t, vrt::kVarSpriteIndex), Sprite<1>());
        manager_.RegisterBody(t->GetRecord());
        bodies_.push_back(t);
        return t;
    }
    vrt::CollisionManager& manager() { return manager_; }

private:
    TestWorld& world_;
    vrt::CollisionManager manager_;
    vrt::CollisionService* previousService_ = nullptr;
    vrt::CollisionManager* previousManager_ = nullptr;
    std::vector<Self> bodies_;
};

}  // namespace vgame
