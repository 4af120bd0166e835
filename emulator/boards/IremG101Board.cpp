#include "emulator/boards/IremG101Board.h"

namespace emu {

IremG101Board::IremG101Board(const BoardConfig& config)
    : CartridgeBoard(config, FlashCommandSet::Amd, FlashCommandSet::Amd),
      modeWired_(config.submapper != 1) {}

void IremG101Board::resetRegisters() {
    // Undocumented at power-on; we choose PRG banks 0 and 1 in mode 0 and CHR
    // banks 0-7.
    prg_[0] = 0;
    prg_[1] = 1;
    prgMode_ = false;
    for (uint8_t i = 0; i < 8; ++i)
        chr_[i] = i;
}

void IremG101Board::writeRegister(uint16_t address, uint8_t value) {
    switch (address & 0xF000) {
        case 0x8000:
            prg_[0] = value & 0x1F;
            break;
        case 0x9000:
            if (modeWired_)
                prgMode_ = (value & 0x02) != 0;
            break;
        case 0xA000:
            prg_[1] = value & 0x1F;
            break;
        case 0xB000:
            chr_[address & 7] = value;
            break;
        default:
            break;
    }
}

uint32_t IremG101Board::prgOffset(uint16_t address) const {
    return swappablePrgOffset(address, prg_[0], prg_[1], prgMode_);
}

uint32_t IremG101Board::chrOffset(uint16_t address) const {
    return (static_cast<uint32_t>(chr_[(address >> 10) & 7]) << 10) | (address & 0x03FF);
}

}  // namespace emu
