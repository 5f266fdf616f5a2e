/*
 * Drives an InputManager between a real application, whose key, mouse and pad state the tests set
 * by hand, and a simulation that logs the events it is sent. The usual path is to change a
 * device's state, call frame() for one dispatch, then compare the logged events or the manager's
 * answers. The input devices and the pad system are shared by the whole process, so the fixture
 * sets them up before a test and undoes them in reverse order. Two table tests need no fixture and
 * check the key and pad button codes alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PInputDevice.h"
#include "Kavex/Framework/PInputJoypad.h"
#include "Kavex/Framework/PInputPlatformState.h"
#include "vgm/FileHandleTable.h"
#include "velmora/InputManager.h"
#include "velmora/RuntimeInput.h"
#include "vrt/ByteStream.h"
#include "vrt/Rooms.h"
#include "vrt/Simulation.h"

namespace {

// Instances are integers 1..n (0 marks a destroyed one); events recorded as
// text.
class RecordingSimulation : public InputSimulation {
 public:
  std::vector<int> instances{1, 2};
  std::vector<std::string> events;
  int32_t mouseX = -7, mouseY = -7, lastKey = 0, scheme = 0;
  View view{0, 0, 1280, 720};

  int32_t InstanceCount() override { return static_cast<int32_t>(instances.size()); }
  // The pointer leads into the vector and note() reads the instance's number through it, so the
  // vector must not be resized during a dispatch.
  void* LiveInstanceAt(int32_t i) override {
    return instances[static_cast<size_t>(i)] ? &instances[static_cast<size_t>(i)] : nullptr;
  }
  void note(const char* kind, void* instance, int32_t code) {
    events.push_back(std::string(kind) + " " + std::to_string(*static_cast<int*>(instance)) + " " +
                     std::to_string(code));
  }
  void PerformKeyboardEvent(void* i, int32_t k) override { note("key", i, k); }
  void PerformKeyPressEvent(void* i, int32_t k) override { note("keypress", i, k); }
  void PerformKeyReleaseEvent(void* i, int32_t k) override { note("keyrelease", i, k); }
  void PerformGlobalMouseButtonEvent(void* i, int32_t b) override { note("mouse", i, b); }
  void PerformGlobalMousePressEvent(void* i, int32_t b) override { note("mousepress", i, b); }
  void PerformGlobalMouseReleaseEvent(void* i, int32_t b) override { note("mouserelease", i, b); }
  void SetMousePosition(int32_t x, int32_t y) override {
    mouseX = x;
    mouseY = y;
  }
  void SetLastKey(int32_t k) override { lastKey = k; }
  View GetView0() override { return view; }
  int32_t GetControlScheme() override { return scheme; }
  void SetControlScheme(int32_t s) override { scheme = s; }
};

class OnePad : public PJoystickSystem {
 public:
  // Index 0 alone has a pad, which lets tests use a higher index for an absent device. The pad is
  // not kept here, so freeing it falls to the caller.
  PInputDevice* createJoypad(int32_t index) override { return index == 0 ? new PInputJoypadDevice : nullptr; }
};

class InputManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatformInputState();
    SetJoystickSystem(&pads);
    StartInputDevices();
    app.getDisplayInfo().m_width = 1280;
    app.getDisplayInfo().m_height = 720;
    app.m_inputMapper.bindDevices();
    // Removes a marker left from before, so that a later check for the file speaks only of this
    // test's frames.
    if (files.Exists("xbox")) files.Delete("xbox");
  }
  // The pad system is a member of the fixture, so its pointer is withdrawn here, before the
  // fixture is destroyed.
  void TearDown() override {
    app.m_inputMapper.releaseDevices();
    StopInputDevices();
    SetJoystickSystem(nullptr);
  }
  // Clearing first makes the result this frame's events alone. The simulation's scheme, last key
  // and mouse position carry over from frame to frame.
  std::vector<std::string> frame() {
    sim.events.clear();
    input.DispatchInputEvents();
    return sim.events;
  }
  OnePad pads;
  PApplication app;
  RecordingSimulation sim;
  vgm::FileHandleTable files;
  // Declared last because it is built from the members above. The first flag lets rumble through;
  // the second swaps the pad buttons 15 and 16 with 17 and 18.
  InputManager input{app, sim, &files, true, false};
};

TEST(KeyCodes, EveryEntry) {
  // Entries below 100 lead from a game key code to a device key: 65 gives 27 and 90 gives 52. An
  // entry of 0 means no key.
  std::vector<int32_t> expected(170, 0);
  expected[16] = 117;
  expected[17] = 116;
  expected[32] = 79;
  expected[37] = 90;
  expected[38] = 92;
  expected[39] = 91;
  expected[40] = 93;
  for (int i = 65; i <= 90; ++i) expected[static_cast<size_t>(i)] = 27 + i - 65;
  // Entries from 100 lead back, from device keys 27 to 96 to game codes. Device key 90 is entry
  // 100 + 90 - 27 = 163, which holds 37, and entry 37 holds 90 again.
  std::vector<int32_t> back;
  for (int c = 65; c <= 90; ++c) back.push_back(c);
  for (int c = 49; c <= 57; ++c) back.push_back(c);
  back.push_back(48);
  back.push_back(27);
  for (int c = 112; c <= 123; ++c) back.push_back(c);
  for (int c : {13, 8, 9, 32, 189, 61, 91, 93, 92, 59, 96, 44, 46, 47, 37, 39, 38, 40, -1, -1, -1}) back.push_back(c);
  ASSERT_EQ(back.size(), 70u);
  for (size_t i = 0; i < 70; ++i) expected[100 + i] = back[i];
  for (size_t i = 0; i < 170; ++i) EXPECT_EQ(KeyCodeTable[i], expected[i]) << i;
}

TEST(KeyCodes, JoypadMasks) {
  // A mask must be exactly one known bit: 3 joins two known bits and still gives 0. Swapping
  // changes only the rows for 256 and 512.
  const struct {
    int32_t mask, plain, swapped;
  } rows[] = {{1, 23, 23},     {2, 25, 25},     {4, 26, 26},     {8, 24, 24},       {16, 20, 20},
              {32, 19, 19},    {64, 21, 21},    {128, 22, 22},   {256, 15, 17},     {512, 16, 18},
              {4096, 12, 12},  {8192, 13, 13},  {16384, 11, 11}, {32768, 14, 14},   {0, 0, 0},
              {1024, 0, 0},    {3, 0, 0},       {-1, 0, 0}};
  for (const auto& r : rows) {
    EXPECT_EQ(JoypadButtonForMask(r.mask, false), r.plain) << r.mask;
    EXPECT_EQ(JoypadButtonForMask(r.mask, true), r.swapped) << r.mask;
  }
}

TEST_F(InputManagerTest, HeldKeySendsPressOnceHeldEachFrameThenRelease) {
  app.setKeyState(27, 1);  // A
  // Events are grouped by kind, not by instance: both instances get the press before either gets
  // the held event.
  const std::vector<std::string> first = {"keypress 1 65", "keypress 2 65", "key 1 65", "key 2 65"};
  EXPECT_EQ(frame(), first);
  EXPECT_TRUE(input.IsKeyPressed(65));
  EXPECT_TRUE(input.IsKeyDown(65));
  EXPECT_EQ(sim.lastKey, 65);
  sim.instances[0] = 0;  // destroyed instances get nothing
  EXPECT_EQ(frame(), (std::vector<std::string>{"key 2 65"}));
  EXPECT_FALSE(input.IsKeyPressed(65));
  EXPECT_EQ(frame(), (std::vector<std::string>{"key 2 65"}));
  app.setKeyState(27, 0);
  EXPECT_EQ(frame(), (std::vector<std::string>{"keyrelease 2 65"}));
  EXPECT_FALSE(input.IsKeyDown(65));
}

TEST_F(InputManagerTest, HomeSendsMinusOneAndShiftSendsNothing) {
  // Device key 94 is entry 167, whose value is -1. It is sent as a code like any other.
  app.setKeyState(94, 1);
  EXPECT_EQ(frame(), (std::vector<std::string>{"keypress 1 -1", "keypress 2 -1", "key 1 -1", "key 2 -1"}));
  EXPECT_EQ(sim.lastKey, -1);
  app.setKeyState(94, 0);
  frame();
  app.setKeyState(117, 1);  // left shift
  app.setKeyState(116, 1);  // left control
  // Device keys 116 and 117 lie past 96, so no entry leads back to a game code and no event goes
  // out. The queries still find them through entries 16 and 17.
  EXPECT_EQ(frame(), (std::vector<std::string>{}));
  EXPECT_TRUE(input.IsKeyDown(16));
  EXPECT_TRUE(input.IsKeyDown(17));
  EXPECT_FALSE(input.IsKeyPressed(16));
  EXPECT_TRUE(input.IsKeyDownNow(16));
  app.setKeyState(117, 0);
  // No frame has run since the key went up, so this answer comes from the present key state and
  // not from the last dispatch.
  EXPECT_FALSE(input.IsKeyDown(16));
}

TEST_F(InputManagerTest, CodesFromScriptsAreChecked) {
  // With every device key from 27 to 96 held, a false answer below must come from the check on the
  // code and not from an idle key.
  for (int32_t v = 27; v <= 96; ++v) app.setKeyState(v, 1);
  frame();
  // Outside the table; table values -1 (entries 167-169) and 189 (entry 153).
  for (int32_t k : {-1, -100, 170, 1000, 153, 167, 168, 169, 0, 99}) {
    EXPECT_FALSE(input.IsKeyDown(k)) << k;
    EXPECT_FALSE(input.IsKeyPressed(k)) << k;
    EXPECT_FALSE(input.IsKeyDownNow(k)) << k;
  }
  EXPECT_TRUE(input.IsKeyDown(90));  // Z
  for (int32_t b : {-1, 3, 100}) {
    EXPECT_FALSE(input.IsMouseButtonDown(b));
    EXPECT_FALSE(input.IsMouseButtonPressed(b));
    input.ClearMouseButtonPressed(b);
  }
}

TEST_F(InputManagerTest, MouseButtonsInGameNumbering) {
  PInputMouseDevice* mouse = app.m_inputMapper.mouse();
  // The device and the game number the buttons differently: device button 2 is game button 1, and
  // device button 1 is game button 2.
  mouse->m_buttons[2] = 1;  // right
  EXPECT_EQ(frame(), (std::vector<std::string>{"mousepress 1 1", "mousepress 2 1", "mouse 1 1", "mouse 2 1"}));
  EXPECT_TRUE(input.IsMouseButtonPressed(1));
  input.ClearMouseButtonPressed(1);
  EXPECT_FALSE(input.IsMouseButtonPressed(1));
  EXPECT_TRUE(input.IsMouseButtonDown(1));
  mouse->m_buttons[2] = 0;
  mouse->m_buttons[1] = 1;  // middle
  // When one button goes down as another goes up, the release is sent last, after the press and
  // held events.
  EXPECT_EQ(frame(), (std::vector<std::string>{"mousepress 1 2", "mousepress 2 2", "mouse 1 2", "mouse 2 2",
                                               "mouserelease 1 1", "mouserelease 2 1"}));
}

TEST_F(InputManagerTest, MousePositionThroughView0) {
  // The pointer is scaled from the 1280 x 720 display to the view, then moved by its corner: 100 +
  // 640 * 640 / 1280 = 420 and 50 + 360 * 360 / 720 = 230.
  sim.view = {100, 50, 640, 360};
  app.m_inputMapper.m_pointerX = 640;
  app.m_inputMapper.m_pointerY = 360;
  frame();
  EXPECT_EQ(sim.mouseX, 420);
  EXPECT_EQ(sim.mouseY, 230);
  sim.view = {0, 0, 1e30, 1e30};
  frame();
  EXPECT_EQ(sim.mouseX, 420);  // unrepresentable: kept
}

TEST_F(InputManagerTest, ControlSchemeFollowsTheLastDevice) {
  app.setJoypadButtonState(17, 1, 0);  // left trigger
  frame();
  EXPECT_EQ(sim.scheme, 1);
  EXPECT_TRUE(files.Exists("xbox"));
  EXPECT_FLOAT_EQ(input.GetLeftTrigger(0), 1.0f);
  // The trigger is let go before the click, so that the mouse is the only active device in the
  // next frame.
  app.setJoypadButtonState(17, 0, 0);
  app.m_inputMapper.mouse()->m_buttons[0] = 1;
  frame();
  EXPECT_EQ(sim.scheme, 0);
  EXPECT_FALSE(files.Exists("xbox"));
  // Button 26 is no activity; a stick past 0.8 is.
  app.m_inputMapper.mouse()->m_buttons[0] = 0;
  app.setJoypadButtonState(26, 1, 0);
  frame();
  EXPECT_EQ(sim.scheme, 0);
  PInputJoypadDevice* pad = app.m_inputMapper.joypad(0);
  pad->m_embeddedChannels[1].m_value = -0.81f;
  frame();
  EXPECT_EQ(sim.scheme, 1);
  EXPECT_FLOAT_EQ(input.GetLeftThumbY(0), 0.81f);
  // Pad 5 does not exist and reads as 0. The thumb's Y is negated, as with -0.81 above, hence the
  // -0.0, which compares equal to 0.
  EXPECT_FLOAT_EQ(input.GetRightThumbY(5), -0.0f);
}

// The test switch's held controller scheme: set with no controller, kept
// through a click, and the click switches back again once it is let go.
TEST_F(InputManagerTest, TheHeldControllerSchemeOutlastsKeysAndClicks) {
  // The hold is static and so applies to every InputManager; it has to be let go before the test
  // ends, or later tests would inherit it.
  InputManager::HoldControllerScheme(true);
  frame();
  EXPECT_EQ(sim.scheme, 1);
  EXPECT_TRUE(files.Exists("xbox"));
  app.m_inputMapper.mouse()->m_buttons[0] = 1;
  frame();
  EXPECT_EQ(sim.scheme, 1);
  EXPECT_TRUE(files.Exists("xbox"));
  // One frame with the button up makes the click after the hold a new press instead of a continued
  // one.
  app.m_inputMapper.mouse()->m_buttons[0] = 0;
  frame();
  InputManager::HoldControllerScheme(false);
  app.m_inputMapper.mouse()->m_buttons[0] = 1;
  frame();
  EXPECT_EQ(sim.scheme, 0);
  EXPECT_FALSE(files.Exists("xbox"));
}

TEST_F(InputManagerTest, VibrationOnlyWithRumbleOn) {
  PInputJoypadDevice* pad = app.m_inputMapper.joypad(0);
  InputManager off{app, sim, &files, false, false};
  off.SetJoypadVibration(0, 0.5f, 0.25f);
  EXPECT_EQ(pad->m_rumble[0], 0.0f);
  // Strengths are capped at 1, so 2.0 arrives as 1.0.
  input.SetJoypadVibration(0, 0.5f, 2.0f);
  EXPECT_EQ(pad->m_rumble[0], 0.5f);
  EXPECT_EQ(pad->m_rumble[1], 1.0f);
  input.SetJoypadVibration(3, 1.0f, 1.0f);  // no such device
  EXPECT_EQ(input.GetJoypadAnalogValue(3, 1), 0.0f);
  InputManager swapped{app, sim, &files, true, true};
  // Both managers read the same pad. Button 15 is the left trigger only for the swapped one, while
  // mask 256 means 15 for the plain manager and 17 for the swapped one.
  app.setJoypadButtonState(15, 1, 0);
  EXPECT_FLOAT_EQ(swapped.GetLeftTrigger(0), 1.0f);
  EXPECT_FLOAT_EQ(input.GetLeftTrigger(0), 0.0f);
  EXPECT_TRUE(input.IsJoypadButtonDown(0, 256));
  EXPECT_FALSE(swapped.IsJoypadButtonDown(0, 256));
}

// The runtime's room switch, restart and game load stop a rumble that a
// script started, through the program's own input service.
TEST_F(InputManagerTest, RoomChangesRestartsAndLoadsStopTheRumble) {
  RuntimeInputService service{input};
  // The service is a local object, so the one it replaces is kept and put back before the test
  // returns.
  vrt::InputService* previous = vrt::Install(&service);
  vrt::InitSimulation();
  PInputJoypadDevice* pad = app.m_inputMapper.joypad(0);
  const uint8_t noRooms[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE};  // none current, end marker
  struct Case {
    const char* name;
    void (*run)(vrt::RoomManager&, const uint8_t*);
  };
  const Case cases[] = {
      {"room switch", [](vrt::RoomManager& rooms, const uint8_t*) { rooms.SetRoom(rooms.CreateRoomState(1)); }},
      {"restart", [](vrt::RoomManager& rooms, const uint8_t*) { rooms.ResetRooms(); }},
      {"game load",
       [](vrt::RoomManager& rooms, const uint8_t* bytes) {
         vrt::ByteStream stream(bytes, 8);
         rooms.LoadRoomStates(stream);
       }},
  };
  for (const Case& c : cases) {
    vrt::RoomManager rooms;
    vrt::Input().SetJoypadVibration(0, 0.75, 0.5);
    // Shows that the rumble is running before the case acts; without this, the zeros below would
    // prove nothing.
    ASSERT_EQ(pad->m_rumble[0], 0.75f) << c.name;
    c.run(rooms, noRooms);
    EXPECT_EQ(pad->m_rumble[0], 0.0f) << c.name;
    EXPECT_EQ(pad->m_rumble[1], 0.0f) << c.name;
  }
  vrt::ShutdownSimulation();
  vrt::Install(previous);
}

}  // namespace
