#pragma once
// Scoped hold of the render-interface lock for the rendering code: the
// recursive critical section, and the GL context current for the outermost
// holder on the thread.
#include "Kavex/Rendering/PRenderInterface.h"

class PRenderInterfaceScope {
 public:
  PRenderInterfaceScope() : m_section(PRenderInterface::GetCriticalSection()) {
    m_section.lock();
    if (m_section.getLockCount() == 1) PRenderInterface::GetInstance().acquireContext();
  }
  ~PRenderInterfaceScope() {
    if (m_section.getLockCount() == 1) PRenderInterface::GetInstance().releaseContext();
    m_section.unlock();
  }
  PRenderInterfaceScope(const PRenderInterfaceScope&) = delete;
  PRenderInterfaceScope& operator=(const PRenderInterfaceScope&) = delete;

 private:
  PCriticalSection& m_section;
};
