// The two cartridge file formats: iNES images (.nes: a 16-byte header, then
// PRG, then CHR) as a dump writes them and a flash reads them, and save files
// (.sav: the raw save RAM, no header).
#pragma once

#include <cstdint>

#include "identification/CartridgeSettings.h"

constexpr int kInesHeaderSize = 16;
constexpr uint32_t kInesPrgUnit = 16384;  // header byte 4 counts these
constexpr uint32_t kInesChrUnit = 8192;   // header byte 5 counts these

// Fills the 16 header bytes of a dumped image. Only the low 8 bits of the
// mapper number are kept; sizes are stored in whole units, rounded down.
void writeInesHeader(uint8_t* header, int prgSize, int chrSize, int mmcType, int mirType,
                     int ramSize);

enum class ImageHeaderStatus {
    Ok,
    TooShort,  // fewer than 16 bytes
    BadMagic,  // not "NES" followed by 0x1A
};

// Whether `length` bytes read from the start of a file are an acceptable image header.
ImageHeaderStatus checkImageHeader(const uint8_t* data, uint32_t length);

// What an accepted header says, read whole: iNES or NES 2.0 (mapper bits 8-11,
// the larger and the exponent-multiplier sizes), and only the low mapper nibble
// of an iNES header whose bytes 7-15 hold text of an old tool.
int imageMapper(const uint8_t* header);  // 0-4095
uint64_t imagePrgSize(const uint8_t* header);
uint64_t imageChrSize(const uint8_t* header);

// The largest areas the settings offer: an image that declares more is no
// cartridge of this program, and its file is never read into memory.
constexpr uint32_t kLargestPrgSize = 2048 * 1024;
constexpr uint32_t kLargestChrSize = 1024 * 1024;
// The mapper scripts and the settings go up to this mapper number.
constexpr int kLargestFlashMapper = 255;

enum class FlashImageStatus {
    Ok,
    MapperTooHigh,  // an NES 2.0 mapper number above 255: no script is for it
    Trainer,        // 512 bytes before the PRG that no cartridge board holds
    NoPrg,          // no PRG declared: there is nothing to flash
    TooLarge,       // more PRG or CHR than any cartridge of the settings
};

// Whether an accepted header can be flashed as it stands: the PRG at offset 16,
// the CHR right after it, and a mapper script for its board. Checked before
// anything is sent to the dumper, since a board's erase cannot be undone.
FlashImageStatus checkFlashImage(const uint8_t* header);
