// Any bytes read as a configuration file; what is written back reads the same.
#include "LauncherConfig.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kxlauncher;
    LauncherConfig config = ParseConfig(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!(ParseConfig(FormatConfig(config)) == config)) std::abort();
    return 0;
}
