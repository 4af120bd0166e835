// Register decodes that a dump in the usual order does not reach, one row
// each: a few writes, then one read on the CPU or PPU bus (or of the save
// memory behind them) and what it must show. Mode bits and fixed banks of
// the NROM, MMC1, UxROM, MMC3 and Namco 108 boards; the nametable page each
// board's mirroring (its header, its register or its latch) gives; save RAM
// enables and banks; CHR latches flipped by PPU reads (MMC2, MMC4); RAM write
// enables and chip selects (MMC5, Namco 163, 175); CHR RAM beside CHR ROM
// (TQROM, UNROM 512); nametable RAM in the pattern tables (Namco 163, TxSROM);
// and which wiring answers where (Namco 118, the diode-protected CNROM,
// mapper 34's two boards).
#include <cctype>

#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

enum class Op { CpuWrite, PpuWrite, PpuTouch };

struct Step {
    Op op;
    uint16_t address;
    uint8_t value;
};

Step cpu(uint16_t address, uint8_t value) {
    return {Op::CpuWrite, address, value};
}
Step ppu(uint16_t address, uint8_t value) {
    return {Op::PpuWrite, address, value};
}
Step touch(uint16_t address) {
    return {Op::PpuTouch, address, 0};
}

std::vector<Step> operator+(std::vector<Step> steps, const std::vector<Step>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// An MMC1 register loaded through its serial port, bit 0 first.
std::vector<Step> mmc1(uint16_t reg, uint8_t value) {
    std::vector<Step> steps;
    for (int bit = 0; bit < 5; ++bit)
        steps.push_back(cpu(reg, (value >> bit) & 1));
    return steps;
}

// The port emptied, and Control set to PRG mode 3 with 8 KiB CHR banks.
const std::vector<Step> kMmc1Start = std::vector<Step>{cpu(0x8000, 0x80)} + mmc1(0x8000, 0x0C);

// An MMC3 or Namco 108 bank register: $8000 selects it, $8001 writes it.
std::vector<Step> bank(uint8_t index, uint8_t value) {
    return {cpu(0x8000, index), cpu(0x8001, value)};
}

// The save RAM of 32 KiB (SXROM, CHR0 bits 3-2) or 16 KiB (SOROM, bit 3),
// each 8 KiB bank written with $A0 + its number at $7FFF, then bank `selected`.
std::vector<Step> mmc1SaveBanks(uint32_t banks, int shift, uint8_t selected) {
    std::vector<Step> steps = kMmc1Start;
    for (uint32_t b = 0; b < banks; ++b)
        steps = steps + mmc1(0xA000, static_cast<uint8_t>(b << shift)) +
                std::vector<Step>{cpu(0x7FFF, static_cast<uint8_t>(0xA0 + b))};
    return steps + mmc1(0xA000, static_cast<uint8_t>(selected << shift));
}

// UNROM 512's CHR RAM banks (latch bits 6-5), each written with $70 + its
// number at PPU $1FFF, then bank `selected`.
std::vector<Step> unrom512ChrBanks(uint8_t selected) {
    std::vector<Step> steps;
    for (uint8_t b = 0; b < 4; ++b) {
        steps.push_back(cpu(0xC000, static_cast<uint8_t>(b << 5)));
        steps.push_back(ppu(0x1FFF, static_cast<uint8_t>(0x70 + b)));
    }
    steps.push_back(cpu(0xC000, static_cast<uint8_t>(selected << 5)));
    return steps;
}

enum class Bus { Cpu, Ppu, Save };    // Save: the board's save memory at an offset
enum class Want { Prg, Chr, Value };  // the bytes at an offset of PRG or CHR, or a value

struct DecodeCase {
    const char* what;
    int mapper;
    int submapper;
    uint32_t prg, chr, ram;
    std::vector<Step> steps;
    Bus bus;
    uint16_t address;
    Want want;
    uint32_t expected;    // offset for Prg/Chr, the byte for Value
    uint32_t length = 1;  // bytes read from the address, for Prg/Chr
    emu::Mirroring mirroring = emu::Mirroring::Vertical;  // the header's
};

std::ostream& operator<<(std::ostream& out, const DecodeCase& c) {
    return out << c.what;
}

// clang-format off
std::vector<DecodeCase> decodeCases() {
    const emu::Mirroring horizontal = emu::Mirroring::Horizontal;
    // PRG mode 2 with bank 5 at $C000, three stray bits, the reset, and bank 2.
    const std::vector<Step> mmc1Reset =
        mmc1(0x8000, 0x08) + mmc1(0xE000, 5) +
        std::vector<Step>{cpu(0xE000, 1), cpu(0xE000, 1), cpu(0xE000, 1), cpu(0x8000, 0x80)} +
        mmc1(0xE000, 2);
    const std::vector<Step> mmc1Ram = kMmc1Start + std::vector<Step>{cpu(0x6123, 0x42)};
    const std::vector<Step> mmc3Horizontal = {cpu(0xA000, 1), ppu(0x2000, 0x11), ppu(0x2800, 0x22),
                                              ppu(0x2C00, 0x44)};
    const std::vector<Step> mmc3PrgMode1 =
        bank(6, 3) + bank(2, 9) + std::vector<Step>{cpu(0x8000, 0x40)};
    // R6 = 3, then what only an MMC3 decodes: the PRG mode, $A000, $A001.
    const std::vector<Step> mmc3OnlyWrites =
        bank(6, 3) + std::vector<Step>{cpu(0x8000, 0x46), cpu(0xA000, 6), cpu(0xA001, 5)};
    return {
        // NROM: a 16 KiB PRG repeats at $8000; the header's mirroring decides
        // which nametables share a page, and $3000 decodes like $2000.
        {"NROM 16 KiB PRG repeats at $8000", 0, 0, 16 * KiB, 8 * KiB, 0, {}, Bus::Cpu, 0x8000,
         Want::Prg, 0, 16 * KiB},
        {"NROM vertical: $2800 is $2000", 0, 0, 32 * KiB, 8 * KiB, 0,
         {ppu(0x2000, 0x5A), ppu(0x2400, 0xA5)}, Bus::Ppu, 0x2800, Want::Value, 0x5A},
        {"NROM vertical: $3000 is $2000", 0, 0, 32 * KiB, 8 * KiB, 0,
         {ppu(0x2000, 0x5A), ppu(0x2400, 0xA5)}, Bus::Ppu, 0x3000, Want::Value, 0x5A},
        {"NROM horizontal: $2400 is $2000", 0, 0, 32 * KiB, 8 * KiB, 0,
         {ppu(0x2000, 0x5A), ppu(0x2800, 0xA5)}, Bus::Ppu, 0x2400, Want::Value, 0x5A, 1,
         horizontal},
        {"NROM horizontal: $3000 is $2000", 0, 0, 32 * KiB, 8 * KiB, 0,
         {ppu(0x2000, 0x5A), ppu(0x2800, 0xA5)}, Bus::Ppu, 0x3000, Want::Value, 0x5A, 1,
         horizontal},

        // MMC1: a write with bit 7 empties the port and restores PRG mode 3;
        // Control sets the mirroring.
        {"MMC1 PRG mode 2 puts the bank at $C000", 1, 0, 128 * KiB, 8 * KiB, 0,
         mmc1(0x8000, 0x08) + mmc1(0xE000, 5), Bus::Cpu, 0xC000, Want::Prg, 5 * 16 * KiB},
        {"MMC1 reset after stray bits: a whole value at $8000", 1, 0, 128 * KiB, 8 * KiB, 0,
         mmc1Reset, Bus::Cpu, 0x8000, Want::Prg, 2 * 16 * KiB},
        {"MMC1 reset restores mode 3: the last bank at $C000", 1, 0, 128 * KiB, 8 * KiB, 0,
         mmc1Reset, Bus::Cpu, 0xC000, Want::Prg, 7 * 16 * KiB},
        {"MMC1 Control $0E is vertical", 1, 0, 128 * KiB, 8 * KiB, 0,
         mmc1(0x8000, 0x0E) + std::vector<Step>{ppu(0x2000, 0x11), ppu(0x2400, 0x22)}, Bus::Ppu,
         0x2800, Want::Value, 0x11},
        {"MMC1 Control $0F is horizontal", 1, 0, 128 * KiB, 8 * KiB, 0,
         mmc1(0x8000, 0x0F) + std::vector<Step>{ppu(0x2000, 0x11), ppu(0x2800, 0x22)}, Bus::Ppu,
         0x2400, Want::Value, 0x11},
        {"MMC1 Control $0C is one-screen page A", 1, 0, 128 * KiB, 8 * KiB, 0,
         mmc1(0x8000, 0x0C) + std::vector<Step>{ppu(0x2C00, 0x33)}, Bus::Ppu, 0x2400, Want::Value,
         0x33},
        {"MMC1 Control $0D is one-screen page B", 1, 0, 128 * KiB, 8 * KiB, 0,
         mmc1(0x8000, 0x0C) + std::vector<Step>{ppu(0x2C00, 0x33)} + mmc1(0x8000, 0x0D), Bus::Ppu,
         0x2400, Want::Value, 0x00},

        // MMC1 save RAM (SNROM: CHR RAM, 8 KiB): enabled at power-on; PRG bit
        // 4 disables it (MMC1B), and so does CHR0 bit 4 on SNROM.
        {"MMC1 save RAM is enabled at power-on", 1, 0, 256 * KiB, 0, 8 * KiB, mmc1Ram, Bus::Cpu,
         0x6123, Want::Value, 0x42},
        {"MMC1 save RAM holds the write", 1, 0, 256 * KiB, 0, 8 * KiB, mmc1Ram, Bus::Save, 0x0123,
         Want::Value, 0x42},
        {"MMC1 PRG bit 4 disables the save RAM", 1, 0, 256 * KiB, 0, 8 * KiB,
         mmc1Ram + mmc1(0xE000, 0x10), Bus::Cpu, 0x6123, Want::Value, 0xFF},
        {"MMC1 a write while disabled is lost", 1, 0, 256 * KiB, 0, 8 * KiB,
         mmc1Ram + mmc1(0xE000, 0x10) + std::vector<Step>{cpu(0x6123, 0x17)} + mmc1(0xE000, 0x00),
         Bus::Cpu, 0x6123, Want::Value, 0x42},
        {"MMC1 SNROM CHR0 bit 4 disables the save RAM", 1, 0, 256 * KiB, 0, 8 * KiB,
         mmc1Ram + mmc1(0xA000, 0x10), Bus::Cpu, 0x6123, Want::Value, 0xFF},
        {"MMC1 SNROM CHR0 bit 4 clear enables it again", 1, 0, 256 * KiB, 0, 8 * KiB,
         mmc1Ram + mmc1(0xA000, 0x10) + mmc1(0xA000, 0x00), Bus::Cpu, 0x6123, Want::Value, 0x42},

        // MMC1 save RAM beyond 8 KiB, banked by CHR0: each bank keeps its own
        // bytes, in its place in the save file.
        {"MMC1 SXROM RAM bank 0", 1, 0, 512 * KiB, 0, 32 * KiB, mmc1SaveBanks(4, 2, 0), Bus::Cpu,
         0x7FFF, Want::Value, 0xA0},
        {"MMC1 SXROM RAM bank 1", 1, 0, 512 * KiB, 0, 32 * KiB, mmc1SaveBanks(4, 2, 1), Bus::Cpu,
         0x7FFF, Want::Value, 0xA1},
        {"MMC1 SXROM RAM bank 2", 1, 0, 512 * KiB, 0, 32 * KiB, mmc1SaveBanks(4, 2, 2), Bus::Cpu,
         0x7FFF, Want::Value, 0xA2},
        {"MMC1 SXROM RAM bank 3", 1, 0, 512 * KiB, 0, 32 * KiB, mmc1SaveBanks(4, 2, 3), Bus::Cpu,
         0x7FFF, Want::Value, 0xA3},
        {"MMC1 SXROM RAM bank 0 in the save", 1, 0, 512 * KiB, 0, 32 * KiB, mmc1SaveBanks(4, 2, 0),
         Bus::Save, 0x1FFF, Want::Value, 0xA0},
        {"MMC1 SXROM RAM bank 1 in the save", 1, 0, 512 * KiB, 0, 32 * KiB, mmc1SaveBanks(4, 2, 0),
         Bus::Save, 0x3FFF, Want::Value, 0xA1},
        {"MMC1 SXROM RAM bank 2 in the save", 1, 0, 512 * KiB, 0, 32 * KiB, mmc1SaveBanks(4, 2, 0),
         Bus::Save, 0x5FFF, Want::Value, 0xA2},
        {"MMC1 SXROM RAM bank 3 in the save", 1, 0, 512 * KiB, 0, 32 * KiB, mmc1SaveBanks(4, 2, 0),
         Bus::Save, 0x7FFF, Want::Value, 0xA3},
        {"MMC1 SOROM RAM bank 0", 1, 0, 256 * KiB, 0, 16 * KiB, mmc1SaveBanks(2, 3, 0), Bus::Cpu,
         0x7FFF, Want::Value, 0xA0},
        {"MMC1 SOROM RAM bank 1", 1, 0, 256 * KiB, 0, 16 * KiB, mmc1SaveBanks(2, 3, 1), Bus::Cpu,
         0x7FFF, Want::Value, 0xA1},
        {"MMC1 SOROM RAM bank 0 in the save", 1, 0, 256 * KiB, 0, 16 * KiB, mmc1SaveBanks(2, 3, 0),
         Bus::Save, 0x1FFF, Want::Value, 0xA0},
        {"MMC1 SOROM RAM bank 1 in the save", 1, 0, 256 * KiB, 0, 16 * KiB, mmc1SaveBanks(2, 3, 0),
         Bus::Save, 0x3FFF, Want::Value, 0xA1},

        // UxROM: $C000-$FFFF is the last bank whatever the latch holds.
        {"UxROM $C000 stays the last bank", 2, 0, 128 * KiB, 0, 0, {cpu(0xFE03, 3)}, Bus::Cpu,
         0xC000, Want::Prg, 112 * KiB, 16 * KiB},

        // AxROM: latch bit 4 picks the one-screen page.
        {"AxROM page A is seen through every table", 7, 0, 128 * KiB, 0, 0, {ppu(0x2000, 0x11)},
         Bus::Ppu, 0x2C00, Want::Value, 0x11},
        {"AxROM latch bit 4 selects page B", 7, 0, 128 * KiB, 0, 0,
         {ppu(0x2000, 0x11), cpu(0xFE10, 0x10), ppu(0x2400, 0x22)}, Bus::Ppu, 0x2000, Want::Value,
         0x22},
        {"AxROM latch bit 4 clear selects page A again", 7, 0, 128 * KiB, 0, 0,
         {ppu(0x2000, 0x11), cpu(0xFE10, 0x10), ppu(0x2400, 0x22), cpu(0xFE00, 0x00)}, Bus::Ppu,
         0x2800, Want::Value, 0x11},

        // MMC3: $8000 bit 6 swaps $8000 and $C000, bit 7 inverts CHR A12;
        // $A000 sets the mirroring unless the board has four-screen RAM; $A001
        // enables the save RAM (bit 7) and write-protects it (bit 6).
        {"MMC3 PRG mode 1 moves R6 to $C000", 4, 0, 128 * KiB, 128 * KiB, 0, mmc3PrgMode1, Bus::Cpu,
         0xC000, Want::Prg, 3 * 8 * KiB},
        {"MMC3 PRG mode 1 puts the second-last bank at $8000", 4, 0, 128 * KiB, 128 * KiB, 0,
         mmc3PrgMode1, Bus::Cpu, 0x8000, Want::Prg, 112 * KiB},
        {"MMC3 PRG mode 1 keeps the last bank at $E000", 4, 0, 128 * KiB, 128 * KiB, 0,
         mmc3PrgMode1, Bus::Cpu, 0xE000, Want::Prg, 120 * KiB},
        {"MMC3 CHR mode 1 moves R2 to $0000", 4, 0, 128 * KiB, 128 * KiB, 0,
         bank(6, 3) + bank(2, 9) + std::vector<Step>{cpu(0x8000, 0x80)}, Bus::Ppu, 0x0000,
         Want::Chr, 9 * KiB},
        {"MMC3 $A000 = 1 is horizontal: $2400 is $2000", 4, 0, 128 * KiB, 128 * KiB, 0,
         mmc3Horizontal, Bus::Ppu, 0x2400, Want::Value, 0x11},
        {"MMC3 $A000 = 1 is horizontal: $2800 is $2C00", 4, 0, 128 * KiB, 128 * KiB, 0,
         mmc3Horizontal, Bus::Ppu, 0x2800, Want::Value, 0x44},
        {"MMC3 $A000 = 1 is horizontal: $2C00 keeps its byte", 4, 0, 128 * KiB, 128 * KiB, 0,
         mmc3Horizontal, Bus::Ppu, 0x2C00, Want::Value, 0x44},
        {"MMC3 four-screen ignores $A000: $2400 is its own", 4, 0, 128 * KiB, 128 * KiB, 0,
         mmc3Horizontal, Bus::Ppu, 0x2400, Want::Value, 0x00, 1, emu::Mirroring::FourScreen},
        {"MMC3 four-screen ignores $A000: $2800 is its own", 4, 0, 128 * KiB, 128 * KiB, 0,
         mmc3Horizontal, Bus::Ppu, 0x2800, Want::Value, 0x22, 1, emu::Mirroring::FourScreen},
        {"MMC3 four-screen ignores $A000: $2C00 is its own", 4, 0, 128 * KiB, 128 * KiB, 0,
         mmc3Horizontal, Bus::Ppu, 0x2C00, Want::Value, 0x44, 1, emu::Mirroring::FourScreen},
        {"MMC3 save RAM is disabled at power-on", 4, 0, 128 * KiB, 128 * KiB, 8 * KiB,
         {cpu(0x7FFF, 0x11)}, Bus::Cpu, 0x7FFF, Want::Value, 0xFF},
        {"MMC3 a write while disabled is lost", 4, 0, 128 * KiB, 128 * KiB, 8 * KiB,
         {cpu(0x6001, 0x11), cpu(0xA001, 0x80)}, Bus::Cpu, 0x6001, Want::Value, 0x00},
        {"MMC3 $A001 = $80 enables the save RAM", 4, 0, 128 * KiB, 128 * KiB, 8 * KiB,
         {cpu(0xA001, 0x80), cpu(0x7FFF, 0x22)}, Bus::Save, 0x1FFF, Want::Value, 0x22},
        {"MMC3 $A001 = $C0 write-protects it", 4, 0, 128 * KiB, 128 * KiB, 8 * KiB,
         {cpu(0xA001, 0x80), cpu(0x7FFF, 0x22), cpu(0xA001, 0xC0), cpu(0x7FFF, 0x33)}, Bus::Cpu,
         0x7FFF, Want::Value, 0x22},

        // Namco 108: the MMC3's bank registers only, at $8000-$9FFF only.
        {"Namco 108 has no PRG mode bit", 206, 0, 128 * KiB, 64 * KiB, 0, mmc3OnlyWrites, Bus::Cpu,
         0x8000, Want::Prg, 3 * 8 * KiB},
        {"Namco 108 keeps the second-last bank at $C000", 206, 0, 128 * KiB, 64 * KiB, 0,
         mmc3OnlyWrites, Bus::Cpu, 0xC000, Want::Prg, 112 * KiB},

        // UNROM 512: latch bits 6-5 bank the 32 KiB CHR RAM.
        {"UNROM 512 CHR RAM bank 0", 30, 0, 128 * KiB, 0, 0, unrom512ChrBanks(0), Bus::Ppu, 0x1FFF,
         Want::Value, 0x70},
        {"UNROM 512 CHR RAM bank 1", 30, 0, 128 * KiB, 0, 0, unrom512ChrBanks(1), Bus::Ppu, 0x1FFF,
         Want::Value, 0x71},
        {"UNROM 512 CHR RAM bank 2", 30, 0, 128 * KiB, 0, 0, unrom512ChrBanks(2), Bus::Ppu, 0x1FFF,
         Want::Value, 0x72},
        {"UNROM 512 CHR RAM bank 3", 30, 0, 128 * KiB, 0, 0, unrom512ChrBanks(3), Bus::Ppu, 0x1FFF,
         Want::Value, 0x73},

        // MMC2 / MMC4 CHR latches: $B000/$C000 for $0000, $D000/$E000 for $1000.
        {"MMC2 latch 0 starts at $FE", 9, 0, 128 * KiB, 128 * KiB, 0,
         {cpu(0xB000, 3), cpu(0xC000, 5)}, Bus::Ppu, 0x0010, Want::Chr, 5 * 4 * KiB + 0x10},
        {"MMC2 reading $0FD8 selects $B000", 9, 0, 128 * KiB, 128 * KiB, 0,
         {cpu(0xB000, 3), cpu(0xC000, 5), touch(0x0FD8)}, Bus::Ppu, 0x0010, Want::Chr,
         3 * 4 * KiB + 0x10},
        {"MMC2 latch 0 ignores $0FD9", 9, 0, 128 * KiB, 128 * KiB, 0,
         {cpu(0xB000, 3), cpu(0xC000, 5), touch(0x0FD9)}, Bus::Ppu, 0x0010, Want::Chr,
         5 * 4 * KiB + 0x10},
        {"MMC2 reading $0FE8 flips latch 0 back", 9, 0, 128 * KiB, 128 * KiB, 0,
         {cpu(0xB000, 3), cpu(0xC000, 5), touch(0x0FD8), touch(0x0FE8)}, Bus::Ppu, 0x0010,
         Want::Chr, 5 * 4 * KiB + 0x10},
        {"MMC2 latch 1 answers $1FDF", 9, 0, 128 * KiB, 128 * KiB, 0,
         {cpu(0xD000, 7), cpu(0xE000, 9), touch(0x1FDF)}, Bus::Ppu, 0x1010, Want::Chr,
         7 * 4 * KiB + 0x10},
        {"MMC4 latch 0 answers $0FD9", 10, 0, 128 * KiB, 128 * KiB, 0,
         {cpu(0xB000, 3), cpu(0xC000, 5), touch(0x0FD9)}, Bus::Ppu, 0x0010, Want::Chr,
         3 * 4 * KiB + 0x10},
        {"MMC2 $A000-$BFFF is the third-last 8 KiB", 9, 0, 128 * KiB, 128 * KiB, 0,
         {cpu(0xA000, 2)}, Bus::Cpu, 0xA000, Want::Prg, 104 * KiB},
        {"MMC4 $A000 selects 16 KiB", 10, 0, 128 * KiB, 128 * KiB, 0, {cpu(0xA000, 3)}, Bus::Cpu,
         0x8000, Want::Prg, 3 * 16 * KiB},

        // MMC5: RAM write enables and chip selects, PRG mode 0, CHR sets.
        {"MMC5 RAM ignores writes with only $5102 = 2", 5, 0, 256 * KiB, 256 * KiB, 16 * KiB,
         {cpu(0x5102, 2), cpu(0x6000, 0x5A)}, Bus::Cpu, 0x6000, Want::Value, 0x00},
        {"MMC5 RAM takes writes with $5102 = 2 and $5103 = 1", 5, 0, 256 * KiB, 256 * KiB, 16 * KiB,
         {cpu(0x5102, 2), cpu(0x5103, 1), cpu(0x6000, 0x5A)}, Bus::Cpu, 0x6000, Want::Value, 0x5A},
        {"MMC5 with two 8 KiB chips: bank 4 is the second chip", 5, 0, 256 * KiB, 256 * KiB,
         16 * KiB,
         {cpu(0x5102, 2), cpu(0x5103, 1), cpu(0x5113, 4), cpu(0x6000, 0x77), cpu(0x5113, 0)},
         Bus::Cpu, 0x6000, Want::Value, 0x00},
        {"MMC5 with one 32 KiB chip: bank 4 has no chip", 5, 0, 256 * KiB, 256 * KiB, 32 * KiB,
         {cpu(0x5113, 4)}, Bus::Cpu, 0x6000, Want::Value, 0xFF},
        {"MMC5 PRG mode 0 takes $5117 bits 6-2", 5, 0, 256 * KiB, 256 * KiB, 0,
         {cpu(0x5100, 0), cpu(0x5117, 0x0B)}, Bus::Cpu, 0xA000, Want::Prg, 64 * KiB + 8 * KiB},
        {"MMC5 with 8x8 sprites reads set A", 5, 0, 256 * KiB, 256 * KiB, 0,
         {cpu(0x5101, 0), cpu(0x5127, 1), cpu(0x512B, 2)}, Bus::Ppu, 0x1000, Want::Chr,
         8 * KiB + 0x1000},
        {"MMC5 with 8x16 sprites reads the set written last", 5, 0, 256 * KiB, 256 * KiB, 0,
         {cpu(0x2000, 0x20), cpu(0x5101, 0), cpu(0x5127, 1), cpu(0x512B, 2)}, Bus::Ppu, 0x0000,
         Want::Chr, 2 * 8 * KiB},
        {"MMC5 $5130 gives the high bank bits", 5, 0, 256 * KiB, 1024 * KiB, 0,
         {cpu(0x5101, 3), cpu(0x5130, 1), cpu(0x5120, 2)}, Bus::Ppu, 0x0000, Want::Chr, 258 * KiB},

        // Namco 163: nametable RAM in the pattern tables, RAM write protection.
        {"N163 CHR value $E0 reads nametable RAM", 19, 0, 256 * KiB, 256 * KiB, 0,
         {ppu(0x2000, 0x42), cpu(0x8000, 0xE0)}, Bus::Ppu, 0x0000, Want::Value, 0x42},
        {"N163 $E800 bit 6 keeps CHR ROM at $0000", 19, 0, 256 * KiB, 256 * KiB, 0,
         {ppu(0x2000, 0x42), cpu(0xE800, 0x40), cpu(0x8000, 0xE0)}, Bus::Ppu, 0x0000, Want::Chr,
         0xE0 * KiB},
        {"N163 $E800 bit 6 leaves $1000-$1FFF to nametable RAM", 19, 0, 256 * KiB, 256 * KiB, 0,
         {ppu(0x2400, 0x24), cpu(0xE800, 0x40), cpu(0xA000, 0xE1)}, Bus::Ppu, 0x1000, Want::Value,
         0x24},
        {"N163 $F800 = $40 allows RAM writes", 19, 0, 256 * KiB, 256 * KiB, 8 * KiB,
         {cpu(0xF800, 0x40), cpu(0x6000, 0x99)}, Bus::Cpu, 0x6000, Want::Value, 0x99},
        {"N163 $F800 bit 0 protects $6000-$67FF", 19, 0, 256 * KiB, 256 * KiB, 8 * KiB,
         {cpu(0xF800, 0x41), cpu(0x6000, 0x99)}, Bus::Cpu, 0x6000, Want::Value, 0x00},
        {"N163 $F800 bit 0 leaves $6800", 19, 0, 256 * KiB, 256 * KiB, 8 * KiB,
         {cpu(0xF800, 0x41), cpu(0x6800, 0x99)}, Bus::Cpu, 0x6800, Want::Value, 0x99},
        {"N163 RAM needs $F800 bits 7-4 = 0100", 19, 0, 256 * KiB, 256 * KiB, 8 * KiB,
         {cpu(0xF800, 0x00), cpu(0x6000, 0x99)}, Bus::Cpu, 0x6000, Want::Value, 0x00},

        // Namco 175: the RAM answers only while $C000 bit 0 is set.
        {"N175 RAM is off at power-on", 210, 1, 256 * KiB, 256 * KiB, 8 * KiB, {cpu(0x6000, 0x33)},
         Bus::Cpu, 0x6000, Want::Value, 0xFF},
        {"N175 RAM with $C000 = 1", 210, 1, 256 * KiB, 256 * KiB, 8 * KiB,
         {cpu(0xC000, 1), cpu(0x6000, 0x33)}, Bus::Cpu, 0x6000, Want::Value, 0x33},
        {"N175 $E800 selects $A000", 210, 2, 256 * KiB, 256 * KiB, 0, {cpu(0xE800, 0x05)}, Bus::Cpu,
         0xA000, Want::Prg, 5 * 8 * KiB},

        // TQROM: CHR bank bit 6 picks the CHR RAM.
        {"TQROM bank $40 reads CHR RAM", 119, 0, 128 * KiB, 64 * KiB, 0,
         {cpu(0x8000, 0), cpu(0x8001, 0x40), ppu(0x0000, 0x5C)}, Bus::Ppu, 0x0000, Want::Value,
         0x5C},
        {"TQROM bank 2 reads CHR ROM", 119, 0, 128 * KiB, 64 * KiB, 0,
         {cpu(0x8000, 0), cpu(0x8001, 0x02), ppu(0x0000, 0x5C)}, Bus::Ppu, 0x0000, Want::Chr,
         2 * KiB},

        // TxSROM: CHR bank bit 7 is the nametable page, not CHR A17.
        {"TxSROM R0 bit 7 pages $2000 away from R0 bit 7 clear", 118, 0, 128 * KiB, 128 * KiB, 0,
         {cpu(0x8000, 0), cpu(0x8001, 0x80), ppu(0x2000, 0x11), cpu(0x8001, 0x00)}, Bus::Ppu,
         0x2000, Want::Value, 0x00},
        {"TxSROM R1 bit 7 and R0 bit 7 share page 1", 118, 0, 128 * KiB, 128 * KiB, 0,
         {cpu(0x8000, 1), cpu(0x8001, 0x80), ppu(0x2800, 0x22), cpu(0x8000, 0), cpu(0x8001, 0x80)},
         Bus::Ppu, 0x2000, Want::Value, 0x22},
        {"TxSROM CHR bank $83 reads bank 3", 118, 0, 128 * KiB, 128 * KiB, 0,
         {cpu(0x8000, 2), cpu(0x8001, 0x83)}, Bus::Ppu, 0x1000, Want::Chr, 3 * KiB},

        // Namco 118 on mapper 88: CHR A16 = PPU A12.
        {"Namco 118 R2 reads the second 64 KiB", 88, 0, 128 * KiB, 128 * KiB, 0,
         {cpu(0x8000, 2), cpu(0x8001, 3)}, Bus::Ppu, 0x1000, Want::Chr, 64 * KiB + 3 * KiB},
        {"Namco 118 R0 reads the first 64 KiB", 88, 0, 128 * KiB, 128 * KiB, 0,
         {cpu(0x8000, 0), cpu(0x8001, 0x42)}, Bus::Ppu, 0x0400, Want::Chr, 3 * KiB},

        // Diode-protected CNROM: the CHR answers only under the key (submapper 5: key 1).
        {"CNROM diodes: CHR under the key", 185, 5, 32 * KiB, 8 * KiB, 0, {cpu(0xFE01, 1)},
         Bus::Ppu, 0x0123, Want::Chr, 0x0123},
        {"CNROM diodes: no CHR under another value", 185, 5, 32 * KiB, 8 * KiB, 0, {cpu(0xFE02, 2)},
         Bus::Ppu, 0x0123, Want::Value, 0xFF},
        {"CNROM diodes: the latch has bus conflicts", 185, 5, 32 * KiB, 8 * KiB, 0,
         {cpu(0xFE00, 1)}, Bus::Ppu, 0x0123, Want::Value, 0xFF},

        // Mapper 34: each board answers at its own addresses only.
        {"BNROM latch selects 32 KiB", 34, 2, 128 * KiB, 0, 0, {cpu(0xFE02, 2)}, Bus::Cpu, 0x8000,
         Want::Prg, 64 * KiB},
        {"BNROM ignores $7FFD", 34, 2, 128 * KiB, 0, 0, {cpu(0x7FFD, 1)}, Bus::Cpu, 0x8000,
         Want::Prg, 0},
        {"NINA-001 $7FFD selects 32 KiB", 34, 1, 64 * KiB, 64 * KiB, 0, {cpu(0x7FFD, 1)}, Bus::Cpu,
         0x8000, Want::Prg, 32 * KiB},
        {"NINA-001 ignores the BNROM latch", 34, 1, 64 * KiB, 64 * KiB, 0, {cpu(0xFE01, 1)},
         Bus::Cpu, 0x8000, Want::Prg, 0},
        {"NINA-001 $7FFF selects 4 KiB at $1000", 34, 0, 64 * KiB, 64 * KiB, 0, {cpu(0x7FFF, 5)},
         Bus::Ppu, 0x1000, Want::Chr, 5 * 4 * KiB},
    };
}
// clang-format on

class BoardRegisters : public testing::TestWithParam<DecodeCase> {};

TEST_P(BoardRegisters, Decode) {
    const DecodeCase& c = GetParam();
    emu::CartridgeSpec s = spec(c.mapper, c.prg, c.chr);
    s.submapper = c.submapper;
    s.battery = c.ram != 0;
    s.saveRamSize = c.ram;
    s.mirroring = c.mirroring;
    auto cart = makeCartridge(s);
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    for (const Step& step : c.steps) {
        switch (step.op) {
            case Op::CpuWrite:
                board.cpuWrite(step.address, step.value);
                break;
            case Op::PpuWrite:
                board.ppuWrite(step.address, step.value);
                break;
            case Op::PpuTouch:
                board.ppuRead(step.address);
                break;
        }
    }
    std::vector<uint8_t> got;
    for (uint32_t i = 0; i < c.length; ++i) {
        const uint16_t at = static_cast<uint16_t>(c.address + i);
        if (c.bus == Bus::Save) {
            ASSERT_NE(board.saveRam(), nullptr);
            got.push_back(board.saveRam()->at(at));
        } else {
            got.push_back(c.bus == Bus::Cpu ? board.cpuRead(at) : board.ppuRead(at));
        }
    }
    std::vector<uint8_t> want{static_cast<uint8_t>(c.expected)};
    if (c.want != Want::Value) {
        const auto& memory = c.want == Want::Prg ? cart->config.prg : cart->config.chr;
        ASSERT_LE(c.expected + c.length, memory.size());
        want.assign(memory.begin() + c.expected, memory.begin() + c.expected + c.length);
    }
    EXPECT_EQ(firstDifference(got, want), "");
}

std::string caseName(const testing::TestParamInfo<DecodeCase>& info) {
    std::string name;
    bool upper = true;
    for (const char* p = info.param.what; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (std::isalnum(ch)) {
            name += upper ? static_cast<char>(std::toupper(ch)) : static_cast<char>(ch);
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardRegisters, testing::ValuesIn(decodeCases()), caseName);

}  // namespace
