#include "emulator/boards/ColorDreamsBoard.h"

namespace emu {

ColorDreamsBoard::ColorDreamsBoard(const BoardConfig& config)
    : CartridgeBoard(config, FlashCommandSet::Amd, FlashCommandSet::Amd),
      busConflicts_(config.submapper != 1) {}

void ColorDreamsBoard::resetRegisters() {
    // The latch powers up undefined; we start with PRG and CHR bank 0.
    latch_ = 0;
}

void ColorDreamsBoard::writeRegister(uint16_t address, uint8_t value) {
    latch_ = busConflicts_ ? afterBusConflict(address, value) : value;
}

uint32_t ColorDreamsBoard::prgOffset(uint16_t address) const {
    return ((latch_ & 0x03u) << 15) | (address & 0x7FFF);
}

uint32_t ColorDreamsBoard::chrOffset(uint16_t address) const {
    return (static_cast<uint32_t>(latch_ >> 4) << 13) | (address & 0x1FFF);
}

}  // namespace emu
