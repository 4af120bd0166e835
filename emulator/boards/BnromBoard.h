// BNROM (mapper 34, submapper 2): a latch at $8000-$FFFF selects the 32 KiB
// PRG bank at $8000-$FFFF (bits 1-0 on the original 128 KiB boards; all the
// bits of the bank number on oversize boards of up to 2 MiB). 8 KiB CHR RAM,
// no save RAM. AND-type bus conflicts. The other board of mapper 34 is
// Nina001Board, which claims the images that are not BNROM's.
#pragma once

#include <string>

#include "emulator/boards/LatchBoard.h"

namespace emu {

class BnromBoard : public LatchBoard {
public:
    explicit BnromBoard(const BoardConfig& config) : LatchBoard(config, true) {}

    std::string name() const override { return "BNROM"; }

    static bool check(const BoardConfig& config, std::string* why) {
        if (config.chr.empty())
            return true;
        *why = "BNROM (submapper 2) has CHR RAM";
        return false;
    }

protected:
    uint32_t prgOffset(uint16_t address) const override {
        return (static_cast<uint32_t>(latch()) << 15) | (address & 0x7FFF);
    }
    uint32_t chrOffset(uint16_t address) const override { return address & 0x1FFF; }
};

}  // namespace emu
