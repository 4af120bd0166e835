#include "ScriptStack.h"

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace {

// What is kept free below the deepest frame a script may reach: the code
// between two checks (a native calling back into the VM, a file read of a
// native) and the error report. Sanitizers make every frame several times
// larger.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kReserveBytes = 1024 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kReserveBytes = 1024 * 1024;
#else
constexpr size_t kReserveBytes = 256 * 1024;
#endif
#else
constexpr size_t kReserveBytes = 256 * 1024;
#endif

// Assumed when the system does not say how large the stack is.
constexpr size_t kAssumedStackBytes = 1024 * 1024;

uintptr_t here() {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

// The lowest address of the calling thread's stack, or 0 when unknown.
uintptr_t stackBottom() {
#ifdef _WIN32
    MEMORY_BASIC_INFORMATION region = {};
    if (VirtualQuery(reinterpret_cast<void*>(here()), &region, sizeof region) == 0) {
        return 0;
    }
    return reinterpret_cast<uintptr_t>(region.AllocationBase);
#else
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) {
        return 0;
    }
    void* address = nullptr;
    size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &address, &size) == 0;
    pthread_attr_destroy(&attributes);
    return known ? reinterpret_cast<uintptr_t>(address) : 0;
#endif
}

// The lowest frame address a script may reach on this thread. The stack
// grows downwards on every host the program is built for.
uintptr_t computeLimit() {
    const uintptr_t top = here();
    uintptr_t bottom = stackBottom();
    if (bottom == 0 || bottom >= top) {
        bottom = top > kAssumedStackBytes ? top - kAssumedStackBytes : 0;
    }
    // A small stack keeps a quarter of itself.
    const uintptr_t size = top - bottom;
    const uintptr_t reserve = kReserveBytes < size / 4 ? kReserveBytes : size / 4;
    return bottom + reserve;
}

thread_local uintptr_t limit = 0;

}  // namespace

namespace scriptstack {

bool exhausted() {
    if (limit == 0) {
        limit = computeLimit();
    }
    return here() < limit;
}

}  // namespace scriptstack
