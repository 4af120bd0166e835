// Reading a .nes image (iNES 1.0, NES 2.0 sizes and submapper) into the
// configuration a board is built from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "emulator/Board.h"

namespace emu {

// False with a message when the file is not an image we can load (bad magic,
// shorter than its header says, sizes we cannot represent).
bool parseInesImage(const std::vector<uint8_t>& file, BoardConfig* config, std::string* error);

}  // namespace emu
