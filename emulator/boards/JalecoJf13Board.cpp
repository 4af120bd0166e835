#include "emulator/boards/JalecoJf13Board.h"

namespace emu {

JalecoJf13Board::JalecoJf13Board(const BoardConfig& config)
    : CartridgeBoard(config, FlashCommandSet::Amd, FlashCommandSet::Amd) {}

void JalecoJf13Board::cpuWrite(uint16_t address, uint8_t value) {
    if (address >= 0x6000 && address < 0x7000)
        latch_ = value;
    else if (address >= 0x8000 || address < 0x6000)
        CartridgeBoard::cpuWrite(address, value);
    // $7000-$7FFF: speech
}

uint32_t JalecoJf13Board::prgOffset(uint16_t address) const {
    return ((static_cast<uint32_t>(latch_ >> 4) & 3) << 15) | (address & 0x7FFF);
}

uint32_t JalecoJf13Board::chrOffset(uint16_t address) const {
    const uint32_t bank = ((latch_ & 0x40u) >> 4) | (latch_ & 0x03u);
    return (bank << 13) | (address & 0x1FFF);
}

}  // namespace emu
