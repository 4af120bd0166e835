#include "emulator/boards/Namco108Board.h"

namespace emu {

Namco108Board::Namco108Board(const BoardConfig& config) : CartridgeBoard(config) {}

void Namco108Board::resetRegisters() {
    // Unspecified at power-on; we choose R0-R7 = 0, 2, 4, 5, 6, 7, 0, 1.
    static const uint8_t kBanks[8] = {0, 2, 4, 5, 6, 7, 0, 1};
    bankSelect_ = 0;
    for (int i = 0; i < 8; ++i)
        banks_[i] = kBanks[i];
}

void Namco108Board::writeRegister(uint16_t address, uint8_t value) {
    if (address >= 0xA000)
        return;
    if (address & 1)
        banks_[bankSelect_ & 7] = value;
    else
        bankSelect_ = value;
}

uint32_t Namco108Board::prgOffset(uint16_t address) const {
    const uint32_t count = prgSize() / 0x2000;
    uint32_t bank = 0;
    switch ((address >> 13) & 3) {
        case 0:
            bank = banks_[6] & 0x0Fu;
            break;
        case 1:
            bank = banks_[7] & 0x0Fu;
            break;
        case 2:
            bank = count - 2;
            break;
        case 3:
            bank = count - 1;
            break;
    }
    return ((bank % count) << 13) | (address & 0x1FFF);
}

uint32_t Namco108Board::chrOffset(uint16_t address) const {
    uint32_t bank = 0;
    if (address < 0x1000)
        bank = (banks_[address >> 11] & 0x3Eu) | ((address >> 10) & 1);
    else
        bank = banks_[2 + ((address - 0x1000) >> 10)] & 0x3Fu;
    return (bank << 10) | (address & 0x03FF);
}

}  // namespace emu
