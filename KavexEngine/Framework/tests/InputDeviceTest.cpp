/*
 * Checks the path from simulated platform input, through the input devices, to the channels bound
 * to them. Tests set the platform state or a fake pad's axis, run an update, then read the
 * device's own state and the value, raw value and edges of its channels. The fixture starts the
 * device list with fake joysticks around each of its tests, because platform state, joystick
 * system and device list are shared by the whole process. Nothing set on the platform side is
 * expected in a device before the next update. The remaining tests need no started list: they use
 * local pads and channels or the character lookup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PInputDevice.h"
#include "Kavex/Framework/PInputPlatformState.h"

namespace {

// A joypad slot with one i32 axis field, counting its updates.
class FakePad : public PInputDevice {
 public:
  int32_t getDeviceType() const override { return InputDeviceJoypad; }
  // The channel is given the address of axis, so a value written to the field reaches the channel
  // on the next update.
  PResult bindChannel(PInputChannel& c, int32_t s) override { return bindAxisSource(c, s, &axis); }
  uint8_t getButtonState(int32_t) const override { return 0; }
  float getAxisValue(int32_t) const override { return 0.0f; }
  void update() override {
    ++updates;
    PInputDevice::update();
  }
  int32_t axis = 0;
  int updates = 0;
};

class FakeJoysticks : public PJoystickSystem {
 public:
  void initialize() override { calls.push_back("initialize"); }
  void update() override { calls.push_back("update"); }
  void shutdown() override { calls.push_back("shutdown"); }
  // Answers a pad for any index, so every joypad slot the start-up asks for is filled.
  PInputDevice* createJoypad(int32_t) override { return new FakePad; }
  std::vector<std::string> calls;
};

class InputDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatformInputState();
    SetPlatformWindowIsMain(true);
    // Must come before StartInputDevices, which initialises the joystick system and asks it for
    // the joypads.
    SetJoystickSystem(&joysticks);
    ASSERT_EQ(StartInputDevices(), PE_NOERROR);
    mouse = static_cast<PInputMouseDevice*>(FindInputDevice(InputDeviceMouse, 0));
    keyboard = static_cast<PInputKeyboardDevice*>(FindInputDevice(InputDeviceKeyboard, 0));
    ASSERT_NE(mouse, nullptr);
    ASSERT_NE(keyboard, nullptr);
  }
  void TearDown() override {
    // Stopping comes first because it still calls shutdown on the joystick system; only then is
    // the pointer to the fixture's member cleared.
    StopInputDevices();
    SetJoystickSystem(nullptr);
    ResetPlatformInputState();
  }
  FakeJoysticks joysticks;
  PInputMouseDevice* mouse = nullptr;
  PInputKeyboardDevice* keyboard = nullptr;
};

// The value is axis / range * scale + offset, with range 255 for semantics 1 to 6 and 1023 for 7
// to 10. The raw value ignores scale, offset and dead zone and is (axis + range) / 2 cut to an
// integer: 100 gives 355 / 2 = 177. In the dead-zone rows 20 / 255 = 0.078 falls below 0.1 and
// reads 0, while 100 / 255 passes without being rescaled. Semantics 0 and 11 have no axis, so only
// the offset is left and raw is 0.
TEST(InputChannel, AxisRows) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    int32_t semantic;
    int32_t axis;
    float scale, offset, deadZone;
    float value;
    int32_t raw;
  };
  const Row rows[] = {
      {1, 255, 1, 0, 0, 1.0f, 255},          {2, -255, 1, 0, 0, -1.0f, 0},
      {6, -256, 1, 0, 0, -256 / 255.0f, 0},  {4, 100, 2, 0.5f, 0, 200 / 255.0f + 0.5f, 177},
      {7, 1023, 1, 0, 0, 1.0f, 1023},        {10, -1023, 1, 0, 0, -1.0f, 0},
      {9, 512, 1, 0, 0, 512 / 1023.0f, 767}, {1, 20, 1, 0, 0.1f, 0.0f, 137},
      {1, -20, 1, 0, 0.1f, 0.0f, 117},       {1, 100, 1, 0, 0.1f, 100 / 255.0f, 177},
      {11, 255, 1, 0, 0, 0.0f, 0},           {0, 255, 1, 0.25f, 0, 0.25f, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "semantic " << r.semantic << " axis " << r.axis);
    FakePad pad;
    PInputChannel c;
    c.setScale(r.scale);
    c.setOffset(r.offset);
    c.setDeadZone(r.deadZone);
    ASSERT_EQ(pad.bindChannel(c, r.semantic), PE_NOERROR);
    pad.axis = r.axis;
    pad.update();
    EXPECT_FLOAT_EQ(c.getValue(), r.value);
    EXPECT_EQ(c.getRawValue(), r.raw);
    pad.unlinkFromDeviceList();
  }
  // A NaN passes the dead zone unchanged.
  FakePad pad;
  PInputChannel c;
  // With a scale of 1 the axis value 10 would give about 0.04 and be zeroed by the 0.5 dead zone;
  // the NaN product must come through instead.
  c.setScale(kNaN);
  c.setDeadZone(0.5f);
  pad.bindChannel(c, 1);
  pad.axis = 10;
  pad.update();
  EXPECT_TRUE(std::isnan(c.getValue()));
}

// isDown answers the stored byte, not just 0 or 1. An edge needs a change between zero and
// non-zero, so going from 1 to 7 is no new press, and each edge lasts for one call of
// setButtonState.
TEST(InputChannel, ButtonEdges) {
  PInputChannel c;
  const struct {
    uint8_t in, down, pressed, released;
  } steps[] = {{0, 0, 0, 0}, {1, 1, 1, 0}, {1, 1, 0, 0}, {7, 7, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}};
  for (const auto& s : steps) {
    c.setButtonState(s.in);
    EXPECT_EQ(c.isDown(), s.down);
    EXPECT_EQ(c.wasPressed(), s.pressed);
    EXPECT_EQ(c.wasReleased(), s.released);
  }
}

TEST_F(InputDeviceTest, DeviceOrderAndLookups) {
  // Mouse, keyboard and seven joypads, in that order, so joypad n sits at index n + 2.
  EXPECT_EQ(CountInputDevices(), 9);
  PInputDevice* all[16] = {};
  ASSERT_EQ(GetAllInputDevices(all, 16), 9);
  EXPECT_EQ(all[0], mouse);
  EXPECT_EQ(all[1], keyboard);
  EXPECT_EQ(FindInputDevice(InputDeviceJoypad, 3), all[5]);
  EXPECT_EQ(GetJoypadDeviceIndex(all[5]), 3);
  EXPECT_EQ(GetJoypadDeviceIndex(all[8]), 6);
  EXPECT_EQ(GetJoypadDeviceIndex(keyboard), -1);
  EXPECT_EQ(GetJoypadDeviceIndex(nullptr), -1);
  EXPECT_EQ(FindInputDevice(InputDeviceJoypad, 7), nullptr);
  EXPECT_EQ(FindInputDevice(InputDeviceJoypad, -1), nullptr);
  EXPECT_EQ(FindInputDevice(InputDeviceTouch, 0), nullptr);
  UpdateInputDevices();
  EXPECT_EQ(static_cast<FakePad*>(all[2])->updates, 1);
  StopInputDevices();
  EXPECT_EQ(CountInputDevices(), 0);
  // The first entry comes from the start in SetUp; the other two come from the single update and
  // the stop above.
  EXPECT_EQ(joysticks.calls, (std::vector<std::string>{"initialize", "update", "shutdown"}));
  ASSERT_EQ(StartInputDevices(), PE_NOERROR);  // for TearDown
}

TEST_F(InputDeviceTest, BindingCodes) {
  struct Row {
    bool mouseDevice;
    int32_t semantic;
    PResult result;
  };
  // The keyboard accepts 27 to 282, both ends included. For the mouse the rows pin 11 to 13 as its
  // buttons, with 10 and 14 refused on either side.
  const Row rows[] = {{false, 26, PE_INVALID_ARGUMENT}, {false, 27, PE_NOERROR},       {false, 282, PE_NOERROR},
                      {false, 283, PE_INVALID_ARGUMENT}, {true, 10, PE_INVALID_ARGUMENT}, {true, 11, PE_NOERROR},
                      {true, 13, PE_NOERROR},           {true, 14, PE_INVALID_ARGUMENT}, {true, 7, PE_NOERROR},
                      {true, 9, PE_NOERROR},            {true, 0, PE_INVALID_ARGUMENT}};
  for (const Row& r : rows) {
    PInputChannel c;
    // One branch is cast because the two device pointers have different types and the conditional
    // needs a common one.
    PInputDevice* d = r.mouseDevice ? static_cast<PInputDevice*>(mouse) : keyboard;
    EXPECT_EQ(d->bindChannel(c, r.semantic), r.result) << r.semantic;
    EXPECT_EQ(c.isBound(), r.result == PE_NOERROR);
  }
  // A bound channel keeps its first binding.
  PInputChannel c;
  ASSERT_EQ(keyboard->bindChannel(c, 30), PE_NOERROR);
  // The refusal depends on the channel, not on the device asked: keyboard and mouse both answer
  // PE_NAME_EXISTS until the owner unbinds it.
  EXPECT_EQ(keyboard->bindChannel(c, 31), PE_NAME_EXISTS);
  EXPECT_EQ(mouse->bindChannel(c, 11), PE_NAME_EXISTS);
  EXPECT_EQ(c.m_semantic, 30);
  EXPECT_EQ(c.m_owner, keyboard);
  mouse->unbindChannel(c);  // not its owner: nothing
  EXPECT_TRUE(c.isBound());
  keyboard->unbindChannel(c);
  EXPECT_FALSE(c.isBound());
  EXPECT_EQ(mouse->bindChannel(c, 12), PE_NOERROR);
}

TEST_F(InputDeviceTest, KeyboardFollowsFocus) {
  PInputChannel a;
  ASSERT_EQ(keyboard->bindChannel(a, 27), PE_NOERROR);
  SetPlatformKeyDown(27);
  SetPlatformKeyDown(282);
  UpdateInputDevices();
  EXPECT_EQ(keyboard->getButtonState(27), 1);
  EXPECT_EQ(keyboard->getButtonState(282), 1);
  EXPECT_TRUE(a.wasPressed());
  // No key-up is sent here; losing focus alone makes the keyboard read its keys as up, and the
  // bound channel sees that as a release.
  SetPlatformWindowIsMain(false);
  UpdateInputDevices();
  EXPECT_EQ(keyboard->getButtonState(27), 0);
  EXPECT_TRUE(a.wasReleased());
  // Out-of-range values are never held and change nothing.
  SetPlatformWindowIsMain(true);
  SetPlatformKeyDown(26);
  SetPlatformKeyDown(283);
  SetPlatformKeyDown(-1);
  UpdateInputDevices();
  EXPECT_EQ(keyboard->getButtonState(26), 0);
  EXPECT_EQ(keyboard->getButtonState(283), 0);
  EXPECT_EQ(keyboard->getAxisValue(27), 0.0f);
}

TEST_F(InputDeviceTest, MouseSkipsItsFirstUpdateAndClipsToTheDisplay) {
  PApplication app;
  // The mouse is not handed this application, yet the rows below are clipped at its 640 by 480.
  app.getDisplayInfo().m_width = 640;
  app.getDisplayInfo().m_height = 480;
  mouse->setAbsoluteMode(1);
  PInputChannel x;
  ASSERT_EQ(mouse->bindChannel(x, 1), PE_NOERROR);
  SetPlatformMousePosition(100, 50);
  SetPlatformMouseButton(0, 1);
  UpdateInputDevices();  // first: only the stored position changes
  EXPECT_EQ(mouse->m_axisX, 0);
  EXPECT_EQ(mouse->getButtonState(11), 0);
  EXPECT_EQ(mouse->position()->m_lastX, 100);
  EXPECT_FALSE(mouse->position()->m_skipNext);

  struct Row {
    int32_t x, y;
    bool inside;
  };
  // Both edges count as inside: 640,480 is accepted and 641 is not. One coordinate outside clears
  // both axes and the buttons, so 10,481 also reads x as 0.
  const Row rows[] = {{100, 50, true}, {640, 480, true}, {0, 0, true},   {641, 10, false},
                      {10, 481, false}, {-1, 10, false}, {10, -1, false}};
  for (const Row& r : rows) {
    SetPlatformMousePosition(r.x, r.y);
    UpdateInputDevices();
    SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
    EXPECT_EQ(mouse->getButtonState(11), r.inside ? 1 : 0);
    // Positions are stored times 255 because channels divide by 255: x 100 is kept as 25500 and
    // reads back as 100.
    EXPECT_EQ(mouse->m_axisX, r.inside ? r.x * 255 : 0);
    EXPECT_FLOAT_EQ(mouse->getAxisValue(5), r.inside ? static_cast<float>(r.y) : 0.0f);
    EXPECT_FLOAT_EQ(x.getValue(), r.inside ? static_cast<float>(r.x) : 0.0f);
  }
  // Focus lost: buttons up, axes kept.
  SetPlatformMousePosition(20, 30);
  UpdateInputDevices();
  SetPlatformWindowIsMain(false);
  SetPlatformMousePosition(200, 300);
  UpdateInputDevices();
  EXPECT_EQ(mouse->getButtonState(11), 0);
  EXPECT_EQ(mouse->m_axisX, 20 * 255);
  // The stored position keeps following the pointer without focus, although the axis stays at 20 *
  // 255 = 5100.
  EXPECT_EQ(mouse->position()->m_lastX, 200);
  // Relative mode copies buttons only.
  SetPlatformWindowIsMain(true);
  mouse->setAbsoluteMode(0);
  SetPlatformMouseButton(2, 1);
  UpdateInputDevices();
  EXPECT_EQ(mouse->getButtonState(13), 1);
  EXPECT_EQ(mouse->m_axisX, 20 * 255);
  EXPECT_EQ(mouse->getButtonState(14), 0);
}

// Letters map alike in both cases, and the digits run from '1' at 53 to '9' at 61 with '0' last at
// 62. 'a' + 128 is 225, which without its top bit is 97 again and so gives 27. A result of 0 means
// no key, as key semantics start at 27.
TEST(InputCharacters, KeyForCharacter) {
  const struct {
    int32_t c, key;
  } rows[] = {{8, 77},    {9, 78},    {13, 76},   {27, 63},   {28, 91},  {29, 90},  {30, 92},  {31, 93},
              {' ', 79},  {',', 87},  {'-', 80},  {'.', 88},  {'/', 89}, {'0', 62}, {'1', 53}, {'9', 61},
              {';', 85},  {'=', 81},  {'A', 27},  {'Z', 52},  {'a', 27}, {'z', 52}, {'[', 82}, {'\\', 84},
              {']', 83},  {'\'', 0},  {'`', 0},   {0, 0},     {127, 0},  {'a' + 128, 27}, {-1, 0}};
  for (const auto& r : rows) EXPECT_EQ(KeySemanticForCharacter(r.c), r.key) << r.c;
}

}  // namespace
