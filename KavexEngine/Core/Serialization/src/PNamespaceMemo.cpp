// Memos of packed namespaces, most recently used first.
#include "Kavex/Serialization/PNamespaceMemo.h"

#include <cstring>
#include <list>

namespace Kavex::PSerialization::PBinary::PInternal {

namespace {
// A game loads clusters of a few class lists over and over; namespaces past
// the size limit are read afresh every time.
constexpr size_t kMaxMemos = 16;
constexpr uint64_t kMaxKeyBytes = 1u << 20;

struct MemoList {
    std::mutex lock;
    std::list<std::shared_ptr<PNamespaceMemo>> memos;
};

MemoList& Memos() {
    static MemoList* const list = new MemoList();  // outlives loads made during exit
    return *list;
}
}  // namespace

uint64_t PNamespaceMemo::KeySize(const PackedNamespace& ns) {
    return uint64_t(ns.defaultBlock() - ns.bytes());
}

std::shared_ptr<PNamespaceMemo> PNamespaceMemo::Find(const PackedNamespace& ns) {
    const uint64_t size = KeySize(ns);
    if (size > kMaxKeyBytes) return nullptr;
    MemoList& list = Memos();
    std::lock_guard<std::mutex> hold(list.lock);
    for (auto it = list.memos.begin(); it != list.memos.end(); ++it) {
        const std::vector<uint8_t>& key = (*it)->m_key;
        if (key.size() != size || std::memcmp(key.data(), ns.bytes(), size) != 0) continue;
        if (it != list.memos.begin()) list.memos.splice(list.memos.begin(), list.memos, it);
        return list.memos.front();
    }
    return nullptr;
}

std::shared_ptr<PNamespaceMemo> PNamespaceMemo::Remember(const PackedNamespace& ns) {
    const uint64_t size = KeySize(ns);
    if (size > kMaxKeyBytes) return nullptr;
    auto memo = std::make_shared<PNamespaceMemo>();
    memo->m_key.assign(ns.bytes(), ns.bytes() + size);
    memo->m_headerLayout = FindClusterHeaderLayout(ns);
    MemoList& list = Memos();
    std::lock_guard<std::mutex> hold(list.lock);
    list.memos.push_front(memo);
    if (list.memos.size() > kMaxMemos) list.memos.pop_back();
    return memo;
}

std::shared_ptr<const PNamespaceMemo::Match> PNamespaceMemo::recallMatch(const PNamespace& ns,
                                                                        uint64_t generation) const {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_match || m_match->generation != generation || m_match->ns != &ns) return nullptr;
    return m_match;
}

void PNamespaceMemo::keepMatch(std::shared_ptr<const Match> match) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_match = std::move(match);
}

}  // namespace Kavex::PSerialization::PBinary::PInternal
