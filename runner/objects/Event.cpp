/*
 * Keeps an event's ordered list of owned actions, built from a stream, code text or another event.
 */
#include "objects/Event.h"

namespace tarvo {

CACTION* CEVENT::GETACTION(int32_t i) const {
    return i >= 0 && i < Count() ? actions[static_cast<size_t>(i)].get() : nullptr;
}

void CEVENT::ADDCODEACTION(const std::string& text) { actions.push_back(CACTION::CREATECODE(text)); }

bool CEVENT::LOADFROMSTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != EVENT_VERSION) return false;
    const int32_t n = stream.READINTEGER();
    // Checked before the loop, so a corrupt count is refused early. If a later action fails, those
    // already read stay in the list.
    if (!stream.CountFits(n, 4)) return false;
    for (int32_t i = 0; i < n; ++i) {
        auto action = std::make_unique<CACTION>(0);
        if (!action->LOADFROMSTREAM(stream)) return false;
        actions.push_back(std::move(action));
    }
    return true;
}

void CEVENT::ASSIGN(const CEVENT& source) {
    // Without this check, clearing the list would empty the source too.
    if (&source == this) return;
    actions.clear();
    for (const auto& a : source.actions) {
        auto copy = std::make_unique<CACTION>(a->kind);
        copy->ASSIGN(*a);
        actions.push_back(std::move(copy));
    }
}

}  // namespace tarvo
