#include "device/CommandFrame.h"

#include "device/Crc16.h"

namespace frame {

void stamp(uint8_t* f) {
    f[0] = kMarker;
    const uint16_t crc = calcCrc16(f, kCrcOffset);
    f[kCrcOffset] = static_cast<uint8_t>(crc >> 8);
    f[kCrcOffset + 1] = static_cast<uint8_t>(crc);
}

bool isValid(const uint8_t* f) {
    const uint16_t crc = calcCrc16(f, kCrcOffset);
    return f[0] == kMarker && f[kCrcOffset] == static_cast<uint8_t>(crc >> 8) &&
           f[kCrcOffset + 1] == static_cast<uint8_t>(crc);
}

}  // namespace frame
