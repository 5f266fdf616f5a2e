// The draw test world with what the handlers of objects 155-346 check: an
// instance made with a sprite of eight 16 x 16 frames, the sprite lines of
// one draw, and the markers waiting in the draw queue.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "DrawTestWorld.h"
#include "vgame/DrawBlocks.h"
#include "vrt/ObjectManager.h"

namespace drawtest {

class Draw155World : public DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        for (int sprite : kSprites) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 8));
        vrt::Objects()->DrawQueuedSprites();
        Clear();
    }
    Self Make(const std::string& name, int object, double x = 100, double y = 100,
              const std::string& sprite = "sprite 22") {
        Self s = world.Create(name, object, x, y);
        EXPECT_NE(s, nullptr);
        if (!sprite.empty()) {
            EXPECT_TRUE(world.SetVariable(name, 7, sprite));
        }
        return s;
    }
    static void SetColour(Self self, int slot, ValueHandle& colour) { Set(Var(self, slot), *colour.value); }
    // The sprite lines of the trace ("draw sprite S frame F at X Y ..."), in order.
    std::vector<std::string> Sprites() {
        std::vector<std::string> out;
        for (const std::string& l : world.Trace())
            if (l.rfind("draw sprite ", 0) == 0) out.push_back(l.substr(12));
        return out;
    }
    // Draws the queue and gives the colour ("RRGGBB") of each sprite drawn.
    std::vector<std::string> QueuedColours() {
        Clear();
        vrt::Objects()->DrawQueuedSprites();
        std::vector<std::string> out;
        for (const TestWorld::SpriteShape& s : world.SpriteShapes()) out.push_back(s.colour);
        world.SpriteShapes().clear();
        return out;
    }
    // Draws the queue (markers and underlays) and gives its sprite lines.
    // Read from the sprite shapes ("S frame F at X Y", " alpha A" when not opaque).
    std::vector<std::string> Queued() {
        Clear();
        vrt::Objects()->DrawQueuedSprites();
        std::vector<std::string> out;
        for (const TestWorld::SpriteShape& s : world.SpriteShapes()) {
            char text[96];
            std::snprintf(text, sizeof text, "%d frame %d at %g %g", s.sprite, s.frame, s.x, s.y);
            out.push_back(text);
            if (s.alpha != 1.0f) out.back() += " alpha " + std::to_string(s.alpha).substr(0, 3);
        }
        world.SpriteShapes().clear();
        return out;
    }
    // The sprites a handler of the group may draw; each has eight frames.
    static constexpr int kSprites[] = {22,   184,  237,  277,  342,  349,  381,  382,  385,  420, 421, 423,
                                       425,  437,  465,  480,  481,  502,  510,  523,  525,  529, 534, 541,
                                       559,  561,  562,  598,  639,  795,  796,  798,  799,  801, 802, 803,
                                       1257, 1434, 1477, 1479, 1482, 1492, 1494, 1500};
};

}  // namespace drawtest
