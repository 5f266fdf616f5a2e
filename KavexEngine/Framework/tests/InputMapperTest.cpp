#include <gtest/gtest.h>

#include <limits>

#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PInputDevice.h"
#include "Kavex/Framework/PInputJoypad.h"
#include "Kavex/Framework/PInputMapper.h"
#include "Kavex/Framework/PInputPlatformState.h"

namespace {

// Joypads whose fields the test writes directly.
class PlainJoysticks : public PJoystickSystem {
 public:
  PInputDevice* createJoypad(int32_t index) override { return index < 2 ? new PInputJoypadDevice : nullptr; }
};

class InputMapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatformInputState();
    SetPlatformWindowIsMain(true);
    SetJoystickSystem(&joysticks);
    StartInputDevices();
    app.getDisplayInfo().m_width = 640;
    app.getDisplayInfo().m_height = 480;
    mapper.bindDevices();
    pad = mapper.joypad(0);
    ASSERT_NE(pad, nullptr);
  }
  void TearDown() override {
    mapper.releaseDevices();
    StopInputDevices();
    SetJoystickSystem(nullptr);
    ResetPlatformInputState();
  }
  void turn() {
    UpdateInputDevices();
    mapper.updatePointer();
    mapper.updateDeviceStates();
  }
  PlainJoysticks joysticks;
  PApplication app;
  PInputMapper& mapper = app.m_inputMapper;
  PInputJoypadDevice* pad = nullptr;
};

TEST_F(InputMapperTest, BindsTheDevicesItFinds) {
  EXPECT_NE(mapper.mouse(), nullptr);
  EXPECT_EQ(mapper.mouse()->m_absoluteMode, 1);
  EXPECT_NE(mapper.keyboard(0), nullptr);
  EXPECT_EQ(mapper.keyboard(1), nullptr);
  EXPECT_NE(mapper.joypad(1), nullptr);
  EXPECT_EQ(mapper.joypad(2), nullptr);
  EXPECT_EQ(mapper.joypad(7), nullptr);
  EXPECT_EQ(pad->m_axisChannels[2], &pad->m_embeddedChannels[2]);
  EXPECT_EQ(pad->m_embeddedChannels[2].m_semantic, 4);
  EXPECT_TRUE(mapper.m_mouseRight->isBound());
  mapper.releaseDevices();
  EXPECT_EQ(mapper.mouse(), nullptr);
  EXPECT_EQ(mapper.m_mouseX, nullptr);
  EXPECT_FALSE(pad->m_embeddedChannels[0].isBound());
  EXPECT_EQ(pad->m_axisChannels[0], nullptr);
  EXPECT_FALSE(mapper.isKeyDown(27, 0));
  mapper.bindDevices();
}

TEST_F(InputMapperTest, LatchesFollowChangesAndConsumeClears) {
  SetPlatformKeyDown(30);
  turn();
  EXPECT_TRUE(app.isKeyDown(30));
  turn();
  EXPECT_TRUE(app.isKeyDown(30));  // held: still down
  EXPECT_TRUE(app.consumeKeyPress(30));
  EXPECT_FALSE(app.consumeKeyPress(30));
  turn();
  EXPECT_FALSE(app.isKeyDown(30));  // consumed until released and pressed again
  SetPlatformKeyUp(30);
  turn();
  SetPlatformKeyDown(30);
  turn();
  EXPECT_TRUE(app.isKeyDown(30));
  bool flag = false;
  app.toggleOnKeyPress(&flag, 30);
  app.toggleOnKeyPress(&flag, 30);
  EXPECT_TRUE(flag);
  EXPECT_FALSE(app.isKeyDown(30));

  // Pressed while in the background: no latch; latched once focus returns.
  SetPlatformWindowIsMain(false);
  SetPlatformKeyDown(40);
  turn();
  EXPECT_FALSE(app.isKeyDown(40));
  SetPlatformWindowIsMain(true);
  turn();
  EXPECT_TRUE(app.isKeyDown(40));
  // Losing focus with the key held releases it.
  SetPlatformWindowIsMain(false);
  turn();
  EXPECT_FALSE(app.isKeyDown(40));

  pad->m_buttons[16 - 11] = 1;
  turn();
  EXPECT_TRUE(app.isJoypadButtonDown(16));
  EXPECT_TRUE(app.consumeJoypadButtonPress(16));
  EXPECT_FALSE(app.isJoypadButtonDown(16));
}

TEST_F(InputMapperTest, OutOfRangeReadsAsUpAndWritesNothing) {
  struct Row {
    int32_t value, device;
  };
  for (const Row& r : {Row{26, 0}, Row{283, 0}, Row{-1, 0}, Row{27, 1}, Row{27, -1}, Row{27, 7}}) {
    app.setKeyState(r.value, 1, r.device);
    EXPECT_FALSE(app.isKeyDown(r.value, r.device));
    EXPECT_FALSE(app.consumeKeyPress(r.value, r.device));
  }
  for (const Row& r : {Row{10, 0}, Row{27, 0}, Row{11, 2}, Row{11, -1}, Row{11, 9}}) {
    app.setJoypadButtonState(r.value, 1, r.device);
    EXPECT_FALSE(app.isJoypadButtonDown(r.value, r.device));
    EXPECT_FALSE(app.consumeJoypadButtonPress(r.value, r.device));
  }
  bool flag = false;
  app.toggleOnKeyPress(&flag, 500);
  EXPECT_FALSE(flag);
  for (int32_t axis : {-1, 4}) EXPECT_EQ(app.getJoypadAxis(axis), 0.0f);
  EXPECT_EQ(app.getJoypadAxis(0, 3), 0.0f);
  app.setKeyState(282, 1);
  EXPECT_TRUE(app.isKeyDown(282));
  app.setJoypadButtonState(26, 1, 1);
  EXPECT_TRUE(app.isJoypadButtonDown(26, 1));
}

TEST_F(InputMapperTest, PointerFollowsTheMouse) {
  turn();  // the mouse skips its first update
  SetPlatformMousePosition(10, 20);
  turn();
  EXPECT_TRUE(mapper.m_pointerMoved);
  SetPlatformMousePosition(25, 20);
  SetPlatformMouseButton(2, 1);
  turn();
  EXPECT_EQ(mapper.m_pointerX, 25);
  EXPECT_EQ(mapper.m_deltaX, 15);
  EXPECT_EQ(mapper.m_deltaY, 0);
  EXPECT_TRUE(mapper.m_pointerMoved);
  EXPECT_TRUE(mapper.m_rightDown);
  turn();
  EXPECT_EQ(mapper.m_deltaX, 0);
  EXPECT_FALSE(mapper.m_pointerMoved);
  // Joypad 0's stick or a shoulder latch counts as pointer movement.
  pad->m_x[1] = 40;
  turn();
  EXPECT_TRUE(mapper.m_pointerMoved);
  EXPECT_FLOAT_EQ(app.getJoypadAxis(2), 40 / 255.0f);
  pad->m_x[1] = 0;
  // The pointer update comes before the frame's latching, so a shoulder
  // latch shows one turn later and lingers one turn after release.
  pad->m_buttons[15 - 11] = 1;
  turn();
  EXPECT_FALSE(mapper.m_pointerMoved);
  turn();
  EXPECT_TRUE(mapper.m_pointerMoved);
  pad->m_buttons[15 - 11] = 0;
  turn();
  EXPECT_TRUE(mapper.m_pointerMoved);
  turn();
  EXPECT_FALSE(mapper.m_pointerMoved);
  // A channel value the pointer cannot hold reads as 0.
  mapper.m_mouseX->m_value = std::numeric_limits<float>::quiet_NaN();
  mapper.updatePointer();
  EXPECT_EQ(mapper.m_pointerX, 0);
}

// A script's copy of the mapper shares the application's devices; when the
// copy dies it deletes its own actions only, and the application's pointer
// still follows the mouse.
TEST_F(InputMapperTest, ACopyThatDiesLeavesTheDevicesBound) {
  turn();  // the mouse skips its first update
  {
    PInputMapper copy;
    copy = mapper;
    ASSERT_EQ(copy.mouse(), mapper.mouse());
  }
  EXPECT_TRUE(mapper.m_mouseX->isBound());
  EXPECT_TRUE(pad->m_embeddedChannels[0].isBound());
  SetPlatformMousePosition(30, 40);
  turn();
  EXPECT_EQ(mapper.m_pointerX, 30);
  EXPECT_EQ(mapper.m_pointerY, 40);
  EXPECT_TRUE(mapper.m_pointerMoved);
}

TEST_F(InputMapperTest, RelativePointerAccumulates) {
  mapper.m_absolutePointer = false;
  for (int i = 1; i <= 3; ++i) {
    mapper.m_mouseX->m_value = 3.0f;
    mapper.updatePointer();
    EXPECT_EQ(mapper.m_deltaX, 3);
    EXPECT_EQ(mapper.m_pointerX, 3 * i);
    EXPECT_TRUE(mapper.m_pointerMoved);
  }
  mapper.m_mouseX->m_value = -2.9f;
  mapper.updatePointer();
  EXPECT_EQ(mapper.m_deltaX, -2);
}

}  // namespace
