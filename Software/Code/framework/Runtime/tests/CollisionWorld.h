// A small world for collision tests: the test kit's game with the runtime's
// own object manager and the kit's neighbour fakes (sprites, data tables,
// compiled game, asset files), and one CollisionManager installed as the
// collision neighbour. Every pair of objects it spawns has a collision
// handler that records (self id, other id) and calls onCollision.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vrt/CollisionGeometry.h"
#include "vrt/CollisionManager.h"
#include "vrt/ObjectManager.h"
#include "vrtkit/FakeGame.h"

namespace vrtkit {

class CollisionWorld : public FakeGame {
public:
    struct Event {
        int self;
        int other;
        bool operator==(const Event& o) const { return self == o.self && other == o.other; }
    };

    CollisionWorld()
        : FakeGame(Managers::Real),
          previousService_(vrt::Install(static_cast<vrt::CollisionService*>(&manager))),
          previousManager_(vrt::SetCollisionManager(&manager)) {}
    ~CollisionWorld() override {
        for (vrt::InstanceRecord* r : vrt::Objects()->StepList()) manager.ReleaseBody(Body(r));
        vrt::SetCollisionManager(previousManager_ == &manager ? nullptr : previousManager_);
        vrt::Install(previousService_);
    }

    // Sprite `index` with a bounding box and origin, from the sprite fake.
    void Sprite(int index, int left, int top, int right, int bottom, int ox = 0, int oy = 0) {
        vrt::SpriteSlot& slot = sprites.DefineSprite(index, right + 1, bottom + 1, 1, ox, oy);
        slot.record.boundsLeft = left;
        slot.record.boundsTop = top;
        slot.record.boundsRight = right;
        slot.record.boundsBottom = bottom;
    }
    // Object `index` drawn with `sprite` (defined on first use, with its
    // collision flag), and an instance of it: the object manager gives it a
    // body when one is free.
    vrt::InstanceRecord* Spawn(int object, int sprite, double x, double y, int parent = -1) {
        if (GetObjectRecord(object) == nullptr) DefineCollidingObject(object, sprite, parent);
        vrt::InstanceVariableTable* t = Create(object, x, y);
        return t != nullptr ? t->GetRecord() : nullptr;
    }
    // An object with its collision flag and recording handlers towards every
    // object defined this way.
    vrt::ObjectRecord& DefineCollidingObject(int object, int sprite, int parent = -1) {
        vrt::ObjectRecord& r = DefineObject(object, parent, sprite);
        r.collision = 1;
        for (int other : objects_) AddHandlers(object, other);
        objects_.push_back(object);
        AddHandlers(object, object);
        return r;
    }
    static vrt::CollisionBody* Body(vrt::InstanceRecord* r) {
        return r == nullptr ? nullptr : static_cast<vrt::CollisionBody*>(r->collisionBody);
    }
    // Destruction as the pass sees it: body released, record flagged.
    void Kill(vrt::InstanceRecord* r) {
        manager.ReleaseBody(Body(r));
        r->destroyed = 1;
    }
    static void SetReal(vrt::InstanceRecord* r, int variable, double v) {
        vrt::ScriptValue value(v);
        r->table->SetBuiltin(variable, value);
    }
    // A data file as the archive holds it ("GL/<name>").
    void SetFile(const std::string& name, std::vector<uint8_t> bytes) {
        files.assets[std::string(vrt::kDataFolder) + "/" + name] = std::move(bytes);
    }

    // Marks reach the collision manager as in the program; with countMarks
    // the kit also counts them per record (MarkMovedCount).
    void MarkMoved(vrt::InstanceRecord* record) override {
        if (countMarks) FakeGame::MarkMoved(record);
        else vrt::RuntimeHost::MarkMoved(record);
    }
    bool countMarks = true;

    vrt::CollisionManager manager;
    std::vector<Event> events;
    std::function<void(vrt::InstanceRecord* self, vrt::InstanceRecord* other)> onCollision;

private:
    void AddHandlers(int a, int b) {
        auto record = [this](vrt::InstanceVariableTable* self, vrt::InstanceVariableTable* other) {
            events.push_back({self->GetId(), other->GetId()});
            if (onCollision) onCollision(self->GetRecord(), other->GetRecord());
        };
        compiled.SetDispatched(a, 4, b, record);
        compiled.SetDispatched(b, 4, a, record);
    }

    vrt::CollisionService* previousService_;
    vrt::CollisionManager* previousManager_;
    std::vector<int> objects_;
};

}  // namespace vrtkit
