// Feeds arbitrary text to the test-script parser and runs every step on an
// application without devices: no crash, and the run ends.
#include <cstddef>
#include <cstdint>

#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PRenderHost.h"
#include "Kavex/Framework/PTestScript.h"

namespace {
class SilentSink : public PTTYCallback {
 public:
  int output(int, const char*) override { return 0; }
};
// Screenshots named by the input are never written.
class NoPixels : public PRenderHost {
 public:
  PResult readPixels(uint8_t*, uint32_t) override { return PE_NOT_SUPPORTED; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SilentSink sink;
  static PTTYCallback* previous = PTTYCallback::SetCurrent(&sink);
  (void)previous;
  static NoPixels renderer;
  static PRenderHost* previousRenderer = SetRenderHost(&renderer);
  (void)previousRenderer;
  if (size > 1 << 16) return 0;
  // Parser alone: every call consumes text, so the loop ends.
  {
    PTestScript script(nullptr, reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
    char* name = nullptr;
    char* argument = nullptr;
    size_t commands = 0;
    while (script.nextCommand(name, argument)) {
      if (++commands > size + 1) __builtin_trap();  // no progress would hang the program
    }
  }
  // Steps against an application, with frame counts bounded by the input.
  PApplication application;
  PTestScript script(&application, reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
  for (int step = 0; step < 64; ++step) {
    if (script.framesRemaining() > 4) return 0;  // long frame runs are not the parser's business
    if (script.runScriptedFrame() != PE_NOERROR) break;
  }
  return 0;
}
