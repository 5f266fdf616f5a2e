// The game's last random draw (`Random`, `RandomOf`): its value, the bound it
// was drawn below and how many draws came before, so that a run's check can
// tell a value drawn at random from one the code chose.
#pragma once

#include <cstdint>

namespace vgame {

struct RandomDraw {
    double value = 0, bound = 0;
    uint64_t count = 0;  // draws so far; 0: none yet
};

const RandomDraw& LastRandomDraw();

}  // namespace vgame
