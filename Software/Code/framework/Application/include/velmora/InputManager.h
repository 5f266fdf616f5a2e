#pragma once
// The game's view of the keyboard, the mouse and the joypads: per-frame
// copies of 70 keys and 3 mouse buttons, the key and mouse events sent to
// every instance, the mouse position and last key written into the
// simulation's globals, the input queries in the game's own key and button
// numbering, rumble, and the switch between the keyboard-and-mouse and the
// joypad control scheme.
//
// Game key codes are the virtual-key numbers the game's scripts use; game
// mouse buttons are 0 left, 1 right, 2 middle; joypad buttons are given as
// the gamepad button masks of the game's controller scripts.
#include <cstdint>

class PApplication;
class PInputJoypadDevice;

namespace vgm {
class FileHandleTable;
}

// What the input manager needs of the simulation (the runtime's object
// manager, built-in globals and global table in the program; a recording
// fake in tests).
class InputSimulation {
 public:
  struct View {
    double x, y, width, height;  // view 0: view_xview, view_yview, view_wview, view_hview
  };
  virtual ~InputSimulation();
  // The instance count, read once per walk.
  virtual int32_t InstanceCount() = 0;
  // The instance at a position when it exists and is not marked destroyed.
  virtual void* LiveInstanceAt(int32_t position) = 0;
  virtual void PerformKeyboardEvent(void* instance, int32_t key) = 0;
  virtual void PerformKeyPressEvent(void* instance, int32_t key) = 0;
  virtual void PerformKeyReleaseEvent(void* instance, int32_t key) = 0;
  virtual void PerformGlobalMouseButtonEvent(void* instance, int32_t button) = 0;
  virtual void PerformGlobalMousePressEvent(void* instance, int32_t button) = 0;
  virtual void PerformGlobalMouseReleaseEvent(void* instance, int32_t button) = 0;
  // The frame's input events, each sent to every instance.
  enum class Send { KeyHeld, KeyPress, KeyRelease, MouseHeld, MousePress, MouseRelease };
  // Sends one: by default a walk over the positions up to the count read
  // once, performing it on each live instance.
  virtual void SendToAll(Send send, int32_t code);
  virtual void SetMousePosition(int32_t x, int32_t y) = 0;  // mouse_x, mouse_y
  virtual void SetLastKey(int32_t key) = 0;                 // keyboard_lastkey
  virtual View GetView0() = 0;
  // Global variable 19: 0 keyboard and mouse, 1 joypad.
  virtual int32_t GetControlScheme() = 0;
  virtual void SetControlScheme(int32_t scheme) = 0;
};

// Game key code (0-99) to engine key value, then engine key values 27-96
// back to game key codes (entries 100-169).
extern const int32_t KeyCodeTable[170];
// Engine joypad button value of a gamepad mask (0 for none).
int32_t JoypadButtonForMask(int32_t mask, bool triggerSwap);

class InputManager {
 public:
  static constexpr const char* kJoypadSchemeFile = "xbox";
  // Test-only (KXGAME_TEST_SCHEME=controller): the controller scheme is held
  // as a connected controller holds it, and a key or click does not switch
  // back to the keyboard and mouse.
  static void HoldControllerScheme(bool hold);
  InputManager(PApplication& application, InputSimulation& simulation, vgm::FileHandleTable* files,
               bool rumbleEnabled, bool triggerSwap);

  bool IsKeyDown(int32_t key) const;
  bool IsKeyPressed(int32_t key) const;
  bool IsKeyDownNow(int32_t key) const;
  bool IsMouseButtonDown(int32_t button) const;
  bool IsMouseButtonPressed(int32_t button) const;
  void ClearMouseButtonPressed(int32_t button);
  bool IsJoypadButtonDown(int32_t joypad, int32_t mask) const;
  float GetLeftTrigger(int32_t joypad) const;
  float GetRightTrigger(int32_t joypad) const;
  float GetLeftThumbX(int32_t joypad) const;
  float GetLeftThumbY(int32_t joypad) const;
  float GetRightThumbX(int32_t joypad) const;
  float GetRightThumbY(int32_t joypad) const;
  float GetJoypadAnalogValue(int32_t joypad, int32_t channel) const;
  void SetJoypadVibration(int32_t joypad, float left, float right);
  // Both motors of every joypad to 0, whatever the configuration says (a
  // room switch, a restart and a game load stop the rumble).
  void StopRumble();
  // The pointer in window pixels mapped over the picture (the letter-boxed
  // game surface): a 16:9 window gives the pointer as the window reported it.
  int32_t GetPointerX() const;
  int32_t GetPointerY() const;
  void ResetPointer() {}
  void Update(double) {}
  // Once per frame after the collision pass.
  void DispatchInputEvents();

 private:
  bool joypadActive() const;
  PInputJoypadDevice* joypadDevice(int32_t joypad) const;

  void pointerOverPicture(float& u, float& v) const;
  PApplication& m_application;
  InputSimulation& m_simulation;
  vgm::FileHandleTable* m_files;
  bool m_rumbleEnabled;
  bool m_triggerSwap;
  uint8_t m_keyHeld[97] = {};
  uint8_t m_keyWentDown[97] = {};
  uint8_t m_mouseHeld[3] = {};
  uint8_t m_mouseWentDown[3] = {};
};
