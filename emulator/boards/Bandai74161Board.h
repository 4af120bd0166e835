// Bandai's discrete latch boards: a 74161 at $8000-$FFFF with AND-type bus
// conflicts (the ROM drives the bus during the write). Mapper 70: PPPP CCCC,
// the 16 KiB PRG bank at $8000 and the 8 KiB CHR bank. Mapper 152: MPPP
// CCCC, with M the one-screen nametable page (0 A, 1 B) and three PRG bits.
// $C000-$FFFF is the last 16 KiB. No PRG RAM.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class Bandai74161Board : public CartridgeBoard {
public:
    explicit Bandai74161Board(const BoardConfig& config);

    std::string name() const override;

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    bool saveRamOffset(uint16_t address, bool write, uint32_t* offset) const override;
    Mirroring mirroring() const override;

private:
    bool oneScreen_;  // mapper 152: bit 7 picks the nametable page
    uint8_t latch_ = 0;
};

}  // namespace emu
