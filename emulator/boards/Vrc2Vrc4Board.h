// Konami VRC2 and VRC4 (mappers 21, 22, 23 and 25). The chip decodes A15-A12
// and two register-select inputs, which each board wires to a different pair
// of CPU address lines (the NES 2.0 submapper names the wiring):
//
//   mapper/sub  board  chip A0  chip A1     mapper/sub  board  chip A0  chip A1
//   21/1        VRC4a  A1       A2          23/3        VRC2b  A0       A1
//   21/2        VRC4c  A6       A7          25/1        VRC4b  A1       A0
//   22/0        VRC2a  A1       A0          25/2        VRC4d  A3       A2
//   23/1        VRC4f  A0       A1          25/3        VRC2c  A1       A0
//   23/2        VRC4e  A2       A3
//
// Submapper 0 of 21, 23 and 25 (a header that does not say) takes both lines
// of each input ORed, as VRC4, so that either wiring's addresses work.
//
// Registers, by chip A1-A0 (r0-r3) within each 4 KiB page:
//   $8000 r0-r3  8 KiB PRG bank at $8000 (or at $C000 in VRC4 swap mode), 5 bits
//   $9000        VRC2: mirroring on r0-r3. VRC4: mirroring on r0/r1; r2 bit 1
//                is the PRG swap mode, bit 0 enables the save RAM
//   $A000 r0-r3  8 KiB PRG bank at $A000, 5 bits
//   $B000-$E000  1 KiB CHR banks 0-7, two per page: r0/r2 the low 4 bits of
//                the even/odd bank, r1/r3 the high bits (4 on VRC2, 5 on VRC4)
//   $F000        VRC4 IRQ, nothing a dumper sees
// $C000 (or $8000 in swap mode) holds the second-last bank, $E000 the last.
// VRC2a drops the CHR bank's low bit (the ROM's A10 comes from the chip's
// A11), so its 1 KiB bank is the register shifted right once.
//
// Save RAM at $6000-$7FFF: VRC4 enables it with $9000 r2 bit 0; VRC2 has no
// such control, and its boards with battery RAM select it by address alone.
// Power-on contents of the registers are not documented; see resetRegisters.
#pragma once

#include <string>

#include "emulator/boards/CartridgeBoard.h"

namespace emu {

class Vrc2Vrc4Board : public CartridgeBoard {
public:
    // How a board presents the chip to the CPU.
    struct Wiring {
        const char* name;
        uint16_t a0Lines;  // CPU address lines ORed into chip A0
        uint16_t a1Lines;  // ... into chip A1
        bool vrc4;
        bool chrShift;  // VRC2a
    };

    // The wiring of a mapper and submapper, false when there is none.
    static bool wiringFor(int mapper, int submapper, Wiring* wiring);

    explicit Vrc2Vrc4Board(const BoardConfig& config);

    // A wiring the submapper names, and CHR the chip can address.
    static bool check(const BoardConfig& config, std::string* why);

    std::string name() const override { return wiring_.name; }

protected:
    uint32_t prgOffset(uint16_t address) const override;
    uint32_t chrOffset(uint16_t address) const override;
    void writeRegister(uint16_t address, uint8_t value) override;
    void resetRegisters() override;
    bool saveRamOffset(uint16_t address, bool write, uint32_t* offset) const override;

private:
    Wiring wiring_{"VRC2/VRC4", 0, 0, true, false};
    uint8_t prg_[2] = {};
    bool swapMode_ = false;
    bool ramEnabled_ = false;
    uint16_t chr_[8] = {};
};

}  // namespace emu
