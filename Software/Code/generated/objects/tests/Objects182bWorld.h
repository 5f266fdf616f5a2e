// The world of the tests of the doors, switches, props and presses of
// objects 189-345: the collision world of objects 182-360 with instances
// remembered by name, events fired through the runtime's lookup (so alias
// rows answer as the game's do), and counts with the destroys flushed.
#pragma once

#include "Objects182World.h"

#include <cmath>
#include <map>

namespace vgame_test {

class Objects182bWorld : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        Fresh(175, 0);  // a figure 67 stays one (under 1 it gives way to a stationary figure)
        Fresh(19, 0);   // the keyboard scheme (the world starts on the pad's)
    }
    static constexpr int kAlarm = 2, kCollision = 4, kMouse = 6, kOther = 7, kKeyPress = 9;
    static constexpr int kLeftPress = 53, kRightPress = 54, kRoomStart = 4, kRoomEnd = 5, kAnimationEnd = 7;

    // An instance with a 16 x 16 body, remembered by its name.
    Self Put(int object, double x, double y, int sprite = 1) {
        const std::string name = Next("i");
        Self s = Make(name, object, x, y, sprite);
        if (s != nullptr) names[s] = name;
        return s;
    }
    // New instances of these objects show a sprite of 16 frames, so that a
    // frame a handler sets reads back (the kit's objects show none).
    void FramesKept(std::initializer_list<int> objects) {
        ASSERT_TRUE(world.DefineSprite(1505, 16, 16, 16));
        for (int object : objects) ASSERT_TRUE(world.SetObjectSprite(object, 1505));
    }
    bool Fire(Self s, int kind, int number) { return world.FireEvent(names[s], kind, number); }
    int CountOf(int object) { return world.CountInstances(object); }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    // An angle read in [0, 360).
    double Angle(Self s, int slot) { return std::fmod(N(s, slot) + 720, 360); }
    // The instance variable 42 of `s` holds (the last one it created).
    Self Held(Self s) { return InstanceOf(Var(s, 42)); }
    void SetSprite(Self s, int sprite) { ASSERT_TRUE(world.SetVariable(names[s], 7, "sprite " + std::to_string(sprite))); }

    // The calls of a recording stub: those of handlers called directly, then
    // those made through the world (creates, fired events), in its trace.
    std::vector<std::string> StubCalls(const std::string& script) {
        std::vector<std::string> calls;
        for (const std::string& l : StubTrace())
            if (l.rfind(script + " self=", 0) == 0) calls.push_back(l);
        for (const std::string& l : world.Trace())
            if (l.rfind("script " + script + " self=", 0) == 0) calls.push_back(l);
        return calls;
    }

    std::map<Self, std::string> names;
};

}  // namespace vgame_test
