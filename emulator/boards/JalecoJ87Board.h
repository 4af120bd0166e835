// Jaleco J87 (mapper 87; boards JF-05 to JF-10 and others): 16 or 32 KiB PRG,
// not banked, and a latch at $6000-$7FFF whose bit 1 is the low and bit 0 the
// high bit of the 8 KiB CHR bank (up to 32 KiB). The PRG ROM is not selected
// at $6000-$7FFF, so the latch has no bus conflicts; writes to $8000-$FFFF
// reach nothing. The latch powers up undefined; we start with CHR bank 0.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class JalecoJ87Board : public CartridgeBoard {
public:
    explicit JalecoJ87Board(const BoardConfig& config);

    std::string name() const override { return "Jaleco J87"; }
    void cpuWrite(uint16_t address, uint8_t value) override;

protected:
    uint32_t prgOffset(uint16_t address) const override { return address & 0x7FFF; }
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t, uint8_t) override {}
    void resetRegisters() override { latch_ = 0; }

private:
    uint8_t latch_ = 0;
};

}  // namespace emu
