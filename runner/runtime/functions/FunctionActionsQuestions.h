#pragma once
// What the value and health-bar drawing actions compute before they draw.
#include <string>

#include "graphics/Colour.h"
#include "lang/Value.h"

namespace tarvo {

// The text of a drawn value: a string as it is, a whole number as an
// integer, any other real in fixed form with two decimals and "." as the
// point (with an exponent once the whole part has more than ten digits).
std::string ACTION_VALUE_TEXT(const RVALUE& value);

struct THEALTHCOLOURS {
    TGRAPHICSCOLOR back, low, middle, high;
};
// The colours of the health bar for the back and bar menu indexes: back 1
// to 16 and bar 2 to 17 pick from the sixteen colours, bar 0 runs from red
// through yellow to lime and bar 1 from black through gray to white.
// Indexes the menus do not offer give a black back and the bar of index 0.
THEALTHCOLOURS ACTION_HEALTH_COLOURS(int32_t back, int32_t bar);

}  // namespace tarvo
