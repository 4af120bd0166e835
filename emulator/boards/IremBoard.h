// Irem's bank-switching chips, G-101 (mapper 32) and H3001 (mapper 65), which
// share their bank layout and differ in a few register bits. Registers are
// decoded on A15-A12, and A2-A0 for CHR:
//   $8000        8 KiB PRG bank at $8000, or at $C000 in the swapped layout
//   $9000        the layout: G-101 bit 1 (bit 0 the mirroring); H3001 bit 7
//                of $9000 itself ($9001 the mirroring, $9003-$9006 the IRQ)
//   $A000        8 KiB PRG bank at $A000
//   $B000-$B007  1 KiB CHR banks 0-7 (8 bits)
// $C000 (or $8000 when swapped) holds the second-last bank, $E000 the last.
// The G-101's PRG banks have 5 bits, the H3001's 8. G-101 submapper 1 (Major
// League) has one-screen mirroring wired on the board and nothing at $9000,
// so its layout stays unswapped. No save RAM (no game of either keeps a
// battery), no bus conflicts. The H3001 powers up with $8000 = 0 and
// $A000 = 1 (games rely on it); for the G-101 and the rest of the H3001
// nothing is documented, and we choose the same: layout unswapped, CHR banks
// 0-7.
#pragma once

#include <string>

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class IremBoard : public CartridgeBoard {
public:
    explicit IremBoard(const BoardConfig& config);

    static bool check(const BoardConfig& config, std::string* why);

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;

private:
    bool h3001_;
    bool layoutWired_;  // G-101: false on submapper 1
    uint8_t prg_[2] = {};
    bool swapped_ = false;
    uint8_t chr_[8] = {};
};

}  // namespace emu
