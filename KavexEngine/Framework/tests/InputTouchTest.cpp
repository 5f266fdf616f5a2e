/*
 * Drives the touch device from a script instead of a platform, and checks how touch events pass
 * between the free and active sets and what the mapper reads from each gesture. An update calls
 * the overridden reading method, which marks the scripted ids as down and then lets a callback set
 * the gesture members. The mapper is not bound here: it finds the devices through a shared list,
 * so each test unlinks its stack devices before they are destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "../../Core/tests/TestSink.h"
#include "Kavex/Framework/PInputMapper.h"
#include "Kavex/Framework/PInputSource.h"
#include "Kavex/Framework/PInputTouch.h"

namespace {

// Reports the touch ids it is given each update, the way a platform would.
class ScriptedTouch : public PInputTouchDevice {
 public:
  std::vector<uint8_t> touches;
  std::vector<PInputDeviceTouchEvent*> allocated;
  std::function<void(ScriptedTouch&)> gestures;
  // An id already carried keeps its event; a new one takes an event from the pool, and is skipped
  // for this update when none is left. The still-down mark must be set at each update, or the
  // touch counts as lifted. The allocated list also records failed attempts, as null.
  void readPlatformTouches() override {
    for (uint8_t id : touches) {
      PInputDeviceTouchEvent* e = findCarriedTouchEvent(id);
      if (!e) {
        e = allocateTouchEvent();
        allocated.push_back(e);
        if (!e) continue;
        e->m_touchId = id;
      }
      e->m_stillDown = 1;
    }
    if (gestures) gestures(*this);
  }
};

class Motion : public PInputMotionDevice {};

TEST(TouchDevice, EventsCycleAndRecycle) {
  RecordingSink sink;
  ScriptedTouch touch;
  EXPECT_EQ(touch.countFree(), 24);
  touch.touches = {1, 2};
  touch.update();
  EXPECT_EQ(touch.countActive(), 2);
  touch.update();  // both found again
  EXPECT_EQ(touch.countActive(), 2);
  EXPECT_EQ(touch.allocated.size(), 2u);
  touch.touches = {2};
  touch.update();  // 1 unreported: still in active, released
  EXPECT_EQ(touch.countActive(), 2);
  EXPECT_EQ(touch.countFree(), 22);
  touch.update();  // recycled two updates after its last report
  EXPECT_EQ(touch.countActive(), 1);
  EXPECT_EQ(touch.countFree(), 23);
  // 25 touches at once: the 25th is not tracked; the message comes once.
  touch.touches.clear();
  // These are 25 ids for 24 events. In the first update touch 2 still holds one, so 23 fit; the
  // second recycles it and 24 fit. Both updates run short, yet the message is written once.
  for (uint8_t id = 10; id < 35; ++id) touch.touches.push_back(id);
  touch.update();
  touch.update();
  EXPECT_EQ(touch.countActive(), 24);
  EXPECT_EQ(sink.count("Unable to allocate a touch event\n"), 1u);
  PInputChannel c;
  EXPECT_EQ(touch.bindChannel(c, 1), PE_NOT_SUPPORTED);
  touch.unlinkFromDeviceList();
}

TEST(TouchDevice, GestureValues) {
  RegisterInputSemantics();
  ScriptedTouch touch;
  Motion motion;
  PInputMapper mapper;
  struct Row {
    PInputSourceKind kind;
    std::function<void(ScriptedTouch&)> gestures;
    float value;
  };
  const float c20 = std::cos(20.0f * 3.14159265f / 180.0f), s20 = std::sin(20.0f * 3.14159265f / 180.0f);
  // The expected values show the factors: a drag counts 0.25 per unit (8 gives 2), a pinch 0.1 (5
  // gives 0.5), and a rotation is taken as it is. A pinch during a drag makes the drag read 0.
  const Row rows[] = {
      {PInputSourceKind::TouchDragX, [](ScriptedTouch& t) { t.m_drag = 1; t.m_dragDeltaX = 8; }, 2.0f},
      {PInputSourceKind::TouchDragY, [](ScriptedTouch& t) { t.m_drag = 1; t.m_dragDeltaY = -4; }, -1.0f},
      {PInputSourceKind::TouchDragX, [](ScriptedTouch& t) { t.m_drag = t.m_pinch = 1; t.m_dragDeltaX = 8; }, 0.0f},
      {PInputSourceKind::TouchTwoFingerDragX,
       [](ScriptedTouch& t) {
         t.m_twoFingerDrag = 1;
         t.m_fingerADeltaX = 10;
         t.m_fingerBDeltaX = -10;
       },
       0.0f},  // opposite directions
      {PInputSourceKind::TouchTwoFingerDragX,
       [c20, s20](ScriptedTouch& t) {
         // A small angle between the fingers still counts as a common drag: (10 + 9.397) * 0.05 is
         // about 0.97.
         t.m_twoFingerDrag = 1;
         t.m_fingerADeltaX = 10;
         t.m_fingerADeltaY = 0;
         t.m_fingerBDeltaX = 10 * c20;
         t.m_fingerBDeltaY = 10 * s20;
       },
       (10 + 10 * c20) * 0.05f},  // 20 degrees apart
      {PInputSourceKind::TouchTwoFingerDragY,
       [](ScriptedTouch& t) {
         t.m_twoFingerDrag = 1;
         t.m_fingerADeltaY = 10;
       },
       0.0f},  // one finger still
      {PInputSourceKind::TouchPinch, [](ScriptedTouch& t) { t.m_pinch = 1; t.m_pinchDelta = 5; }, 0.5f},
      {PInputSourceKind::TouchRotate, [](ScriptedTouch& t) { t.m_rotate = 1; t.m_rotateDelta = 0.3f; }, 0.3f},
      {PInputSourceKind::TouchRotate, [](ScriptedTouch& t) { t.m_rotateDelta = 0.3f; }, 0.0f},
  };
  for (const Row& r : rows) {
    // Only the deltas are cleared by hand. The gesture flags are left to update: the last row must
    // read 0 although the row before it set m_rotate.
    touch.m_dragDeltaX = touch.m_dragDeltaY = touch.m_fingerADeltaX = touch.m_fingerADeltaY = 0;
    touch.m_fingerBDeltaX = touch.m_fingerBDeltaY = 0;
    touch.gestures = r.gestures;
    touch.update();
    PInputSourcePlain source(r.kind);
    EXPECT_NEAR(mapper.getSourceValue(source), r.value, 1e-5) << static_cast<int>(r.kind);
  }
  EXPECT_EQ(touch.m_pinchScale, 1.0f);
  motion.m_quaternion[3] = 0.5f;
  motion.m_angularVelocity[1] = 2.0f;
  // Component 3 is 0.5, times the scale 2, inverted: -1.
  PInputSourcePlain quatW(PInputSourceKind::MotionQuatW, 0, true, 2.0f);
  EXPECT_FLOAT_EQ(mapper.getSourceValue(quatW), -1.0f);
  PInputSourcePlain angularY(PInputSourceKind::MotionAngularVelocityY);
  EXPECT_FLOAT_EQ(mapper.getSourceValue(angularY), 2.0f);
  PInputSourcePlain otherDevice(PInputSourceKind::TouchRotate, 1);
  EXPECT_EQ(mapper.getSourceValue(otherDevice), 0.0f);
  // The motion device keeps its values after this, so the same source that gave -1 reads 0 only
  // because the device has left the list.
  touch.unlinkFromDeviceList();
  motion.unlinkFromDeviceList();
  // Without the devices (the desktop set) every touch and motion source is 0.
  EXPECT_EQ(mapper.getSourceValue(quatW), 0.0f);
  PInputSourcePlain pinch(PInputSourceKind::TouchPinch);
  mapper.addInput("zoom", &pinch);
  mapper.addInput("zoom", &quatW);
  EXPECT_EQ(mapper.getActionValue("zoom"), 0.0f);
}

}  // namespace
