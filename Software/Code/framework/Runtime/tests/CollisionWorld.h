// A small world for collision tests: the fake game as runtime host, plus
// sprites with bounding boxes, data files by name, a step list and a record
// of the collision events sent, and one CollisionManager wired to it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "vrt/CollisionGeometry.h"
#include "vrt/CollisionHost.h"
#include "vrt/CollisionManager.h"
#include "vrtkit/FakeGame.h"

namespace vrtkit {

class CollisionWorld : public FakeGame, public vrt::CollisionHost {
public:
    struct Event {
        int self;
        int other;
        bool operator==(const Event& o) const { return self == o.self && other == o.other; }
    };

    CollisionWorld() : previousHost_(vrt::SetCollisionHost(this)), previousManager_(vrt::SetCollisionManager(&manager)) {}
    ~CollisionWorld() override {
        for (vrt::InstanceRecord* r : Records()) manager.ReleaseBody(Body(r));
        vrt::SetCollisionManager(previousManager_ == &manager ? nullptr : previousManager_);
        vrt::SetCollisionHost(previousHost_);
    }

    // Sprite `index` with a bounding box and origin.
    void Sprite(int index, int left, int top, int right, int bottom, int ox = 0, int oy = 0) {
        sprites[index] = vrt::SpriteBox{left, top, right, bottom, ox, oy};
    }
    // Object `index` drawn with `sprite`, and an instance of it with a body.
    vrt::InstanceRecord* Spawn(int object, int sprite, double x, double y, int parent = -1) {
        if (GetObjectRecord(object) == nullptr) DefineObject(object, parent, sprite);
        vrt::InstanceVariableTable* t = Create(object, x, y);
        vrt::InstanceRecord* r = t->GetRecord();
        manager.AllocateBody(r);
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

    vrt::CollisionManager manager;
    std::map<int, vrt::SpriteBox> sprites;
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<Event> events;
    std::function<void(vrt::InstanceRecord* self, vrt::InstanceRecord* other)> onCollision;

    // Runtime host: marks reach the manager as Instance::MarkMoved does.
    void MarkMoved(vrt::InstanceRecord* record) override {
        FakeGame::MarkMoved(record);
        manager.MarkMoved(record);
    }
    bool GetSpriteBox(int spriteIndex, vrt::SpriteBox& out) override {
        auto it = sprites.find(spriteIndex);
        if (it == sprites.end()) return false;
        out = it->second;
        return true;
    }
    void PerformCollisionEvent(vrt::InstanceRecord* self, int, vrt::InstanceRecord* other) override {
        events.push_back({self->instanceId, other->instanceId});
        if (onCollision) onCollision(self, other);
    }
    int StepListCount() override { return static_cast<int>(Records().size()); }
    vrt::InstanceRecord* StepListAt(int position) override { return Records()[static_cast<size_t>(position)]; }
    bool ParseDataFile(const char* fileName, const std::function<void(const uint8_t*, size_t)>& parse) override {
        auto it = files.find(fileName);
        if (it == files.end()) return false;
        parse(it->second.data(), it->second.size());
        return true;
    }

private:
    vrt::CollisionHost* previousHost_;
    vrt::CollisionManager* previousManager_;
};

}  // namespace vrtkit
