/*
 * Blocks of DS_BLOCK_KEEP_FROM bytes or more pass through one process-wide pool guarded by a
 * single mutex, while smaller ones go straight to malloc and free. A freed block enters the pool
 * under its size, and a later request takes it out only when the sizes match exactly. A block that
 * would push the pool over its limit is freed instead.
 */
#include "support/DsStorage.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace tarvo {
namespace {

struct Kept {
    std::mutex lock;
    std::multimap<size_t, void*> blocks;  // by size in bytes
    size_t bytes = 0;
};

Kept& kept() {
    static Kept* k = new Kept();  // never destroyed: structures may outlive static destruction
    return *k;
}

}  // namespace

void* DS_BLOCK_ALLOCATE(size_t bytes) {
    if (bytes >= DS_BLOCK_KEEP_FROM) {
        Kept& k = kept();
        std::lock_guard<std::mutex> guard(k.lock);
        auto it = k.blocks.find(bytes);
        if (it != k.blocks.end()) {
            void* block = it->second;
            k.blocks.erase(it);
            k.bytes -= bytes;
            return block;
        }
    }
    // malloc(0) may return null, which the next line would take for exhausted memory, so one byte
    // is requested.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (!block) throw std::bad_alloc();
    return block;
}

// bytes must be the size given to DS_BLOCK_ALLOCATE, since the block is handed out again under it.
void DS_BLOCK_FREE(void* block, size_t bytes) {
    if (!block) return;
    if (bytes >= DS_BLOCK_KEEP_FROM) {
        Kept& k = kept();
        std::lock_guard<std::mutex> guard(k.lock);
        if (k.bytes + bytes <= DS_BLOCK_KEEP_LIMIT) {
            k.blocks.emplace(bytes, block);
            k.bytes += bytes;
            return;
        }
    }
    std::free(block);
}

void DS_BLOCK_RELEASE_ALL() {
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.lock);
    for (auto& [size, block] : k.blocks) std::free(block);
    k.blocks.clear();
    k.bytes = 0;
}

size_t DS_BLOCK_KEPT_BYTES() {
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.lock);
    return k.bytes;
}

}  // namespace tarvo
