// The launcher: shows the choices of "velmora.cfg" and starts the updated
// game or the original version; "-skip" starts the chosen one at once.
#include "AppDelegate.h"
#include "LauncherWindow.h"
#include "Sdl2DisplayModes.h"

int main(int argc, char** argv) {
    kxlauncher::Sdl2DisplayModes displayModes;
    kxlauncher::AppDelegate app(&displayModes);
    return kxlauncher::LauncherMain(argc, argv, app,
                                    [](kxlauncher::AppDelegate& a) { return kxlauncher::RunLauncherWindow(a); });
}
