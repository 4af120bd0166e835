#include "emulator/boards/TxsromBoard.h"

namespace emu {

uint32_t TxsromBoard::chrOffset(uint16_t address) const {
    return ((chrBank(address) & 0x7Fu) << 10) | (address & 0x03FF);
}

uint8_t* TxsromBoard::nametableCell(uint16_t address) {
    // The MMC3 sees $2000-$2FFF as it sees $0000-$0FFF (A12 low), so each
    // nametable takes the bank register of the matching 1 KiB there.
    const uint32_t page = chrBank(address & 0x0FFF) >> 7;
    return &ciram_[(page << 10) | (address & 0x03FF)];
}

}  // namespace emu
