// The managers' name for the runtime's point type: one type for both.
#pragma once

#include "vrt/Vector2D.h"

namespace vgm {

using Vector2D = vrt::Vector2D;

}  // namespace vgm
