#include "emulator/boards/JalecoJf11Jf14Board.h"

namespace emu {

JalecoJf11Jf14Board::JalecoJf11Jf14Board(const BoardConfig& config)
    : CartridgeBoard(config, FlashCommandSet::Amd, FlashCommandSet::Amd) {}

void JalecoJf11Jf14Board::cpuWrite(uint16_t address, uint8_t value) {
    if (address >= 0x6000 && address < 0x8000)
        latch_ = value;
    else
        CartridgeBoard::cpuWrite(address, value);
}

uint32_t JalecoJf11Jf14Board::prgOffset(uint16_t address) const {
    return ((static_cast<uint32_t>(latch_ >> 4) & 3) << 15) | (address & 0x7FFF);
}

uint32_t JalecoJf11Jf14Board::chrOffset(uint16_t address) const {
    return ((latch_ & 0x0Fu) << 13) | (address & 0x1FFF);
}

}  // namespace emu
