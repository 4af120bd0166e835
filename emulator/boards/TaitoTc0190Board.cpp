#include "emulator/boards/TaitoTc0190Board.h"

namespace emu {

TaitoTc0190Board::TaitoTc0190Board(const BoardConfig& config) : CartridgeBoard(config) {}

void TaitoTc0190Board::resetRegisters() {
    // Not documented; we start with every bank 0 and the header's mirroring.
    // $C000-$FFFF is fixed anyway.
    for (uint8_t& bank : prg_)
        bank = 0;
    for (uint8_t& bank : chr_)
        bank = 0;
    horizontal_ = headerMirroring() == Mirroring::Horizontal;
}

void TaitoTc0190Board::writeRegister(uint16_t address, uint8_t value) {
    if (address < 0xC000) {
        if ((address & 0xA003) == 0x8000)
            horizontal_ = (value & 0x40) != 0;
        writeBankRegister(address, value);
    }
}

void TaitoTc0190Board::writeBankRegister(uint16_t address, uint8_t value) {
    switch (address & 0xA003) {
        case 0x8000:
        case 0x8001:
            prg_[address & 1] = value & 0x3F;
            break;
        case 0x8002:
        case 0x8003:
            chr_[(address & 3) - 2] = value;
            break;
        default:  // $A000-$A003
            chr_[2 + (address & 3)] = value;
            break;
    }
}

uint32_t TaitoTc0190Board::prgOffset(uint16_t address) const {
    const uint32_t banks = prgSize() / 0x2000;
    const uint32_t slot = (address - 0x8000u) >> 13;
    const uint32_t bank = slot < 2 ? prg_[slot] : banks - 4 + slot;
    return (bank << 13) | (address & 0x1FFF);
}

uint32_t TaitoTc0190Board::chrOffset(uint16_t address) const {
    if (address < 0x1000)
        return (static_cast<uint32_t>(chr_[address >> 11]) << 11) | (address & 0x07FF);
    return (static_cast<uint32_t>(chr_[2 + ((address - 0x1000) >> 10)]) << 10) | (address & 0x03FF);
}

bool TaitoTc0190Board::saveRamOffset(uint16_t, bool, uint32_t*) const {
    return false;
}

Mirroring TaitoTc0190Board::mirroring() const {
    return horizontal_ ? Mirroring::Horizontal : Mirroring::Vertical;
}

}  // namespace emu
