#pragma once
// Touch and motion devices for platforms with a touch surface or motion
// sensors. Both are abstract: a platform class supplies the step that reads
// the touches (readPlatformTouches) or sensors (readPlatformMotion). The
// desktop device set makes neither, so touch and motion sources read 0.
#include <cstdint>

#include "Kavex/Framework/PInputDevice.h"

class PInputSource;

struct PInputDeviceTouchEvent {
  int32_t m_stillDown = 0;
  uint8_t m_touchId = 0;
  // The platform step's own record of the touch.
  float m_x = 0.0f;
  float m_y = 0.0f;
};

class PInputTouchDevice : public PInputDevice {
 public:
  static constexpr int32_t kEvents = 24;
  PInputTouchDevice();
  int32_t getDeviceType() const override { return InputDeviceTouch; }
  PResult bindChannel(PInputChannel&, int32_t) override { return PE_NOT_SUPPORTED; }
  uint8_t getButtonState(int32_t) const override { return 0; }
  float getAxisValue(int32_t) const override { return 0.0f; }
  // Reset, recycle released touches, carry the rest, read the platform,
  // mark unreported touches released.
  void update() override;
  virtual void readPlatformTouches() = 0;

  // First free event to the end of the active list; null (logged once per
  // process) when all 24 are in use.
  PInputDeviceTouchEvent* allocateTouchEvent();
  // The carried event of that touch id, moved back to the active list.
  PInputDeviceTouchEvent* findCarriedTouchEvent(uint8_t touchId);
  int32_t countActive() const { return m_active.count; }
  int32_t countCarried() const { return m_carried.count; }
  int32_t countFree() const { return m_free.count; }

  int32_t m_touchDown = 0;
  float m_touchX = 0.0f, m_touchY = 0.0f;
  float m_dragDeltaX = 0.0f, m_dragDeltaY = 0.0f;
  float m_pinchScale = 1.0f, m_pinchDelta = 0.0f;
  float m_fingerADeltaX = 0.0f, m_fingerADeltaY = 0.0f, m_fingerBDeltaX = 0.0f, m_fingerBDeltaY = 0.0f;
  float m_secondTouchX = 0.0f, m_secondTouchY = 0.0f;
  float m_rotateDelta = 0.0f;
  uint8_t m_drag = 0, m_pinch = 0, m_twoFingerDrag = 0, m_secondTouchDown = 0, m_rotate = 0;

 private:
  // An ordered list of events (each event is in exactly one list).
  struct EventList {
    PInputDeviceTouchEvent* events[kEvents] = {};
    int32_t count = 0;
    void push(PInputDeviceTouchEvent* e) { events[count++] = e; }
    PInputDeviceTouchEvent* removeAt(int32_t i) {
      PInputDeviceTouchEvent* e = events[i];
      for (int32_t k = i + 1; k < count; ++k) events[k - 1] = events[k];
      --count;
      return e;
    }
  };
  EventList m_active, m_carried, m_free;
  PInputDeviceTouchEvent m_events[kEvents];
};

class PInputMotionDevice : public PInputDevice {
 public:
  PInputMotionDevice() : PInputDevice(0) {}
  int32_t getDeviceType() const override { return InputDeviceMotion; }
  PResult bindChannel(PInputChannel&, int32_t) override { return PE_NOT_SUPPORTED; }
  uint8_t getButtonState(int32_t) const override { return 0; }
  float getAxisValue(int32_t) const override { return 0.0f; }
  void update() override {}
  // Called by the game after it copied the twelve-value block.
  virtual void readPlatformMotion() {}

  float m_linearAcceleration[3] = {};
  float m_angularVelocity[3] = {};
  int32_t m_block[12] = {};
  float m_quaternion[4] = {};
};

// The value of a touch or motion source from its device (touch or motion
// device m_id); 0 without one or for other kinds. Sign and scale applied.
float GetTouchOrMotionSourceValue(const PInputSource& source);
