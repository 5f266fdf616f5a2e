#pragma once
// The kinds of events (the first index of an object's events) and the
// numbers within a kind (the second index) that the runner performs itself.
// The instance designators of the language (self, other, ...) are something
// else: see INSTANCE_SELF and INSTANCE_OTHER below.
#include <cstdint>

namespace tarvo {

namespace event_kind {
inline constexpr int32_t kCreate = 0;
inline constexpr int32_t kDestroy = 1;
inline constexpr int32_t kAlarm = 2;
inline constexpr int32_t kStep = 3;
inline constexpr int32_t kCollision = 4;  // number: the other object
inline constexpr int32_t kKeyboard = 5;   // number: the key code
inline constexpr int32_t kMouse = 6;
inline constexpr int32_t kOther = 7;
inline constexpr int32_t kDraw = 8;
inline constexpr int32_t kKeyPress = 9;
inline constexpr int32_t kKeyRelease = 10;
inline constexpr int32_t kCount = 11;
}  // namespace event_kind

// Alarm events: one per alarm clock of an instance.
inline constexpr int32_t EVENT_ALARM_COUNT = 12;

namespace step_event {
inline constexpr int32_t kNormal = 0;
inline constexpr int32_t kBegin = 1;
inline constexpr int32_t kEnd = 2;
}  // namespace step_event

namespace mouse_event {
inline constexpr int32_t kButtonFirst = 0;         // left, right, middle held over the instance
inline constexpr int32_t kNoButton = 3;
inline constexpr int32_t kPressedFirst = 4;        // left, right, middle pressed over the instance
inline constexpr int32_t kReleasedFirst = 7;       // left, right, middle released over the instance
inline constexpr int32_t kEnter = 10;
inline constexpr int32_t kLeave = 11;
inline constexpr int32_t kAnyPressed = 12;         // any button pressed anywhere
inline constexpr int32_t kAnyReleased = 13;        // any button released anywhere
inline constexpr int32_t kGlobalButtonFirst = 50;  // left, right, middle held anywhere
inline constexpr int32_t kGlobalPressedFirst = 53;
inline constexpr int32_t kGlobalReleasedFirst = 56;
inline constexpr int32_t kWheelUp = 60;
inline constexpr int32_t kWheelDown = 61;
}  // namespace mouse_event

namespace other_event {
inline constexpr int32_t kOutsideRoom = 0;
inline constexpr int32_t kIntersectBoundary = 1;
inline constexpr int32_t kGameStart = 2;
inline constexpr int32_t kGameEnd = 3;
inline constexpr int32_t kRoomStart = 4;
inline constexpr int32_t kRoomEnd = 5;
inline constexpr int32_t kNoMoreLives = 6;
inline constexpr int32_t kAnimationEnd = 7;
inline constexpr int32_t kEndOfPath = 8;
inline constexpr int32_t kNoMoreHealth = 9;
inline constexpr int32_t kUserFirst = 10;  // user events 0..15 are 10..25
inline constexpr int32_t kCloseButton = 30;
inline constexpr int32_t kOutsideViewFirst = 40;    // views 0..7
inline constexpr int32_t kBoundaryViewFirst = 50;  // views 0..7
}  // namespace other_event

// The language's instance designators as the built-ins receive them.
inline constexpr int32_t INSTANCE_SELF = -1;
inline constexpr int32_t INSTANCE_OTHER = -2;
inline constexpr int32_t INSTANCE_ALL = -3;
inline constexpr int32_t INSTANCE_NOONE = -4;

}  // namespace tarvo
