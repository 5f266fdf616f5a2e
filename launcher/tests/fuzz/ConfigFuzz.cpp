// Any bytes read as a configuration file; what is written back reads the same.
// The game program reads the same bytes over its own starting values: a field
// the bytes supply reads the same for both readers, a field they do not keeps
// each reader's own starting value.
#include "LauncherConfig.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kxlauncher;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    LauncherConfig config = ParseConfig(bytes);
    if (!(ParseConfig(FormatConfig(config)) == config)) std::abort();

    LauncherConfig gameStart;
    gameStart.width = 1280;
    gameStart.height = 720;
    gameStart.windowed = 1;
    gameStart.vsync = 0;
    gameStart.language = 7;  // distinct from the launcher's 0, to see which start a field kept
    const LauncherConfig game = ParseConfig(bytes, gameStart);
    const LauncherConfig launcherStart;
    const int32_t LauncherConfig::*fields[] = {&LauncherConfig::width,     &LauncherConfig::height,
                                               &LauncherConfig::windowed,  &LauncherConfig::language,
                                               &LauncherConfig::alienware, &LauncherConfig::rumble,
                                               &LauncherConfig::vsync,     &LauncherConfig::triggerswap,
                                               &LauncherConfig::joystick,  &LauncherConfig::version};
    for (auto field : fields) {
        const bool same = config.*field == game.*field;
        const bool bothKeptTheirStart = config.*field == launcherStart.*field && game.*field == gameStart.*field;
        if (!same && !bothKeptTheirStart) std::abort();
    }
    return 0;
}
