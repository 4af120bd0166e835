// The firmware package that the update writes into the dumper's application
// area: the CRC-16 each bank must show afterwards, the image in its stored form,
// and the bank CRCs of the bootloader build the procedure supports. The build
// turns a package file into a constant table; a build without one carries none.
// Plain C++, so the build-time table tool shares it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kFirmwareBankCount = 20;
constexpr size_t kFirmwareBankSize = 1024;
constexpr size_t kFirmwareImageSize = kFirmwareBankCount * kFirmwareBankSize;  // 20480 bytes
constexpr int kBootloaderBankCount = 6;
// File layout: 20 bank CRCs (uint16 LE), the image, 6 bootloader CRCs (uint16
// LE); a dumper maker's package ends there. A package may end with a flags
// block: the 4 bytes "FLG\x1A" and 4 flag bytes (uint32 LE).
constexpr size_t kFirmwarePackageFileSize =
    2 * kFirmwareBankCount + kFirmwareImageSize + 2 * kBootloaderBankCount;  // 20532 bytes
constexpr size_t kPackageFlagsBlockSize = 8;
constexpr uint8_t kPackageFlagsMagic[4] = {'F', 'L', 'G', 0x1A};
// The package is the emulated dumper's: made-up bytes that must never reach a
// real dumper's program flash.
constexpr uint32_t kPackageForEmulatedDumper = 0x00000001;
constexpr uint32_t kKnownPackageFlags = kPackageForEmulatedDumper;

struct FirmwarePackage {
    uint16_t bankCrcs[kFirmwareBankCount];          // entry j: CRC-16 of image bank j
    uint8_t image[kFirmwareImageSize];              // bank j: bytes 1024*j .. 1024*j+1023
    uint16_t bootloaderCrcs[kBootloaderBankCount];  // banks at 0x08000000 upward
    uint32_t flags;                                 // kPackageForEmulatedDumper; 0 without a block
};

// Decodes and checks a package file: its size, its flags and every bank CRC
// against the image. On failure returns false and says why in *error.
bool parseFirmwarePackage(const uint8_t* data, size_t length, FirmwarePackage* package,
                          std::string* error);

// The package compiled into this build, or nullptr when the build carries none
// (the default: a package is only built in when the build names one).
const FirmwarePackage* builtInFirmwarePackage();
