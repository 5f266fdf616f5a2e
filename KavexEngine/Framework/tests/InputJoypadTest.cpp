/*
 * Drives the SDL joypad device through a fake joystick library whose sticks can be changed between
 * updates. Each update opens the stick if that has not succeeded yet, then turns its axes and
 * buttons into the pad's own fields, and plays the rumble if a working haptic is open. The tests
 * check those fields, the channels bound to them and the library calls recorded by the fake. The
 * last test runs the whole joystick system through the shared device list, including the order in
 * which it is taken down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../../Core/tests/TestSink.h"
#include "Kavex/Framework/PInputJoypad.h"

namespace {

// Joysticks by index with settable axes, buttons and haptic behaviour;
// records the calls that matter.
class FakeJoystickApi : public PJoystickApi {
 public:
  struct Stick {
    std::vector<int16_t> axes;
    std::vector<uint8_t> buttons;
    int32_t hats = 0;
    std::optional<int32_t> axisCount;  // the count answered, when not the axes'
    bool haptic = false;
    bool rumbleSupported = true;
    int32_t rumbleInit = 0;
  };
  std::map<int32_t, Stick> sticks;
  std::vector<std::string> calls;
  std::vector<float> played;
  int opens = 0;
  int hapticHandle = 0;

  void initialize() override { calls.push_back("initialize"); }
  void update() override { calls.push_back("update"); }
  void shutdown() override { calls.push_back("shutdown"); }
  // The handle is the address of the map's entry, which stays valid while other sticks are added.
  // A test can therefore change an open stick, and the pad sees it on its next update. Failed
  // attempts are counted too.
  void* open(int32_t index) override {
    ++opens;
    auto it = sticks.find(index);
    return it == sticks.end() ? nullptr : &it->second;
  }
  // The counts of the null handle are SDL's: -1.
  int32_t numAxes(void* j) override {
    return j ? stick(j).axisCount.value_or(static_cast<int32_t>(stick(j).axes.size())) : -1;
  }
  // at() throws if the pad asks for an axis the stick does not have, so reading past the end fails
  // the test.
  int16_t getAxis(void* j, int32_t a) override { return stick(j).axes.at(static_cast<size_t>(a)); }
  int32_t numButtons(void* j) override { return j ? static_cast<int32_t>(stick(j).buttons.size()) : -1; }
  uint8_t getButton(void* j, int32_t b) override { return stick(j).buttons.at(static_cast<size_t>(b)); }
  int32_t numHats(void* j) override { return j ? stick(j).hats : -1; }
  void close(void*) override { calls.push_back("close"); }
  // The haptic handle is the joystick's own handle, which lets the rumble calls find the same
  // Stick.
  void* hapticOpen(void* j) override { return stick(j).haptic ? j : nullptr; }
  bool rumbleSupported(void* h) override { return stick(h).rumbleSupported; }
  int32_t rumbleInit(void* h) override { return stick(h).rumbleInit; }
  void rumblePlay(void*, float strength, uint32_t length) override {
    played.push_back(strength);
    EXPECT_EQ(length, 5000u);
  }
  void hapticClose(void*) override { calls.push_back("hapticClose"); }
  const char* lastError() override { return "Haptic: rumble not supported"; }

 private:
  static Stick& stick(void* j) { return *static_cast<Stick*>(j); }
};

class JoypadTest : public ::testing::Test {
 protected:
  void TearDown() override { pad.unlinkFromDeviceList(); }
  FakeJoystickApi api;
  // Declared after api, so it is destroyed first and can still close its handles through api.
  PInputJoypadDeviceSDL pad{api, 0};
};

TEST_F(JoypadTest, OpenIsRetriedUntilAStickIsThere) {
  pad.update();
  pad.update();
  EXPECT_FALSE(pad.m_opened);
  // Two updates made two failed attempts; the third, after the stick appears, succeeds and is the
  // last.
  EXPECT_EQ(api.opens, 2);
  EXPECT_EQ(pad.getButtonState(12), 0);
  api.sticks[0].buttons.assign(15, 0);
  api.sticks[0].buttons[11] = 1;
  pad.update();
  EXPECT_TRUE(pad.m_opened);
  EXPECT_EQ(pad.getButtonState(12), 1);
  pad.update();
  EXPECT_EQ(api.opens, 3);  // opened once, never again
  EXPECT_EQ(pad.getButtonCount(), 15);
}

// The counts are the library's answers for the device's handle: with no
// joystick open, SDL's -1 for the null handle (buttons: -1 + 4 x -1).
TEST_F(JoypadTest, CountsAreTheLibrarysAnswersForTheHandle) {
  EXPECT_EQ(pad.getAxisCount(), -1);
  EXPECT_EQ(pad.getButtonCount(), -5);
  api.sticks[0].axes.assign(5, 0);
  api.sticks[0].buttons.assign(12, 0);
  api.sticks[0].hats = 2;
  pad.update();
  EXPECT_EQ(pad.getAxisCount(), 5);
  // Each hat counts as four buttons: 12 + 4 x 2 = 20.
  EXPECT_EQ(pad.getButtonCount(), 20);
  // A negative axis count halved as an unsigned number: all three pairs.
  api.sticks[0].axes = {256, 512, -384, 0, 32767, 0};
  api.sticks[0].axisCount = -1;
  pad.update();
  // Axes are divided by 128: 256 gives 2, 512 gives 4 and -384 gives -3. The third pair drives the
  // triggers, so 32767 on axis 4 presses button 17.
  EXPECT_EQ(pad.m_x[0], 2);
  EXPECT_EQ(pad.m_y[0], 4);
  EXPECT_EQ(pad.m_x[1], -3);
  EXPECT_EQ(pad.getButtonState(17), 1);
}

TEST_F(JoypadTest, SticksAndTriggers) {
  struct Row {
    std::vector<int16_t> axes;
    int32_t x0, y0, x1, y1;
    uint8_t lt, rt;
  };
  // The division by 128 cuts toward zero, so 100 and -100 both give 0, while the extremes give 255
  // and -256. Only whole pairs are read: five axes make two pairs. The same pad serves all rows,
  // so the last one also shows that the -256 and 255 of the row before are cleared when the axes
  // are gone.
  const Row rows[] = {
      {{100, -100, 32767, -32768}, 0, 0, 255, -256, 0, 0},        // 4 axes: triggers released
      {{256, 0, 0, 0, 32767}, 2, 0, 0, 0, 0, 0},                  // 5 axes: axis 4 ignored
      {{0, 0, 0, 0, 127, 128}, 0, 0, 0, 0, 0, 1},                 // 127 released, 128 pressed
      {{-32768, 32767, 0, 0, 32767, -32768}, -256, 255, 0, 0, 1, 0},
      {{}, 0, 0, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.axes.size() << " axes");
    api.sticks[0].axes = r.axes;
    pad.update();
    EXPECT_EQ(pad.m_x[0], r.x0);
    EXPECT_EQ(pad.m_y[0], r.y0);
    EXPECT_EQ(pad.m_x[1], r.x1);
    EXPECT_EQ(pad.m_y[1], r.y1);
    EXPECT_EQ(pad.getButtonState(17), r.lt);
    EXPECT_EQ(pad.getButtonState(18), r.rt);
    // The third pair only feeds the trigger buttons, so its stick fields stay 0 in every row.
    EXPECT_EQ(pad.m_x[2], 0);
    EXPECT_EQ(pad.m_y[2], 0);
    EXPECT_EQ(pad.getAxisValue(7), 0.0f);
  }
  // Full deflection through a channel: -256/255 one way, 1.0 the other.
  PInputChannel x, y;
  ASSERT_EQ(pad.bindChannel(x, 1), PE_NOERROR);
  ASSERT_EQ(pad.bindChannel(y, 2), PE_NOERROR);
  api.sticks[0].axes = {-32768, 32767};
  pad.update();
  EXPECT_FLOAT_EQ(x.getValue(), -256.0f / 255.0f);
  // The raw value is (-256 + 255) / 2, cut toward zero to 0; at the other end (255 + 255) / 2 is
  // 255.
  EXPECT_EQ(x.getRawValue(), 0);
  EXPECT_FLOAT_EQ(y.getValue(), 1.0f);
  EXPECT_EQ(y.getRawValue(), 255);
  EXPECT_FLOAT_EQ(pad.getAxisValue(1), -256.0f / 255.0f);
  // x is still bound to semantic 1. A fresh channel shows the accepted range instead: 0 and 27 are
  // refused, and 26 is the last one taken.
  EXPECT_EQ(pad.bindChannel(x, 2), PE_NAME_EXISTS);
  PInputChannel other;
  EXPECT_EQ(pad.bindChannel(other, 0), PE_INVALID_ARGUMENT);
  EXPECT_EQ(pad.bindChannel(other, 27), PE_INVALID_ARGUMENT);
  EXPECT_EQ(pad.bindChannel(other, 26), PE_NOERROR);
}

TEST_F(JoypadTest, ButtonTable) {
  // Indexed by joystick button. The value 11 appears twice, for buttons 10 and 13, and an index
  // outside 0 to 14 answers 0.
  const int32_t expected[15] = {23, 25, 26, 24, 20, 19, 21, 22, 15, 16, 11, 12, 13, 11, 14};
  for (int32_t k = 0; k < 15; ++k) EXPECT_EQ(JoypadButtonForJoystickButton(k), expected[k]) << k;
  EXPECT_EQ(JoypadButtonForJoystickButton(15), 0);
  EXPECT_EQ(JoypadButtonForJoystickButton(-1), 0);

  // 12 buttons: button 10 alone drives "Button_X"; B and Y never go down.
  api.sticks[0].buttons.assign(12, 1);
  pad.update();
  EXPECT_EQ(pad.getButtonState(11), 1);
  EXPECT_EQ(pad.getButtonState(13), 0);
  EXPECT_EQ(pad.getButtonState(14), 0);
  api.sticks[0].buttons[10] = 0;
  pad.update();
  EXPECT_EQ(pad.getButtonState(11), 0);
  // 16 buttons: 13 is read after 10 and wins; button 15 is ignored.
  api.sticks[0].buttons.assign(16, 0);
  api.sticks[0].buttons[10] = 1;
  api.sticks[0].buttons[15] = 1;
  pad.update();
  // Button 13 is up and is read later, so its 0 overwrites the 1 that button 10 had just written.
  EXPECT_EQ(pad.getButtonState(11), 0);
  api.sticks[0].buttons[10] = 0;
  api.sticks[0].buttons[13] = 1;
  pad.update();
  EXPECT_EQ(pad.getButtonState(11), 1);
  EXPECT_EQ(pad.getButtonState(26), 0);
}

TEST_F(JoypadTest, RumblePlaysMotorZeroEveryUpdate) {
  api.sticks[0].haptic = true;
  // The rows build on each other. Strength is clamped to 0 to 1 per motor; motor 2 does not exist
  // and changes nothing, and NaN leaves the earlier 1.0 in place.
  const struct {
    uint8_t motor;
    float strength;
    float motor0, motor1;
  } rows[] = {{0, 0.75f, 0.75f, 0.0f},  {0, -1.0f, 0.0f, 0.0f}, {0, 3.0f, 1.0f, 0.0f},
              {1, 0.5f, 1.0f, 0.5f},    {2, 0.25f, 1.0f, 0.5f},
              {0, std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.5f}};
  for (const auto& r : rows) {
    pad.setRumble(r.motor, r.strength);
    EXPECT_FLOAT_EQ(pad.m_rumble[0], r.motor0);
    EXPECT_FLOAT_EQ(pad.m_rumble[1], r.motor1);
  }
  pad.setRumble(0, 0.75f);
  pad.update();
  pad.setRumble(0, 0.0f);
  pad.update();
  // The strength is doubled when played, 0.75 becoming 1.5. A strength of zero is still sent, and
  // motor 1's 0.5 is not played at all.
  EXPECT_EQ(api.played, (std::vector<float>{1.5f, 0.0f}));
}

TEST_F(JoypadTest, HapticFailureIsLoggedAndTheHapticClosed) {
  struct Row {
    bool supported;
    int32_t init;
    bool works;
  };
  // The first row fails the support query, the second fails the rumble start, and the third works.
  for (const Row& r : {Row{false, 0, false}, Row{true, -1, false}, Row{true, 0, true}}) {
    FakeJoystickApi local;
    local.sticks[0].haptic = true;
    local.sticks[0].rumbleSupported = r.supported;
    local.sticks[0].rumbleInit = r.init;
    RecordingSink sink;
    {
      PInputJoypadDeviceSDL p(local, 0);
      p.update();
      // The second update shows that a failed haptic is not tried again: there is still one log
      // line and one hapticClose. A working one plays once per update, hence two entries.
      p.update();
      EXPECT_EQ(p.m_haptic != nullptr, r.works);
      EXPECT_EQ(local.played.size(), r.works ? 2u : 0u);
      // Leaving this scope destroys the pad, which closes the joystick before the calls are
      // compared.
      p.unlinkFromDeviceList();
    }
    auto lines = sink.lines();
    if (r.works) {
      EXPECT_TRUE(lines.empty());
      EXPECT_EQ(local.calls, (std::vector<std::string>{"hapticClose", "close"}));
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].level, 2);
      EXPECT_EQ(lines[0].text, "Haptic: rumble not supported\n");
      EXPECT_EQ(local.calls, (std::vector<std::string>{"hapticClose", "close"}));
    }
  }
}

TEST(JoypadSystem, SevenSlotsAfterMouseAndKeyboard) {
  FakeJoystickApi api;
  api.sticks[3].axes = {0, 0};
  PJoypadSystem system(api);
  SetJoystickSystem(&system);
  StartInputDevices();
  UpdateInputDevices();
  auto* fourth = static_cast<PInputJoypadDeviceSDL*>(FindInputDevice(InputDeviceJoypad, 3));
  ASSERT_NE(fourth, nullptr);
  EXPECT_EQ(fourth->m_index, 3);
  EXPECT_TRUE(fourth->m_opened);
  EXPECT_EQ(GetJoypadDeviceIndex(FindInputDevice(InputDeviceJoypad, 6)), 6);
  // Every slot tries to open its stick in the one update, but only index 3 exists, so the call
  // list below holds a single close. That close comes before shutdown: the devices must let go of
  // their handles while the library is still up.
  EXPECT_EQ(api.opens, 7);
  StopInputDevices();
  SetJoystickSystem(nullptr);
  EXPECT_EQ(api.calls, (std::vector<std::string>{"initialize", "update", "close", "shutdown"}));
}

}  // namespace
