#include "emulator/boards/Sunsoft1Board.h"

namespace emu {

Sunsoft1Board::Sunsoft1Board(const BoardConfig& config) : CartridgeBoard(config) {}

void Sunsoft1Board::resetRegisters() {
    // Undefined at power-on; we start with banks 0 and 4.
    register_ = 0;
}

void Sunsoft1Board::cpuWrite(uint16_t address, uint8_t value) {
    if (address >= 0x6000 && address < 0x8000) {
        register_ = value;
        return;
    }
    CartridgeBoard::cpuWrite(address, value);
}

void Sunsoft1Board::writeRegister(uint16_t, uint8_t) {}

uint32_t Sunsoft1Board::prgOffset(uint16_t address) const {
    return address & 0x7FFF;  // a 16 KiB ROM repeats at $C000
}

uint32_t Sunsoft1Board::chrOffset(uint16_t address) const {
    const uint32_t bank = address < 0x1000 ? (register_ & 0x07u) : (((register_ >> 4) & 0x07u) | 4);
    return (bank << 12) | (address & 0x0FFF);
}

bool Sunsoft1Board::saveRamOffset(uint16_t, bool, uint32_t*) const {
    return false;
}

}  // namespace emu
