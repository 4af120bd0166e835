#include "emulator/boards/TaitoTc0690Board.h"

namespace emu {

void TaitoTc0690Board::writeRegister(uint16_t address, uint8_t value) {
    switch (address & 0xE000) {
        case 0x8000:
        case 0xA000:
            writeBankRegister(address, value);
            break;
        case 0xE000:
            if ((address & 3) == 0)
                setHorizontal((value & 0x40) != 0);
            break;
        default:  // $C000-$C003: IRQ
            break;
    }
}

}  // namespace emu
