// TQROM (mapper 119): an MMC3 with 64 KiB of CHR ROM and 8 KiB of CHR RAM side
// by side: a CHR bank value with bit 6 set selects RAM (bits 2-0 the 1 KiB
// page), else ROM (bits 5-0). Up to 128 KiB PRG, no save RAM.
#pragma once

#include <vector>

#include "emulator/boards/Mmc3Board.h"

namespace emu {

class TqromBoard : public Mmc3Board {
public:
    explicit TqromBoard(const BoardConfig& config);

    uint8_t ppuRead(uint16_t address) override;
    void ppuWrite(uint16_t address, uint8_t value) override;

protected:
    uint32_t chrOffset(uint16_t address) const override;

private:
    // The CHR RAM cell a pattern-table address selects, or nullptr for ROM.
    uint8_t* chrRamCell(uint16_t address);

    std::vector<uint8_t> chrRam_;
};

}  // namespace emu
