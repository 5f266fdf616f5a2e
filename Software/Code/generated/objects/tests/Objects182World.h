// The world of the tests of objects 182-360 (the collision world of objects
// 0-62 with the runtime's collision manager and 16 x 16 boxes): the hit
// bookkeeping globals zeroed, globals made fresh, instances of listed objects
// cleared between cases, alarm counters and view 0's elements read.
#pragma once

#include "ObjectsZeroWorld.h"

#include <initializer_list>

namespace vgame_test {

class Objects182World : public ObjectsZeroWorld {
protected:
    using ObjectsZeroWorld::ObjectsZeroWorld;
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        ZeroScore();
        ASSERT_TRUE(world.SetGlobal(48, "1"));
        ASSERT_TRUE(world.SetGlobal(58, "0"));
        FreshMessages();
    }
    // The score, statistics and kill-position globals made integers 0 anew.
    void ZeroScore() {
        for (int slot : {105, 130, 576, 578, 582, 583, 608, 76, 616, 70}) Fresh(slot, 0);
        Unset(579);
        Unset(580);
    }
    // A global made an integer anew (an integer assignment keeps a real).
    void Fresh(int slot, int value) {
        vrt::MakeEmptyValue(GlobalHandle(slot), vrt::kUndefined);
        SetInt(Global(slot), value);
    }
    // The global made undefined by an assignment, which releases an array it held.
    void Unset(int slot) {
        Tmp none = Undefined();
        Set(Global(slot), none);
    }
    std::string G(int slot) { return world.ShowGlobal(slot); }
    std::string KillX(uint32_t i) { return world.ShowGlobalElement(579, i); }
    std::string KillY(uint32_t i) { return world.ShowGlobalElement(580, i); }
    // Every instance of the listed objects destroyed and the destroys flushed.
    void Clear(std::initializer_list<int> objects) {
        for (int o : objects) {
            ValueHandle h;
            ASSERT_TRUE(world.MakeValue("object " + std::to_string(o), h));
            WithObject(*h.value, nullptr, [&](Self s, Self) { Destroy(s); });
            vrt::ReleaseHandle(h);
        }
        world.CountInstances(0);  // flushes the destroys
    }
    // Alarm N's counter as a number (-1 when never set).
    double AlarmAt(Self self, int n) {
        const vrt::AlarmCounter* counter = Var(self, vrt::kVarAlarm).GetAlarmArray()->Find(n);
        return counter != nullptr ? counter->Get() : -1;
    }
    // Element 0 of a view array (view 0), read and written.
    double View(ValueHandle& array) {
        Tmp element = Element(*array.value, 0u);
        return element->ToReal();
    }
    void SetView(ValueHandle& array, double v) {
        Tmp element = Element(*array.value, 0u);
        SetReal(element, v);
    }
    vrt::BuiltinGlobals& B() { return vrt::Builtins(); }
    int made = 0;
    std::string Next(const char* kind) { return std::string(kind) + std::to_string(++made); }
};

}  // namespace vgame_test
