// The playing side of the sound resources: slots of the support library made
// from a temporary copy of each sound's content, and the list operations
// that need them (adding and replacing from files, preparation, fades).
#include <kxplat/AtomicFile.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/Support.h"
#include "sound/SoundLibrary.h"
#include "resources/Picture.h"
#include "resources/Sound.h"

namespace tarvo {

namespace {
// Stops a sound's slot and gives it back to the sound library (CSOUND::CLEAR).
void releaseSlot(int32_t slot) {
    KXSOUND().Stop(slot);
    KXSOUND().Discard(slot);
}
}  // namespace

bool CSOUND::SAVETOFILE(const std::string& fileName) const {
    if (!data) return true;
    const std::vector<uint8_t>& bytes = data->Bytes();
    return kxplat::WriteFileAtomically(RESOURCE_FILE_PATH(fileName), bytes.data(), bytes.size());
}

void CSOUND::PREPARE() {
    if (preload) RESTORE();
}

void CSOUND::RESTORE() {
    if (!data) return;
    if (temporary_file.empty()) {
        temporary_file = FILE_TEMPFILEWITHBASE(file_name, file_type);
        // Without a temporary folder there is no file to make a slot from.
        if (temporary_file.empty() || !SAVETOFILE(temporary_file)) {
            temporary_file.clear();
            return;
        }
    }
    if (slot == -1) {
        SOUND_SLOT_RELEASE = releaseSlot;
        slot = KXSOUND().Create(temporary_file.c_str());
        if (slot < 0) {
            slot = -1;  // no free slot: silent, and the next play asks again
            return;
        }
        KXSOUND().setVolume(slot, SOUND_SCALE128(volume));
        KXSOUND().setPanning(slot, SOUND_SCALE128(pan));
    }
}

void CSOUND::DISCARD() {
    if (slot >= 0) KXSOUND().Discard(slot);
    slot = -1;
}

void CSOUND::PLAY(int32_t loop) {
    if (slot < 0) RESTORE();
    if (slot >= 0) KXSOUND().Play(slot, loop != 0 ? 1 : 0);
}

void CSOUND::STOP() {
    if (slot >= 0) KXSOUND().Stop(slot);
}

bool CSOUND::ISPLAYING() const { return slot >= 0 && KXSOUND().IsPlaying(slot) != 0; }

void CSOUND::SETVOLUME(double value) {
    if (slot < 0) return;
    volume = value;
    KXSOUND().setVolume(slot, SOUND_SCALE128(value));
}

void CSOUND::SETPAN(double value) {
    if (slot < 0) return;
    pan = value;
    KXSOUND().setPanning(slot, SOUND_SCALE128(value));
}

bool CSOUND::LOADFROMFILE(const std::string& fileName, int32_t, bool preloadSound) {
    CLEAR();
    const std::string path = RESOURCE_FILE_PATH(fileName);
    if (!RESOURCE_FILE_EXISTS(path)) return false;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) return false;
    const size_t slash = path.rfind('/');
    file_name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file_name.rfind('.');
    file_type = dot == std::string::npos ? std::string() : file_name.substr(dot);
    for (char& c : file_type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    data = std::make_unique<CSTREAM>(std::move(bytes));
    preload = preloadSound;
    kind = file_type == ".wav" ? 0 : 1;
    PREPARE();
    return true;
}

int32_t SOUND_ADD(const std::string& fileName, int32_t kind, bool preload) {
    return SOUND_LIST.AddLoaded([&](CSOUND& s) { return s.LOADFROMFILE(fileName, kind, preload); });
}

bool SOUND_REPLACE(int32_t index, const std::string& fileName, int32_t kind, bool preload) {
    CSOUND* sound = SOUND_LIST.Revive(index);
    return sound != nullptr && sound->LOADFROMFILE(fileName, kind, preload);
}

bool SOUND_PREPARE() {
    SOUND_LIST.ForEach([](CSOUND& s) { s.PREPARE(); });
    return true;
}

void SOUND_UPDATE() {
    SOUND_LIST.ForEach([](CSOUND& s) {
        if (s.fade_steps_left <= 0) return;  // "sound_fade" never stores a negative count
        --s.fade_steps_left;
        s.SETVOLUME(s.volume + s.fade_step);
    });
}

}  // namespace tarvo
