// Shared pieces of the board tests: a clock the test moves by hand, a
// generated cartridge with its board, bus-window reads, and a readable
// comparison of large byte arrays.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "emulator/Board.h"
#include "emulator/CartridgeGenerator.h"
#include "emulator/InesImage.h"

namespace boardtest {

constexpr uint32_t KiB = 1024;

// PRG and CHR sizes of a table case, in bytes.
struct Sizes {
    uint32_t prg;
    uint32_t chr;
};

inline std::ostream& operator<<(std::ostream& out, const Sizes& sizes) {
    return out << "PRG " << sizes.prg / KiB << " KiB, CHR " << sizes.chr / KiB << " KiB";
}

class ManualClock : public emu::Clock {
public:
    uint64_t nowMicros() const override { return now; }
    uint64_t now = 1000;
};

// A generated image, the configuration parsed from it, and its board.
struct Cartridge {
    ManualClock clock;
    std::vector<uint8_t> image;
    emu::BoardConfig config;
    std::unique_ptr<emu::Board> board;
};

// Generates the cartridge, parses it, lets `adjust` change the configuration
// (flash, submapper, a .sav), and builds the board. Null (with a test
// failure) when any step fails.
inline std::unique_ptr<Cartridge> makeCartridge(
    const emu::CartridgeSpec& spec,
    const std::function<void(emu::BoardConfig&)>& adjust = nullptr) {
    auto cartridge = std::make_unique<Cartridge>();
    std::string error;
    if (!emu::generateCartridge(spec, &cartridge->image, &error)) {
        ADD_FAILURE() << "generateCartridge: " << error;
        return nullptr;
    }
    if (!emu::parseInesImage(cartridge->image, &cartridge->config, &error)) {
        ADD_FAILURE() << "parseInesImage: " << error;
        return nullptr;
    }
    cartridge->config.clock = &cartridge->clock;
    if (adjust)
        adjust(cartridge->config);
    cartridge->board = emu::createBoard(cartridge->config, &error);
    if (!cartridge->board) {
        ADD_FAILURE() << "createBoard: " << error;
        return nullptr;
    }
    return cartridge;
}

inline emu::CartridgeSpec spec(int mapper, uint32_t prgSize, uint32_t chrSize, uint32_t seed = 7) {
    emu::CartridgeSpec s;
    s.mapper = mapper;
    s.prgSize = prgSize;
    s.chrSize = chrSize;
    s.seed = seed;
    return s;
}

inline void appendCpu(emu::Board& board, uint32_t address, uint32_t length,
                      std::vector<uint8_t>* out) {
    for (uint32_t i = 0; i < length; ++i)
        out->push_back(board.cpuRead(static_cast<uint16_t>(address + i)));
}

inline void appendPpu(emu::Board& board, uint32_t address, uint32_t length,
                      std::vector<uint8_t>* out) {
    for (uint32_t i = 0; i < length; ++i)
        out->push_back(board.ppuRead(static_cast<uint16_t>(address + i)));
}

inline std::vector<uint8_t> readCpu(emu::Board& board, uint32_t address, uint32_t length) {
    std::vector<uint8_t> out;
    appendCpu(board, address, length, &out);
    return out;
}

// "" when equal, else where and how the arrays first differ.
inline std::string firstDifference(const std::vector<uint8_t>& got,
                                   const std::vector<uint8_t>& want) {
    const size_t common = std::min(got.size(), want.size());
    for (size_t i = 0; i < common; ++i) {
        if (got[i] != want[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "offset 0x%zX: got 0x%02X, want 0x%02X", i, got[i],
                          want[i]);
            return text;
        }
    }
    if (got.size() != want.size())
        return "size " + std::to_string(got.size()) + ", want " + std::to_string(want.size());
    return "";
}

// The bank latch of a board with bus conflicts is written where the ROM holds
// the same value: every 8 KiB bank of a generated cartridge has a table
// $xE00 + n = n, so $FE00 + value is safe in whatever bank is mapped there.
inline void writeLatch(emu::Board& board, uint8_t value) {
    board.cpuWrite(static_cast<uint16_t>(0xFE00 + value), value);
}

// MMC3 and its predecessor, the Namco 108, share their bank registers:
// $8000 selects one, $8001 writes it.
inline void setBankRegister(emu::Board& board, uint8_t index, uint8_t value) {
    board.cpuWrite(0x8000, index);
    board.cpuWrite(0x8001, value);
}

// Dumps such a board through R6 (8 KiB of PRG at $8000) and R0 (2 KiB of CHR
// at PPU $0000), so the recipe holds in PRG and CHR mode 0 on both.
inline void dumpThroughR6AndR0(emu::Board& board, const Sizes& sizes, std::vector<uint8_t>* prg,
                               std::vector<uint8_t>* chr) {
    for (uint32_t bank = 0; bank < sizes.prg / (8 * KiB); ++bank) {
        setBankRegister(board, 6, static_cast<uint8_t>(bank));
        appendCpu(board, 0x8000, 8 * KiB, prg);
    }
    for (uint32_t bank = 0; bank < sizes.chr / (2 * KiB); ++bank) {
        setBankRegister(board, 0, static_cast<uint8_t>(bank * 2));
        appendPpu(board, 0x0000, 2 * KiB, chr);
    }
}

}  // namespace boardtest
