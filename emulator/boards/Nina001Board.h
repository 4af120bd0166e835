// NINA-001 (mapper 34, submapper 1): 64 KiB PRG, up to 64 KiB CHR ROM and
// 8 KiB RAM at $6000-$7FFF. Registers at the top of the RAM's range, which
// the RAM also stores: $7FFD bit 0 selects the 32 KiB PRG bank, $7FFE bits
// 3-0 the 4 KiB CHR bank at $0000, $7FFF bits 3-0 the one at $1000. Nothing
// answers writes to $8000-$FFFF. The registers power up undefined (0 here).
// The other board of mapper 34 is BnromBoard.
#pragma once

#include <string>

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class Nina001Board : public CartridgeBoard {
public:
    explicit Nina001Board(const BoardConfig& config) : CartridgeBoard(config) {}

    std::string name() const override { return "NINA-001"; }
    void cpuWrite(uint16_t address, uint8_t value) override {
        if (address == 0x7FFD)
            prg_ = value & 1;
        else if (address == 0x7FFE || address == 0x7FFF)
            chr_[address - 0x7FFE] = value & 0x0F;
        CartridgeBoard::cpuWrite(address, value);
    }

    // Which of mapper 34's boards an image is: submapper 1 is this one, 2
    // BNROM; without a submapper the CHR tells them apart.
    static bool claims(const BoardConfig& config) {
        return config.submapper == 1 || (config.submapper != 2 && !config.chr.empty());
    }
    static bool check(const BoardConfig& config, std::string* why) {
        if (config.chr.empty())
            *why = "NINA-001 (submapper 1) has CHR ROM";
        else if (config.prg.size() > 64 * 1024)
            *why = "NINA-001 has at most 64 KiB PRG";
        else
            return true;
        return false;
    }

protected:
    uint32_t prgOffset(uint16_t address) const override {
        return (static_cast<uint32_t>(prg_) << 15) | (address & 0x7FFF);
    }
    uint32_t chrOffset(uint16_t address) const override {
        return (static_cast<uint32_t>(chr_[address >> 12]) << 12) | (address & 0x0FFF);
    }
    void writeRegister(uint16_t, uint8_t) override {}
    void resetRegisters() override {
        prg_ = 0;
        chr_[0] = chr_[1] = 0;
    }

private:
    uint8_t prg_ = 0;
    uint8_t chr_[2] = {};
};

}  // namespace emu
