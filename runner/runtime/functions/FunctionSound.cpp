/*
 * Gives scripts their sound and CD calls. Each routine rounds whatever ids and numbers it needs,
 * passes them to the sound library or the CD functions, and wraps the answer as a script value.
 * The sound routines keep no state here: a fade is just two fields set on the sound itself, and
 * this code does not move the volume step by step. A sound id that finds nothing is passed over
 * without an error report. The table near the end ties script names to routines, and
 * INITSOUNDFUNCTIONS has to run before scripts can reach them by name.
 */
#include "functions/FunctionSound.h"

#include <cstdint>

#include "lang/NameTables.h"
#include "sound/CdAudio.h"
#include "sound/SoundLibrary.h"
#include "resources/Sound.h"
#include "functions/FunctionRows.h"

namespace tarvo {
namespace {


// The id is rounded to an integer before the lookup. The result can be null, so routines that go
// on to use the sound test it first and otherwise do nothing.
CSOUND* soundArg(const RVALUE& a) { return SOUND_DATA(ROUND_INT32(a.real)); }

// Differs from F_SOUNDLOOP just in the number given to PLAY: 0 here, -1 there. The script gets 0
// whether or not the sound was found, so it cannot tell from the result.
RVALUE F_SOUNDPLAY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (CSOUND* s = soundArg(a[0])) s->PLAY(0);
    return none();
}
RVALUE F_SOUNDLOOP(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (CSOUND* s = soundArg(a[0])) s->PLAY(-1);
    return none();
}
RVALUE F_SOUNDSTOP(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (CSOUND* s = soundArg(a[0])) s->STOP();
    return none();
}
RVALUE F_SOUNDSTOPALL(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    KXSOUND().StopAll();
    return none();
}
// The null test comes first in the &&, so an unknown id answers false instead of being
// dereferenced.
RVALUE F_SOUNDISPLAYING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const CSOUND* s = soundArg(a[0]);
    return truth(s != nullptr && s->ISPLAYING());
}
RVALUE F_SOUNDVOLUME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (CSOUND* s = soundArg(a[0])) s->SETVOLUME(a[1].real);
    return none();
}
// The volume moves by a fixed step in each of time div 30 game steps. A time
// of fewer than one step starts no fade and cancels a running one; a negative
// time does the same (a negative count would never run out and push the
// volume away from the target for the rest of the run).
RVALUE F_SOUNDFADE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CSOUND* s = soundArg(a[0]);
    // This test has to stay ahead of the fade fields, since both branches below write to the
    // sound.
    if (s == nullptr) return none();
    // Integer division drops the remainder: a time of 1000 gives 33 steps, 29 gives 0 and so
    // starts no fade.
    const int32_t steps = ROUND_INT32(a[2].real) / 30;
    if (steps <= 0) {
        s->fade_steps_left = 0;
        return none();
    }
    // The step is worked out from the volume at this moment, so a new fade called during a running
    // one starts from wherever the volume has got to. With volume 1.0, target 0.4 and time 90
    // there are 3 steps of -0.2. As steps is at least 1 here, the division cannot be by zero.
    s->fade_steps_left = steps;
    s->fade_step = (a[1].real - s->volume) / steps;
    return none();
}
RVALUE F_SOUNDPAN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (CSOUND* s = soundArg(a[0])) s->SETPAN(a[1].real);
    return none();
}
// Affects no single sound, so there is no lookup. The value is converted by SOUND_SCALE128 first,
// whereas F_SOUNDVOLUME hands its number over unconverted.
RVALUE F_SOUNDGLOBALVOLUME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    KXSOUND().setGlobalVolume(SOUND_SCALE128(a[0].real));
    return none();
}
// Accepted without effect (the background tempo, the search folder, the
// sound effects and 3D sound): the sound is looked up, nothing changes.
RVALUE F_IGNORED(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return none(); }
// Serves the twelve effect and 3D rows. Just the first argument is read; the others are ignored,
// whatever their number.
RVALUE F_SOUNDLOOKEDUP(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    (void)soundArg(a[0]);
    return none();
}

RVALUE F_CDINIT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    CD_INIT();
    return none();
}
RVALUE F_CDPRESENT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return truth(CD_PRESENT()); }
RVALUE F_CDNUMBER(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(CD_NUMBEROFTRACKS()); }
RVALUE F_CDPLAYING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return truth(CD_PLAYING()); }
RVALUE F_CDPAUSED(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return truth(CD_PAUSED()); }
RVALUE F_CDTRACK(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(CD_TRACK()); }
RVALUE F_CDLENGTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(CD_LENGTH()); }
// The track number is rounded like a sound id; no range test is made here, so CD_TRACKLENGTH
// receives whatever number the script gave.
RVALUE F_CDTRACKLENGTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(CD_TRACKLENGTH(ROUND_INT32(a[0].real)));
}
RVALUE F_CDPOSITION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(CD_POSITION()); }
RVALUE F_CDTRACKPOSITION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(CD_TRACKPOSITION()); }
RVALUE F_CDPLAY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CD_PLAY(ROUND_INT32(a[0].real), ROUND_INT32(a[1].real));
    return none();
}
RVALUE F_CDSTOP(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    CD_STOP();
    return none();
}
RVALUE F_CDPAUSE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    CD_PAUSE();
    return none();
}
RVALUE F_CDRESUME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    CD_RESUME();
    return none();
}
RVALUE F_CDSETPOSITION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CD_SETPOSITION(ROUND_INT32(a[0].real));
    return none();
}
RVALUE F_CDSETTRACKPOSITION(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CD_SETTRACKPOSITION(ROUND_INT32(a[0].real));
    return none();
}
RVALUE F_CDOPENDOOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    CD_OPENDOOR();
    return none();
}
RVALUE F_CDCLOSEDOOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    CD_CLOSEDOOR();
    return none();
}
// The raw command is neither sent nor looked at.
RVALUE F_MCICOMMAND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return RVALUE::String(""); }

// The routines index their arguments without looking at the count parameter, so the count in a row
// must cover the highest index its routine reads: F_SOUNDFADE reads a[2] and needs 3. Inserting or
// moving a row shifts the ids of the rows after it.
constexpr FunctionRow kRows[] = {
    {"sound_play", F_SOUNDPLAY, 1},
    {"sound_loop", F_SOUNDLOOP, 1},
    {"sound_stop", F_SOUNDSTOP, 1},
    {"sound_stop_all", F_SOUNDSTOPALL, 0},
    {"sound_isplaying", F_SOUNDISPLAYING, 1},
    {"sound_volume", F_SOUNDVOLUME, 2},
    {"sound_fade", F_SOUNDFADE, 3},
    {"sound_pan", F_SOUNDPAN, 2},
    {"sound_background_tempo", F_IGNORED, 1},
    {"sound_global_volume", F_SOUNDGLOBALVOLUME, 1},
    {"sound_set_search_directory", F_IGNORED, 1},
    {"sound_effect_set", F_SOUNDLOOKEDUP, 2},
    {"sound_effect_chorus", F_SOUNDLOOKEDUP, 8},
    {"sound_effect_compressor", F_SOUNDLOOKEDUP, 7},
    {"sound_effect_echo", F_SOUNDLOOKEDUP, 6},
    {"sound_effect_flanger", F_SOUNDLOOKEDUP, 8},
    {"sound_effect_gargle", F_SOUNDLOOKEDUP, 3},
    {"sound_effect_equalizer", F_SOUNDLOOKEDUP, 4},
    {"sound_effect_reverb", F_SOUNDLOOKEDUP, 5},
    {"sound_3d_set_sound_position", F_SOUNDLOOKEDUP, 4},
    {"sound_3d_set_sound_velocity", F_SOUNDLOOKEDUP, 4},
    {"sound_3d_set_sound_distance", F_SOUNDLOOKEDUP, 3},
    {"sound_3d_set_sound_cone", F_SOUNDLOOKEDUP, 7},
    {"cd_init", F_CDINIT, 0},
    {"cd_present", F_CDPRESENT, 0},
    {"cd_number", F_CDNUMBER, 0},
    {"cd_playing", F_CDPLAYING, 0},
    {"cd_paused", F_CDPAUSED, 0},
    {"cd_track", F_CDTRACK, 0},
    {"cd_length", F_CDLENGTH, 0},
    {"cd_track_length", F_CDTRACKLENGTH, 1},
    {"cd_position", F_CDPOSITION, 0},
    {"cd_track_position", F_CDTRACKPOSITION, 0},
    {"cd_play", F_CDPLAY, 2},
    {"cd_stop", F_CDSTOP, 0},
    {"cd_pause", F_CDPAUSE, 0},
    {"cd_resume", F_CDRESUME, 0},
    {"cd_set_position", F_CDSETPOSITION, 1},
    {"cd_set_track_position", F_CDSETTRACKPOSITION, 1},
    {"cd_open_door", F_CDOPENDOOR, 0},
    {"cd_close_door", F_CDCLOSEDOOR, 0},
    {"MCI_command", F_MCICOMMAND, 1},
};

}  // namespace

// The array length is taken from the type of kRows, so a new row is registered without changing a
// count in the code.
void INITSOUNDFUNCTIONS() {
    FUNCTION_ADD_ROWS(kRows);
}

}  // namespace tarvo
