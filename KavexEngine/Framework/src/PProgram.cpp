#include "Kavex/Framework/PProgram.h"

#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PCommandLine.h"
#include "Kavex/Framework/PInputDeviceHost.h"
#include "Kavex/Framework/PInputJoypad.h"
#include "Kavex/Framework/PWindow.h"

int RunApplicationProgram(int argc, char** argv, PApplication& application) {
  application.preKavexInit();
  if (ParseCommandLine(argc, argv, application.getDisplayInfo())) {
    PrintUsage(argc > 0 ? argv[0] : "");
    PrintUsageOnStandardOutput(argc > 0 ? argv[0] : "");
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
