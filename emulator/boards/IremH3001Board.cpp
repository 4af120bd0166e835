#include "emulator/boards/IremH3001Board.h"

namespace emu {

IremH3001Board::IremH3001Board(const BoardConfig& config)
    : CartridgeBoard(config, FlashCommandSet::Amd, FlashCommandSet::Amd) {}

void IremH3001Board::resetRegisters() {
    // $8000 = 0 and $A000 = 1 as the chip does; the layout bit and the CHR
    // banks are undocumented, we choose layout 0 and CHR banks 0-7.
    prg_[0] = 0;
    prg_[1] = 1;
    layout_ = false;
    for (uint8_t i = 0; i < 8; ++i)
        chr_[i] = i;
}

void IremH3001Board::writeRegister(uint16_t address, uint8_t value) {
    switch (address & 0xF000) {
        case 0x8000:
            prg_[0] = value;
            break;
        case 0x9000:
            if ((address & 7) == 0)
                layout_ = (value & 0x80) != 0;
            break;  // mirroring, IRQ
        case 0xA000:
            prg_[1] = value;
            break;
        case 0xB000:
            chr_[address & 7] = value;
            break;
        default:
            break;
    }
}

uint32_t IremH3001Board::prgOffset(uint16_t address) const {
    return swappablePrgOffset(address, prg_[0], prg_[1], layout_);
}

uint32_t IremH3001Board::chrOffset(uint16_t address) const {
    return (static_cast<uint32_t>(chr_[(address >> 10) & 7]) << 10) | (address & 0x03FF);
}

}  // namespace emu
