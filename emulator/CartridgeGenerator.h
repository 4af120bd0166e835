// Synthetic test cartridges: .nes images with deterministic pseudo-random PRG
// and CHR, a valid reset vector in every bank where the board needs one, for
// any supported board and size. No commercial ROM is ever used or shipped.
// A cartridge can be given the tail CRC of a game database entry, so that it
// identifies as that game, and the whole-ROM CRC of a catalogue entry, so
// that its dump verifies as that image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "emulator/Board.h"

namespace emu {

struct CartridgeSpec {
    int mapper = 0;
    uint32_t prgSize = 32768;  // bytes
    uint32_t chrSize = 8192;   // bytes of CHR ROM; 0 for CHR RAM
    Mirroring mirroring = Mirroring::Vertical;
    bool battery = false;      // battery-backed save RAM
    uint32_t saveRamSize = 0;  // bytes; 0 with battery means 8192
    uint32_t seed = 1;         // same seed, same contents
    int submapper = 0;         // NES 2.0 submapper, for boards whose variants it tells apart
    // Give the 8 KiB the board shows at CPU $E000-$FFFF after power-on the
    // CRC-32 tailCrc; four bytes of that bank (at $1FF6-$1FF9, just before the
    // vectors) are given up for it.
    bool forceTailCrc = false;
    uint32_t tailCrc = 0;
    // Give PRG followed by CHR (the image without its header) the CRC-32
    // romCrc, as a ROM catalogue lists it; four bytes of the first PRG bank
    // (at $1FF6-$1FF9) are given up for it. Done after the tail CRC, which
    // lies in another bank and keeps its value.
    bool forceRomCrc = false;
    uint32_t romCrc = 0;
    // Banks that repeat in the game's own data, as real games have them: the
    // first 8 KiB PRG bank (1 KiB of CHR) again at every power-of-two bank
    // from 2 on, and the last one again just below the middle (from 8 banks
    // up). Neither half of an area ever repeats the other, so the image still
    // holds its whole size; the bank Info reads keeps its tail CRC.
    bool repeatedBanks = false;
};

// False with a message when the board or the sizes are not supported.
bool generateCartridge(const CartridgeSpec& spec, std::vector<uint8_t>* image, std::string* error);

// Sets the four bytes at data[at, at + 4) so that the CRC-32 (zlib's) of
// data[0, length) becomes `crc`. False, with the data untouched, when those
// bytes do not lie inside the range.
bool forceCrc32(uint8_t* data, size_t length, size_t at, uint32_t crc);

}  // namespace emu
