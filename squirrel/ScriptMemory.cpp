#include "ScriptMemory.h"

#include <squirrel.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<size_t> inUse{0};
std::atomic<size_t> peak{0};

void noteUse(size_t used) {
    size_t seen = peak.load(std::memory_order_relaxed);
    while (used > seen && !peak.compare_exchange_weak(seen, used, std::memory_order_relaxed)) {
    }
}

// Every block starts with its size, so the count is exact whatever sizes the
// VM passes back. 16 bytes keep the payload aligned as malloc's is.
struct alignas(16) Header {
    size_t size;
};

void* payload(Header* header) {
    return header + 1;
}

Header* headerOf(void* p) {
    return static_cast<Header*>(p) - 1;
}

// The VM writes through what it gets without a check, and the budget keeps
// scripts far below this point: only the system itself running out of memory
// gets here, where nothing sound is left to do.
[[noreturn]] void outOfMemory() {
    std::fputs("fcdumper: out of memory in the script VM\n", stderr);
    std::abort();
}

}  // namespace

namespace scriptmemory {

size_t bytesInUse() {
    return inUse.load(std::memory_order_relaxed);
}

bool overBudget() {
    return bytesInUse() > kBudgetBytes;
}

size_t peakBytes() {
    return peak.load(std::memory_order_relaxed);
}

void resetPeak() {
    peak.store(bytesInUse(), std::memory_order_relaxed);
}

bool allows(size_t bytes) {
    const size_t used = bytesInUse();
    return used <= kBudgetBytes && bytes <= kBudgetBytes - used;
}

}  // namespace scriptmemory

void* sq_vm_malloc(size_t size) {
    auto* header = size <= SIZE_MAX - sizeof(Header)
                       ? static_cast<Header*>(std::malloc(sizeof(Header) + size))
                       : nullptr;
    if (!header) {
        outOfMemory();
    }
    header->size = size;
    noteUse(inUse.fetch_add(size, std::memory_order_relaxed) + size);
    return payload(header);
}

void* sq_vm_realloc(void* p, size_t /*oldsize*/, size_t size) {
    if (!p) {
        return sq_vm_malloc(size);
    }
    Header* old = headerOf(p);
    const size_t oldSize = old->size;
    auto* header = size <= SIZE_MAX - sizeof(Header)
                       ? static_cast<Header*>(std::realloc(old, sizeof(Header) + size))
                       : nullptr;
    if (!header) {
        outOfMemory();
    }
    header->size = size;
    if (size >= oldSize) {
        noteUse(inUse.fetch_add(size - oldSize, std::memory_order_relaxed) + (size - oldSize));
    } else {
        inUse.fetch_sub(oldSize - size, std::memory_order_relaxed);
    }
    return payload(header);
}

void sq_vm_free(void* p, size_t /*size*/) {
    if (!p) {
        return;
    }
    Header* header = headerOf(p);
    inUse.fetch_sub(header->size, std::memory_order_relaxed);
    std::free(header);
}
