#include "emulator/boards/CnromBoard.h"

namespace emu {

CnromBoard::CnromBoard(const BoardConfig& config)
    : CartridgeBoard(config, FlashCommandSet::Amd, FlashCommandSet::Amd),
      busConflicts_(config.submapper != 1) {}

void CnromBoard::resetRegisters() {
    // The latch powers up undefined; we start with CHR bank 0.
    latch_ = 0;
}

void CnromBoard::writeRegister(uint16_t address, uint8_t value) {
    latch_ = busConflicts_ ? afterBusConflict(address, value) : value;
}

uint32_t CnromBoard::chrOffset(uint16_t address) const {
    return ((latch_ & 0x0Fu) << 13) | (address & 0x1FFF);
}

}  // namespace emu
