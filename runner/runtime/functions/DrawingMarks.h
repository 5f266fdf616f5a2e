#pragma once
// The frame and text marks of the drawing built-ins, and the room region of
// their tiled forms.
#include <cstdint>
#include <string>

#include "lang/Value.h"

namespace tarvo {

class CINSTANCE;

// The frame argument rounded; a negative one stands for the caller's
// current frame (its image_index rounded down), frame 0 without a caller.
int32_t DRAWING_FRAME(const CINSTANCE* self, const RVALUE& v);
// A string as it is; a real equal to its rounded value as that integer
// without a point; any other real with two decimals ("2.50", "-0.50").
std::string DRAWING_TEXT(const RVALUE& v);
// The running room's width and height, read at the call; 0 x 0 without one.
void DRAWING_ROOM_REGION(double& width, double& height);

}  // namespace tarvo
