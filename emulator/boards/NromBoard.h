// NROM (mapper 0): 16 or 32 KiB PRG at $8000-$FFFF (16 KiB mirrored), 8 KiB
// CHR, no registers. With flash chips it is the NROM-compatible flash cart:
// the PRG flash's /WE is wired to the dumper's flash strobe (ordinary write
// cycles cannot reach it), the CHR flash's /WE to PPU /WR. Both chips decode
// A10-A0, so the unlock cycles go to CPU $D555/$AAAA and PPU $1555/$0AAA.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class NromBoard : public CartridgeBoard {
public:
    explicit NromBoard(const BoardConfig& config);

    std::string name() const override;
    void cpuWriteFlash(uint16_t address, uint8_t value) override;

protected:
    uint32_t prgOffset(uint16_t address) const override { return address & 0x7FFF; }
    uint32_t chrOffset(uint16_t address) const override { return address & 0x1FFF; }
    void writeRegister(uint16_t, uint8_t) override {}
    void resetRegisters() override {}
};

}  // namespace emu
