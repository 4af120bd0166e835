#include "emulator/boards/JalecoSs88006Board.h"

namespace emu {

namespace {

// Sets the low or the high nibble of a bank number.
void setNibble(uint8_t* bank, bool high, uint8_t value) {
    if (high)
        *bank = static_cast<uint8_t>((*bank & 0x0F) | ((value & 0x0F) << 4));
    else
        *bank = static_cast<uint8_t>((*bank & 0xF0) | (value & 0x0F));
}

}  // namespace

JalecoSs88006Board::JalecoSs88006Board(const BoardConfig& config) : CartridgeBoard(config) {}

void JalecoSs88006Board::resetRegisters() {
    // Undocumented at power-on; we choose PRG banks 0-2, CHR banks 0-7 and
    // the save RAM disabled and write-protected.
    for (uint8_t i = 0; i < 3; ++i)
        prg_[i] = i;
    for (uint8_t i = 0; i < 8; ++i)
        chr_[i] = i;
    ramControl_ = 0;
}

void JalecoSs88006Board::writeRegister(uint16_t address, uint8_t value) {
    const uint16_t page = address & 0x7000;  // A15 is /ROMSEL, not a chip input
    const int reg = address & 3;
    const bool high = (reg & 1) != 0;
    switch (page) {
        case 0x0000:
            setNibble(&prg_[reg >> 1], high, value);
            break;
        case 0x1000:
            if (reg < 2)
                setNibble(&prg_[2], high, value);
            else if (reg == 2)
                ramControl_ = value & 0x03;
            break;
        case 0x2000:
        case 0x3000:
        case 0x4000:
        case 0x5000:
            setNibble(&chr_[((page - 0x2000) >> 11) | (reg >> 1)], high, value);
            break;
        default:  // IRQ, mirroring, speech
            break;
    }
}

uint32_t JalecoSs88006Board::prgOffset(uint16_t address) const {
    const uint32_t count = prgSize() / 0x2000;
    const uint32_t window = (address >> 13) & 3;
    const uint32_t bank = window == 3 ? count - 1 : (prg_[window] & 0x3Fu);
    return ((bank % count) << 13) | (address & 0x1FFF);
}

uint32_t JalecoSs88006Board::chrOffset(uint16_t address) const {
    return (static_cast<uint32_t>(chr_[(address >> 10) & 7]) << 10) | (address & 0x03FF);
}

bool JalecoSs88006Board::saveRamOffset(uint16_t address, bool write, uint32_t* offset) const {
    if (!(ramControl_ & 0x01) || (write && !(ramControl_ & 0x02)))
        return false;
    return CartridgeBoard::saveRamOffset(address, write, offset);
}

}  // namespace emu
