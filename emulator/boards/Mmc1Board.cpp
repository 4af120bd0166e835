#include "emulator/boards/Mmc1Board.h"

namespace emu {

Mmc1Board::Mmc1Board(const BoardConfig& config)
    : CartridgeBoard(config),
      fixedPrg_(config.submapper == 5),
      ramDisableLine_(config.chr.empty() && config.prg.size() <= 256 * 1024 &&
                      config.saveRamSize <= 8192) {}

bool Mmc1Board::check(const BoardConfig& config, std::string* why) {
    // The extra PRG and RAM lines come from the CHR registers' high bits,
    // which a board can only spare when its CHR is a single 8 KiB chip.
    const bool bigChr = config.chr.size() > 8 * 1024;
    if (bigChr && config.prg.size() > 256 * 1024)
        *why = "512 KiB PRG leaves room for 8 KiB CHR only";
    else if (bigChr && config.saveRamSize > 8 * 1024)
        *why = "more than 8 KiB save RAM leaves room for 8 KiB CHR only";
    else if (config.submapper == 5 && config.prg.size() != 32 * 1024)
        *why = "submapper 5 (SEROM/SHROM) has 32 KiB PRG";
    else
        return true;
    return false;
}

void Mmc1Board::resetRegisters() {
    // Only Control's PRG mode is known at power-on; the rest is our choice:
    // one-screen mirroring (Control bits 1-0 = 0), CHR banks 0, PRG bank 0
    // with the save RAM enabled. On 512 KiB boards CHR0 = 0 puts the last
    // bank of the first 256 KiB at $C000.
    shift_ = 0;
    shiftCount_ = 0;
    control_ = 0x0C;
    chr0_ = 0;
    chr1_ = 0;
    prg_ = 0;
    lastPpuA12_ = false;
}

void Mmc1Board::writeRegister(uint16_t address, uint8_t value) {
    if (value & 0x80) {
        shift_ = 0;
        shiftCount_ = 0;
        control_ |= 0x0C;
        return;
    }
    shift_ |= (value & 1) << shiftCount_;
    if (++shiftCount_ < 5)
        return;
    switch ((address >> 13) & 3) {
        case 0:
            control_ = shift_;
            break;
        case 1:
            chr0_ = shift_;
            break;
        case 2:
            chr1_ = shift_;
            break;
        case 3:
            prg_ = shift_;
            break;
    }
    shift_ = 0;
    shiftCount_ = 0;
}

uint8_t Mmc1Board::activeChrRegister() const {
    if ((control_ & 0x10) && lastPpuA12_)
        return chr1_;
    return chr0_;
}

uint32_t Mmc1Board::prgOffset(uint16_t address) const {
    if (fixedPrg_)
        return address & 0x7FFF;
    const uint32_t outer = prgSize() > 256 * 1024 ? (activeChrRegister() >> 4) & 1 : 0;
    const uint32_t selected = prg_ & 0x0F;
    uint32_t bank = 0;
    switch ((control_ >> 2) & 3) {
        case 0:
        case 1:
            bank = (selected & 0x0E) | ((address >> 14) & 1);
            break;
        case 2:
            bank = address < 0xC000 ? 0 : selected;
            break;
        case 3:
            bank = address < 0xC000 ? selected : 0x0F;
            break;
    }
    return (outer << 18) | (bank << 14) | (address & 0x3FFF);
}

uint32_t Mmc1Board::chrOffset(uint16_t address) const {
    if (control_ & 0x10) {
        const uint32_t bank = address < 0x1000 ? chr0_ : chr1_;
        return (bank << 12) | (address & 0x0FFF);
    }
    return ((chr0_ & 0x1E) << 12) | (address & 0x1FFF);
}

bool Mmc1Board::saveRamOffset(uint16_t address, bool write, uint32_t* offset) const {
    (void)write;
    if (saveRamSize() == 0 || (prg_ & 0x10))
        return false;
    const uint8_t chr = activeChrRegister();
    if (ramDisableLine_ && (chr & 0x10))
        return false;
    uint32_t bank = 0;
    if (saveRamSize() > 16 * 1024)
        bank = (chr >> 2) & 3;
    else if (saveRamSize() > 8 * 1024)
        bank = (chr >> 3) & 1;
    *offset = (bank << 13) | (address & 0x1FFF);
    return true;
}

Mirroring Mmc1Board::mirroring() const {
    switch (control_ & 3) {
        case 0:
            return Mirroring::SingleScreenA;
        case 1:
            return Mirroring::SingleScreenB;
        case 2:
            return Mirroring::Vertical;
        default:
            return Mirroring::Horizontal;
    }
}

void Mmc1Board::notePpuAddress(uint16_t address) {
    if ((address & 0x3FFF) < 0x2000)
        lastPpuA12_ = (address & 0x1000) != 0;
}

uint8_t Mmc1Board::ppuRead(uint16_t address) {
    notePpuAddress(address);
    return CartridgeBoard::ppuRead(address);
}

void Mmc1Board::ppuWrite(uint16_t address, uint8_t value) {
    notePpuAddress(address);
    CartridgeBoard::ppuWrite(address, value);
}

}  // namespace emu
