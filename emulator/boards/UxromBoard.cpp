#include "emulator/boards/UxromBoard.h"

namespace emu {

UxromBoard::UxromBoard(const BoardConfig& config)
    : CartridgeBoard(config, FlashCommandSet::Amd, FlashCommandSet::Amd),
      busConflicts_(config.submapper != 1) {}

void UxromBoard::resetRegisters() {
    // The latch powers up undefined; we start with bank 0.
    latch_ = 0;
}

void UxromBoard::writeRegister(uint16_t address, uint8_t value) {
    latch_ = busConflicts_ ? afterBusConflict(address, value) : value;
}

uint32_t UxromBoard::prgOffset(uint16_t address) const {
    const uint32_t lastBank = prgSize() / 0x4000 - 1;
    const uint32_t bank = address < 0xC000 ? latch_ % (lastBank + 1) : lastBank;
    return (bank << 14) | (address & 0x3FFF);
}

}  // namespace emu
