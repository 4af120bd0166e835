#include "emulator/boards/UxromBoard.h"

namespace emu {

uint32_t UxromBoard::prgOffset(uint16_t address) const {
    const uint32_t lastBank = prgSize() / 0x4000 - 1;
    const uint32_t bank = address < 0xC000 ? latch() % (lastBank + 1) : lastBank;
    return (bank << 14) | (address & 0x3FFF);
}

}  // namespace emu
