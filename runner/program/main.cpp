// Tarvo70_Original: the runner. Everything but the desktop dialogs is in the
// program's body (Program.h), which the tests drive in-process.
#include "debug/DebugWindow.h"
#include "kxplat/Dialogs.h"
#include "program/Program.h"

int main(int argc, char** argv) {
    kxplat::UseDesktopDialogs();
    tarvo::USE_DEBUG_WINDOW();
    return tarvo::PROGRAM_MAIN(argc, argv);
}
