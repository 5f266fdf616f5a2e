#pragma once
// The engine's input devices and input mapper as the main loop and the
// frame call them. The devices read the platform input state
// (PInputPlatformState.h); until they are installed the default does
// nothing. One host, installed by an explicit call.
class PInputHost {
 public:
  virtual ~PInputHost();
  // Start-up: the device subsystems, keyboard, mouse and joypad slots.
  virtual void startDevices() {}
  // Each main-loop turn: joystick polling, then each device's update.
  virtual void updateDevices() {}
  // Each main-loop turn that is not ending: the mapper's pointer update.
  virtual void updatePointer() {}
  // Each frame: the devices' states into the mapper.
  virtual void updateDeviceStates() {}
  // End of start-up: the mapper bound to the devices.
  virtual void bindMapper() {}
  // Shut-down: the mapper's devices released, the devices stopped (joystick
  // and haptic only; the window quits the video subsystem).
  virtual void releaseDevices() {}
};

PInputHost* SetInputHost(PInputHost* host);
PInputHost& InputHost();
