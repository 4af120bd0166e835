#include "emulator/boards/JalecoLatchBoard.h"

namespace emu {

JalecoLatchBoard::JalecoLatchBoard(const BoardConfig& config)
    : CartridgeBoard(config),
      wiring_(config.mapper == 87   ? Wiring::J87
              : config.mapper == 86 ? Wiring::Jf13
                                    : Wiring::Jf11Jf14) {}

void JalecoLatchBoard::cpuWrite(uint16_t address, uint8_t value) {
    const uint16_t latchEnd = wiring_ == Wiring::Jf13 ? 0x7000 : 0x8000;
    if (address >= 0x6000 && address < latchEnd)
        latch_ = value;
    else if (address < 0x6000 || address >= 0x8000)
        CartridgeBoard::cpuWrite(address, value);
    // JF-13 $7000-$7FFF: speech
}

uint32_t JalecoLatchBoard::prgOffset(uint16_t address) const {
    const uint32_t bank = wiring_ == Wiring::J87 ? 0 : (latch_ >> 4) & 3u;
    return (bank << 15) | (address & 0x7FFF);
}

uint32_t JalecoLatchBoard::chrOffset(uint16_t address) const {
    uint32_t bank = 0;
    switch (wiring_) {
        case Wiring::J87:
            bank = ((latch_ & 0x02u) >> 1) | ((latch_ & 0x01u) << 1);
            break;
        case Wiring::Jf13:
            bank = ((latch_ & 0x40u) >> 4) | (latch_ & 0x03u);
            break;
        case Wiring::Jf11Jf14:
            bank = latch_ & 0x0Fu;
            break;
    }
    return (bank << 13) | (address & 0x1FFF);
}

}  // namespace emu
