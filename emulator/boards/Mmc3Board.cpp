#include "emulator/boards/Mmc3Board.h"

namespace emu {

Mmc3Board::Mmc3Board(const BoardConfig& config) : CartridgeBoard(config) {}

void Mmc3Board::resetRegisters() {
    // $8000, R0-R7 and $A001 are unspecified at power-on. We choose modes 0,
    // R0-R7 = 0, 2, 4, 5, 6, 7, 0, 1 (CHR 0-7 and PRG 0-1 in order),
    // the header's mirroring, and the save RAM disabled, so a script must
    // write $A001 = $80 before it touches the RAM, as games do.
    static const uint8_t kBanks[8] = {0, 2, 4, 5, 6, 7, 0, 1};
    bankSelect_ = 0;
    for (int i = 0; i < 8; ++i)
        banks_[i] = kBanks[i];
    mirroring_ = headerMirroring() == Mirroring::Horizontal ? 1 : 0;
    ramProtect_ = 0;
}

void Mmc3Board::writeRegister(uint16_t address, uint8_t value) {
    switch (address & 0xE001) {
        case 0x8000:
            bankSelect_ = value;
            break;
        case 0x8001:
            banks_[bankSelect_ & 7] = value;
            break;
        case 0xA000:
            mirroring_ = value & 1;
            break;
        case 0xA001:
            ramProtect_ = value;
            break;
        default:  // IRQ latch, reload, disable, enable
            break;
    }
}

uint32_t Mmc3Board::prgOffset(uint16_t address) const {
    return swappablePrgOffset(address, banks_[6] & 0x3Fu, banks_[7] & 0x3Fu,
                              (bankSelect_ & 0x40) != 0);
}

uint8_t Mmc3Board::chrBank(uint16_t address) const {
    if (bankSelect_ & 0x80)
        address ^= 0x1000;
    if (address < 0x1000)
        return static_cast<uint8_t>((banks_[address >> 11] & 0xFEu) | ((address >> 10) & 1));
    return banks_[2 + ((address - 0x1000) >> 10)];
}

uint32_t Mmc3Board::chrOffset(uint16_t address) const {
    return (static_cast<uint32_t>(chrBank(address)) << 10) | (address & 0x03FF);
}

bool Mmc3Board::saveRamOffset(uint16_t address, bool write, uint32_t* offset) const {
    if (saveRamSize() == 0 || !(ramProtect_ & 0x80))
        return false;
    if (write && (ramProtect_ & 0x40))
        return false;
    *offset = address & 0x1FFF;
    return true;
}

Mirroring Mmc3Board::mirroring() const {
    if (headerMirroring() == Mirroring::FourScreen)
        return Mirroring::FourScreen;
    return mirroring_ ? Mirroring::Horizontal : Mirroring::Vertical;
}

}  // namespace emu
