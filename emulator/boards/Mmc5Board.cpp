#include "emulator/boards/Mmc5Board.h"

namespace emu {

Mmc5Board::Mmc5Board(const BoardConfig& config) : CartridgeBoard(config) {}

void Mmc5Board::resetRegisters() {
    // Documented: PRG mode 3 with $5117 = $FF. The rest is unspecified; we
    // choose ROM bank 0 in $5114-$5116, CHR mode 3 with banks 0-7 and the RAM
    // write-protected, as games find it.
    prgMode_ = 3;
    prgBanks_[0] = prgBanks_[1] = prgBanks_[2] = 0x80;
    prgBanks_[3] = 0xFF;
    chrMode_ = 3;
    for (int i = 0; i < 12; ++i)
        chrBanks_[i] = static_cast<uint16_t>(i < 8 ? i : i - 8);
    chrHigh_ = 0;
    protect1_ = protect2_ = 0;
    ramBank_ = 0;
    tallSprites_ = false;
    lastWrittenSetB_ = false;
}

void Mmc5Board::cpuWrite(uint16_t address, uint8_t value) {
    if (address == 0x2000) {  // the PPU's control register, snooped
        tallSprites_ = (value & 0x20) != 0;
        return;
    }
    if (address >= 0x6000 || address < 0x5100 || address > 0x5130) {
        CartridgeBoard::cpuWrite(address, value);
        return;
    }
    if (address == 0x5100) {
        prgMode_ = value & 3;
    } else if (address == 0x5101) {
        chrMode_ = value & 3;
    } else if (address == 0x5102) {
        protect1_ = value & 3;
    } else if (address == 0x5103) {
        protect2_ = value & 3;
    } else if (address == 0x5113) {
        ramBank_ = value & 7;
    } else if (address >= 0x5114 && address <= 0x5117) {
        prgBanks_[address - 0x5114] = value;
    } else if (address >= 0x5120 && address <= 0x512B) {
        chrBanks_[address - 0x5120] = static_cast<uint16_t>((chrHigh_ << 8) | value);
        lastWrittenSetB_ = address >= 0x5128;
    } else if (address == 0x5130) {
        chrHigh_ = value & 3;
    }
}

uint8_t Mmc5Board::prgRegister(uint16_t address, uint32_t* bank) const {
    const uint32_t quarter = (address >> 13) & 3;  // 0 for $8000 ... 3 for $E000
    uint8_t reg = 0;
    uint32_t lowBits = 0;  // how many low bits of the bank number the address gives
    switch (prgMode_) {
        case 0:
            reg = prgBanks_[3];
            lowBits = 2;
            break;
        case 1:
            reg = prgBanks_[quarter < 2 ? 1 : 3];
            lowBits = 1;
            break;
        case 2:
            if (quarter < 2) {
                reg = prgBanks_[1];
                lowBits = 1;
            } else {
                reg = prgBanks_[quarter];
            }
            break;
        default:
            reg = prgBanks_[quarter];
            break;
    }
    const uint32_t mask = (1u << lowBits) - 1;
    *bank = ((reg & 0x7Fu) & ~mask) | (quarter & mask);
    return reg;
}

uint32_t Mmc5Board::prgOffset(uint16_t address) const {
    uint32_t bank = 0;
    prgRegister(address, &bank);
    return (bank << 13) | (address & 0x1FFF);
}

bool Mmc5Board::ramBankOffset(uint32_t bank, uint32_t* offset) const {
    const uint32_t size = saveRamSize();
    if (size == 0)
        return false;
    if (size == 16 * 1024) {  // two 8 KiB chips: bit 2 picks the chip
        *offset = ((bank >> 2) & 1) << 13;
        return true;
    }
    if (bank & 4)  // one chip, on the first chip select
        return false;
    *offset = (bank & 3) << 13;
    return true;
}

uint8_t Mmc5Board::cpuRead(uint16_t address) {
    if (address >= 0x8000) {
        uint32_t bank = 0;
        const uint8_t reg = prgRegister(address, &bank);
        const bool rom = address >= 0xE000 || (prgMode_ < 2 && address >= 0xC000) ||
                         prgMode_ == 0 || (reg & 0x80);
        if (rom)
            return readPrg(prgOffset(address));
        uint32_t offset = 0;
        if (!ramBankOffset(bank & 7, &offset))
            return 0xFF;
        return (*saveRam())[(offset | (address & 0x1FFF)) % saveRamSize()];
    }
    return CartridgeBoard::cpuRead(address);
}

void Mmc5Board::writeRegister(uint16_t address, uint8_t value) {
    // $8000-$DFFF reach the RAM where a register maps RAM there.
    if (address >= 0xE000 || prgMode_ == 0 || (prgMode_ == 1 && address >= 0xC000))
        return;
    uint32_t bank = 0;
    const uint8_t reg = prgRegister(address, &bank);
    uint32_t offset = 0;
    if ((reg & 0x80) || !ramWritable() || !ramBankOffset(bank & 7, &offset))
        return;
    (*saveRam())[(offset | (address & 0x1FFF)) % saveRamSize()] = value;
}

bool Mmc5Board::saveRamOffset(uint16_t address, bool write, uint32_t* offset) const {
    if (write && !ramWritable())
        return false;
    if (!ramBankOffset(ramBank_, offset))
        return false;
    *offset |= address & 0x1FFF;
    return true;
}

uint32_t Mmc5Board::chrOffset(uint16_t address) const {
    const bool setB = tallSprites_ && lastWrittenSetB_;
    const uint32_t size = 0x2000u >> chrMode_;  // 8, 4, 2 or 1 KiB
    const uint32_t slot = address / size;       // which window of the mode
    uint32_t reg = 0;
    if (setB) {
        // Four registers for $0000-$0FFF, repeated at $1000-$1FFF.
        const uint32_t perHalf = chrMode_ == 0 ? 1 : (0x1000 / size);
        reg = 8 + (slot % perHalf) * (4 / perHalf) + (4 / perHalf - 1);
    } else {
        // Window n of the mode is the last register of its group of 8 / windows.
        const uint32_t windows = 8u >> (3 - chrMode_);
        reg = (slot + 1) * (8 / windows) - 1;
    }
    return chrBanks_[reg] * size + (address % size);
}

}  // namespace emu
