/*
 * Keeps the state of each sound, from the list load through LOADFROMSTREAM to the release of its
 * playing slot. CLEAR is the common starting point: the destructor, ASSIGN and LOADFROMSTREAM all
 * run it, so no slot outlives the content it was made from.
 */
#include "resources/Sound.h"

namespace tarvo {

TResourceList<CSOUND> SOUND_LIST(SOUND_LIST_VERSION, "__newsound");

void (*SOUND_SLOT_RELEASE)(int32_t slot) = nullptr;

CSOUND::~CSOUND() { CLEAR(); }

void CSOUND::CLEAR() {
    // The slot goes back before its number is overwritten below. The hook is null until a player
    // sets it.
    if (slot >= 0 && SOUND_SLOT_RELEASE != nullptr) SOUND_SLOT_RELEASE(slot);
    file_type.clear();
    file_name.clear();
    effects = 0;
    volume = 1.0;
    pan = 0.0;
    preload = true;
    data.reset();
    kind = -1;
    slot = -1;
    temporary_file.clear();
}

// The slot and the temporary file are not copied: the copy starts without a slot, so clearing one
// sound cannot release the other's.
void CSOUND::ASSIGN(const CSOUND& source) {
    if (&source == this) return;
    CLEAR();
    kind = source.kind;
    file_type = source.file_type;
    file_name = source.file_name;
    effects = source.effects;
    volume = source.volume;
    pan = source.pan;
    preload = source.preload;
    if (source.data) {
        data = std::make_unique<CSTREAM>();
        data->CopyFrom(*source.data);
    }
}

bool CSOUND::LOADFROMSTREAM(CSTREAM& stream) {
    CLEAR();
    const int32_t version = stream.READINTEGER();
    if (version == 440) {
        kind = stream.READINTEGER();
        file_type = stream.READSTRING();
        if (kind >= 0) data = stream.READSTREAMC();
        // These two values are read only to bring the stream to the preload flag.
        stream.READBOOLEAN();
        stream.READINTEGER();
        // Version 440 stores this flag inverted; version 600 stores it directly.
        preload = !stream.READBOOLEAN();
        return true;
    }
    if (version == 600) {
        kind = stream.READINTEGER();
        file_type = stream.READSTRING();
        file_name = stream.READSTRING();
        if (stream.READBOOLEAN()) data = stream.READSTREAMC();
        effects = stream.READINTEGER();
        volume = stream.READREAL();
        pan = stream.READREAL();
        preload = stream.READBOOLEAN();
        return true;
    }
    return false;
}

void SOUND_INIT() { SOUND_LIST.Init(); }
bool SOUND_LOAD(CSTREAM& stream) {
    return SOUND_LIST.Load(stream, [](CSOUND& s, CSTREAM& st) { return s.LOADFROMSTREAM(st); });
}
int32_t SOUND_NUMBER() { return SOUND_LIST.NUMBER; }
bool SOUND_EXISTS(int32_t index) { return SOUND_LIST.Exists(index); }
std::string SOUND_NAME(int32_t index) { return SOUND_LIST.Name(index); }
int32_t SOUND_FIND(const std::string& name) { return SOUND_LIST.Find(name); }
CSOUND* SOUND_DATA(int32_t index) { return SOUND_LIST.Data(index); }
bool SOUND_DELETE(int32_t index) { return SOUND_LIST.Delete(index); }

}  // namespace tarvo
