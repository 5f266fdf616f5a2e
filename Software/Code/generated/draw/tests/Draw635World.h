// The draw test world of objects 635-874: the sprites their handlers draw
// (eight 16 x 16 frames each) on top of those of objects 155-346.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Draw155World.h"
#include "vrt/DrawingServices.h"

namespace drawtest {

class Draw635World : public Draw155World {
protected:
    void SetUp() override {
        Draw155World::SetUp();
        for (int sprite : kMore) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 8));
        Clear();
    }
    // The sprite lines of one sprite index ("frame F at X Y ...").
    std::vector<std::string> SpritesOf(int sprite) {
        const std::string head = std::to_string(sprite) + " ";
        std::vector<std::string> out;
        for (const std::string& l : Sprites())
            if (l.rfind(head, 0) == 0) out.push_back(l.substr(head.size()));
        return out;
    }
    // The angles the sprite was drawn at, in [0, 360), to a thousandth (the
    // back end keeps them in single precision).
    static double Degrees(double angle) { return Turn(std::round(angle * 1000) / 1000); }
    std::vector<double> AnglesOf(int sprite) {
        std::vector<double> out;
        for (const TestWorld::SpriteShape& s : Drawn(sprite)) out.push_back(Degrees(s.angle));
        return out;
    }
    static constexpr int kMore[] = {75, 162, 163, 269, 342, 365, 455, 1031, 1223, 1224, 1257, 1258, 1320};
};

}  // namespace drawtest
