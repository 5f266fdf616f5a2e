#pragma once
// The resource list: a numbered table of slots owned by one list unit. Slots
// never move; a deletion empties its slot in place; additions go to the end
// and never reuse an empty slot; FIND gives the lowest live slot whose name
// equals the text exactly. The slot index is the resource's identity.
// A list holds at most RESOURCE_LIST_LIMIT slots (core/Stream.h).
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

    // Number of slots; read it, never write it (the list keeps it).
    int32_t NUMBER = 0;

    int32_t Version() const { return version_; }

    void Init() {
        slots_.clear();
        NUMBER = 0;
    }
    bool Exists(int32_t index) const { return slot(index) != nullptr; }
    std::string Name(int32_t index) const {
        const Slot* s = slot(index);
        return s != nullptr ? s->name : std::string("<undefined>");
    }
    // Gives a live slot another name (false for a bad index or empty slot).
    bool Rename(int32_t index, std::string name) {
        Slot* s = slot(index);
        if (s == nullptr) return false;
        s->name = std::move(name);
        return true;
    }
    int32_t Find(const std::string& name) const {
        for (int32_t i = 0; i < NUMBER; ++i)
            if (const Slot* s = slot(i); s != nullptr && s->name == name) return i;
        return -1;
    }
    T* Data(int32_t index) const {
        Slot* s = slot(index);
        return s != nullptr ? &s->item : nullptr;
    }

    // Appends a live slot with a fresh item and a generated name.
    int32_t AddEmpty() { return append(std::make_unique<Slot>()); }
    int32_t Duplicate(int32_t index) {
        const T* source = Data(index);
        if (source == nullptr) return -1;
        auto copy = std::make_unique<Slot>();
        copy->item.ASSIGN(*source);
        return append(std::move(copy));
    }
    // Appends a slot whose item is built by `load`; when it fails the list is
    // left as it was and the result is -1.
    int32_t AddLoaded(const std::function<bool(T&)>& load) {
        if (NUMBER >= RESOURCE_LIST_LIMIT) return -1;
        auto fresh = std::make_unique<Slot>();
        if (!load(fresh->item)) return -1;
        return append(std::move(fresh));
    }
    bool Assign(int32_t destination, int32_t source) {
        const T* from = Data(source);
        if (from == nullptr || destination < 0 || destination >= NUMBER) return false;
        if (destination == source) return true;
        Revive(destination)->ASSIGN(*from);
        return true;
    }
    bool Delete(int32_t index) {
        if (!Exists(index)) return false;
        slots_[static_cast<size_t>(index)].reset();
        return true;
    }
    // Empties a live slot as Delete does, but hands the item (with its name)
    // to the caller instead of freeing it: for items that may still be in use
    // when they leave the list. Null for a bad index or an empty slot.
    std::shared_ptr<void> Detach(int32_t index) {
        if (!Exists(index)) return nullptr;
        return std::shared_ptr<void>(std::move(slots_[static_cast<size_t>(index)]));
    }
    // Gives an empty slot in range a fresh item (the replace operations); the
    // slot comes alive with an empty name.
    T* Revive(int32_t index) {
        if (index < 0 || index >= NUMBER) return nullptr;
        auto& s = slots_[static_cast<size_t>(index)];
        if (s == nullptr) s = std::make_unique<Slot>();
        return &s->item;
    }
    // Calls `f` on every live item in index order.
    void ForEach(const std::function<void(T&)>& f) {
        for (auto& s : slots_)
            if (s != nullptr) f(s->item);
    }

    // Reads the list section: version, count, then per slot a present flag
    // and, when set, the name and the item. False for a wrong version, a
    // count beyond RESOURCE_LIST_LIMIT or more than the bytes left can hold
    // (4 bytes per slot at least), or the first item whose reader fails
    // (`onItemFail` gets its name first). An empty slot costs one pointer:
    // its name and item exist only once it is used.
    bool Load(CSTREAM& stream, const std::function<bool(T&, CSTREAM&)>& readItem,
              const std::function<void(const std::string&)>& onItemFail = {}) {
        Init();
        if (stream.READINTEGER() != version_) return false;
        const int32_t count = stream.READINTEGER();
        if (count < 0) return false;
        stream.RequireCount(count, 4, "list count");
        if (count > RESOURCE_LIST_LIMIT) return false;
        NUMBER = count;
        slots_.resize(static_cast<size_t>(count));
        for (auto& s : slots_) {
            if (!stream.READBOOLEAN()) continue;
            s = std::make_unique<Slot>();
            s->name = stream.READSTRING();
            if (!readItem(s->item, stream)) {
                if (onItemFail) onItemFail(s->name);
                return false;
            }
        }
        return true;
    }

private:
    // A used slot: its name and its item, together.
    struct Slot {
        std::string name;
        T item;
    };

    Slot* slot(int32_t index) const {
        return index >= 0 && index < NUMBER ? slots_[static_cast<size_t>(index)].get() : nullptr;
    }
    int32_t append(std::unique_ptr<Slot> fresh) {
        if (NUMBER >= RESOURCE_LIST_LIMIT) return -1;
        fresh->name = prefix_ + std::to_string(NUMBER);
        slots_.push_back(std::move(fresh));
        return NUMBER++;
    }

    int32_t version_;
    std::string prefix_;
    std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace tarvo
