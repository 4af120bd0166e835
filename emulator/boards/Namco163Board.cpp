#include "emulator/boards/Namco163Board.h"

namespace emu {

Namco163Board::Namco163Board(const BoardConfig& config) : CartridgeBoard(config) {}

void Namco163Board::resetRegisters() {
    // Unspecified at power-on; we choose CHR banks 0-7, PRG banks 0-2, $E800
    // bits 7-6 clear (so CHR values of $E0 and more select nametable RAM),
    // nametables $E0, $E1, $E0, $E1 and the save RAM write-protected.
    for (int i = 0; i < 8; ++i)
        chr_[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 4; ++i)
        nametables_[i] = static_cast<uint8_t>(0xE0 | (i & 1));
    for (int i = 0; i < 3; ++i)
        prg_[i] = static_cast<uint8_t>(i);
    protect_ = 0;
}

void Namco163Board::writeRegister(uint16_t address, uint8_t value) {
    const uint32_t slot = (address - 0x8000u) >> 11;  // 0-15, one per $800
    if (slot < 8)
        chr_[slot] = value;
    else if (slot < 12)
        nametables_[slot - 8] = value;
    else if (slot < 15)
        prg_[slot - 12] = value;
    else
        protect_ = value;
}

uint32_t Namco163Board::prgOffset(uint16_t address) const {
    const uint32_t count = prgSize() / 0x2000;
    const uint32_t quarter = (address >> 13) & 3;
    const uint32_t bank = quarter == 3 ? count - 1 : (prg_[quarter] & 0x3Fu);
    return ((bank % count) << 13) | (address & 0x1FFF);
}

uint32_t Namco163Board::chrOffset(uint16_t address) const {
    return (static_cast<uint32_t>(chr_[address >> 10]) << 10) | (address & 0x03FF);
}

uint8_t* Namco163Board::chrAreaRam(uint16_t address) {
    const uint8_t value = chr_[(address >> 10) & 7];
    const bool romOnly = (prg_[1] & (address < 0x1000 ? 0x40 : 0x80)) != 0;
    if (value < 0xE0 || romOnly)
        return nullptr;
    return &ciram_[((value & 1u) << 10) | (address & 0x03FF)];
}

uint8_t Namco163Board::ppuRead(uint16_t address) {
    address &= 0x3FFF;
    if (address < 0x2000) {
        if (uint8_t* cell = chrAreaRam(address))
            return *cell;
    }
    return CartridgeBoard::ppuRead(address);
}

void Namco163Board::ppuWrite(uint16_t address, uint8_t value) {
    address &= 0x3FFF;
    if (address < 0x2000) {
        if (uint8_t* cell = chrAreaRam(address))
            *cell = value;
        return;  // CHR ROM
    }
    CartridgeBoard::ppuWrite(address, value);
}

uint8_t* Namco163Board::nametableCell(uint16_t address) {
    const uint8_t value = nametables_[(address >> 10) & 3];
    return &ciram_[((value & 1u) << 10) | (address & 0x03FF)];
}

bool Namco163Board::saveRamOffset(uint16_t address, bool write, uint32_t* offset) const {
    if (saveRamSize() == 0)
        return false;
    const uint32_t quarter = (address >> 11) & 3;
    if (write && ((protect_ & 0xF0) != 0x40 || (protect_ & (1u << quarter))))
        return false;
    *offset = address & 0x1FFF;
    return true;
}

}  // namespace emu
