#include "emulator/boards/Vrc2Vrc4Board.h"

namespace emu {

namespace {

constexpr uint16_t A0 = 1 << 0, A1 = 1 << 1, A2 = 1 << 2, A3 = 1 << 3, A6 = 1 << 6, A7 = 1 << 7;

struct WiringRow {
    int mapper;
    int submapper;
    Vrc2Vrc4Board::Wiring wiring;
};

const WiringRow kWirings[] = {
    {21, 0, {"VRC4 (mapper 21)", A1 | A6, A2 | A7, true, false}},
    {21, 1, {"VRC4a", A1, A2, true, false}},
    {21, 2, {"VRC4c", A6, A7, true, false}},
    {22, 0, {"VRC2a", A1, A0, false, true}},
    {23, 0, {"VRC2/VRC4 (mapper 23)", A0 | A2, A1 | A3, true, false}},
    {23, 1, {"VRC4f", A0, A1, true, false}},
    {23, 2, {"VRC4e", A2, A3, true, false}},
    {23, 3, {"VRC2b", A0, A1, false, false}},
    {25, 0, {"VRC2/VRC4 (mapper 25)", A1 | A3, A0 | A2, true, false}},
    {25, 1, {"VRC4b", A1, A0, true, false}},
    {25, 2, {"VRC4d", A3, A2, true, false}},
    {25, 3, {"VRC2c", A1, A0, false, false}},
};

}  // namespace

bool Vrc2Vrc4Board::wiringFor(int mapper, int submapper, Wiring* wiring) {
    for (const WiringRow& row : kWirings) {
        if (row.mapper == mapper && row.submapper == submapper) {
            *wiring = row.wiring;
            return true;
        }
    }
    return false;
}

bool Vrc2Vrc4Board::check(const BoardConfig& config, std::string* why) {
    Wiring wiring{};
    if (!wiringFor(config.mapper, config.submapper, &wiring)) {
        *why = "submapper " + std::to_string(config.submapper) + " names no known wiring";
        return false;
    }
    // VRC2 has 8-bit CHR banks; VRC2a also loses their low bit.
    const uint32_t chrMax = wiring.vrc4 ? 512 * 1024 : wiring.chrShift ? 128 * 1024 : 256 * 1024;
    if (config.chr.size() <= chrMax)
        return true;
    *why = std::string(wiring.name) + " addresses at most " + std::to_string(chrMax / 1024) +
           " KiB of CHR";
    return false;
}

Vrc2Vrc4Board::Vrc2Vrc4Board(const BoardConfig& config) : CartridgeBoard(config) {
    // The factory lets no other wiring through; the default stays otherwise.
    if (!wiringFor(config.mapper, config.submapper, &wiring_))
        wiringFor(config.mapper, 0, &wiring_);
}

void Vrc2Vrc4Board::resetRegisters() {
    // Undocumented at power-on; we choose PRG banks 0 and 1, swap mode off,
    // the save RAM disabled (VRC4) and CHR banks 0-7. $E000 shows the last
    // bank whatever the registers hold.
    prg_[0] = 0;
    prg_[1] = 1;
    swapMode_ = false;
    ramEnabled_ = false;
    for (uint16_t i = 0; i < 8; ++i)
        chr_[i] = i;
}

void Vrc2Vrc4Board::writeRegister(uint16_t address, uint8_t value) {
    const int reg = ((address & wiring_.a1Lines) ? 2 : 0) | ((address & wiring_.a0Lines) ? 1 : 0);
    const uint16_t page = address & 0xF000;
    switch (page) {
        case 0x8000:
            prg_[0] = value & 0x1F;
            break;
        case 0x9000:
            if (wiring_.vrc4 && reg == 2) {
                swapMode_ = (value & 0x02) != 0;
                ramEnabled_ = (value & 0x01) != 0;
            }
            break;  // mirroring otherwise
        case 0xA000:
            prg_[1] = value & 0x1F;
            break;
        case 0xB000:
        case 0xC000:
        case 0xD000:
        case 0xE000: {
            uint16_t& bank = chr_[((page - 0xB000) >> 11) | (reg >> 1)];
            if (reg & 1) {
                const uint16_t high = wiring_.vrc4 ? 0x1F : 0x0F;
                bank = static_cast<uint16_t>((bank & 0x0F) | ((value & high) << 4));
            } else {
                bank = static_cast<uint16_t>((bank & ~0x0Fu) | (value & 0x0F));
            }
            break;
        }
        default:  // VRC4 IRQ
            break;
    }
}

uint32_t Vrc2Vrc4Board::prgOffset(uint16_t address) const {
    return swappablePrgOffset(address, prg_[0], prg_[1], swapMode_);
}

uint32_t Vrc2Vrc4Board::chrOffset(uint16_t address) const {
    uint32_t bank = chr_[(address >> 10) & 7];
    if (wiring_.chrShift)
        bank >>= 1;
    return (bank << 10) | (address & 0x03FF);
}

bool Vrc2Vrc4Board::saveRamOffset(uint16_t address, bool write, uint32_t* offset) const {
    if (wiring_.vrc4 && !ramEnabled_)
        return false;
    return CartridgeBoard::saveRamOffset(address, write, offset);
}

}  // namespace emu
