// GxROM (mapper 66): a latch at $8000-$FFFF selects the 32 KiB PRG bank (bits
// 5-4) and the 8 KiB CHR bank (bits 1-0). Oversize boards with an 8-bit latch
// extend these to bits 7-4 (512 KiB PRG) and bits 3-0 (128 KiB CHR). AND-type
// bus conflicts.
#pragma once

#include "emulator/boards/LatchBoard.h"

namespace emu {

class GxromBoard : public LatchBoard {
public:
    explicit GxromBoard(const BoardConfig& config) : LatchBoard(config, true) {}

protected:
    uint32_t prgOffset(uint16_t address) const override {
        return (static_cast<uint32_t>(latch() >> 4) << 15) | (address & 0x7FFF);
    }
    uint32_t chrOffset(uint16_t address) const override {
        return ((latch() & 0x0Fu) << 13) | (address & 0x1FFF);
    }
};

}  // namespace emu
