// AxROM (mapper 7): a latch at $8000-$FFFF selects the 32 KiB PRG bank (bits
// 2-0, bit 3 on 512 KiB oversize boards) and, with bit 4, which nametable page
// the one-screen mirroring uses. 8 KiB CHR RAM. AND-type bus conflicts as on
// AMROM, except on submapper 1 (ANROM, AOROM).
#pragma once

#include "emulator/boards/LatchBoard.h"

namespace emu {

class AxromBoard : public LatchBoard {
public:
    explicit AxromBoard(const BoardConfig& config) : LatchBoard(config, config.submapper != 1) {}

protected:
    uint32_t prgOffset(uint16_t address) const override {
        return ((latch() & 0x0Fu) << 15) | (address & 0x7FFF);
    }
    uint32_t chrOffset(uint16_t address) const override { return address & 0x1FFF; }
    Mirroring mirroring() const override {
        return (latch() & 0x10) ? Mirroring::SingleScreenB : Mirroring::SingleScreenA;
    }
};

}  // namespace emu
