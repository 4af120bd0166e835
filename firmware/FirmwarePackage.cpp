#include "firmware/FirmwarePackage.h"

#include <algorithm>
#include <cstdio>

#include "device/Crc16.h"

namespace {

uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

std::string hex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

}  // namespace

bool parseFirmwarePackage(const uint8_t* data, size_t length, FirmwarePackage* package,
                          std::string* error) {
    if (length != kFirmwarePackageFileSize &&
        length != kFirmwarePackageFileSize + kPackageFlagsBlockSize) {
        *error = "a firmware package holds " + std::to_string(kFirmwarePackageFileSize) +
                 " bytes (or " + std::to_string(kFirmwarePackageFileSize + kPackageFlagsBlockSize) +
                 " with its flags), this one " + std::to_string(length);
        return false;
    }
    package->flags = 0;
    if (length > kFirmwarePackageFileSize) {
        const uint8_t* block = data + kFirmwarePackageFileSize;
        if (!std::equal(kPackageFlagsMagic, kPackageFlagsMagic + 4, block)) {
            *error = "the package's last 8 bytes are not a flags block";
            return false;
        }
        package->flags = static_cast<uint32_t>(block[4] | block[5] << 8 | block[6] << 16) |
                         static_cast<uint32_t>(block[7]) << 24;
        // A flag this build does not know may forbid what it would do: refuse the package.
        if (package->flags & ~kKnownPackageFlags) {
            char text[16];
            std::snprintf(text, sizeof text, "0x%08X", package->flags & ~kKnownPackageFlags);
            *error = std::string("the package carries flags this program does not know: ") + text;
            return false;
        }
    }
    const uint8_t* p = data;
    for (uint16_t& crc : package->bankCrcs) {
        crc = le16(p);
        p += 2;
    }
    for (uint8_t& byte : package->image) {
        byte = *p++;
    }
    for (uint16_t& crc : package->bootloaderCrcs) {
        crc = le16(p);
        p += 2;
    }
    for (int j = 0; j < kFirmwareBankCount; ++j) {
        const uint16_t actual =
            calcCrc16(package->image + j * kFirmwareBankSize, kFirmwareBankSize);
        if (actual != package->bankCrcs[j]) {
            *error = "bank " + std::to_string(j) + " of the image has CRC " + hex4(actual) +
                     ", the package expects " + hex4(package->bankCrcs[j]);
            return false;
        }
    }
    return true;
}
