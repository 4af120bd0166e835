// UxROM (mapper 2): a latch at $8000-$FFFF selects the 16 KiB PRG bank at
// $8000 (8 bits, so up to 4 MiB); $C000-$FFFF is wired to the last bank.
// 8 KiB CHR RAM. AND-type bus conflicts, except on submapper 1.
#pragma once

#include "emulator/boards/LatchBoard.h"

namespace emu {

class UxromBoard : public LatchBoard {
public:
    explicit UxromBoard(const BoardConfig& config) : LatchBoard(config, config.submapper != 1) {}

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override { return address & 0x1FFF; }
};

}  // namespace emu
