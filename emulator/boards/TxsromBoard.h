// TxSROM (mapper 118: TKSROM, TLSROM): an MMC3 whose CHR bank bit 7 drives
// the nametable RAM's A10 instead of the CHR ROM, so CHR stops at 128 KiB and
// the mirroring follows the banks: in CHR mode 0, R0 bit 7 for $2000-$27FF
// and R1 bit 7 for $2800-$2FFF; in mode 1, R2-R5 bit 7 for each 1 KiB
// nametable. $A000 has no effect. Up to 512 KiB PRG and 8 KiB save RAM
// (TKSROM), with the MMC3's enable and write-protect bits.
#pragma once

#include "emulator/boards/Mmc3Board.h"

namespace emu {

class TxsromBoard : public Mmc3Board {
public:
    explicit TxsromBoard(const BoardConfig& config) : Mmc3Board(config) {}

protected:
    uint32_t chrOffset(uint16_t address) const override;
    uint8_t* nametableCell(uint16_t address) override;

private:
    uint8_t ciram_[0x800] = {};
};

}  // namespace emu
