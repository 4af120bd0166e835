#include "emulator/boards/Vrc6Board.h"

namespace emu {

Vrc6Board::Vrc6Board(const BoardConfig& config)
    : CartridgeBoard(config), swapped_(config.mapper == 26) {}

void Vrc6Board::resetRegisters() {
    // Undocumented at power-on; we choose PRG 16 KiB bank 0, 8 KiB bank 2 (the
    // first 24 KiB in order), CHR banks 0-7 and $B003 = 0, which leaves the
    // save RAM disabled until a script sets bit 7.
    prg16_ = 0;
    prg8_ = 2;
    bankingStyle_ = 0;
    for (uint8_t i = 0; i < 8; ++i)
        chr_[i] = i;
}

void Vrc6Board::writeRegister(uint16_t address, uint8_t value) {
    int reg = address & 3;
    if (swapped_)
        reg = ((reg & 1) << 1) | ((reg >> 1) & 1);
    switch (address & 0xF000) {
        case 0x8000:
            prg16_ = value & 0x0F;
            break;
        case 0xB000:
            if (reg == 3)
                bankingStyle_ = value;
            break;  // sawtooth channel otherwise
        case 0xC000:
            prg8_ = value & 0x1F;
            break;
        case 0xD000:
            chr_[reg] = value;
            break;
        case 0xE000:
            chr_[4 + reg] = value;
            break;
        default:  // audio, IRQ
            break;
    }
}

uint32_t Vrc6Board::prgOffset(uint16_t address) const {
    const uint32_t count = prgSize() / 0x2000;
    uint32_t bank = 0;
    if (address < 0xC000)
        bank = (static_cast<uint32_t>(prg16_) << 1) | ((address >> 13) & 1);
    else if (address < 0xE000)
        bank = prg8_;
    else
        bank = count - 1;
    return ((bank % count) << 13) | (address & 0x1FFF);
}

uint32_t Vrc6Board::chrOffset(uint16_t address) const {
    return (static_cast<uint32_t>(chr_[(address >> 10) & 7]) << 10) | (address & 0x03FF);
}

bool Vrc6Board::saveRamOffset(uint16_t address, bool write, uint32_t* offset) const {
    if (!(bankingStyle_ & 0x80))
        return false;
    return CartridgeBoard::saveRamOffset(address, write, offset);
}

}  // namespace emu
