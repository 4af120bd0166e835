// Color Dreams (mapper 11): a latch at $8000-$FFFF selects the 32 KiB PRG
// bank (bits 1-0) and the 8 KiB CHR bank (bits 7-4); bits 3-2 drive the
// lockout-defeat charge pump, which a dumper does not see. AND-type bus
// conflicts, as on all retail carts, except on submapper 1.
#pragma once

#include "emulator/boards/LatchBoard.h"

namespace emu {

class ColorDreamsBoard : public LatchBoard {
public:
    explicit ColorDreamsBoard(const BoardConfig& config)
        : LatchBoard(config, config.submapper != 1) {}

protected:
    uint32_t prgOffset(uint16_t address) const override {
        return ((latch() & 0x03u) << 15) | (address & 0x7FFF);
    }
    uint32_t chrOffset(uint16_t address) const override {
        return (static_cast<uint32_t>(latch() >> 4) << 13) | (address & 0x1FFF);
    }
};

}  // namespace emu
