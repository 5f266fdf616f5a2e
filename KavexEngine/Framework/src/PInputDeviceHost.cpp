/*
 * Ties the life of the input devices to the application's input mapper, with m_started making
 * start and release repeatable and device updates no-ops outside that span.
 */
#include "Kavex/Framework/PInputDeviceHost.h"

#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PInputDevice.h"
#include "Kavex/Framework/PInputSemantics.h"

void PInputDeviceHost::startDevices() {
  if (m_started) return;
  RegisterInputSemantics();
  StartInputDevices();
  m_started = true;
}

void PInputDeviceHost::updateDevices() {
  if (m_started) UpdateInputDevices();
}

void PInputDeviceHost::updatePointer() { m_application.m_inputMapper.updatePointer(); }

void PInputDeviceHost::updateDeviceStates() { m_application.m_inputMapper.updateDeviceStates(); }

void PInputDeviceHost::bindMapper() {
  if (m_started) m_application.m_inputMapper.bindDevices();
}

void PInputDeviceHost::releaseDevices() {
  // The mapper lets go first, while the devices still exist, because it unbinds its channels
  // through raw device pointers.
  m_application.m_inputMapper.releaseDevices();
  if (!m_started) return;
  StopInputDevices();
  m_started = false;
}
