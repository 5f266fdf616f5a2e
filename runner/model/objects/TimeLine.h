#pragma once
// Time lines: moments (steps in increasing order), each with an action list;
// the list unit TIMELINE_MAIN.
#include "objects/Event.h"
#include "core/ResourceList.h"

namespace tarvo {

inline constexpr int32_t TIMELINE_LIST_VERSION = 500;
inline constexpr int32_t TIMELINE_ITEM_VERSION = 500;

// What a moment's code deletes or clears of its own time line (the moment,
// every moment, the time line) stays alive until the event walk ends, as
// objects and events do (EVENT_KEEP_WHILE_WALKING).
class CTIMELINE {
public:
    void CLEAR();
    void ASSIGN(const CTIMELINE& source);
    // The package record (version 500). False for a wrong version, a count
    // the bytes left cannot hold, steps that do not increase, or a bad event.
    bool LOADFROMSTREAM(CSTREAM& stream);
    CEVENT* GETEVENT(int32_t i) const;
    int32_t GETSTEP(int32_t i) const;
    int32_t FIND(int32_t step) const;
    int32_t FINDLARGER(double position) const;
    void ADDMOMENT(int32_t step);
    void DELETEMOMENT(int32_t step);
    int32_t Count() const { return static_cast<int32_t>(steps.size()); }

    std::vector<std::unique_ptr<CEVENT>> events;
    std::vector<int32_t> steps;
};

extern TResourceList<CTIMELINE> TIMELINE_LIST;

void TIMELINE_INIT();
bool TIMELINE_LOAD(CSTREAM& stream);
bool TIMELINE_EXISTS(int32_t index);
std::string TIMELINE_NAME(int32_t index);
int32_t TIMELINE_FIND(const std::string& name);
CTIMELINE* TIMELINE_DATA(int32_t index);
int32_t TIMELINE_ADD();
bool TIMELINE_DELETE(int32_t index);

}  // namespace tarvo
