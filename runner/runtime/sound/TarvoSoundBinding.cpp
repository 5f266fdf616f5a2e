#include "sound/TarvoSoundBinding.h"

#include <TarvoSound.h>

#include <dlfcn.h>
#include <string>

#include "core/RunnerLog.h"
#include "sound/SoundLibrary.h"

#if !defined(TARVOSOUND_LIBRARY) || !defined(TARVOSOUND_BUILT_LIBRARY)
#error "TARVOSOUND_LIBRARY names the sound library's file, TARVOSOUND_BUILT_LIBRARY the one built"
#endif

namespace tarvo {

namespace {

// The library's entry points, found when the first sound call is made: a run
// that makes none (a tool's script without sound, an empty program) never
// loads the library nor the audio, codec and other libraries it needs.
struct Library {
    KXSOUNDCALLS calls = KXSOUND_SILENT();
};

template <typename Function>
bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// The copy the program has already (it links the library), else the one the
// program's own library search finds, as a linked library would be found;
// else the one built beside the program. (A search from here is not always
// the program's: a sanitizer's runtime, say, makes dlopen its own call.)
void* openLibrary() {
    if (void* library = dlopen(TARVOSOUND_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) return library;
    if (void* library = dlopen(TARVOSOUND_LIBRARY, RTLD_NOW | RTLD_LOCAL)) return library;
    return dlopen(TARVOSOUND_BUILT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
}

// Never closed: the library keeps its state for the program's life. Without
// it every call is the silent stand-in's, as without a sound device, and the
// log says why once.
Library load() {
    Library l;
    void* library = openLibrary();
    if (library == nullptr) {
        const char* error = dlerror();
        LOG_WARNING(std::string("The sound library could not be loaded (") + (error ? error : TARVOSOUND_LIBRARY) +
                        "): the game runs without sound.",
                    "Sound");
        return l;
    }
    KXSOUNDCALLS c{};
    const bool found = find(library, "KXSound_Init", c.Init) && find(library, "KXSound_Quit", c.Quit) &&
                       find(library, "KXSound_Create", c.Create) &&
                       find(library, "KXSound_Discard", c.Discard) && find(library, "KXSound_Play", c.Play) &&
                       find(library, "KXSound_Stop", c.Stop) && find(library, "KXSound_StopAll", c.StopAll) &&
                       find(library, "KXSound_IsPlaying", c.IsPlaying) &&
                       find(library, "KXSound_setVolume", c.setVolume) &&
                       find(library, "KXSound_setPanning", c.setPanning) &&
                       find(library, "KXSound_setGlobalVolume", c.setGlobalVolume);
    if (!found) {
        LOG_WARNING(std::string("The sound library ") + TARVOSOUND_LIBRARY +
                        " lacks an entry point: the game runs without sound.",
                    "Sound");
        return l;
    }
    l.calls = c;
    return l;
}

// Loads the library on the first call (once, whatever the thread).
const Library& loaded() {
    static const Library library = load();
    return library;
}

const KXSOUNDCALLS& library() { return loaded().calls; }

}  // namespace

void SOUND_USE_TARVOSOUND() {
    KXSOUNDCALLS& c = KXSOUND();
    c.Init = [] { library().Init(); };
    c.Quit = [] { library().Quit(); };
    c.Create = [](const char* path) { return library().Create(path); };
    c.Discard = [](int32_t slot) { library().Discard(slot); };
    c.Play = [](int32_t slot, int32_t loop) { library().Play(slot, loop); };
    c.Stop = [](int32_t slot) { library().Stop(slot); };
    c.StopAll = [] { library().StopAll(); };
    c.IsPlaying = [](int32_t slot) { return library().IsPlaying(slot); };
    c.setVolume = [](int32_t slot, int32_t volume) { return library().setVolume(slot, volume); };
    c.setPanning = [](int32_t slot, int32_t pan) { return library().setPanning(slot, pan); };
    c.setGlobalVolume = [](int32_t volume) { return library().setGlobalVolume(volume); };
}

}  // namespace tarvo
