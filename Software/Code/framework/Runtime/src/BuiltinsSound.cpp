/*
 * Plays, loops and stops sounds by slot, and starts, stops and scales the music. Each sound
 * function first turns its handle into a loaded slot and does nothing without one. Music is
 * requested by path, while the name as the script gave it is kept in a static string for later
 * queries.
 */
#include "vrt/BuiltinsSound.h"

#include "vrt/BuiltinsStrings.h"
#include "vrt/Globals.h"
#include "vrt/Handles.h"
#include "vrt/Services.h"

namespace vrt {

namespace {
// The string is built on the first call and shared by all callers; stopping the music does not
// clear it.
ScriptString& CurrentMusic() {
    static ScriptString name;
    return name;
}

// The slot of a sound value, or -1 when it has none loaded.
int32_t LoadedSlot(SoundHandle* sound) {
    if (sound == nullptr || !Sound().IsSlotLoaded(sound->Get())) return -1;
    return sound->Get();
}
}  // namespace

void Builtin_sound_play(SoundHandle* sound) {
    const int32_t slot = LoadedSlot(sound);
    if (slot >= 0) Sound().Play(slot, false);
}

void Builtin_sound_loop(SoundHandle* sound) {
    const int32_t slot = LoadedSlot(sound);
    if (slot >= 0) Sound().Play(slot, true);
}

void Builtin_sound_stop(SoundHandle* sound) {
    const int32_t slot = LoadedSlot(sound);
    if (slot >= 0) Sound().Stop(slot);
}

bool Builtin_sound_isplaying(SoundHandle* sound) {
    const int32_t slot = LoadedSlot(sound);
    return slot >= 0 && Sound().IsPlaying(slot);
}

void Builtin_PlayMusic(const ScriptString& name) {
    CurrentMusic() = name;
    // The last four characters go, whatever they are, then the leading slashes: /bgm/a.wav becomes
    // Music/bgm/a.ogg.
    ScriptString t = name.size() >= 4 ? name.substr(0, name.size() - 4) : name;
    size_t skip = 0;
    while (skip < t.size() && (t[skip] == U'/' || t[skip] == U'\\')) ++skip;
    t.erase(0, skip);
    const std::string path = "Music/" + NarrowToBytes(t) + ".ogg";
    Builtin_SetMusicVolume(1);
    Sound().RequestMusic(path);
}

void Builtin_StopMusic() { Sound().StopMusic(); }

void Builtin_SetMusicVolume(double x) {
    const ValueHandle& setting = Globals().Slot(kGlobalMusicVolume);
    const double volume = setting.value != nullptr ? setting.value->ToReal() : 0.0;
    // With x = 1 and a setting of 0.5 this is 50, passed on as 0.5.
    double v = x * 100.0 * volume;
    if (v > 100) v = 100;
    if (!(v >= 0)) v = 0;  // below 0, or not a number
    Sound().SetMusicVolume(static_cast<float>(v / 100.0));
}

ScriptString Builtin_CurrentMusicName() { return CurrentMusic(); }
void ResetCurrentMusicName() { CurrentMusic().clear(); }

}  // namespace vrt
