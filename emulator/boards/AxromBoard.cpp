#include "emulator/boards/AxromBoard.h"

namespace emu {

AxromBoard::AxromBoard(const BoardConfig& config)
    : CartridgeBoard(config, FlashCommandSet::Amd, FlashCommandSet::Amd),
      busConflicts_(config.submapper != 1) {}

void AxromBoard::resetRegisters() {
    // The latch powers up undefined; we start with bank 0 and page A.
    latch_ = 0;
}

void AxromBoard::writeRegister(uint16_t address, uint8_t value) {
    latch_ = busConflicts_ ? afterBusConflict(address, value) : value;
}

uint32_t AxromBoard::prgOffset(uint16_t address) const {
    return ((latch_ & 0x0Fu) << 15) | (address & 0x7FFF);
}

Mirroring AxromBoard::mirroring() const {
    return (latch_ & 0x10) ? Mirroring::SingleScreenB : Mirroring::SingleScreenA;
}

}  // namespace emu
