#include "emulator/boards/Bandai74161Board.h"

namespace emu {

uint32_t Bandai74161Board::prgOffset(uint16_t address) const {
    const uint32_t banks = prgSize() / 0x4000;
    const uint32_t selected = (latch() >> 4) & (oneScreen_ ? 0x07u : 0x0Fu);
    const uint32_t bank = address < 0xC000 ? selected % banks : banks - 1;
    return (bank << 14) | (address & 0x3FFF);
}

Mirroring Bandai74161Board::mirroring() const {
    if (!oneScreen_)
        return headerMirroring();
    return (latch() & 0x80) ? Mirroring::SingleScreenB : Mirroring::SingleScreenA;
}

}  // namespace emu
