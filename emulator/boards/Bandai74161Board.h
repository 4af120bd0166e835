// Bandai's discrete latch boards: a 74161 at $8000-$FFFF with AND-type bus
// conflicts (the ROM drives the bus during the write). Mapper 70: PPPP CCCC,
// the 16 KiB PRG bank at $8000 and the 8 KiB CHR bank. Mapper 152: MPPP
// CCCC, with M the one-screen nametable page (0 A, 1 B) and three PRG bits.
// $C000-$FFFF is the last 16 KiB. No PRG RAM.
#pragma once

#include "emulator/boards/LatchBoard.h"

namespace emu {

class Bandai74161Board : public LatchBoard {
public:
    explicit Bandai74161Board(const BoardConfig& config)
        : LatchBoard(config, true), oneScreen_(config.mapper == 152) {}

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override {
        return ((latch() & 0x0Fu) << 13) | (address & 0x1FFF);
    }
    Mirroring mirroring() const override;

private:
    bool oneScreen_;  // mapper 152: bit 7 picks the nametable page
};

}  // namespace emu
