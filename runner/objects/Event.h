#pragma once
// Events: an action list, held by an object for one event type and number
// or by a time line for one moment.
#include "objects/Action.h"

namespace tarvo {

inline constexpr int32_t EVENT_VERSION = 400;
inline constexpr int32_t EVENT_TYPE_COUNT = 11;
inline constexpr int32_t EVENT_TIMELINE = 100000;

class CEVENT {
public:
    CACTION* GETACTION(int32_t i) const;
    void ADDCODEACTION(const std::string& text);
    void CLEAR() { actions.clear(); }
    // The package record (version 400, count, the actions). False for a
    // wrong version, a count the bytes left cannot hold, or a bad action.
    bool LOADFROMSTREAM(CSTREAM& stream);
    void ASSIGN(const CEVENT& source);
    int32_t Count() const { return static_cast<int32_t>(actions.size()); }

    std::vector<std::unique_ptr<CACTION>> actions;
};

}  // namespace tarvo
