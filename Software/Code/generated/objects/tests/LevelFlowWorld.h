// The test world of the level-flow objects: the collision world of objects
// 0-62's tests, with the handlers called as the game's events call them and
// the values read back as the world shows them.
#pragma once

#include <string>

#include "ObjectsZeroWorld.h"
#include "vgame/Checkpoint.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/Neighbours.h"

namespace vgame_test {

constexpr int kAlarm = 2, kCollision = 4, kMouse = 6, kOther = 7, kKeyPress = 9;

class LevelFlowWorld : public ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        ASSERT_TRUE(world.SetGlobal(19, "0"));
    }
    // An instance by name, asserted to exist.
    Self Make(const std::string& name, int object, double x = 100, double y = 100) {
        Self s = world.Create(name, object, x, y);
        EXPECT_NE(s, nullptr) << name;
        return s;
    }
    std::string Var_(const std::string& name, int slot) { return world.ShowVariable(name, slot); }
    std::string Elem(const std::string& name, int slot, uint32_t i) { return world.ShowElement(name, slot, i); }
    std::string G(int slot) { return world.ShowGlobal(slot); }
    std::string GElem(int slot, uint32_t i) { return world.ShowGlobalElement(slot, i); }
    void SetGElem(int slot, uint32_t i, int value) {
        Tmp e = Element(Global(slot), i);
        SetInt(e, value);
    }
    // Fires an event of the named instance as the runtime's lookup finds it.
    void Fire(const std::string& name, int kind, int number) {
        ASSERT_TRUE(world.FireEvent(name, kind, number)) << name << " " << kind << " " << number;
    }
    static double View0Of(ValueHandle& array) { return slice::View0Real(array); }
    // A file in the memory store under the name the file built-ins use.
    static void PutFile(const std::string& name) {
        const uint8_t byte = 0;
        ASSERT_TRUE(vrt::FileStore().WriteFile(name, &byte, 1));
    }
    // A stub record, whole: "Script self=ID other=ID (ARGS)".
    bool Recorded(const std::string& call) {
        for (const std::string& l : StubTrace())
            if (l == call) return true;
        for (const std::string& l : world.Trace())
            if (l == "script " + call) return true;
        return false;
    }
    static std::string Ids(Self self, Self other) {
        return "self=" + std::to_string(self->GetId()) + " other=" + std::to_string(other->GetId());
    }
    int Instances(int object) { return world.CountInstances(object); }
};

}  // namespace vgame_test
