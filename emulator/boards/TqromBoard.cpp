#include "emulator/boards/TqromBoard.h"

namespace emu {

TqromBoard::TqromBoard(const BoardConfig& config) : Mmc3Board(config), chrRam_(0x2000, 0x00) {}

uint32_t TqromBoard::chrOffset(uint16_t address) const {
    return ((chrBank(address) & 0x3Fu) << 10) | (address & 0x03FF);
}

uint8_t* TqromBoard::chrRamCell(uint16_t address) {
    const uint8_t bank = chrBank(address);
    if (!(bank & 0x40))
        return nullptr;
    return &chrRam_[((bank & 7u) << 10) | (address & 0x03FF)];
}

uint8_t TqromBoard::ppuRead(uint16_t address) {
    address &= 0x3FFF;
    if (address < 0x2000) {
        if (uint8_t* cell = chrRamCell(address))
            return *cell;
    }
    return Mmc3Board::ppuRead(address);
}

void TqromBoard::ppuWrite(uint16_t address, uint8_t value) {
    address &= 0x3FFF;
    if (address < 0x2000) {
        if (uint8_t* cell = chrRamCell(address))
            *cell = value;
        return;  // CHR ROM
    }
    Mmc3Board::ppuWrite(address, value);
}

}  // namespace emu
