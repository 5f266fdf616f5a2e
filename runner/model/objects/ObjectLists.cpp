#include "objects/ObjectLists.h"

#include "objects/Object.h"

namespace tarvo {

std::array<std::array<int32_t, OBJ_EVENT_NUMBERS>, EVENT_TYPE_COUNT> OBJ_NUMB_EVENT {};
namespace {

// The lists are not destroyed at exit: that visited each of their 2,816
// vectors (67 KB), which a run that never filled them had not touched yet.
union KeptEventLists {
    constexpr KeptEventLists() : lists() {}
    ~KeptEventLists() {}
    ObjectEventLists lists;
};
constinit KeptEventLists g_eventLists;

// Per type, one more than the highest number whose list was filled: the
// lists and counts from there on are empty (the 67 KB of lists and 11 KB of
// counts are left untouched, not cleared, by a game that fills none).
constinit std::array<int32_t, EVENT_TYPE_COUNT> g_listsUsed {};

}  // namespace

ObjectEventLists& OBJ_HAS_EVENT = g_eventLists.lists;
std::vector<std::pair<int32_t, int32_t>> OBJ_COL_PAIRS;
int32_t OBJ_COL_NUMB = 0;

void CREATELIST(int32_t type, int32_t lastNumber) {
    if (type < 0 || type >= EVENT_TYPE_COUNT) return;
    const auto t = static_cast<size_t>(type);
    for (size_t n = 0; n < static_cast<size_t>(g_listsUsed[t]); ++n) {
        OBJ_NUMB_EVENT[t][n] = 0;
        OBJ_HAS_EVENT[t][n].clear();
    }
    g_listsUsed[t] = 0;
    // Only an object whose chain holds some event of the type can find one
    // of its numbers (the walk of HASEVENTRECURSIVE covers that of
    // GETEVENTRECURSIVE): the others are not asked number by number.
    std::vector<int32_t> holders;
    for (int32_t o = 0; o < OBJECT_NUMBER(); ++o)
        if (OBJECT_EXISTS(o) && OBJECT_DATA(o)->HASEVENTRECURSIVE(type)) holders.push_back(o);
    if (holders.empty()) return;
    for (int32_t n = 0; n <= lastNumber && n < OBJ_EVENT_NUMBERS; ++n) {
        auto& list = OBJ_HAS_EVENT[t][static_cast<size_t>(n)];
        for (const int32_t o : holders)
            if (OBJECT_DATA(o)->GETEVENTRECURSIVE(type, n) != nullptr) list.push_back(o);
        if (list.empty()) continue;
        OBJ_NUMB_EVENT[t][static_cast<size_t>(n)] = static_cast<int32_t>(list.size());
        g_listsUsed[t] = n + 1;
    }
}

void CREATECOLPAIRS() {
    OBJ_COL_PAIRS.clear();
    for (int32_t i = 0; i < OBJECT_NUMBER(); ++i) {
        if (!OBJECT_EXISTS(i) || !OBJECT_DATA(i)->HASEVENTRECURSIVE(4)) continue;
        for (int32_t j = 0; j < OBJECT_NUMBER(); ++j)
            if (OBJECT_DATA(i)->GETEVENTRECURSIVE(4, j) != nullptr) OBJ_COL_PAIRS.emplace_back(i, j);
    }
    OBJ_COL_NUMB = static_cast<int32_t>(OBJ_COL_PAIRS.size());
}

void CREATE_OBJECT_LISTS() {
    // The last event number listed per type; collisions use the pairs.
    static constexpr std::array<int32_t, EVENT_TYPE_COUNT> kLast {0, 0, 12, 16, -1, 128, 128, 128, 0, 128, 128};
    for (int32_t t = 0; t < EVENT_TYPE_COUNT; ++t) CREATELIST(t, kLast[static_cast<size_t>(t)]);
    CREATECOLPAIRS();
}

}  // namespace tarvo
