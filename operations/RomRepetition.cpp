#include "operations/RomRepetition.h"

#include <cstring>

uint32_t repeatingSize(const uint8_t* data, uint32_t size, uint32_t minimum) {
    if (size == 0 || (size & (size - 1)) != 0) {
        return size;
    }
    uint32_t kept = size;
    while (kept > minimum && kept % 2 == 0 && std::memcmp(data, data + kept / 2, kept / 2) == 0) {
        kept /= 2;
    }
    return kept;
}
