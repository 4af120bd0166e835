// PxROM (mapper 9, MMC2): 128 KiB PRG, up to 128 KiB CHR, no save RAM.
// - $A000-$AFFF: 8 KiB PRG bank at $8000 (bits 3-0); $A000-$FFFF holds the
//   last three 8 KiB banks.
// - $B000/$C000: 4 KiB CHR bank for $0000-$0FFF while latch 0 holds $FD/$FE;
//   $D000/$E000 likewise for $1000-$1FFF and latch 1 (bits 4-0).
// - $F000 bit 0: mirroring (0 vertical, 1 horizontal).
// The latches switch after the PPU reads tile $FD or $FE: latch 0 at $0FD8
// ($FD) and $0FE8 ($FE), latch 1 at $1FD8-$1FDF and $1FE8-$1FEF. Their state
// at power-on is unspecified; we start both at $FE.
//
// FxROM (MMC4, mapper 10) shares the chip's CHR side and differs in PRG: see
// Mmc4Board.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class Mmc2Board : public CartridgeBoard {
public:
    explicit Mmc2Board(const BoardConfig& config) : Mmc2Board(config, false) {}

    uint8_t ppuRead(uint16_t address) override;

protected:
    // mmc4: 16 KiB PRG banks at $8000 and latch 0 triggered by eight bytes of
    // each tile, as latch 1.
    Mmc2Board(const BoardConfig& config, bool mmc4);

    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    Mirroring mirroring() const override;

private:
    bool mmc4_;
    uint8_t prg_ = 0;
    uint8_t chr_[4] = {};  // $B000, $C000, $D000, $E000
    bool latchFe_[2] = {};
    uint8_t mirroring_ = 0;
};

}  // namespace emu
