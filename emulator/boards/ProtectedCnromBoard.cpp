#include "emulator/boards/ProtectedCnromBoard.h"

namespace emu {

ProtectedCnromBoard::ProtectedCnromBoard(const BoardConfig& config)
    : CartridgeBoard(config, FlashCommandSet::Amd, FlashCommandSet::Amd),
      key_(static_cast<uint8_t>((config.submapper - 4) & 3)) {}

void ProtectedCnromBoard::writeRegister(uint16_t address, uint8_t value) {
    latch_ = afterBusConflict(address, value);
}

uint8_t ProtectedCnromBoard::ppuRead(uint16_t address) {
    if ((address & 0x3FFF) < 0x2000 && (latch_ & 3) != key_)
        return 0xFF;
    return CartridgeBoard::ppuRead(address);
}

}  // namespace emu
