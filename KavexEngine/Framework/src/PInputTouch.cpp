/*
 * Keeps a touch device's events across updates and turns touch and motion state into the value of
 * an input source. An event lies in one of three lists, free, active or carried, and moves between
 * them by pointer. update() hands the previous active events over as carried, calls
 * readPlatformTouches, and retires what is left. GetTouchOrMotionSourceValue then reads the
 * gesture flags, deltas and sensor arrays.
 */
#include "Kavex/Framework/PInputTouch.h"

#include <cmath>

#include "Kavex/Framework/PInputSource.h"

namespace {
bool s_allocationFailureLogged = false;
}  // namespace

PInputTouchDevice::PInputTouchDevice() : PInputDevice(0) {
  for (PInputDeviceTouchEvent& e : m_events) m_free.push(&e);
}

PInputDeviceTouchEvent* PInputTouchDevice::allocateTouchEvent() {
  if (m_free.count == 0) {
    if (!s_allocationFailureLogged) {
      s_allocationFailureLogged = true;
      PTTYCallback::Printf(1, "Unable to allocate a touch event\n");
    }
    return nullptr;
  }
  PInputDeviceTouchEvent* e = m_free.removeAt(0);
  m_active.push(e);
  return e;
}

PInputDeviceTouchEvent* PInputTouchDevice::findCarriedTouchEvent(uint8_t touchId) {
  for (int32_t i = 0; i < m_carried.count; ++i) {
    if (m_carried.events[i]->m_touchId == touchId) {
      PInputDeviceTouchEvent* e = m_carried.removeAt(i);
      m_active.push(e);
      return e;
    }
  }
  return nullptr;
}

void PInputTouchDevice::update() {
  m_touchDown = 0;
  m_drag = m_pinch = m_twoFingerDrag = m_secondTouchDown = m_rotate = 0;
  m_pinchScale = 1.0f;
  m_pinchDelta = 0.0f;
  // An event marked as no longer down has stayed active since the last update and is freed now.
  // The index moves on only when an event is kept, since a removal puts another one in its slot.
  for (int32_t i = 0; i < m_active.count;) {
    if (m_active.events[i]->m_stillDown == 0)
      m_free.push(m_active.removeAt(i));
    else
      ++i;
  }
  EventList carried = m_active;
  // The loop at the end of the previous update drained the carried list, so this swap leaves
  // m_active empty.
  m_active = m_carried;
  m_carried = carried;
  readPlatformTouches();
  // What is still carried was not claimed through findCarriedTouchEvent. A touch claimed in update
  // 1 but not in update 2 is active with m_stillDown 0 until update 3 frees it.
  while (m_carried.count > 0) {
    PInputDeviceTouchEvent* e = m_carried.removeAt(0);
    e->m_stillDown = 0;
    m_active.push(e);
  }
}

float GetTouchOrMotionSourceValue(const PInputSource& source) {
  const float sign = source.m_invert ? -1.0f : 1.0f;
  const int32_t id = source.m_id > 6 ? -1 : static_cast<int32_t>(source.m_id);
  const PInputSourceKind kind = source.typeKind();
  float r = 0.0f;
  auto* touch = static_cast<PInputTouchDevice*>(FindInputDevice(InputDeviceTouch, id));
  auto* motion = static_cast<PInputMotionDevice*>(FindInputDevice(InputDeviceMotion, id));
  auto twoFingersAgree = [](const PInputTouchDevice& t) {
    const float la = std::hypot(t.m_fingerADeltaX, t.m_fingerADeltaY);
    const float lb = std::hypot(t.m_fingerBDeltaX, t.m_fingerBDeltaY);
    // Cosine of the angle between the two movements, with the limit at 30 degrees. Deltas (3,4)
    // and (6,8) give 0.36 + 0.64 = 1 and agree; (1,0) and (0,1) give 0 and do not.
    const float dot = (t.m_fingerADeltaX / la) * (t.m_fingerBDeltaX / lb) + (t.m_fingerADeltaY / la) * (t.m_fingerBDeltaY / lb);
    return dot > 0.8660254f;  // a still finger (length 0) gives NaN: no drag
  };
  switch (kind) {
    case PInputSourceKind::TouchDragX:
    case PInputSourceKind::TouchDragY:
      // A drag counts only while neither two-finger drag nor pinch is flagged. With delta 8,
      // invert set and scale 2: 8 * -1 * 0.25 = -2, then -4 after the scale.
      if (touch && touch->m_drag && !touch->m_pinch && !touch->m_twoFingerDrag)
        r = (kind == PInputSourceKind::TouchDragX ? touch->m_dragDeltaX : touch->m_dragDeltaY) * sign * 0.25f;
      break;
    case PInputSourceKind::TouchTwoFingerDragX:
    case PInputSourceKind::TouchTwoFingerDragY:
      if (touch && touch->m_twoFingerDrag && twoFingersAgree(*touch))
        r = (kind == PInputSourceKind::TouchTwoFingerDragX ? touch->m_fingerADeltaX + touch->m_fingerBDeltaX
                                                           : touch->m_fingerADeltaY + touch->m_fingerBDeltaY) *
            sign * 0.05f;
      break;
    case PInputSourceKind::TouchPinch:
      if (touch && touch->m_pinch) r = touch->m_pinchDelta * sign * 0.1f;
      break;
    case PInputSourceKind::TouchRotate:
      if (touch && touch->m_rotate) r = touch->m_rotateDelta * sign;
      break;
    // The kind's distance from the X kind is the array index, so these enumerators must stay
    // consecutive and in the array's order: MotionQuatZ has to give index 2.
    case PInputSourceKind::MotionQuatX:
    case PInputSourceKind::MotionQuatY:
    case PInputSourceKind::MotionQuatZ:
    case PInputSourceKind::MotionQuatW:
      if (motion)
        r = motion->m_quaternion[static_cast<int32_t>(kind) - static_cast<int32_t>(PInputSourceKind::MotionQuatX)] * sign;
      break;
    case PInputSourceKind::MotionAngularVelocityX:
    case PInputSourceKind::MotionAngularVelocityY:
    case PInputSourceKind::MotionAngularVelocityZ:
      if (motion)
        r = motion->m_angularVelocity[static_cast<int32_t>(kind) -
                                      static_cast<int32_t>(PInputSourceKind::MotionAngularVelocityX)] *
            sign;
      break;
    case PInputSourceKind::MotionLinearAccelerationX:
    case PInputSourceKind::MotionLinearAccelerationY:
    case PInputSourceKind::MotionLinearAccelerationZ:
      if (motion)
        r = motion->m_linearAcceleration[static_cast<int32_t>(kind) -
                                         static_cast<int32_t>(PInputSourceKind::MotionLinearAccelerationX)] *
            sign;
      break;
    default:
      return 0.0f;
  }
  return r * source.m_scale;
}
