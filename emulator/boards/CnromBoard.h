// CNROM (mapper 3): 16 or 32 KiB PRG, not banked; a latch at $8000-$FFFF
// selects the 8 KiB CHR bank (bits 1-0, bits 3-0 on oversize boards of up to
// 128 KiB). AND-type bus conflicts, except on submapper 1.
#pragma once

#include "emulator/boards/LatchBoard.h"

namespace emu {

class CnromBoard : public LatchBoard {
public:
    explicit CnromBoard(const BoardConfig& config) : LatchBoard(config, config.submapper != 1) {}

protected:
    uint32_t prgOffset(uint16_t address) const override { return address & 0x7FFF; }
    uint32_t chrOffset(uint16_t address) const override {
        return ((latch() & 0x0Fu) << 13) | (address & 0x1FFF);
    }
};

}  // namespace emu
