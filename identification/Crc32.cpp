#include "identification/Crc32.h"

#include <zlib.h>

uint32_t calcCrc32(const uint8_t* data, uint32_t length) {
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, length));
}
