#pragma once
// The input manager joined to the simulation runtime, both ways: the
// runtime's instances, event sends, built-in globals and global 19 as the
// input manager's simulation, and the runtime's input built-ins answered by
// an input manager (whose dispatch is the frame's input events). The game
// application uses both; so does the compiled game's test world.
#include <cstdint>

#include "velmora/InputManager.h"
#include "vrt/Neighbours.h"

class RuntimeInputSimulation : public InputSimulation {
 public:
  int32_t InstanceCount() override;
  void* LiveInstanceAt(int32_t position) override;
  void PerformKeyboardEvent(void* instance, int32_t key) override;
  void PerformKeyPressEvent(void* instance, int32_t key) override;
  void PerformKeyReleaseEvent(void* instance, int32_t key) override;
  void PerformGlobalMouseButtonEvent(void* instance, int32_t button) override;
  void PerformGlobalMousePressEvent(void* instance, int32_t button) override;
  void PerformGlobalMouseReleaseEvent(void* instance, int32_t button) override;
  // The runtime's send to every instance (vrt::SendEventToAll): the same
  // walk, each object's handlers looked up once. A key press then reaches
  // the runtime's room screen too.
  void SendToAll(Send send, int32_t code) override;
  void SetMousePosition(int32_t x, int32_t y) override;  // mouse_x, mouse_y
  void SetLastKey(int32_t key) override;                 // keyboard_lastkey
  View GetView0() override;
  int32_t GetControlScheme() override;  // global 19
  void SetControlScheme(int32_t scheme) override;
};

class RuntimeInputService : public vrt::InputService {
 public:
  explicit RuntimeInputService(InputManager& input) : m_input(input) {}
  void StopRumble() override { m_input.StopRumble(); }
  bool IsKeyDown(int key) override { return m_input.IsKeyDown(key); }
  bool IsKeyPressed(int key) override { return m_input.IsKeyPressed(key); }
  bool IsKeyDownNow(int key) override { return m_input.IsKeyDownNow(key); }
  bool IsMouseButtonDown(int button) override { return m_input.IsMouseButtonDown(button); }
  bool IsMouseButtonPressed(int button) override { return m_input.IsMouseButtonPressed(button); }
  void ClearMouseButtonPressed(int button) override { m_input.ClearMouseButtonPressed(button); }
  void ResetPointer(bool) override { m_input.ResetPointer(); }
  double GetPointerX() override { return m_input.GetPointerX(); }  // window_mouse_get_x
  double GetPointerY() override { return m_input.GetPointerY(); }
  bool IsJoypadButtonDown(int pad, int mask) override { return m_input.IsJoypadButtonDown(pad, mask); }
  double GetLeftThumbX(int pad) override { return m_input.GetLeftThumbX(pad); }
  double GetLeftThumbY(int pad) override { return m_input.GetLeftThumbY(pad); }
  double GetRightThumbX(int pad) override { return m_input.GetRightThumbX(pad); }
  double GetRightThumbY(int pad) override { return m_input.GetRightThumbY(pad); }
  double GetLeftTrigger(int pad) override { return m_input.GetLeftTrigger(pad); }
  double GetRightTrigger(int pad) override { return m_input.GetRightTrigger(pad); }
  void SetJoypadVibration(int pad, double left, double right) override {
    m_input.SetJoypadVibration(pad, static_cast<float>(left), static_cast<float>(right));
  }
  void SendInputEvents() override { m_input.DispatchInputEvents(); }

 private:
  InputManager& m_input;
};
