#include "emulator/boards/Mmc2Board.h"

namespace emu {

Mmc2Board::Mmc2Board(const BoardConfig& config, bool mmc4) : CartridgeBoard(config), mmc4_(mmc4) {}

void Mmc2Board::resetRegisters() {
    // Unspecified at power-on; we choose PRG bank 0, CHR banks 0, 0, 1, 1,
    // both latches at $FE and the header's mirroring.
    prg_ = 0;
    chr_[0] = chr_[1] = 0;
    chr_[2] = chr_[3] = 1;
    latchFe_[0] = latchFe_[1] = true;
    mirroring_ = headerMirroring() == Mirroring::Horizontal ? 1 : 0;
}

void Mmc2Board::writeRegister(uint16_t address, uint8_t value) {
    switch (address >> 12) {
        case 0xA:
            prg_ = value & 0x0F;
            break;
        case 0xB:
        case 0xC:
        case 0xD:
        case 0xE:
            chr_[(address >> 12) - 0xB] = value & 0x1F;
            break;
        case 0xF:
            mirroring_ = value & 1;
            break;
        default:  // $8000-$9FFF: nothing
            break;
    }
}

uint32_t Mmc2Board::prgOffset(uint16_t address) const {
    if (mmc4_) {
        const uint32_t count = prgSize() / 0x4000;
        const uint32_t bank = address < 0xC000 ? prg_ : count - 1;
        return ((bank % count) << 14) | (address & 0x3FFF);
    }
    const uint32_t count = prgSize() / 0x2000;
    const uint32_t bank = address < 0xA000 ? prg_ : count - 4 + ((address - 0x8000u) >> 13);
    return ((bank % count) << 13) | (address & 0x1FFF);
}

uint32_t Mmc2Board::chrOffset(uint16_t address) const {
    const uint32_t half = address >> 12;
    const uint32_t bank = chr_[half * 2 + (latchFe_[half] ? 1 : 0)];
    return (bank << 12) | (address & 0x0FFF);
}

uint8_t Mmc2Board::ppuRead(uint16_t address) {
    const uint8_t value = CartridgeBoard::ppuRead(address);
    address &= 0x3FFF;
    if (address < 0x2000) {
        const uint32_t half = address >> 12;
        const uint16_t tile = address & 0x0FF8;
        // The MMC2's latch 0 answers to one byte of each tile only.
        const bool exact = half == 1 || mmc4_ || (address & 7) == 0;
        if (exact && tile == 0x0FD8)
            latchFe_[half] = false;
        else if (exact && tile == 0x0FE8)
            latchFe_[half] = true;
    }
    return value;
}

Mirroring Mmc2Board::mirroring() const {
    return mirroring_ ? Mirroring::Horizontal : Mirroring::Vertical;
}

}  // namespace emu
