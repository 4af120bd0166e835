// BNROM (mapper 34, submapper 2): a latch at $8000-$FFFF selects the 32 KiB
// PRG bank at $8000-$FFFF (bits 1-0 on the original 128 KiB boards; all the
// bits of the bank number on oversize boards of up to 2 MiB). 8 KiB CHR RAM,
// no save RAM. AND-type bus conflicts; the latch powers up undefined (bank 0
// here). The other board of mapper 34 is Nina001Board.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class BnromBoard : public CartridgeBoard {
public:
    explicit BnromBoard(const BoardConfig& config)
        : CartridgeBoard(config, FlashCommandSet::Amd, FlashCommandSet::Amd) {}

    std::string name() const override { return "BNROM"; }

protected:
    uint32_t prgOffset(uint16_t address) const override {
        return (static_cast<uint32_t>(latch_) << 15) | (address & 0x7FFF);
    }
    uint32_t chrOffset(uint16_t address) const override { return address & 0x1FFF; }
    void writeRegister(uint16_t address, uint8_t value) override {
        latch_ = afterBusConflict(address, value);
    }
    void resetRegisters() override { latch_ = 0; }

private:
    uint8_t latch_ = 0;
};

}  // namespace emu
