/*
 * Orders, combines and serialises values, and builds the stack, queue, list, map and priority
 * queue on top of that. Lookups and sorting go through COMPAREVAL, so the one shared precision
 * decides what counts as equal in each of them. The containers keep spare slots in their vectors,
 * and their own counters, not the vector sizes, say which slots are in use. Reading a text fills a
 * fresh structure and moves it into place only when all of it was read, so a failed read leaves
 * the old contents.
 */
#include "support/DataStructures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "core/Random.h"
#include "core/Stream.h"
#include "lang/Errors.h"
#include "lang/Value.h"
#include "support/DataStructureText.h"

namespace tarvo {
using namespace ds_detail;
namespace {

// One value for all structures, so a change also affects searches in those already filled.
double g_precision = 0.00000001;

}  // namespace

// ---- Value order and operations --------------------------------------------

void DS_SETPRECISION(double precision) { g_precision = std::fabs(precision); }
double DS_GETPRECISION() { return g_precision; }

// Reals no further apart than the precision are equal: with the default, 1 and 1.000000005 give 0.
// Any string ranks above any real. For strings the result may be a byte difference rather than 1
// or -1, so callers may rely only on its sign.
int32_t COMPAREVAL(const RVALUE& a, const RVALUE& b) {
    const bool aString = a.kind == VALUE_STRING, bString = b.kind == VALUE_STRING;
    if (!aString && !bString) {
        if (std::fabs(a.real - b.real) <= g_precision) return 0;
        return a.real > b.real ? 1 : -1;
    }
    if (aString && bString) {
        const size_t common = std::min(a.str.size(), b.str.size());
        for (size_t k = 0; k < common; ++k) {
            // Bytes are compared as unsigned: 0xE9 is 233 and sorts after "z" at 122, where a
            // signed char would put it before.
            const int32_t d = static_cast<uint8_t>(a.str[k]) - static_cast<int32_t>(static_cast<uint8_t>(b.str[k]));
            if (d != 0) return d;
        }
        // All common bytes are equal here, so the shorter string comes first: "ab" before "abc".
        if (a.str.size() == b.str.size()) return 0;
        return a.str.size() < b.str.size() ? -1 : 1;
    }
    return aString ? 1 : -1;
}

// Adding sums reals and joins strings, and between kinds it replaces the target. Multiplying
// changes only a real by a real. An unknown operation does nothing.
void DOOPERATION(int32_t operation, RVALUE& target, const RVALUE& value) {
    const bool sameKind = (target.kind == VALUE_STRING) == (value.kind == VALUE_STRING);
    const bool bothReals = sameKind && value.kind != VALUE_STRING;
    switch (operation) {
    case DS_OPERATION_ADD:
        if (sameKind) {
            if (bothReals)
                target.real = value.real + target.real;
            else if (static_cast<uint64_t>(target.str.size()) + value.str.size() >
                     static_cast<uint64_t>(VALUE_MAX_STRING_LENGTH))
                // Checked before the string is made, as the language's "+".
                ERROR_SHOW_ACTION("String too long.", false);
            else
                target.str += value.str;
            // Also reached after the "String too long." error, which leaves the target unchanged.
            return;
        }
        break;  // an add between kinds is a set
    case DS_OPERATION_MULTIPLY:
        if (bothReals) target.real = value.real * target.real;
        return;
    case DS_OPERATION_SET: break;
    default: return;
    }
    // Only the field of the new kind is written; the other keeps its old content, so kind must be
    // looked at before either field is read.
    if (value.kind == VALUE_STRING)
        target.str = value.str;
    else
        target.real = value.real;
    target.kind = value.kind;
}

// ---- Byte form --------------------------------------------------------------

void WRITEVALUE(CSTREAM& stream, const RVALUE& value) {
    // Number and string are both written whatever the kind, so each value has the same fixed part.
    // The count checks rely on it through kValueBytes.
    stream.WRITEINTEGER(value.kind);
    stream.WRITEREAL(value.real);
    stream.WRITESTRING(value.str);
}

RVALUE READVALUE(CSTREAM& stream) {
    RVALUE value;
    // Any kind other than VALUE_STRING is read as a real, so a text cannot bring in a third kind.
    value.kind = stream.READINTEGER() == VALUE_STRING ? VALUE_STRING : VALUE_REAL;
    value.real = stream.READREAL();
    value.str = stream.READSTRING();
    return value;
}

// ---- Stack and list -----------------------------------------------------------

template <int32_t TypeId> void DsSequence<TypeId>::CLEAR() {
    // clear() alone would keep the capacity; shrink_to_fit asks for the memory to be given back.
    count_ = 0;
    storage_.clear();
    storage_.shrink_to_fit();
}

template <int32_t TypeId> std::string DsSequence<TypeId>::WRITETOSTRING() const {
    return writeText(TypeId, [&](CSTREAM& s) {
        // Only the used slots are written, not the spare ones. After a read the storage has
        // exactly count_ slots, and the next insertion grows it.
        s.WRITEINTEGER(count_);
        writeValues(s, storage_, count_);
    });
}

template <int32_t TypeId> bool DsSequence<TypeId>::READFROMSTRING(const std::string& text) {
    return readText(*this, text, TypeId, [](DsSequence& t, CSTREAM& s) {
        t.count_ = readCount(s, 1);
        readValues(s, t.storage_, t.count_);
    });
}

// The template bodies above are visible only in this unit, so both sequence types are instantiated
// here for the others to link against.
template class DsSequence<DS_TYPE_STACK>;
template class DsSequence<DS_TYPE_LIST>;

// A null source empties the stack, and assigning it to itself does nothing.
void CDS_STACK::ASSIGN(const CDS_STACK* source) {
    if (source == this) return;
    if (!source) return CLEAR();
    *this = *source;
}

// Storage grows only when the slot at count_ is missing: the first push makes 16 slots and the
// 17th makes 32.
void CDS_STACK::PUSH(const RVALUE& value) {
    growFor(storage_, count_);
    storage_[static_cast<size_t>(count_++)] = value;
}

// The popped slot keeps its value until a later push overwrites it. An empty stack gives a default
// RVALUE and its count stays 0.
RVALUE CDS_STACK::POP() {
    if (count_ == 0) return RVALUE{};
    return storage_[static_cast<size_t>(--count_)];
}

RVALUE CDS_STACK::TOP() const { return count_ == 0 ? RVALUE{} : storage_[static_cast<size_t>(count_ - 1)]; }

// ---- Queue ----------------------------------------------------------------

void CDS_QUEUE::CLEAR() {
    tail_ = head_ = 0;
    storage_.clear();
    storage_.shrink_to_fit();
}

void CDS_QUEUE::ASSIGN(const CDS_QUEUE* source) {
    if (source == this) return;
    if (!source) return CLEAR();
    *this = *source;
}

// The waiting values are the slots from head_ up to, but not including, tail_. Adding moves only
// tail_.
void CDS_QUEUE::ENQUEUE(const RVALUE& value) {
    growFor(storage_, tail_);
    storage_[static_cast<size_t>(tail_++)] = value;
}

RVALUE CDS_QUEUE::DEQUEUE() {
    RVALUE result;
    if (head_ != tail_) result = storage_[static_cast<size_t>(head_++)];
    // Compaction: more than 16 slots consumed, and more than half of those up
    // to the tail.
    if (head_ > 16 && head_ > tail_ / 2) {
        // With 20 values added, the 17th removal brings head_ to 17, above both 16 and 20 / 2, so
        // the last 3 values move to slots 0 to 2 and tail_ becomes 3. Copying upwards is right
        // because each target lies before its source. Without this step a queue in steady use
        // would keep growing.
        for (int32_t i = 0; i < tail_ - head_; ++i)
            storage_[static_cast<size_t>(i)] = storage_[static_cast<size_t>(head_ + i)];
        tail_ -= head_;
        head_ = 0;
    }
    return result;
}

RVALUE CDS_QUEUE::HEAD() const { return EMPTY() ? RVALUE{} : storage_[static_cast<size_t>(head_)]; }
RVALUE CDS_QUEUE::TAIL() const { return EMPTY() ? RVALUE{} : storage_[static_cast<size_t>(tail_ - 1)]; }

std::string CDS_QUEUE::WRITETOSTRING() const {
    return writeText(DS_TYPE_QUEUE, [&](CSTREAM& s) {
        s.WRITEINTEGER(tail_);
        s.WRITEINTEGER(head_);
        // The slots are written from 0, consumed ones included, so the head and tail stored before
        // them still point at the right values.
        s.WRITEINTEGER(SLOTCOUNT());
        writeValues(s, storage_, SLOTCOUNT());
    });
}

bool CDS_QUEUE::READFROMSTRING(const std::string& text) {
    return readText(*this, text, DS_TYPE_QUEUE, [](CDS_QUEUE& t, CSTREAM& s) {
        t.tail_ = readInteger(s);
        t.head_ = readInteger(s);
        const int32_t slots = readCount(s, 1);
        // The order 0 <= head <= tail <= slots has to hold before the values are accepted, since
        // HEAD, TAIL and DEQUEUE index the storage with these numbers unchecked.
        if (t.head_ < 0 || t.head_ > t.tail_ || t.tail_ > slots)
            throw DsTextError("the queue text has its head and tail outside its slots");
        readValues(s, t.storage_, slots);
    });
}

// ---- List -----------------------------------------------------------------

void CDS_LIST::ASSIGN(const CDS_LIST* source) {
    if (source == this) return;
    if (!source) return CLEAR();
    *this = *source;
}

void CDS_LIST::grow() { growFor(storage_, count_); }

void CDS_LIST::ADD(const RVALUE& value) {
    grow();
    storage_[static_cast<size_t>(count_++)] = value;
}

// A position equal to count_ appends; one outside 0 to count_ is ignored.
void CDS_LIST::INSERT(int32_t position, const RVALUE& value) {
    if (position < 0 || position > count_) return;
    grow();
    // Runs from the end down, so each value has moved on before its slot is overwritten.
    for (int32_t k = count_; k > position; --k)
        storage_[static_cast<size_t>(k)] = std::move(storage_[static_cast<size_t>(k - 1)]);
    storage_[static_cast<size_t>(position)] = value;
    ++count_;
}

void CDS_LIST::REPLACE(int32_t position, const RVALUE& value) {
    if (position >= 0 && position < count_) storage_[static_cast<size_t>(position)] = value;
}

// Closes the gap by moving later values down one place, so their positions change. A position
// outside the list is ignored.
void CDS_LIST::DELETE(int32_t position) {
    if (position < 0 || position >= count_) return;
    for (int32_t k = position; k < count_ - 1; ++k)
        storage_[static_cast<size_t>(k)] = std::move(storage_[static_cast<size_t>(k + 1)]);
    --count_;
}

// Returns the first match, where reals match within the precision.
int32_t CDS_LIST::FIND(const RVALUE& value) const {
    for (int32_t k = 0; k < count_; ++k)
        if (COMPAREVAL(storage_[static_cast<size_t>(k)], value) == 0) return k;
    return -1;
}

RVALUE CDS_LIST::GETVALUE(int32_t position) const {
    if (position < 0 || position >= count_) return RVALUE{};
    return storage_[static_cast<size_t>(position)];
}

// An insertion sort: before round i the first i values are in order, and value i sinks until its
// neighbour fits. Ascending, 3 1 2 becomes 1 3 2 and then 1 2 3. Ascending order keeps equal
// values as they stood. The work grows with the square of the count for unordered lists.
void CDS_LIST::SORT(bool ascending) {
    for (int32_t i = 1; i < count_; ++i) {
        for (int32_t j = i; j >= 1; --j) {
            const int32_t c = COMPAREVAL(storage_[static_cast<size_t>(j - 1)], storage_[static_cast<size_t>(j)]);
            // Descending exchanges equal neighbours too, so equal values end reversed.
            const bool exchange = ascending ? c > 0 : c <= 0;
            if (!exchange) break;
            std::swap(storage_[static_cast<size_t>(j - 1)], storage_[static_cast<size_t>(j)]);
        }
    }
}

void CDS_LIST::SHUFFLE() {
    // An empty list makes no exchanges, so RANDOM_BELOW is not called with 0.
    const int64_t exchanges = int64_t(8) * count_;
    for (int64_t k = 0; k < exchanges; ++k) {
        const uint32_t a = RANDOM_BELOW(static_cast<uint32_t>(count_));
        const uint32_t b = RANDOM_BELOW(static_cast<uint32_t>(count_));
        if (a != b) std::swap(storage_[a], storage_[b]);
    }
}

// ---- Map ------------------------------------------------------------------

void CDS_MAP::CLEAR() {
    count_ = 0;
    keys_.clear();
    values_.clear();
    keys_.shrink_to_fit();
    values_.shrink_to_fit();
}

void CDS_MAP::ASSIGN(const CDS_MAP* source) {
    if (source == this) return;
    if (!source) return CLEAR();
    *this = *source;
}

// Gives the lowest index whose key is not below the given one, or -1. It halves the range down to
// at most 8 keys and then scans. For keys 10, 20, 20, 30 and key 20 the result is 1. An empty map
// passes high = -1, so neither loop runs.
int32_t CDS_MAP::FINDFIRSTINDEX(const RVALUE& key, int32_t low, int32_t high) const {
    while (int64_t(high) - low >= 8) {
        // The sum is taken in 64 bits so that two large indexes cannot overflow.
        const int32_t mid = static_cast<int32_t>((int64_t(low) + high) / 2);
        if (COMPAREVAL(keys_[static_cast<size_t>(mid)], key) >= 0)
            high = mid;
        else
            low = mid + 1;
    }
    for (int32_t i = low; i <= high; ++i)
        if (COMPAREVAL(keys_[static_cast<size_t>(i)], key) >= 0) return i;
    return -1;
}

// The mirror image: the highest index whose key is not above the given one, so 2 for key 20 in 10,
// 20, 20, 30. Setting low to mid makes progress only because the range is still wide; with two
// keys left mid would equal low and the loop would not end.
int32_t CDS_MAP::FINDLASTINDEX(const RVALUE& key, int32_t low, int32_t high) const {
    while (int64_t(high) - low >= 8) {
        const int32_t mid = static_cast<int32_t>((int64_t(low) + high) / 2);
        if (COMPAREVAL(keys_[static_cast<size_t>(mid)], key) <= 0)
            low = mid;
        else
            high = mid - 1;
    }
    for (int32_t i = high; i >= low; --i)
        if (COMPAREVAL(keys_[static_cast<size_t>(i)], key) <= 0) return i;
    return -1;
}

int32_t CDS_MAP::findEqual(const RVALUE& key) const {
    const int32_t i = FINDFIRSTINDEX(key, 0, count_ - 1);
    // The index found may hold a larger key, so equality is tested separately.
    return i >= 0 && COMPAREVAL(keys_[static_cast<size_t>(i)], key) == 0 ? i : -1;
}

// Keeps the keys sorted, which both searches need, with keys_ and values_ in step. Equal keys are
// kept, the new one after the old: adding 20 to 10, 20, 20, 30 goes to index 3. A key below all
// others gets -1 + 1 = 0.
void CDS_MAP::ADD(const RVALUE& key, const RVALUE& value) {
    growFor(values_, count_);
    keys_.resize(values_.size());
    const int32_t at = FINDLASTINDEX(key, 0, count_ - 1) + 1;
    for (int32_t k = count_; k > at; --k) {
        keys_[static_cast<size_t>(k)] = std::move(keys_[static_cast<size_t>(k - 1)]);
        values_[static_cast<size_t>(k)] = std::move(values_[static_cast<size_t>(k - 1)]);
    }
    keys_[static_cast<size_t>(at)] = key;
    values_[static_cast<size_t>(at)] = value;
    ++count_;
}

// Changes the first of several equal keys, and adds nothing when the key is missing.
void CDS_MAP::REPLACE(const RVALUE& key, const RVALUE& value) {
    const int32_t i = findEqual(key);
    if (i >= 0) values_[static_cast<size_t>(i)] = value;
}

// Removes one entry only; of equal keys it is the one added first.
void CDS_MAP::DELETE(const RVALUE& key) {
    const int32_t i = findEqual(key);
    if (i < 0) return;
    for (int32_t k = i; k < count_ - 1; ++k) {
        keys_[static_cast<size_t>(k)] = std::move(keys_[static_cast<size_t>(k + 1)]);
        values_[static_cast<size_t>(k)] = std::move(values_[static_cast<size_t>(k + 1)]);
    }
    --count_;
}

bool CDS_MAP::EXISTS(const RVALUE& key) const { return findEqual(key) >= 0; }

RVALUE CDS_MAP::FIND(const RVALUE& key) const {
    const int32_t i = findEqual(key);
    return i >= 0 ? values_[static_cast<size_t>(i)] : RVALUE{};
}

// Looks one before the first key that is not below the given one: for keys 10, 20, 30 key 20 gives
// 10, and key 10 gives a default RVALUE.
RVALUE CDS_MAP::FINDPREVIOUS(const RVALUE& key) const {
    // Kept as the runner has it: above every key, FINDFIRSTINDEX gives -1 and
    // so does this, giving the real 0 rather than the largest key.
    const int32_t i = FINDFIRSTINDEX(key, 0, count_ - 1) - 1;
    return i >= 0 ? keys_[static_cast<size_t>(i)] : RVALUE{};
}

// Skips all entries equal to the key: 20 in 10, 20, 20, 30 gives 30. A key below all others gives
// the smallest key.
RVALUE CDS_MAP::FINDNEXT(const RVALUE& key) const {
    const int32_t i = FINDLASTINDEX(key, 0, count_ - 1) + 1;
    return i < count_ ? keys_[static_cast<size_t>(i)] : RVALUE{};
}

RVALUE CDS_MAP::FINDFIRST() const { return count_ > 0 ? keys_[0] : RVALUE{}; }
RVALUE CDS_MAP::FINDLAST() const { return count_ > 0 ? keys_[static_cast<size_t>(count_ - 1)] : RVALUE{}; }

std::string CDS_MAP::WRITETOSTRING() const {
    return writeText(DS_TYPE_MAP, [&](CSTREAM& s) {
        s.WRITEINTEGER(count_);
        writeValues(s, keys_, count_);
        writeValues(s, values_, count_);
    });
}

bool CDS_MAP::READFROMSTRING(const std::string& text) {
    return readText(*this, text, DS_TYPE_MAP, [](CDS_MAP& t, CSTREAM& s) {
        // Each entry counts as two values, so 3 entries need at least 96 bytes left in the text.
        t.count_ = readCount(s, 2);
        readValues(s, t.keys_, t.count_);
        readValues(s, t.values_, t.count_);
    });
}

// ---- Priority queue ---------------------------------------------------------

void CDS_PRIORITY::CLEAR() {
    count_ = 0;
    values_.clear();
    priorities_.clear();
    values_.shrink_to_fit();
    priorities_.shrink_to_fit();
}

void CDS_PRIORITY::ASSIGN(const CDS_PRIORITY* source) {
    if (source == this) return;
    if (!source) return CLEAR();
    *this = *source;
}

// Entries are stored in the order they come, not by priority, so adding is cheap and the searches
// scan the whole queue. The same value may be added twice; lookups then find the first one stored.
void CDS_PRIORITY::ADD(const RVALUE& value, const RVALUE& priority) {
    growFor(values_, count_);
    priorities_.resize(values_.size());
    values_[static_cast<size_t>(count_)] = value;
    priorities_[static_cast<size_t>(count_)] = priority;
    ++count_;
}

int32_t CDS_PRIORITY::indexOf(const RVALUE& value) const {
    for (int32_t k = 0; k < count_; ++k)
        if (COMPAREVAL(values_[static_cast<size_t>(k)], value) == 0) return k;
    return -1;
}

void CDS_PRIORITY::CHANGE(const RVALUE& value, const RVALUE& priority) {
    const int32_t i = indexOf(value);
    if (i >= 0) priorities_[static_cast<size_t>(i)] = priority;
}

RVALUE CDS_PRIORITY::FIND(const RVALUE& value) const {
    const int32_t i = indexOf(value);
    return i >= 0 ? priorities_[static_cast<size_t>(i)] : RVALUE{};
}

// Fills the gap with the last entry instead of shifting, so the storage order changes, and with it
// which of several equal entries is found first.
void CDS_PRIORITY::removeAt(int32_t index) {
    if (index != count_ - 1) {
        values_[static_cast<size_t>(index)] = values_[static_cast<size_t>(count_ - 1)];
        priorities_[static_cast<size_t>(index)] = priorities_[static_cast<size_t>(count_ - 1)];
    }
    --count_;
}

void CDS_PRIORITY::DELETE(const RVALUE& value) {
    const int32_t i = indexOf(value);
    if (i >= 0) removeAt(i);
}

// Sign 1 looks for the highest priority and -1 for the lowest. The strict comparison keeps the
// earliest of equals: for priorities 5, 2, 2 and sign -1 the result is index 1.
int32_t CDS_PRIORITY::extreme(int32_t sign) const {
    if (count_ == 0) return -1;
    int32_t candidate = 0;
    for (int32_t i = 1; i < count_; ++i)
        if (sign * COMPAREVAL(priorities_[static_cast<size_t>(i)], priorities_[static_cast<size_t>(candidate)]) > 0)
            candidate = i;
    return candidate;
}

RVALUE CDS_PRIORITY::FINDMIN() const {
    const int32_t i = extreme(-1);
    return i >= 0 ? values_[static_cast<size_t>(i)] : RVALUE{};
}

RVALUE CDS_PRIORITY::FINDMAX() const {
    const int32_t i = extreme(1);
    return i >= 0 ? values_[static_cast<size_t>(i)] : RVALUE{};
}

RVALUE CDS_PRIORITY::DELETEMIN() {
    const int32_t i = extreme(-1);
    if (i < 0) return RVALUE{};
    // Copied before removeAt, which may put the last entry in this slot.
    RVALUE result = values_[static_cast<size_t>(i)];
    removeAt(i);
    return result;
}

RVALUE CDS_PRIORITY::DELETEMAX() {
    const int32_t i = extreme(1);
    if (i < 0) return RVALUE{};
    RVALUE result = values_[static_cast<size_t>(i)];
    removeAt(i);
    return result;
}

std::string CDS_PRIORITY::WRITETOSTRING() const {
    return writeText(DS_TYPE_PRIORITY, [&](CSTREAM& s) {
        s.WRITEINTEGER(count_);
        // Priorities come before values here, and READFROMSTRING must read them in the same order.
        writeValues(s, priorities_, count_);
        writeValues(s, values_, count_);
    });
}

bool CDS_PRIORITY::READFROMSTRING(const std::string& text) {
    return readText(*this, text, DS_TYPE_PRIORITY, [](CDS_PRIORITY& t, CSTREAM& s) {
        t.count_ = readCount(s, 2);
        readValues(s, t.priorities_, t.count_);
        readValues(s, t.values_, t.count_);
    });
}

}  // namespace tarvo
