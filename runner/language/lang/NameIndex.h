#pragma once
// An index of the names of a table's entries: an open-addressed table of
// entry numbers (-1 for none), at most half full, with no allocation per
// name. The table keeps its entries; the index is handed a function giving
// entry k's name. A table enters its entries in order, always with the same
// `replace`: true, the index holds the last entry with each name; false, the
// first.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tarvo {

class NameIndex {
public:
    // The entry with `name`, or -1.
    template <typename NameOf>
    int32_t Find(std::string_view name, const NameOf& nameOf) const {
        return slots_.empty() ? -1 : slots_[place(name, nameOf)];
    }
    // Indexes entry k, the last of the table's k + 1 (the others indexed
    // already): over an entry with its name when `replace`, else only where
    // none has its name.
    template <typename NameOf>
    void Enter(size_t k, bool replace, const NameOf& nameOf) {
        if (2 * (k + 1) > slots_.size()) {
            slots_.assign(std::max<size_t>(kInitialSlots, 2 * slots_.size()), -1);
            for (size_t j = 0; j < k; ++j) enter(j, replace, nameOf);
        }
        enter(k, replace, nameOf);
    }
    // No entries, keeping the room.
    void Clear() { std::fill(slots_.begin(), slots_.end(), -1); }
    // Room for `count` entries, made at once (no entries indexed yet).
    void Reserve(size_t count) { slots_.assign(std::bit_ceil(2 * count), -1); }

private:
    static constexpr size_t kInitialSlots = 64;

    template <typename NameOf>
    size_t place(std::string_view name, const NameOf& nameOf) const {
        const size_t mask = slots_.size() - 1;
        size_t at = std::hash<std::string_view> {}(name) & mask;
        while (slots_[at] >= 0 && std::string_view(nameOf(static_cast<size_t>(slots_[at]))) != name)
            at = (at + 1) & mask;
        return at;
    }
    template <typename NameOf>
    void enter(size_t k, bool replace, const NameOf& nameOf) {
        int32_t& slot = slots_[place(nameOf(k), nameOf)];
        if (slot < 0 || replace) slot = static_cast<int32_t>(k);
    }

    std::vector<int32_t> slots_;  // a power of two of them
};

}  // namespace tarvo
