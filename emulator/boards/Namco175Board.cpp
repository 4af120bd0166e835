#include "emulator/boards/Namco175Board.h"

namespace emu {

Namco175Board::Namco175Board(const BoardConfig& config)
    : CartridgeBoard(config),
      namco340_(config.submapper == 2 || (config.submapper == 0 && config.saveRamSize == 0)) {}

bool Namco175Board::check(const BoardConfig& config, std::string* why) {
    if (config.submapper != 2 || config.saveRamSize == 0)
        return true;
    *why = "the Namco 340 (submapper 2) has no save RAM";
    return false;
}

void Namco175Board::resetRegisters() {
    // Bank registers are unspecified at power-on; we choose CHR 0-7 and PRG
    // 0-2. The RAM enable is clear.
    for (int i = 0; i < 8; ++i)
        chr_[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 3; ++i)
        prg_[i] = static_cast<uint8_t>(i);
    ramEnabled_ = false;
}

void Namco175Board::writeRegister(uint16_t address, uint8_t value) {
    const uint32_t slot = (address - 0x8000u) >> 11;  // 0-15, one per $800
    if (slot < 8)
        chr_[slot] = value;
    else if (slot == 8 && !namco340_)
        ramEnabled_ = (value & 1) != 0;
    else if (slot >= 12 && slot < 15)
        prg_[slot - 12] = value;
}

uint32_t Namco175Board::prgOffset(uint16_t address) const {
    const uint32_t count = prgSize() / 0x2000;
    const uint32_t quarter = (address >> 13) & 3;
    const uint32_t bank = quarter == 3 ? count - 1 : (prg_[quarter] & 0x3Fu);
    return ((bank % count) << 13) | (address & 0x1FFF);
}

uint32_t Namco175Board::chrOffset(uint16_t address) const {
    return (static_cast<uint32_t>(chr_[address >> 10]) << 10) | (address & 0x03FF);
}

bool Namco175Board::saveRamOffset(uint16_t address, bool write, uint32_t* offset) const {
    (void)write;
    if (namco340_ || saveRamSize() == 0 || !ramEnabled_)
        return false;
    *offset = address & 0x1FFF;
    return true;
}

}  // namespace emu
