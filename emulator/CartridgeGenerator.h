// Synthetic test cartridges: .nes images with deterministic pseudo-random PRG
// and CHR, a valid reset vector in every bank where the board needs one, for
// any supported board and size. No commercial ROM is ever used or shipped.
#pragma once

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
};

// False with a message when the board or the sizes are not supported.
bool generateCartridge(const CartridgeSpec& spec, std::vector<uint8_t>* image, std::string* error);

}  // namespace emu
