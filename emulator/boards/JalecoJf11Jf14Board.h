// Jaleco JF-11 and JF-14 (mapper 140): up to 128 KiB PRG in 32 KiB banks and
// up to 128 KiB CHR in 8 KiB banks, both chosen by a latch at $6000-$7FFF
// (bits 5-4 PRG, bits 3-0 CHR). With the latch below $8000 there are no bus
// conflicts, and there is no PRG RAM. The latch powers up undefined; we
// start with bank 0 of both.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class JalecoJf11Jf14Board : public CartridgeBoard {
public:
    explicit JalecoJf11Jf14Board(const BoardConfig& config);

    std::string name() const override { return "Jaleco JF-11/JF-14"; }
    void cpuWrite(uint16_t address, uint8_t value) override;

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t, uint8_t) override {}
    void resetRegisters() override { latch_ = 0; }

private:
    uint8_t latch_ = 0;
};

}  // namespace emu
