#include "identification/HeaderFields.h"

#include <limits>

namespace {

constexpr uint64_t kPrgUnit = 16384;
constexpr uint64_t kChrUnit = 8192;

// NES 2.0 ROM size: a 12-bit unit count, or with the top nibble 0xF the
// exponent-multiplier form 2^E * (2M + 1) bytes.
uint64_t nes2RomSize(uint8_t low, uint8_t high, uint64_t unit) {
    if (high != 0x0F) {
        return (static_cast<uint64_t>(high) << 8 | low) * unit;
    }
    const int exponent = low >> 2;
    const uint64_t multiplier = (low & 3u) * 2 + 1;
    if (exponent >= 60) {
        return std::numeric_limits<uint64_t>::max();
    }
    return (uint64_t{1} << exponent) * multiplier;
}

uint32_t shiftSize(uint8_t shift) {
    return shift == 0 ? 0 : 64u << shift;
}

}  // namespace

HeaderFields decodeHeader(const uint8_t* h) {
    HeaderFields f;
    f.nes2 = (h[7] & 0x0C) == 0x08;
    f.mapper = (h[6] >> 4) | (h[7] & 0xF0);
    f.battery = (h[6] & 0x02) != 0;
    f.trainer = (h[6] & 0x04) != 0;
    f.mirroring = (h[6] & 0x08) ? 4 : (h[6] & 0x01) ? 0 : 1;
    if (!f.nes2) {
        f.archaic = (h[7] & 0x0C) != 0 || h[12] != 0 || h[13] != 0 || h[14] != 0 || h[15] != 0;
        if (f.archaic) {
            f.mapper = h[6] >> 4;
        }
        f.prgSize = h[4] * kPrgUnit;
        f.chrSize = h[5] * kChrUnit;
        return f;
    }
    f.mapper |= (h[8] & 0x0F) << 8;
    f.submapper = h[8] >> 4;
    f.prgSize = nes2RomSize(h[4], h[9] & 0x0F, kPrgUnit);
    f.chrSize = nes2RomSize(h[5], h[9] >> 4, kChrUnit);
    f.prgRam = shiftSize(h[10] & 0x0F);
    f.prgNvram = shiftSize(h[10] >> 4);
    f.chrRam = shiftSize(h[11] & 0x0F);
    f.chrNvram = shiftSize(h[11] >> 4);
    return f;
}

int headerRamSize(const HeaderFields& fields) {
    return fields.battery || fields.prgNvram != 0 ? 8192 : 0;
}
