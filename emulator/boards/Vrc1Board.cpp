#include "emulator/boards/Vrc1Board.h"

namespace emu {

Vrc1Board::Vrc1Board(const BoardConfig& config) : CartridgeBoard(config) {}

void Vrc1Board::resetRegisters() {
    // Undocumented at power-on; we choose PRG banks 0-2 and CHR banks 0-1.
    for (uint8_t i = 0; i < 3; ++i)
        prg_[i] = i;
    chr_[0] = 0;
    chr_[1] = 1;
}

void Vrc1Board::writeRegister(uint16_t address, uint8_t value) {
    switch (address & 0xF000) {
        case 0x8000:
            prg_[0] = value & 0x0F;
            break;
        case 0xA000:
            prg_[1] = value & 0x0F;
            break;
        case 0xC000:
            prg_[2] = value & 0x0F;
            break;
        case 0x9000:
            chr_[0] = static_cast<uint8_t>((chr_[0] & 0x0F) | ((value & 0x02) << 3));
            chr_[1] = static_cast<uint8_t>((chr_[1] & 0x0F) | ((value & 0x04) << 2));
            break;
        case 0xE000:
            chr_[0] = static_cast<uint8_t>((chr_[0] & 0x10) | (value & 0x0F));
            break;
        case 0xF000:
            chr_[1] = static_cast<uint8_t>((chr_[1] & 0x10) | (value & 0x0F));
            break;
        default:
            break;
    }
}

uint32_t Vrc1Board::prgOffset(uint16_t address) const {
    const uint32_t count = prgSize() / 0x2000;
    const uint32_t window = (address >> 13) & 3;
    const uint32_t bank = window == 3 ? count - 1 : prg_[window];
    return ((bank % count) << 13) | (address & 0x1FFF);
}

uint32_t Vrc1Board::chrOffset(uint16_t address) const {
    return (static_cast<uint32_t>(chr_[(address >> 12) & 1]) << 12) | (address & 0x0FFF);
}

}  // namespace emu
