#include "kxplat/GlDriver.h"

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define KX_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define KX_SANITIZED_BUILD 1
#endif
#endif

#if defined(KX_SANITIZED_BUILD)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>
#endif

namespace kxplat {

void KeepGlDriverLoaded() {
#if defined(KX_SANITIZED_BUILD)
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            // The driver, and Mesa's EGL library (SDL's off-screen video
            // driver renders through EGL): what either keeps until exit is
            // then reported under its own name.
            if (name.ends_with("_dri.so") || name.find("/libEGL_mesa.so") != std::string_view::npos)
                static_cast<std::vector<std::string>*>(found)->emplace_back(name);
            return 0;
        },
        &drivers);
    // Opened again outside the walk (it holds the loader's lock): already
    // loaded, now never unloaded. The handle is kept on purpose.
    for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace kxplat
