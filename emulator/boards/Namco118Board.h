// Namco 118 with CHR A16 wired to PPU A12 (mapper 88): the Namco 108's
// registers (see Namco108Board), but the 2 KiB banks R0/R1 always come from
// the first 64 KiB of CHR and the 1 KiB banks R2-R5 from the second, so CHR
// reaches 128 KiB. Up to 128 KiB PRG, no save RAM.
#pragma once

#include "emulator/boards/Namco108Board.h"

namespace emu {

class Namco118Board : public Namco108Board {
public:
    explicit Namco118Board(const BoardConfig& config) : Namco108Board(config) {}

protected:
    uint32_t chrOffset(uint16_t address) const override {
        return (static_cast<uint32_t>(address & 0x1000) << 4) | Namco108Board::chrOffset(address);
    }
};

}  // namespace emu
