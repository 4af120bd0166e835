#include "emulator/boards/CartridgeBoard.h"

#include <algorithm>

namespace emu {

CartridgeBoard::CartridgeBoard(const BoardConfig& config, FlashCommandSet prgCommands,
                               FlashCommandSet chrCommands)
    : traits_(findBoard(config.mapper)), mapper_(config.mapper), mirroring_(config.mirroring) {
    const bool alwaysFlash = traits_ && traits_->flash == FlashKind::Always;
    const uint32_t chrRamSize = traits_ && traits_->chr.ramMax ? traits_->chr.ramMax : 8192;
    if (config.prgFlash || alwaysFlash) {
        prgFlash_ = std::make_unique<FlashChip>(config.prg, prgCommands, config.clock);
        prgFlash_->setEraseNeverFinishes(config.eraseNeverFinishes);
        prgFlash_->setStuckSector(config.prgFlashStuckOffset);
    } else {
        prg_ = config.prg;
    }
    if (config.chr.empty()) {
        chrIsRam_ = true;
        chr_.assign(config.chrRamSize ? config.chrRamSize : chrRamSize, 0x00);
    } else if (config.chrFlash) {
        chrFlash_ = std::make_unique<FlashChip>(config.chr, chrCommands, config.clock);
        chrFlash_->setEraseNeverFinishes(config.eraseNeverFinishes);
        chrFlash_->setStuckSector(config.chrFlashStuckOffset);
    } else {
        chr_ = config.chr;
    }
    // Fresh RAM reads 0 here; a .sav shorter than the RAM fills its start.
    saveRam_.assign(config.saveRamSize, 0x00);
    std::copy_n(config.saveRam.begin(), std::min<size_t>(config.saveRam.size(), saveRam_.size()),
                saveRam_.begin());
    nametables_.assign(config.mirroring == Mirroring::FourScreen ? 4096 : 2048, 0x00);
}

std::string CartridgeBoard::name() const {
    return traits_ ? traits_->name : "mapper " + std::to_string(mapper_);
}

uint8_t CartridgeBoard::cpuRead(uint16_t address) {
    if (address >= 0x8000)
        return readPrg(prgOffset(address));
    uint32_t offset = 0;
    if (address >= 0x6000 && saveRamOffset(address, false, &offset))
        return saveRam_[offset % saveRam_.size()];
    return 0xFF;
}

void CartridgeBoard::cpuWrite(uint16_t address, uint8_t value) {
    if (address >= 0x8000) {
        writeRegister(address, value);
        return;
    }
    uint32_t offset = 0;
    if (address >= 0x6000 && saveRamOffset(address, true, &offset))
        saveRam_[offset % saveRam_.size()] = value;
}

uint8_t CartridgeBoard::ppuRead(uint16_t address) {
    address &= 0x3FFF;
    if (address < 0x2000)
        return readChr(chrOffset(address));
    return *nametableCell(address);
}

void CartridgeBoard::ppuWrite(uint16_t address, uint8_t value) {
    address &= 0x3FFF;
    if (address < 0x2000)
        writeChr(chrOffset(address), value);
    else
        *nametableCell(address) = value;
}

void CartridgeBoard::powerOn() {
    if (prgFlash_)
        prgFlash_->resetCommandState();
    if (chrFlash_)
        chrFlash_->resetCommandState();
    resetRegisters();
}

bool CartridgeBoard::saveRamOffset(uint16_t address, bool write, uint32_t* offset) const {
    (void)write;
    if (saveRam_.empty())
        return false;
    *offset = address - 0x6000u;
    return true;
}

uint8_t* CartridgeBoard::nametableCell(uint16_t address) {
    // $3000-$3FFF decode like $2000-$2FFF: the cartridge does not see A12 there.
    const uint32_t table = (address >> 10) & 3;
    uint32_t page = 0;
    switch (mirroring()) {
        case Mirroring::Horizontal:
            page = table >> 1;
            break;
        case Mirroring::Vertical:
            page = table & 1;
            break;
        case Mirroring::SingleScreenA:
            page = 0;
            break;
        case Mirroring::SingleScreenB:
            page = 1;
            break;
        case Mirroring::FourScreen:
            page = table;
            break;
    }
    return &nametables_[(page * 0x400 + (address & 0x3FF)) % nametables_.size()];
}

Mirroring CartridgeBoard::vhabMirroring(unsigned code) {
    static const Mirroring kModes[4] = {Mirroring::Vertical, Mirroring::Horizontal,
                                        Mirroring::SingleScreenA, Mirroring::SingleScreenB};
    return kModes[code & 3];
}

uint32_t CartridgeBoard::swappablePrgOffset(uint16_t address, uint32_t first, uint32_t second,
                                            bool swapped) const {
    const uint32_t count = prgSize() / 0x2000;
    const uint32_t secondLast = count - 2;
    uint32_t bank = 0;
    switch ((address >> 13) & 3) {
        case 0:
            bank = swapped ? secondLast : first;
            break;
        case 1:
            bank = second;
            break;
        case 2:
            bank = swapped ? first : secondLast;
            break;
        case 3:
            bank = count - 1;
            break;
    }
    return ((bank % count) << 13) | (address & 0x1FFF);
}

uint8_t CartridgeBoard::readPrg(uint32_t offset) {
    if (prgFlash_)
        return prgFlash_->read(offset);
    return prg_[offset % prg_.size()];
}

void CartridgeBoard::writePrgFlash(uint32_t offset, uint8_t value) {
    if (prgFlash_)
        prgFlash_->write(offset, value);
}

uint8_t CartridgeBoard::readChr(uint32_t offset) {
    if (chrFlash_)
        return chrFlash_->read(offset);
    return chr_[offset % chr_.size()];
}

void CartridgeBoard::writeChr(uint32_t offset, uint8_t value) {
    if (chrFlash_)
        chrFlash_->write(offset, value);
    else if (chrIsRam_)
        chr_[offset % chr_.size()] = value;
}

uint32_t CartridgeBoard::prgSize() const {
    return static_cast<uint32_t>(prgContents().size());
}

uint32_t CartridgeBoard::chrSize() const {
    return static_cast<uint32_t>(chrContents().size());
}

std::vector<uint8_t>* CartridgeBoard::saveRam() {
    return saveRam_.empty() ? nullptr : &saveRam_;
}

const std::vector<uint8_t>& CartridgeBoard::prgContents() const {
    return prgFlash_ ? prgFlash_->contents() : prg_;
}

const std::vector<uint8_t>& CartridgeBoard::chrContents() const {
    return chrFlash_ ? chrFlash_->contents() : chr_;
}

}  // namespace emu
