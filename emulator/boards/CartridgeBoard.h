// What every board shares: PRG as mask ROM or flash, CHR as ROM, RAM or
// flash, battery-backed save RAM at $6000-$7FFF, and the nametable RAM behind
// PPU $2000-$3FFF. A board only says how its registers map addresses to
// offsets in these memories.
//
// Nametables: the dumper has no console, so there is no CIRAM in the slot's
// path; the emulated dumper carries a 2 KiB RAM in its place, addressed by the
// cartridge's CIRAM A10 as the board's mirroring sets it (four-screen boards
// bring 4 KiB of their own). A script can therefore find a board's mirroring by
// writing at $2000 and reading at $2400 and $2800.
#pragma once

#include <memory>

#include "emulator/Board.h"
#include "emulator/BoardRegistry.h"
#include "emulator/FlashChip.h"

namespace emu {

class CartridgeBoard : public Board {
public:
    // The registry's name for the board's mapper.
    std::string name() const override;
    uint8_t cpuRead(uint16_t address) override;
    void cpuWrite(uint16_t address, uint8_t value) override;
    uint8_t ppuRead(uint16_t address) override;
    void ppuWrite(uint16_t address, uint8_t value) override;
    void powerOn() override;

    std::vector<uint8_t>* saveRam() override;
    const std::vector<uint8_t>& prgContents() const override;
    const std::vector<uint8_t>& chrContents() const override;

protected:
    // prgCommands/chrCommands: the command set of a flash chip the board puts
    // there when the configuration asks for flash (or, by the registry, always
    // has). CHR RAM has the size the configuration gives, else the registry's.
    explicit CartridgeBoard(const BoardConfig& config,
                            FlashCommandSet prgCommands = FlashCommandSet::Amd,
                            FlashCommandSet chrCommands = FlashCommandSet::Amd);

    // Offset in PRG of CPU $8000-$FFFF, in CHR of PPU $0000-$1FFF (reduced
    // modulo the memory's size by the caller).
    virtual uint32_t prgOffset(uint16_t address) const = 0;
    virtual uint32_t chrOffset(uint16_t address) const = 0;
    // An ordinary write cycle to $8000-$FFFF.
    virtual void writeRegister(uint16_t address, uint8_t value) = 0;
    // Registers to their power-on state.
    virtual void resetRegisters() = 0;
    // Offset in save RAM of CPU $6000-$7FFF, false when the RAM does not answer.
    virtual bool saveRamOffset(uint16_t address, bool write, uint32_t* offset) const;
    // The mirroring the board sets now.
    virtual Mirroring mirroring() const { return mirroring_; }
    // The cell behind PPU $2000-$3FFF.
    virtual uint8_t* nametableCell(uint16_t address);

    // The latch of a board with AND-type bus conflicts gets the written value
    // ANDed with the byte the ROM drives at that address.
    uint8_t afterBusConflict(uint16_t address, uint8_t value) { return value & cpuRead(address); }

    // The mirroring of the many chips that encode it in two bits as 0
    // vertical, 1 horizontal, 2 one-screen page A, 3 one-screen page B.
    static Mirroring vhabMirroring(unsigned code);

    // The PRG layout of many ASIC boards, in 8 KiB banks: two switchable banks,
    // `first` at $8000 and `second` at $A000, the second-last bank at $C000 and
    // the last at $E000; swapped, `first` and the second-last trade places.
    uint32_t swappablePrgOffset(uint16_t address, uint32_t first, uint32_t second,
                                bool swapped) const;

    uint8_t readPrg(uint32_t offset);
    void writePrgFlash(uint32_t offset, uint8_t value);  // no effect on mask ROM
    uint8_t readChr(uint32_t offset);
    void writeChr(uint32_t offset, uint8_t value);  // RAM or flash; no effect on ROM

    uint32_t prgSize() const;
    uint32_t chrSize() const;
    uint32_t saveRamSize() const { return static_cast<uint32_t>(saveRam_.size()); }
    bool chrIsRam() const { return chrIsRam_; }
    bool hasPrgFlash() const { return prgFlash_ != nullptr; }
    bool hasChrFlash() const { return chrFlash_ != nullptr; }
    std::vector<uint8_t>& chrMemory() { return chr_; }
    Mirroring headerMirroring() const { return mirroring_; }

private:
    const BoardTraits* traits_;
    int mapper_;
    std::vector<uint8_t> prg_;
    std::unique_ptr<FlashChip> prgFlash_;
    std::vector<uint8_t> chr_;  // ROM or RAM
    std::unique_ptr<FlashChip> chrFlash_;
    bool chrIsRam_ = false;
    std::vector<uint8_t> saveRam_;
    std::vector<uint8_t> nametables_;
    Mirroring mirroring_;
};

}  // namespace emu
