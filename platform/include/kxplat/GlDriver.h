// The system's GL driver under the sanitizers.
#pragma once

namespace kxplat {

// In sanitizer builds, keeps every loaded "*_dri.so" and Mesa's EGL library
// (the off-screen video driver's road) loaded for the rest of the process;
// call it once a window has made a GL context. SDL unloads the
// driver at quit, before the leak check runs (its allocations then show as
// leaks of an unknown module, which no suppression can name) and while the
// thread sanitizer still holds suppressions for it (it stops the process with
// status 66). Other builds leave the driver's lifetime to SDL: no-op.
void KeepGlDriverLoaded();

}  // namespace kxplat
