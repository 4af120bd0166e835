#include "ScriptMemory.h"

#include <squirrel.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<size_t> inUse{0};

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

}  // namespace scriptmemory

void* sq_vm_malloc(SQUnsignedInteger size) {
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (!header) {
        outOfMemory();
    }
    header->size = size;
    inUse.fetch_add(size, std::memory_order_relaxed);
    return payload(header);
}

void* sq_vm_realloc(void* p, SQUnsignedInteger /*oldsize*/, SQUnsignedInteger size) {
    if (!p) {
        return sq_vm_malloc(size);
    }
    Header* old = headerOf(p);
    const size_t oldSize = old->size;
    auto* header = static_cast<Header*>(std::realloc(old, sizeof(Header) + size));
    if (!header) {
        outOfMemory();
    }
    header->size = size;
    inUse.fetch_add(size, std::memory_order_relaxed);
    inUse.fetch_sub(oldSize, std::memory_order_relaxed);
    return payload(header);
}

void sq_vm_free(void* p, SQUnsignedInteger /*size*/) {
    if (!p) {
        return;
    }
    Header* header = headerOf(p);
    inUse.fetch_sub(header->size, std::memory_order_relaxed);
    std::free(header);
}
