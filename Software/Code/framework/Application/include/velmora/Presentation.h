#pragma once
// The letter-boxed presentation of the game surface: one computation for the
// rectangle the picture is drawn into and for the mapping of window points
// (the pointer) onto it, so the two never disagree.
//
// The view is as wide as the display and 16:9; the letterbox is given in
// view units as the game application stores it (x and y measured from the
// view's centre as the draw takes them, then width and height).
#include <cstdint>

struct PictureRect {
  float x = 0, y = 0, width = 0, height = 0;  // window pixels
};

// The letterbox of a display in view units: {x, y, width, height}.
void ComputeLetterBox(uint32_t displayWidth, uint32_t displayHeight, float out[4]);

// The picture's rectangle in window pixels: the whole window when it is 16:9,
// else centred with bars above and below (narrower) or left and right (wider).
PictureRect PictureInWindow(uint32_t displayWidth, uint32_t displayHeight);

// A window point as a fraction (0 to 1) of the picture's width and height;
// points on the bars are clamped to the picture's edge.
void WindowPointToPicture(uint32_t displayWidth, uint32_t displayHeight, float x, float y, float& u, float& v);
