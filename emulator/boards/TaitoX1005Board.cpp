#include "emulator/boards/TaitoX1005Board.h"

#include <algorithm>

namespace emu {

TaitoX1005Board::TaitoX1005Board(const BoardConfig& config)
    : CartridgeBoard(config),
      battery_(config.battery || config.saveRamSize != 0),
      ram_(kRamSize, 0x00) {
    // A .sav fills the chip's RAM from its start, whatever size the header gave.
    std::copy_n(config.saveRam.begin(), std::min<size_t>(config.saveRam.size(), kRamSize),
                ram_.begin());
}

void TaitoX1005Board::resetRegisters() {
    // Not documented; we start with every bank 0, the RAM disabled and the
    // header's mirroring. $E000-$FFFF is fixed anyway.
    for (uint8_t& bank : chr_)
        bank = 0;
    for (uint8_t& bank : prg_)
        bank = 0;
    permission_ = 0;
    vertical_ = headerMirroring() == Mirroring::Vertical;
}

uint8_t TaitoX1005Board::cpuRead(uint16_t address) {
    if (address >= 0x7F00 && address < 0x8000)
        return ramEnabled() ? ram_[address & 0x7F] : 0xFF;
    return CartridgeBoard::cpuRead(address);
}

void TaitoX1005Board::cpuWrite(uint16_t address, uint8_t value) {
    if (address >= 0x7F00 && address < 0x8000) {
        if (ramEnabled())
            ram_[address & 0x7F] = value;
        return;
    }
    if (address < 0x7EF0 || address >= 0x7F00) {
        CartridgeBoard::cpuWrite(address, value);
        return;
    }
    const unsigned reg = address & 0x0F;
    if (reg < 6)
        chr_[reg] = value;
    else if (reg < 8)
        vertical_ = (value & 1) != 0;
    else if (reg < 10)
        permission_ = value;
    else
        prg_[(reg - 10) / 2] = value;
}

void TaitoX1005Board::writeRegister(uint16_t, uint8_t) {}

uint32_t TaitoX1005Board::prgOffset(uint16_t address) const {
    const uint32_t slot = (address - 0x8000u) >> 13;
    const uint32_t bank = slot < 3 ? prg_[slot] : prgSize() / 0x2000 - 1;
    return (bank << 13) | (address & 0x1FFF);
}

uint32_t TaitoX1005Board::chrOffset(uint16_t address) const {
    if (address < 0x1000)
        return (static_cast<uint32_t>(chr_[address >> 11] & 0xFE) << 10) | (address & 0x07FF);
    return (static_cast<uint32_t>(chr_[2 + ((address - 0x1000) >> 10)]) << 10) | (address & 0x03FF);
}

bool TaitoX1005Board::saveRamOffset(uint16_t, bool, uint32_t*) const {
    return false;  // the chip's RAM is handled in cpuRead and cpuWrite
}

Mirroring TaitoX1005Board::mirroring() const {
    return vertical_ ? Mirroring::Vertical : Mirroring::Horizontal;
}

}  // namespace emu
