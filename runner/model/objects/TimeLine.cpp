/*
 * Stores time lines as two parallel vectors, where steps[i] is the moment at which events[i] runs.
 * Steps are strictly increasing, which the searches and the insertion rely on, and each method
 * that changes one vector changes the other alike. What is cleared or deleted goes through
 * EVENT_KEEP_WHILE_WALKING, so a running moment can remove itself or its whole time line.
 */
#include "objects/TimeLine.h"

#include "core/RunGlobals.h"

namespace tarvo {

TResourceList<CTIMELINE> TIMELINE_LIST(TIMELINE_LIST_VERSION, "__newtimeline");

void CTIMELINE::CLEAR() {
    // A moment's code may clear the time line that runs it.
    if (!events.empty())
        EVENT_KEEP_WHILE_WALKING(std::make_shared<std::vector<std::unique_ptr<CEVENT>>>(std::move(events)));
    events.clear();
    steps.clear();
}

void CTIMELINE::ASSIGN(const CTIMELINE& source) {
    if (&source == this) return;
    CLEAR();
    steps = source.steps;
    for (const auto& e : source.events) {
        auto copy = std::make_unique<CEVENT>();
        copy->ASSIGN(*e);
        events.push_back(std::move(copy));
    }
}

bool CTIMELINE::LOADFROMSTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != TIMELINE_ITEM_VERSION) return false;
    const int32_t count = stream.READINTEGER();
    if (count < 0) return false;
    stream.RequireCount(count, 8, "moment count");
    for (int32_t i = 0; i < count; ++i) {
        const int32_t step = stream.READINTEGER();
        // The first step may have any value, even a negative one; each later step must be larger
        // than the one before, so duplicates are refused.
        if (!steps.empty() && step <= steps.back()) return false;
        auto e = std::make_unique<CEVENT>();
        const bool ok = e->LOADFROMSTREAM(stream);
        // Both vectors grow before `ok` is tested, so they have equal lengths even when a bad
        // event ends the read.
        steps.push_back(step);
        events.push_back(std::move(e));
        if (!ok) return false;
    }
    return true;
}

CEVENT* CTIMELINE::GETEVENT(int32_t i) const {
    return i >= 0 && i < Count() ? events[static_cast<size_t>(i)].get() : nullptr;
}
// 0 for a bad index can also be a real step, so a caller that needs the difference must check the
// index against Count().
int32_t CTIMELINE::GETSTEP(int32_t i) const { return i >= 0 && i < Count() ? steps[static_cast<size_t>(i)] : 0; }

int32_t CTIMELINE::FIND(int32_t step) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (steps[static_cast<size_t>(i)] == step) return i;
    return -1;
}

// Gives the first moment at or after `position`, so an equal step counts. With steps 0, 10 and 30,
// position 10 gives 1, 10.5 gives 2, and 31 gives 3, which is Count() and no valid index.
int32_t CTIMELINE::FINDLARGER(double position) const {
    if (steps.empty()) return 0;
    if (position > steps.back()) return Count();
    for (int32_t i = 0; i < Count(); ++i)
        if (steps[static_cast<size_t>(i)] >= position) return i;
    return Count();
}

void CTIMELINE::ADDMOMENT(int32_t step) {
    int32_t p = 0;
    while (p < Count() && steps[static_cast<size_t>(p)] < step) ++p;
    // A moment that exists already keeps its event and actions.
    if (p < Count() && steps[static_cast<size_t>(p)] == step) return;
    // With steps 0, 10 and 30, adding 20 stops at p = 2 and gives 0, 10, 20, 30.
    steps.insert(steps.begin() + p, step);
    events.insert(events.begin() + p, std::make_unique<CEVENT>());
}

void CTIMELINE::DELETEMOMENT(int32_t step) {
    if (steps.empty()) return;
    int32_t p = 0;
    while (p < Count() && steps[static_cast<size_t>(p)] < step) ++p;
    // A step past the last moment is moved back to the last index, where the comparison below
    // rejects it. The empty case has to return earlier, or this would give -1.
    if (p == Count()) p = Count() - 1;
    if (steps[static_cast<size_t>(p)] != step) return;
    // The moment's own code may be what deletes it: its event stays alive
    // until the walk that runs it ends.
    EVENT_KEEP_WHILE_WALKING(std::shared_ptr<CEVENT>(std::move(events[static_cast<size_t>(p)])));
    steps.erase(steps.begin() + p);
    events.erase(events.begin() + p);
}

void TIMELINE_INIT() { TIMELINE_LIST.Init(); }
bool TIMELINE_LOAD(CSTREAM& stream) {
    return TIMELINE_LIST.Load(stream, [](CTIMELINE& t, CSTREAM& st) { return t.LOADFROMSTREAM(st); });
}
bool TIMELINE_EXISTS(int32_t index) { return TIMELINE_LIST.Exists(index); }
std::string TIMELINE_NAME(int32_t index) { return TIMELINE_LIST.Name(index); }
int32_t TIMELINE_FIND(const std::string& name) { return TIMELINE_LIST.Find(name); }
CTIMELINE* TIMELINE_DATA(int32_t index) { return TIMELINE_LIST.Data(index); }
int32_t TIMELINE_ADD() { return TIMELINE_LIST.AddEmpty(); }
bool TIMELINE_DELETE(int32_t index) {
    // A moment of the time line may be running the code that deletes it.
    std::shared_ptr<void> gone = TIMELINE_LIST.Detach(index);
    if (gone == nullptr) return false;
    // Outside a walk the time line is freed during this call; inside one it lasts until the
    // outermost walk ends, though its slot is already empty.
    EVENT_KEEP_WHILE_WALKING(std::move(gone));
    return true;
}

}  // namespace tarvo
