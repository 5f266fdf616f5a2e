// Sound and music built-ins, over the installed SoundService.
#pragma once

#include "vrt/Value.h"

namespace vrt {

struct SoundHandle;

// Global slot of the music volume setting (1 is full volume).
inline constexpr int32_t kGlobalMusicVolume = 615;

void Builtin_sound_play(SoundHandle* sound);
void Builtin_sound_loop(SoundHandle* sound);
void Builtin_sound_stop(SoundHandle* sound);
bool Builtin_sound_isplaying(SoundHandle* sound);
// Remembers the whole name, then plays "Music/" + the name without its last
// four characters and leading slashes + ".ogg", at full volume setting.
void Builtin_PlayMusic(const ScriptString& name);
void Builtin_StopMusic();
// Gain = x x 100 x the volume setting, limited to 0..100, over 100.
void Builtin_SetMusicVolume(double x);
ScriptString Builtin_CurrentMusicName();
// Forgets the music name (called by tests, between cases).
void ResetCurrentMusicName();

}  // namespace vrt
