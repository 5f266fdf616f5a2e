// The world of the step handlers of objects 773-874: the collision world of
// objects 0-62 (16 x 16 bodies, handlers called directly) with names for the
// instances a test makes, shown values and globals, and view 0 set by hand.
#pragma once

#include <map>
#include <string>

#include "ObjectsZeroWorld.h"

namespace vgame_test {

class Steps773World : public ObjectsZeroWorld {
protected:
    // The objects whose frame the handlers advance by hand show a sprite of
    // 64 frames (the kit's objects show none, and image_index reads 0).
    static constexpr int kFramesSprite = 1505;
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        ASSERT_TRUE(world.DefineSprite(kFramesSprite, 16, 16, 64));
        for (int object : {773, 774, 775, 776, 777, 839, 780, 781, 782, 783, 784, 786, 788, 789, 790, 791, 797, 798,
                           799, 800, 814, 819, 820, 821, 822, 823, 825, 826, 827, 834, 835, 848, 849})
            ASSERT_TRUE(world.SetObjectSprite(object, kFramesSprite));
        // Sprites the handlers switch to before advancing a frame.
        for (int sprite : {1426, 1427, 367, 1238, 1403}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 16));
    }
    std::string Name() { return "i" + std::to_string(++made); }
    // An instance without a body, or one with a 16 x 16 body.
    Self New(int object, double x = 0, double y = 0) { return Named(world.Create(Name(), object, x, y)); }
    Self Body(int object, double x, double y, int sprite = kFramesSprite) { return Named(Make(Name(), object, x, y, sprite)); }
    Self Named(Self s) {
        names[s] = "i" + std::to_string(made);
        return s;
    }
    void SetSprite(Self s, int sprite) { ASSERT_TRUE(world.SetVariable(names[s], 7, "sprite " + std::to_string(sprite))); }
    std::string G(int slot) { return world.ShowGlobal(slot); }
    int CountOf(int object) { return world.CountInstances(object); }
    void SetView0(double x, double y, double w, double h) {
        Tmp vx = View0(vrt::Builtins().view_xview);
        Tmp vy = View0(vrt::Builtins().view_yview);
        Tmp vw = View0(vrt::Builtins().view_wview);
        Tmp vh = View0(vrt::Builtins().view_hview);
        SetReal(vx, x);
        SetReal(vy, y);
        SetReal(vw, w);
        SetReal(vh, h);
    }
    double View0Of(vrt::ValueHandle& array) {
        Tmp v = View0(array);
        return v->ToReal();
    }
    // Every instance of every object destroyed and flushed.
    void Clear() {
        for (int object = 0; object < 876; ++object)
            for (Self s : Of(object)) Destroy(s);
        world.CountInstances(0);
    }
    int made = 0;
    std::map<Self, std::string> names;
};

}  // namespace vgame_test
