// Color Dreams (mapper 11): a latch at $8000-$FFFF selects the 32 KiB PRG
// bank (bits 1-0) and the 8 KiB CHR bank (bits 7-4); bits 3-2 drive the
// lockout-defeat charge pump, which a dumper does not see. AND-type bus
// conflicts, as on all retail carts, except on submapper 1.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class ColorDreamsBoard : public CartridgeBoard {
public:
    explicit ColorDreamsBoard(const BoardConfig& config);

    std::string name() const override { return "Color Dreams"; }

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;

private:
    bool busConflicts_;
    uint8_t latch_ = 0;
};

}  // namespace emu
