#pragma once
// Sound resources: the complete content of a sound file with its playing
// settings; the list unit SOUND_MAIN. Playing goes through the sound support
// library and comes with the sound built-ins.
#include "world/ResourceList.h"

namespace tarvo {

inline constexpr int32_t SOUND_LIST_VERSION = 400;

class CSOUND {
public:
    void CLEAR();
    void ASSIGN(const CSOUND& source);
    // One sound entry (version 440 or 600); false for any other version.
    bool LOADFROMSTREAM(CSTREAM& stream);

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

void SOUND_INIT();
bool SOUND_LOAD(CSTREAM& stream);
int32_t SOUND_NUMBER();
bool SOUND_EXISTS(int32_t index);
std::string SOUND_NAME(int32_t index);
int32_t SOUND_FIND(const std::string& name);
CSOUND* SOUND_DATA(int32_t index);
bool SOUND_DELETE(int32_t index);

}  // namespace tarvo
