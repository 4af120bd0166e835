// Discrete-logic boards whose one register is a latch at $8000-$FFFF (a
// 74161, 74377 or the like): a write sets it, ANDed with the byte the ROM
// drives at that address on boards with bus conflicts. The latch powers up
// undefined; we start it at 0 (bank 0 of everything it selects). A board only
// says how the latch maps addresses.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class LatchBoard : public CartridgeBoard {
protected:
    LatchBoard(const BoardConfig& config, bool busConflicts)
        : CartridgeBoard(config), busConflicts_(busConflicts) {}

    void writeRegister(uint16_t address, uint8_t value) override {
        latch_ = busConflicts_ ? afterBusConflict(address, value) : value;
    }
    void resetRegisters() override { latch_ = 0; }

    uint8_t latch() const { return latch_; }

private:
    bool busConflicts_;
    uint8_t latch_ = 0;
};

}  // namespace emu
