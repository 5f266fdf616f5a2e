/*
 * Works out where a 16:9 picture sits in a window of another shape and maps window points onto it.
 * ComputeLetterBox gives the box in view units, PictureInWindow turns it into window pixels, and
 * WindowPointToPicture gives a position from 0 to 1 within it.
 */
#include "velmora/Presentation.h"

#include <algorithm>

namespace {
int32_t ViewHeightFor(uint32_t displayWidth) {
  // Adding 0.5 before the cast rounds to nearest: 1366 gives 768.375 and so 768.
  return static_cast<int32_t>(static_cast<float>(displayWidth) / 1.7777778f + 0.5f);
}
}  // namespace

void ComputeLetterBox(uint32_t displayWidth, uint32_t displayHeight, float out[4]) {
  const int32_t viewWidth = static_cast<int32_t>(displayWidth), viewHeight = ViewHeightFor(displayWidth);
  const float d = displayHeight ? static_cast<float>(displayWidth) / static_cast<float>(displayHeight) : 1.0f;
  const float v = viewHeight ? static_cast<float>(viewWidth) / static_cast<float>(viewHeight) : 1.0f;
  float x = static_cast<float>(viewWidth / 2), y = static_cast<float>(viewHeight / 2);
  float width, height;
  // The window is wider than the view, so the bars are at the sides. For 2560 x 1080 the view is
  // 2560 x 1440, the width becomes 1920 and x is 1280 - 320 = 960.
  if (d > v) {
    width = v / d * static_cast<float>(viewWidth);
    height = static_cast<float>(viewHeight);
    x -= (static_cast<float>(viewWidth) - width) / 2.0f;
  } else {
    height = d / v * static_cast<float>(viewHeight);
    width = static_cast<float>(viewWidth);
    y -= (static_cast<float>(viewHeight) - height) / 2.0f;
  }
  out[0] = x;
  out[1] = y;
  out[2] = width;
  out[3] = height;
}

PictureRect PictureInWindow(uint32_t displayWidth, uint32_t displayHeight) {
  const int32_t viewWidth = static_cast<int32_t>(displayWidth), viewHeight = ViewHeightFor(displayWidth);
  if (viewWidth <= 0 || viewHeight <= 0 || displayHeight == 0) return {};
  float box[4];
  ComputeLetterBox(displayWidth, displayHeight, box);
  // The view is stretched over the whole window: view units to pixels.
  const float sx = static_cast<float>(displayWidth) / static_cast<float>(viewWidth);
  const float sy = static_cast<float>(displayHeight) / static_cast<float>(viewHeight);
  // Half the view less the box position is the bar, here 1280 - 960 = 320. Both functions halve as
  // integers, so odd sizes cancel out.
  return {(static_cast<float>(viewWidth / 2) - box[0]) * sx, (static_cast<float>(viewHeight / 2) - box[1]) * sy,
          box[2] * sx, box[3] * sy};
}

void WindowPointToPicture(uint32_t displayWidth, uint32_t displayHeight, float x, float y, float& u, float& v) {
  const PictureRect picture = PictureInWindow(displayWidth, displayHeight);
  u = picture.width > 0 ? std::clamp((x - picture.x) / picture.width, 0.0f, 1.0f) : 0.0f;
  v = picture.height > 0 ? std::clamp((y - picture.y) / picture.height, 0.0f, 1.0f) : 0.0f;
}
