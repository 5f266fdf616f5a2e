#include "Kavex/Framework/PProgram.h"

#include <malloc.h>

#include <cstdlib>

#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PCommandLine.h"
#include "Kavex/Framework/PInputDeviceHost.h"
#include "Kavex/Framework/PInputJoypad.h"
#include "Kavex/Framework/PWindow.h"

namespace {

// The C library gives each thread that allocates a heap arena of its own,
// 64 MiB of address space reserved apiece, up to eight a processor: with the
// engine's workers and the software GL driver's threads (one a processor)
// that was 2 GiB of the program's 3 GiB address space on a 15-processor
// machine, for about 220 MB in use, and a program under a 2 GiB limit could
// not start its threads. A few arenas serve every thread; a user's own
// MALLOC_ARENA_MAX stays.
constexpr int kHeapArenas = 4;

void PrepareProcess() {
  const char* arenas = std::getenv("MALLOC_ARENA_MAX");
  if (arenas == nullptr || arenas[0] == '\0') mallopt(M_ARENA_MAX, kHeapArenas);
}

}  // namespace

int RunApplicationProgram(int argc, char** argv, PApplication& application) {
  PrepareProcess();
  application.preKavexInit();
  if (ParseCommandLine(argc, argv, application.getDisplayInfo())) {
    PrintUsage(argc > 0 ? argv[0] : "");
    return 0;
  }
  // The real devices and joypads for the life of the window.
  PJoypadSystem joypads(SDLJoystickApi());
  PInputDeviceHost input(application);
  PJoystickSystem* previousJoysticks = SetJoystickSystem(&joypads);
  PInputHost* previousInput = SetInputHost(&input);
  struct Restore {
    PJoystickSystem* joysticks;
    PInputHost* input;
    ~Restore() {
      SetInputHost(input);
      SetJoystickSystem(joysticks);
    }
  } restore{previousJoysticks, previousInput};
  PWindow window(application);
  if (window.start(argv, argc) != PE_NOERROR) {
    window.close();
    return 1;
  }
  RunMainLoop(window, application);
  if (window.close() != PE_NOERROR)
    PTTYCallback::Printf(PLOG_ERROR, "An error occurred terminating the framework window for Linux.\n");
  return 0;
}
