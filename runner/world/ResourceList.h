#pragma once
// The resource list: a numbered table of slots owned by one list unit. Slots
// never move; a deletion empties its slot in place; additions go to the end
// and never reuse an empty slot; FIND gives the lowest live slot whose name
// equals the text exactly. The slot index is the resource's identity.
#include "core/Stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {

template <typename T>
class TResourceList {
public:
    TResourceList(int32_t listVersion, std::string namePrefix)
        : version_(listVersion), prefix_(std::move(namePrefix)) {}

    std::vector<std::unique_ptr<T>> ITEMS;
    std::vector<std::string> NAMES;
    int32_t NUMBER = 0;

    int32_t Version() const { return version_; }

    void Init() {
        ITEMS.clear();
        NAMES.clear();
        NUMBER = 0;
    }
    bool Exists(int32_t index) const {
        return index >= 0 && index < NUMBER && ITEMS[static_cast<size_t>(index)] != nullptr;
    }
    std::string Name(int32_t index) const {
        return Exists(index) ? NAMES[static_cast<size_t>(index)] : std::string("<undefined>");
    }
    int32_t Find(const std::string& name) const {
        for (int32_t i = 0; i < NUMBER; ++i)
            if (ITEMS[static_cast<size_t>(i)] != nullptr && NAMES[static_cast<size_t>(i)] == name) return i;
        return -1;
    }
    T* Data(int32_t index) const {
        return index >= 0 && index < NUMBER ? ITEMS[static_cast<size_t>(index)].get() : nullptr;
    }

    // Appends a live slot with a fresh item and a generated name.
    int32_t AddEmpty() {
        append(std::make_unique<T>());
        return NUMBER - 1;
    }
    int32_t Duplicate(int32_t index) {
        if (!Exists(index)) return -1;
        auto item = std::make_unique<T>();
        item->ASSIGN(*ITEMS[static_cast<size_t>(index)]);
        append(std::move(item));
        return NUMBER - 1;
    }
    // Appends a slot whose item is built by `load`; when it fails the list is
    // left as it was and the result is -1.
    int32_t AddLoaded(const std::function<bool(T&)>& load) {
        auto item = std::make_unique<T>();
        if (!load(*item)) return -1;
        append(std::move(item));
        return NUMBER - 1;
    }
    bool Assign(int32_t destination, int32_t source) {
        if (!Exists(source) || destination < 0 || destination >= NUMBER) return false;
        if (destination == source) return true;
        auto& slot = ITEMS[static_cast<size_t>(destination)];
        if (slot == nullptr) slot = std::make_unique<T>();
        slot->ASSIGN(*ITEMS[static_cast<size_t>(source)]);
        return true;
    }
    bool Delete(int32_t index) {
        if (!Exists(index)) return false;
        ITEMS[static_cast<size_t>(index)].reset();
        NAMES[static_cast<size_t>(index)].clear();
        return true;
    }
    // Gives an empty slot in range a fresh item (the replace operations).
    T* Revive(int32_t index) {
        if (index < 0 || index >= NUMBER) return nullptr;
        auto& slot = ITEMS[static_cast<size_t>(index)];
        if (slot == nullptr) slot = std::make_unique<T>();
        return slot.get();
    }
    // Calls `f` on every live item in index order.
    void ForEach(const std::function<void(T&)>& f) {
        for (int32_t i = 0; i < NUMBER; ++i)
            if (ITEMS[static_cast<size_t>(i)] != nullptr) f(*ITEMS[static_cast<size_t>(i)]);
    }

    // Reads the list section: version, count, then per slot a present flag
    // and, when set, the name and the item. False for a wrong version, a
    // count that the bytes left cannot hold (4 bytes per slot at least), or
    // the first item whose reader fails (`onItemFail` gets its name first).
    bool Load(CSTREAM& stream, const std::function<bool(T&, CSTREAM&)>& readItem,
              const std::function<void(const std::string&)>& onItemFail = {}) {
        Init();
        if (stream.READINTEGER() != version_) return false;
        const int32_t count = stream.READINTEGER();
        if (!stream.CountFits(count, 4)) return false;
        NUMBER = count;
        ITEMS.resize(static_cast<size_t>(count));
        NAMES.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            if (!stream.READBOOLEAN()) continue;
            NAMES[static_cast<size_t>(i)] = stream.READSTRING();
            ITEMS[static_cast<size_t>(i)] = std::make_unique<T>();
            if (!readItem(*ITEMS[static_cast<size_t>(i)], stream)) {
                if (onItemFail) onItemFail(NAMES[static_cast<size_t>(i)]);
                return false;
            }
        }
        return true;
    }

private:
    void append(std::unique_ptr<T> item) {
        ++NUMBER;
        ITEMS.resize(static_cast<size_t>(NUMBER));
        NAMES.resize(static_cast<size_t>(NUMBER));
        NAMES[static_cast<size_t>(NUMBER - 1)] = prefix_ + std::to_string(NUMBER - 1);
        ITEMS[static_cast<size_t>(NUMBER - 1)] = std::move(item);
    }

    int32_t version_;
    std::string prefix_;
};

}  // namespace tarvo
