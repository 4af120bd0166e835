#include "emulator/boards/Sunsoft4Board.h"

namespace emu {

Sunsoft4Board::Sunsoft4Board(const BoardConfig& config)
    : CartridgeBoard(config), optionRomSlot_(config.submapper == 1) {}

void Sunsoft4Board::resetRegisters() {
    // Not documented; we start with every bank 0, the save RAM disabled and
    // the header's mirroring. $C000-$FFFF is fixed anyway.
    for (uint8_t& bank : chr_)
        bank = 0;
    control_ = headerMirroring() == Mirroring::Horizontal ? 1 : 0;
    prg_ = 0;
}

void Sunsoft4Board::writeRegister(uint16_t address, uint8_t value) {
    switch (address >> 12) {
        case 0x8:
        case 0x9:
        case 0xA:
        case 0xB:
            chr_[(address >> 12) - 0x8] = value;
            break;
        case 0xE:
            control_ = value;
            break;
        case 0xF:
            prg_ = value;
            break;
        default:  // $C000/$D000: nametable banks
            break;
    }
}

uint8_t Sunsoft4Board::cpuRead(uint16_t address) {
    if (address >= 0x8000 && address < 0xC000 && optionRomSelected())
        return 0xFF;
    return CartridgeBoard::cpuRead(address);
}

uint32_t Sunsoft4Board::prgOffset(uint16_t address) const {
    const uint32_t banks = prgSize() / 0x4000;
    const uint32_t bank = address < 0xC000 ? (prg_ & 0x0Fu) % banks : banks - 1;
    return (bank << 14) | (address & 0x3FFF);
}

uint32_t Sunsoft4Board::chrOffset(uint16_t address) const {
    return (static_cast<uint32_t>(chr_[address >> 11]) << 11) | (address & 0x07FF);
}

bool Sunsoft4Board::saveRamOffset(uint16_t address, bool, uint32_t* offset) const {
    if (saveRamSize() == 0 || !(prg_ & 0x10))
        return false;
    *offset = address & 0x1FFF;
    return true;
}

Mirroring Sunsoft4Board::mirroring() const {
    return vhabMirroring(control_ & 3);
}

}  // namespace emu
