// Taito TC0690 (mapper 48): the TC0190's bank registers ($8000-$8003,
// $A000-$A003; the PRG registers without a mirroring bit), decoded on
// A15-A13, A1 and A0 over the whole $8000-$FFFF, plus the IRQ at
// $C000-$C003 and the mirroring in bit 6 of $E000 (0 vertical, 1
// horizontal). $C000-$FFFF is the last 16 KiB.
#pragma once

#include "emulator/boards/TaitoTc0190Board.h"

namespace emu {

class TaitoTc0690Board : public TaitoTc0190Board {
public:
    explicit TaitoTc0690Board(const BoardConfig& config) : TaitoTc0190Board(config) {}

protected:
    void writeRegister(uint16_t address, uint8_t value) override;
};

}  // namespace emu
