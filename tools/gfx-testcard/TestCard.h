#pragma once
// The graphics test card: shapes, blending, a texture, a surface, a rotated
// view and a 3D block drawn through the runner's graphics layer, and the
// pixel samples that a saved card must show.
#include "core/PlatformBitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testcard {

struct Sample {
    int32_t x, y;      // region pixels from the top-left
    uint32_t colour;   // TGRAPHICSCOLOR: red in the low byte
    const char* what;
};

// What the saved 640 x 480 card shows at given places (tolerance 3 per channel).
const std::vector<Sample>& Samples();

// Draws the card into the current layer's screen (started and cleared).
void Draw();

// The samples that do not match, one line each (empty: the card is right).
std::vector<std::string> Check(const tarvo::TBITMAP& card);

}  // namespace testcard
