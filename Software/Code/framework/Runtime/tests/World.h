// A small running world for the simulation tests: the fake game with the
// runtime's own object and room managers, the simulation started, and
// helpers to read traces and variables.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vrtkit/FakeGame.h"
#include "vrtkit/RunFrame.h"

namespace worldtest {

using namespace vrt;

class World : public ::testing::Test {
protected:
    World() : game(vrtkit::FakeGame::Managers::Real) {}
    void SetUp() override { InitSimulation(); }
    void TearDown() override { ShutdownSimulation(); }

    vrtkit::FakeCompiledGame& Code() { return game.compiled; }
    ObjectManager& Objects() { return *game.ObjectManager(); }
    RoomManager& Rooms() { return *game.RoomManager(); }
    vrtkit::Trace& Trace() { return game.trace; }

    // Makes an instance of the object at (x, y) the way game code does.
    InstanceRecord* Make(int objectIndex, double x = 0, double y = 0) {
        ValueHandle result{};
        CreateInstanceAt(result, x, y, game.GetObjectVariableTable(objectIndex));
        InstanceVariableTable* table = result.value != nullptr ? result.value->ToInstance() : nullptr;
        ReleaseHandle(result);
        return table != nullptr ? table->GetRecord() : nullptr;
    }
    ValueHandle& Var(InstanceRecord* r, int n) { return *GetInstanceVariable(r->table, n); }
    double Real(InstanceRecord* r, int n) { return Var(r, n).value->ToReal(); }
    void SetReal(InstanceRecord* r, int n, double v) { Var(r, n).value->AssignReal(v); }
    void Destroy(InstanceRecord* r) {
        ValueHandle v{};
        MakeInstanceRefValue(v, r->table);
        Builtin_instance_destroy(v);
        ReleaseHandle(v);
    }
    std::vector<int32_t> StepIds() {
        std::vector<int32_t> ids;
        for (InstanceRecord* r : Objects().StepList()) ids.push_back(r->instanceId);
        return ids;
    }
    std::vector<int32_t> DrawIds() {
        std::vector<int32_t> ids;
        for (InstanceRecord* r : Objects().DrawList()) ids.push_back(r->instanceId);
        return ids;
    }
    // Trace lines that start with a prefix, in order.
    std::vector<std::string> Lines(const std::string& prefix = "") {
        std::vector<std::string> out;
        for (const std::string& l : game.trace)
            if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        return out;
    }
    // A room with view 0 enabled over the whole room.
    RoomRecord& Room(int index, bool persistent = false, int width = 640, int height = 480) {
        RoomRecord& r = game.tables.DefineRoom(index, width, height, persistent);
        r.header.views[0] = RoomView{1, 0, 0, width, height, 0, 0, 1365, 768, {}};
        return r;
    }
    std::string RoomName() { return std::to_string(Builtins().room.value->ToInt()); }

    vrtkit::FakeGame game;
};

}  // namespace worldtest
