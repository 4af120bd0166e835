#include "emulator/boards/JalecoJ87Board.h"

namespace emu {

JalecoJ87Board::JalecoJ87Board(const BoardConfig& config)
    : CartridgeBoard(config, FlashCommandSet::Amd, FlashCommandSet::Amd) {}

void JalecoJ87Board::cpuWrite(uint16_t address, uint8_t value) {
    if (address >= 0x6000 && address < 0x8000)
        latch_ = value;
    else
        CartridgeBoard::cpuWrite(address, value);
}

uint32_t JalecoJ87Board::chrOffset(uint16_t address) const {
    const uint32_t bank = ((latch_ & 0x02u) >> 1) | ((latch_ & 0x01u) << 1);
    return (bank << 13) | (address & 0x1FFF);
}

}  // namespace emu
