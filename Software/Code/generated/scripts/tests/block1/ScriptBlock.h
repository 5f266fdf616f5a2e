// The fixture of the first script block's tests: a world in room 12 with
// every sound slot loaded, values from text, calls of a script with its
// arguments given as text, and the sounds played since the last look.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/Neighbours.h"
#include "vrt/ObjectTable.h"
#include "vrt/ValueList.h"
#include "vrtkit/FakeServices.h"

namespace block1 {

using namespace vgame;

class ScriptBlock : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        sound = dynamic_cast<vrtkit::RecordingSound*>(&vrt::Sound());
        ASSERT_NE(sound, nullptr);
        for (int32_t slot = 0; slot < 79; ++slot) sound->loaded.insert(slot);
        soundsSeen = sound->calls.size();
        StubTrace().clear();
    }

    Tmp V(const std::string& text) {
        Tmp value;
        EXPECT_TRUE(world.MakeValue(text, value.handle())) << text;
        return value;
    }
    // The script's result, its arguments made from text last to first.
    std::string Result(ValueScript script, Self self, const std::vector<std::string>& args = {}) {
        std::vector<Tmp> made(args.size());
        for (size_t i = args.size(); i-- > 0;) made[i] = V(args[i]);
        std::vector<ValueHandle> handles;
        for (Tmp& t : made) handles.push_back(t.handle());
        handles.push_back(ValueHandle{});
        Tmp result;
        script(result.handle(), self, self, Args(handles.data(), static_cast<int>(args.size())));
        if (result.handle().IsEmpty()) return "undefined";
        return TestWorld::Show(result);
    }
    // A value script's result for one argument, as a table row.
    struct ResultCase {
        ValueScript script;
        std::string argument, result;
    };
    void ExpectResults(Self self, const std::vector<ResultCase>& cases) {
        for (const ResultCase& c : cases) EXPECT_EQ(Result(c.script, self, {c.argument}), c.result) << c.argument;
    }
    void Run(StatementScript script, Self self, const std::vector<std::string>& args = {}) {
        std::vector<Tmp> made(args.size());
        for (size_t i = args.size(); i-- > 0;) made[i] = V(args[i]);
        std::vector<ValueHandle> handles;
        for (Tmp& t : made) handles.push_back(t.handle());
        handles.push_back(ValueHandle{});
        script(self, self, Args(handles.data(), static_cast<int>(args.size())));
    }
    std::vector<std::string> Sounds() {
        std::vector<std::string> played(sound->calls.begin() + static_cast<long>(soundsSeen), sound->calls.end());
        soundsSeen = sound->calls.size();
        return played;
    }
    std::string Show(ScriptValueInterface& array, uint32_t i) {
        Tmp element = Element(array, i);
        return TestWorld::Show(element);
    }
    // Back to undefined: a typed value (a room, a sprite) keeps its kind
    // when a number is assigned to it.
    static void Clear(ScriptValueInterface& v) {
        Tmp none = Undefined();
        Set(v, none);
    }
    std::string ShowGlobal(int slot) { return world.ShowGlobal(slot); }
    // The instances in the object's list (its descendants' included); a
    // destroyed instance leaves the list at once.
    static int Count(int object) {
        vrt::ObjectVariableTable* table = GetObjectVariableTable(object);
        if (table == nullptr) return -1;
        int n = 0;
        vrt::InstanceList& list = table->Instances();
        for (vrt::InstanceList::Node* node = list.Begin(); node != list.End(); node = node->next) ++n;
        return n;
    }
    // The instances of the object, in list order.
    static std::vector<Self> Instances(int object) {
        std::vector<Self> out;
        vrt::ObjectVariableTable* table = GetObjectVariableTable(object);
        if (table == nullptr) return out;
        vrt::InstanceList& list = table->Instances();
        for (vrt::InstanceList::Node* node = list.Begin(); node != list.End(); node = node->next)
            out.push_back(node->table);
        return out;
    }

    TestWorld world;
    vrtkit::RecordingSound* sound = nullptr;
    size_t soundsSeen = 0;
};

}  // namespace block1
