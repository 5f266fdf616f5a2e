/*
 * Holds an event's list of actions and the store that delays their freeing. CLEAR hands the old
 * actions to EVENT_KEEP_WHILE_WALKING, which parks them while the depth counted by EventWalkScope
 * is above zero. The scope that brings the depth back to zero empties the store, so a nested walk
 * ending frees nothing.
 */
#include "objects/Event.h"

#include "core/RunGlobals.h"

namespace tarvo {

CACTION* CEVENT::GETACTION(int32_t i) const {
    return i >= 0 && i < Count() ? actions[static_cast<size_t>(i)].get() : nullptr;
}

void CEVENT::ADDCODEACTION(const std::string& text) { actions.push_back(CACTION::CREATECODE(text)); }

void CEVENT::CLEAR() {
    if (actions.empty()) return;
    EVENT_KEEP_WHILE_WALKING(std::make_shared<std::vector<std::unique_ptr<CACTION>>>(std::move(actions)));
    actions.clear();
}

namespace {
int32_t g_walkDepth = 0;
std::vector<std::shared_ptr<void>> g_keptWhileWalking;

void releaseKept() {
    // Moved out first: what the items free never sees a half-cleared list.
    std::vector<std::shared_ptr<void>> kept = std::move(g_keptWhileWalking);
    g_keptWhileWalking.clear();
}
}  // namespace

EventWalkScope::EventWalkScope() { ++g_walkDepth; }

EventWalkScope::~EventWalkScope() {
    if (--g_walkDepth == 0) releaseKept();
}

void EVENT_KEEP_WHILE_WALKING(std::shared_ptr<void> item) {
    if (item == nullptr) return;
    // At depth zero nothing is stored, and the item goes with its last shared_ptr, here or in the
    // caller.
    if (g_walkDepth > 0) g_keptWhileWalking.push_back(std::move(item));
}

bool CEVENT::LOADFROMSTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != EVENT_VERSION) return false;
    const int32_t n = stream.READINTEGER();
    if (n < 0) return false;
    stream.RequireCount(n, 4, "action count");
    for (int32_t i = 0; i < n; ++i) {
        auto action = std::make_unique<CACTION>(0);
        // A bad action ends the read with the ones before it still in the list.
        if (!action->LOADFROMSTREAM(stream)) return false;
        actions.push_back(std::move(action));
    }
    return true;
}

void CEVENT::ASSIGN(const CEVENT& source) {
    if (&source == this) return;
    actions.clear();
    for (const auto& a : source.actions) {
        auto copy = std::make_unique<CACTION>(a->kind);
        copy->ASSIGN(*a);
        actions.push_back(std::move(copy));
    }
}

}  // namespace tarvo
