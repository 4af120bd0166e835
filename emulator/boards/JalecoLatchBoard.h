// Jaleco's discrete latch boards, whose latch lies at $6000-$7FFF, where the
// PRG ROM is not selected: no bus conflicts, and writes to $8000-$FFFF reach
// nothing. No PRG RAM. PRG comes in a 32 KiB window at $8000, CHR in an
// 8 KiB window at PPU $0000; the boards differ in where the banks sit in the
// latch:
// - J87 (mapper 87; JF-05 to JF-10 and others): 16 or 32 KiB PRG, not
//   banked; bit 1 is the low and bit 0 the high bit of the CHR bank (up to
//   32 KiB).
// - JF-13 (mapper 86): 128 KiB PRG and 64 KiB CHR. The latch answers at
//   $6000-$6FFF only ($7000-$7FFF drives the speech chip): bits 5-4 the PRG
//   bank, bit 6 and bits 1-0 the CHR bank (bit 6 its high bit).
// - JF-11 and JF-14 (mapper 140): up to 128 KiB PRG and 128 KiB CHR: bits 5-4
//   the PRG bank, bits 3-0 the CHR bank.
// The latch powers up undefined; we start with bank 0 of both.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class JalecoLatchBoard : public CartridgeBoard {
public:
    explicit JalecoLatchBoard(const BoardConfig& config);

    void cpuWrite(uint16_t address, uint8_t value) override;

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t, uint8_t) override {}
    void resetRegisters() override { latch_ = 0; }

private:
    enum class Wiring { J87, Jf13, Jf11Jf14 };

    Wiring wiring_;
    uint8_t latch_ = 0;
};

}  // namespace emu
