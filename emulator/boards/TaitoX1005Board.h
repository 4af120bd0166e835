// Taito X1-005 (mapper 80): registers at $7EF0-$7EFF. $7EF0/$7EF1 the 2 KiB
// CHR banks at PPU $0000/$0800 (in 1 KiB units, bit 0 ignored),
// $7EF2-$7EF5 the 1 KiB banks at $1000-$1C00, $7EF6 bit 0 the mirroring
// (0 horizontal, 1 vertical), $7EF8 the RAM permission, $7EFA/$7EFC/$7EFE
// the 8 KiB PRG banks at $8000/$A000/$C000; from $7EF6 on each register also
// answers at the next address. $E000-$FFFF is the last 8 KiB.
//
// The chip holds 128 bytes of RAM at $7F00-$7F7F, repeated at $7F80-$7FFF,
// battery-backed on boards that save. Writing $A3 to $7EF8 enables it; any
// other value disables it (reads are then open bus, writes are lost). There
// is nothing else at $6000-$7FFF.
#pragma once

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class TaitoX1005Board : public CartridgeBoard {
public:
    explicit TaitoX1005Board(const BoardConfig& config);

    uint8_t cpuRead(uint16_t address) override;
    void cpuWrite(uint16_t address, uint8_t value) override;
    // The chip's RAM when the board keeps it with a battery.
    std::vector<uint8_t>* saveRam() override { return battery_ ? &ram_ : nullptr; }

    static constexpr uint32_t kRamSize = 128;

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    bool saveRamOffset(uint16_t address, bool write, uint32_t* offset) const override;
    Mirroring mirroring() const override;

private:
    bool ramEnabled() const { return permission_ == 0xA3; }

    bool battery_;
    std::vector<uint8_t> ram_;
    uint8_t chr_[6] = {};
    uint8_t prg_[3] = {};
    uint8_t permission_ = 0;
    bool vertical_ = false;
};

}  // namespace emu
