#include "emulator/boards/IremBoard.h"

namespace emu {

IremBoard::IremBoard(const BoardConfig& config)
    : CartridgeBoard(config), h3001_(config.mapper == 65), layoutWired_(config.submapper != 1) {}

bool IremBoard::check(const BoardConfig& config, std::string* why) {
    if (config.mapper == 65 || config.submapper <= 1)
        return true;
    *why = "submapper " + std::to_string(config.submapper) + " names no known board";
    return false;
}

void IremBoard::resetRegisters() {
    prg_[0] = 0;
    prg_[1] = 1;
    swapped_ = false;
    for (uint8_t i = 0; i < 8; ++i)
        chr_[i] = i;
}

void IremBoard::writeRegister(uint16_t address, uint8_t value) {
    const uint8_t prgMask = h3001_ ? 0xFF : 0x1F;
    switch (address & 0xF000) {
        case 0x8000:
            prg_[0] = value & prgMask;
            break;
        case 0x9000:
            if (h3001_ && (address & 7) == 0)
                swapped_ = (value & 0x80) != 0;
            else if (!h3001_ && layoutWired_)
                swapped_ = (value & 0x02) != 0;
            break;  // mirroring, IRQ
        case 0xA000:
            prg_[1] = value & prgMask;
            break;
        case 0xB000:
            chr_[address & 7] = value;
            break;
        default:
            break;
    }
}

uint32_t IremBoard::prgOffset(uint16_t address) const {
    return swappablePrgOffset(address, prg_[0], prg_[1], swapped_);
}

uint32_t IremBoard::chrOffset(uint16_t address) const {
    return (static_cast<uint32_t>(chr_[(address >> 10) & 7]) << 10) | (address & 0x03FF);
}

}  // namespace emu
