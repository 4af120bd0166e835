#include "emulator/boards/GxromBoard.h"

namespace emu {

GxromBoard::GxromBoard(const BoardConfig& config)
    : CartridgeBoard(config, FlashCommandSet::Amd, FlashCommandSet::Amd) {}

void GxromBoard::resetRegisters() {
    // The latch powers up undefined; we start with PRG and CHR bank 0.
    latch_ = 0;
}

void GxromBoard::writeRegister(uint16_t address, uint8_t value) {
    latch_ = afterBusConflict(address, value);
}

uint32_t GxromBoard::prgOffset(uint16_t address) const {
    return (static_cast<uint32_t>(latch_ >> 4) << 15) | (address & 0x7FFF);
}

uint32_t GxromBoard::chrOffset(uint16_t address) const {
    return ((latch_ & 0x0Fu) << 13) | (address & 0x1FFF);
}

}  // namespace emu
