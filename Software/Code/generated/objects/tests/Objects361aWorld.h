// The world of the objects 361-571 tests: the collision world of objects
// 0-62 with the score and message globals fresh, and small makers and readers.
#pragma once

#include "ObjectsZeroWorld.h"

#include "vrt/ValueList.h"

namespace vgame_test {

class Objects361aWorld : public ObjectsZeroWorld {
protected:
    using ObjectsZeroWorld::ObjectsZeroWorld;
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        for (int slot : {105, 130, 576, 578, 582, 583, 608, 76, 70}) Fresh(slot, 0);
        Fresh(48, 1);
        Fresh(58, 0);
        Fresh(616, 9);
        FreshMessages();
    }
    // A global made an integer anew (an integer assignment keeps a real).
    void Fresh(int slot, int value) {
        vrt::MakeEmptyValue(GlobalHandle(slot), vrt::kUndefined);
        SetInt(Global(slot), value);
    }
    std::string G(int slot) { return world.ShowGlobal(slot); }
    std::string Name() { return "i" + std::to_string(++made); }
    // A shot (object 8 or 25) flying in `direction`.
    Self Shot(double x, double y, double direction = 0, int object = 8) {
        Self s = Make(Name(), object, x, y);
        SetReal(Var(s, vrt::kVarDirection), direction);
        return s;
    }
    // The texts appended to global 575, in order.
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        vrt::ValueList* list = Global(575).GetList();
        for (int32_t i = 0; list != nullptr && i < vrt::ValueList::Size(list); ++i) {
            Tmp at = Int(i);
            Tmp v(vrt::ValueList::Get(list, at));
            out.push_back(TestWorld::Show(v));
        }
        return out;
    }
    // Every instance of the listed objects destroyed and flushed.
    void Clear(std::initializer_list<int> objects) {
        for (int o : objects) {
            vrt::ObjectVariableTable* table = GetObjectVariableTable(o);
            if (table == nullptr) continue;
            vrt::InstanceList copy;
            vrt::CopyInstanceList(copy, table->Instances());
            for (vrt::InstanceList::Node* n = copy.Begin(); n != copy.End(); n = n->next)
                if (table->HasInstance(n->table)) Destroy(n->table);
        }
        world.CountInstances(0);
    }
    int CountOf(int object) { return world.CountInstances(object); }
    // The object of the instance a variable holds ("object 29"), or "none".
    std::string HeldObject(Self s, int slot = 42) {
        Self held = InstanceOf(Var(s, slot));
        return held != nullptr ? Show(held, vrt::kVarObjectIndex) : "none";
    }
    // The name Create gave an instance made by Make or world.Create here.
    std::string NameOf(Self s) {
        for (int i = 1; i <= made; ++i)
            if (world.Named("i" + std::to_string(i)) == s) return "i" + std::to_string(i);
        return "";
    }
    int made = 0;
};

}  // namespace vgame_test
