// The guarded tally write of the player's action scripts (vgame/PlayerSlots.h).
#include "vgame/PlayerSlots.h"

#include <cmath>

#include "vrt/Host.h"

namespace vgame {

bool TallyIndex(ScriptValueInterface& value, double offset, uint32_t& index) {
    const int32_t type = value.GetType();
    if (type != vrt::kInteger && type != vrt::kReal) return false;
    // The index is the sum's integer part, as every array index is taken.
    const double i = std::trunc(value.ToReal() + offset);
    if (!(i >= 0) || i > 4294967295.0) return false;
    index = static_cast<uint32_t>(i);
    return true;
}

bool SetTallyEntry(int32_t tally, ScriptValueInterface& index, double offset, std::atomic<bool>& warned,
                   const char* what) {
    uint32_t i = 0;
    if (!TallyIndex(index, offset, i)) {
        if (!warned.exchange(true)) vrt::RuntimeLog(vrt::kLogWarning, what);
        return false;
    }
    Tmp entry = Element(Global(tally), i);
    SetInt(entry, 1);
    return true;
}

}  // namespace vgame
