#include "identification/Nes20Header.h"

#include <cstring>

namespace {

constexpr uint64_t kPrgUnit = 16384;
constexpr uint64_t kChrUnit = 8192;

// A ROM size as its LSB byte and the MSB nibble: a count of units up to
// 0xEFF, else the exponent-multiplier form 2^E * (2M + 1).
bool romSize(uint64_t bytes, uint64_t unit, uint8_t* lsb, uint8_t* msb) {
    if (bytes % unit == 0 && bytes / unit <= 0xEFF) {
        *lsb = static_cast<uint8_t>(bytes / unit & 0xFF);
        *msb = static_cast<uint8_t>(bytes / unit >> 8);
        return true;
    }
    for (uint64_t m = 0; m < 4; ++m) {
        const uint64_t odd = 2 * m + 1;
        if (bytes == 0 || bytes % odd != 0) {
            continue;
        }
        const uint64_t power = bytes / odd;
        if ((power & (power - 1)) != 0) {
            continue;
        }
        int exponent = 0;
        while ((uint64_t{1} << exponent) < power) {
            ++exponent;
        }
        if (exponent > 63) {
            return false;
        }
        *lsb = static_cast<uint8_t>(exponent << 2 | static_cast<int>(m));
        *msb = 0x0F;
        return true;
    }
    return false;
}

// A RAM size as the header's shift count: 64 << n bytes, 0 for none.
bool ramShift(uint64_t bytes, uint8_t* shift) {
    if (bytes == 0) {
        *shift = 0;
        return true;
    }
    for (uint8_t n = 1; n <= 15; ++n) {
        if (uint64_t{64} << n == bytes) {
            *shift = n;
            return true;
        }
    }
    return false;
}

// Flags 6 bits 0 and 3 from the mirroring letter. Mapper 30 and 218 give the
// four-screen bit meanings of their own, which the database writes as "1"
// (mapper 30: one-screen) and "0"/"1" (218: which nametable).
bool mirroringBits(const QString& letter, int mapper, uint8_t* bits) {
    if (letter == QLatin1String("H")) {
        *bits = 0x00;
    } else if (letter == QLatin1String("V")) {
        *bits = 0x01;
    } else if (letter == QLatin1String("4")) {
        *bits = mapper == 30 ? 0x09 : 0x08;
    } else if (letter == QLatin1String("1") && mapper == 30) {
        *bits = 0x08;
    } else if ((letter == QLatin1String("0") || letter == QLatin1String("1")) && mapper == 218) {
        *bits = letter == QLatin1String("1") ? 0x09 : 0x08;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool buildNes20Header(const Nes20Fields& f, uint8_t header[16]) {
    uint8_t h[16] = {0x4E, 0x45, 0x53, 0x1A};
    uint8_t prgMsb = 0;
    uint8_t chrMsb = 0;
    uint8_t mirroring = 0;
    uint8_t shifts[4] = {};
    if (f.mapper < 0 || f.mapper > 0xFFF || f.submapper < 0 || f.submapper > 0xF ||
        f.consoleType < 0 || f.consoleType > 0xF || f.region < 0 || f.region > 3 ||
        f.vsHardware < 0 || f.vsHardware > 0xF || f.vsPpu < 0 || f.vsPpu > 0xF || f.miscRoms < 0 ||
        f.miscRoms > 3 || f.expansion < 0 || f.expansion > 0x3F ||
        !romSize(f.prgRom, kPrgUnit, &h[4], &prgMsb) ||
        !romSize(f.chrRom, kChrUnit, &h[5], &chrMsb) ||
        !mirroringBits(f.mirroring, f.mapper, &mirroring) || !ramShift(f.prgRam, &shifts[0]) ||
        !ramShift(f.prgNvram, &shifts[1]) || !ramShift(f.chrRam, &shifts[2]) ||
        !ramShift(f.chrNvram, &shifts[3])) {
        return false;
    }
    h[6] = static_cast<uint8_t>((f.mapper & 0x0F) << 4 | mirroring | (f.trainer ? 0x04 : 0) |
                                (f.battery ? 0x02 : 0));
    h[7] = static_cast<uint8_t>((f.mapper & 0xF0) | 0x08 | (f.consoleType < 3 ? f.consoleType : 3));
    h[8] = static_cast<uint8_t>(f.submapper << 4 | f.mapper >> 8);
    h[9] = static_cast<uint8_t>(chrMsb << 4 | prgMsb);
    h[10] = static_cast<uint8_t>(shifts[1] << 4 | shifts[0]);
    h[11] = static_cast<uint8_t>(shifts[3] << 4 | shifts[2]);
    h[12] = static_cast<uint8_t>(f.region);
    if (f.consoleType == 1) {
        h[13] = static_cast<uint8_t>(f.vsHardware << 4 | f.vsPpu);
    } else if (f.consoleType >= 3) {
        h[13] = static_cast<uint8_t>(f.consoleType);
    }
    h[14] = static_cast<uint8_t>(f.miscRoms);
    h[15] = static_cast<uint8_t>(f.expansion);
    std::memcpy(header, h, sizeof h);
    return true;
}
