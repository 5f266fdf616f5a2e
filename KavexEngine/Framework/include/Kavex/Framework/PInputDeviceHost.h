#pragma once
// The input host over the real device set and an application's input
// mapper: start-up registers the input semantics and starts the devices,
// each turn updates them and the pointer, each frame latches their states,
// shut-down releases the mapper and stops the devices.
#include "Kavex/Framework/PInputHost.h"

class PApplication;

class PInputDeviceHost : public PInputHost {
 public:
  explicit PInputDeviceHost(PApplication& application) : m_application(application) {}
  void startDevices() override;
  void updateDevices() override;
  void updatePointer() override;
  void updateDeviceStates() override;
  void bindMapper() override;
  void releaseDevices() override;

 private:
  PApplication& m_application;
  bool m_started = false;
};
