#pragma once
// Sound resources: the complete content of a sound file with its playing
// settings; the list unit SOUND_MAIN. Playing goes through the sound support
// library (sound/SoundLibrary.h): the content is written once to a file in
// the run's temporary folder, and the library makes a slot from that file.
// The playing operations live in sound/SoundPlayback.cpp; CLEAR gives the
// slot back through SOUND_SLOT_RELEASE.
#include "core/ResourceList.h"

namespace tarvo {

inline constexpr int32_t SOUND_LIST_VERSION = 400;

class CSOUND {
public:
    CSOUND() = default;
    ~CSOUND();
    CSOUND(const CSOUND&) = delete;
    CSOUND& operator=(const CSOUND&) = delete;

    // Stops the sound and releases its slot; everything but the fade back to
    // the start values (the temporary file stays on disk).
    void CLEAR();
    void ASSIGN(const CSOUND& source);
    // One sound entry (version 440 or 600); false for any other version.
    bool LOADFROMSTREAM(CSTREAM& stream);
    // Replaces the sound by a file's content (kind 0 for ".wav", else 1; the
    // kind argument has no effect). False, the sound left cleared, when the
    // file does not exist or cannot be read.
    bool LOADFROMFILE(const std::string& fileName, int32_t kindArgument, bool preloadSound);
    // Writes the content to a file (nothing without content); false on failure.
    bool SAVETOFILE(const std::string& fileName) const;
    // RESTORE when preloaded.
    void PREPARE();
    // Makes the library slot: the temporary file is written the first time,
    // then reused; a new slot gets the sound's volume and pan.
    void RESTORE();
    // Releases the slot; content and temporary file stay.
    void DISCARD();
    // Plays (loop 0: once, else looping), making the slot first when needed.
    void PLAY(int32_t loop);
    void STOP();
    bool ISPLAYING() const;
    // Only a sound with a slot takes (and keeps) a new volume or pan.
    void SETVOLUME(double value);
    void SETPAN(double value);

    int32_t kind = -1;
    std::string file_type;
    std::string file_name;
    int32_t effects = 0;
    double volume = 1.0;
    double fade_step = 0;
    int32_t fade_steps_left = 0;
    double pan = 0.0;
    bool preload = true;
    std::unique_ptr<CSTREAM> data;
    int32_t slot = -1;
    std::string temporary_file;
};

extern TResourceList<CSOUND> SOUND_LIST;

// Stops a slot and gives it back to the sound library. Set by the player when
// it makes a slot (a sound has a slot only through the player), so that
// clearing a sound, here below the player, releases it.
extern void (*SOUND_SLOT_RELEASE)(int32_t slot);

void SOUND_INIT();
bool SOUND_LOAD(CSTREAM& stream);
int32_t SOUND_NUMBER();
bool SOUND_EXISTS(int32_t index);
std::string SOUND_NAME(int32_t index);
int32_t SOUND_FIND(const std::string& name);
CSOUND* SOUND_DATA(int32_t index);
bool SOUND_DELETE(int32_t index);
// Appends a sound loaded from a file (named "__newsound" + its index); -1,
// the list unchanged, when the file cannot be loaded.
int32_t SOUND_ADD(const std::string& fileName, int32_t kind, bool preload);
// Reloads an entry in 0..count-1 from a file (an empty entry gets a sound
// with an empty name first); false for an index outside the list or a
// failed load, which leaves the entry cleared.
bool SOUND_REPLACE(int32_t index, const std::string& fileName, int32_t kind, bool preload);
// Makes the slots of the preloaded sounds (game start); always true.
bool SOUND_PREPARE();
// One step of every running fade (the last action of a game step).
void SOUND_UPDATE();

}  // namespace tarvo
