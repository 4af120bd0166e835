// Dump recipes of the first boards, each read back byte for byte at the sizes
// the board comes in: the register writes a mapper script makes, written
// down for script authors, and what the emulated board gives for them.
#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

using Recipe = void (*)(emu::Board& board, const Sizes& sizes, std::vector<uint8_t>* prg,
                        std::vector<uint8_t>* chr);

// NROM (mapper 0): read CPU $8000-$FFFF (32 KiB PRG) or $C000-$FFFF (16 KiB,
// mirrored at $8000) and PPU $0000-$1FFF. No registers.
void nrom(emu::Board& board, const Sizes& sizes, std::vector<uint8_t>* prg,
          std::vector<uint8_t>* chr) {
    appendCpu(board, 0x10000 - sizes.prg, sizes.prg, prg);
    appendPpu(board, 0x0000, sizes.chr, chr);
}

// CNROM (mapper 3): read the unbanked PRG as on NROM; for each 8 KiB CHR bank
// j, write j to the latch at an address whose ROM byte is j (bus conflicts;
// $FE00 + j on generated carts) and read PPU $0000-$1FFF.
void cnrom(emu::Board& board, const Sizes& sizes, std::vector<uint8_t>* prg,
           std::vector<uint8_t>* chr) {
    appendCpu(board, 0x10000 - sizes.prg, sizes.prg, prg);
    for (uint32_t bank = 0; bank < sizes.chr / (8 * KiB); ++bank) {
        writeLatch(board, static_cast<uint8_t>(bank));
        appendPpu(board, 0x0000, 8 * KiB, chr);
    }
}

// MMC1 (mapper 1). Registers are loaded serially: write bit 0 of the value
// five times (LSB first) to the register's address ($8000 Control, $A000
// CHR0, $C000 CHR1, $E000 PRG); write $80 first to empty the port.
//   - Control <- $0C: PRG mode 3 (16 KiB at $8000, last bank at $C000), 8 KiB
//     CHR mode, so CHR0 alone drives the extra lines below.
//   - PRG, for each 16 KiB bank i: on 512 KiB boards CHR0 <- (i >> 4) << 4
//     (bit 4 = PRG A18); PRG <- i & 15; read CPU $8000-$BFFF.
//   - CHR ROM, for each 8 KiB bank j: CHR0 <- 2j; read PPU $0000-$1FFF.
//   - Save RAM: PRG bit 4 must be 0 (1 disables the RAM on MMC1B); CHR0 bit 4
//     must be 0 on CHR-RAM boards up to 256 KiB (SNROM: 1 disables); 8 KiB
//     bank k of 32 KiB RAM (SXROM): CHR0 <- k << 2, of 16 KiB (SOROM):
//     CHR0 <- k << 3; read or write CPU $6000-$7FFF.
void mmc1Load(emu::Board& board, uint16_t reg, uint8_t value) {
    for (int bit = 0; bit < 5; ++bit)
        board.cpuWrite(reg, (value >> bit) & 1);
}

void mmc1(emu::Board& board, const Sizes& sizes, std::vector<uint8_t>* prg,
          std::vector<uint8_t>* chr) {
    board.cpuWrite(0x8000, 0x80);
    mmc1Load(board, 0x8000, 0x0C);
    for (uint32_t bank = 0; bank < sizes.prg / (16 * KiB); ++bank) {
        if (sizes.prg > 256 * KiB)
            mmc1Load(board, 0xA000, static_cast<uint8_t>((bank >> 4) << 4));
        mmc1Load(board, 0xE000, bank & 15);
        appendCpu(board, 0x8000, 16 * KiB, prg);
    }
    for (uint32_t bank = 0; bank < sizes.chr / (8 * KiB); ++bank) {
        mmc1Load(board, 0xA000, static_cast<uint8_t>(bank * 2));
        appendPpu(board, 0x0000, 8 * KiB, chr);
    }
}

// UxROM (mapper 2): for each 16 KiB bank i, write i to the latch at an
// address whose ROM byte is i (bus conflicts; $FE00 + i on generated carts,
// which lies in the fixed bank) and read CPU $8000-$BFFF. CHR is RAM.
void uxrom(emu::Board& board, const Sizes& sizes, std::vector<uint8_t>* prg,
           std::vector<uint8_t>*) {
    for (uint32_t bank = 0; bank < sizes.prg / (16 * KiB); ++bank) {
        writeLatch(board, static_cast<uint8_t>(bank));
        appendCpu(board, 0x8000, 16 * KiB, prg);
    }
}

// UNROM 512 (mapper 30): the latch is at $C000-$FFFF (no bus conflicts);
// bits 4-0 select the 16 KiB PRG bank at $8000. For each bank i, $C000 <- i;
// read CPU $8000-$BFFF.
void unrom512(emu::Board& board, const Sizes& sizes, std::vector<uint8_t>* prg,
              std::vector<uint8_t>*) {
    for (uint32_t bank = 0; bank < sizes.prg / (16 * KiB); ++bank) {
        board.cpuWrite(0xC000, static_cast<uint8_t>(bank));
        appendCpu(board, 0x8000, 16 * KiB, prg);
    }
}

// MMC3 (mapper 4) and DxROM / Namco 108 (mapper 206):
//   - PRG, for each 8 KiB bank i: $8000 <- 6, $8001 <- i; read CPU $8000-$9FFF
//     (PRG mode 0, R6 at $8000).
//   - CHR, for each 2 KiB bank j: $8000 <- 0, $8001 <- 2j; read PPU
//     $0000-$07FF (CHR mode 0, R0 at $0000).
//   - MMC3 save RAM: $A001 <- $80 first (the RAM powers up disabled, and $40
//     would write-protect it); read or write CPU $6000-$7FFF.
// The Namco 108's registers answer in $8000-$9FFF only; it has no mode bits.
void mmc3OrNamco108(emu::Board& board, const Sizes& sizes, std::vector<uint8_t>* prg,
                    std::vector<uint8_t>* chr) {
    dumpThroughR6AndR0(board, sizes, prg, chr);
}

// AxROM (mapper 7): for each 32 KiB bank i, write i to the latch at an
// address whose byte in the currently mapped bank is i (bus conflicts; every
// generated bank holds $FE00 + i = i) and read CPU $8000-$FFFF. Bit 4 of the
// latch picks the one-screen nametable page. CHR is RAM.
// Color Dreams (mapper 11): the latch holds CHR bank << 4 | PRG bank.
// GxROM (mapper 66): the latch holds PRG bank << 4 | CHR bank; oversize
// boards use bits 7-4 and 3-0 in full.
// For each 32 KiB PRG bank i write the value selecting it likewise and read
// CPU $8000-$FFFF; for each 8 KiB CHR bank j, write the value selecting it
// and read PPU $0000-$1FFF.
template <int PrgShift, int ChrShift>
void latch32(emu::Board& board, const Sizes& sizes, std::vector<uint8_t>* prg,
             std::vector<uint8_t>* chr) {
    for (uint32_t bank = 0; bank < sizes.prg / (32 * KiB); ++bank) {
        writeLatch(board, static_cast<uint8_t>(bank << PrgShift));
        appendCpu(board, 0x8000, 32 * KiB, prg);
    }
    for (uint32_t bank = 0; bank < sizes.chr / (8 * KiB); ++bank) {
        writeLatch(board, static_cast<uint8_t>(bank << ChrShift));
        appendPpu(board, 0x0000, 8 * KiB, chr);
    }
}

struct RecipeCase {
    const char* board;
    int mapper;
    Sizes sizes;  // CHR 0: CHR RAM, not dumped
    Recipe recipe;
};

std::ostream& operator<<(std::ostream& out, const RecipeCase& c) {
    return out << c.board << ", " << c.sizes;
}

class DumpRecipe : public testing::TestWithParam<RecipeCase> {};

TEST_P(DumpRecipe, DumpsByteIdentically) {
    const RecipeCase& c = GetParam();
    auto cart = makeCartridge(spec(c.mapper, c.sizes.prg, c.sizes.chr));
    ASSERT_TRUE(cart);
    std::vector<uint8_t> prg;
    std::vector<uint8_t> chr;
    c.recipe(*cart->board, c.sizes, &prg, &chr);
    EXPECT_EQ(firstDifference(prg, cart->config.prg), "");
    EXPECT_EQ(firstDifference(chr, cart->config.chr), "");
}

const RecipeCase kRecipes[] = {
    {"NROM", 0, {16 * KiB, 8 * KiB}, nrom},
    {"NROM", 0, {32 * KiB, 8 * KiB}, nrom},
    {"MMC1", 1, {32 * KiB, 8 * KiB}, mmc1},
    {"MMC1", 1, {128 * KiB, 128 * KiB}, mmc1},
    {"MMC1", 1, {256 * KiB, 64 * KiB}, mmc1},
    {"MMC1", 1, {256 * KiB, 0}, mmc1},
    {"MMC1", 1, {512 * KiB, 0}, mmc1},
    {"UxROM", 2, {32 * KiB, 0}, uxrom},
    {"UxROM", 2, {64 * KiB, 0}, uxrom},
    {"UxROM", 2, {128 * KiB, 0}, uxrom},
    {"UxROM", 2, {256 * KiB, 0}, uxrom},
    {"UxROM", 2, {4096 * KiB, 0}, uxrom},
    {"CNROM", 3, {16 * KiB, 8 * KiB}, cnrom},
    {"CNROM", 3, {32 * KiB, 16 * KiB}, cnrom},
    {"CNROM", 3, {32 * KiB, 32 * KiB}, cnrom},
    {"CNROM", 3, {32 * KiB, 128 * KiB}, cnrom},
    {"MMC3", 4, {32 * KiB, 8 * KiB}, mmc3OrNamco108},
    {"MMC3", 4, {128 * KiB, 128 * KiB}, mmc3OrNamco108},
    {"MMC3", 4, {256 * KiB, 256 * KiB}, mmc3OrNamco108},
    {"MMC3", 4, {512 * KiB, 256 * KiB}, mmc3OrNamco108},
    {"MMC3", 4, {512 * KiB, 0}, mmc3OrNamco108},
    {"AxROM", 7, {32 * KiB, 0}, latch32<0, 0>},
    {"AxROM", 7, {128 * KiB, 0}, latch32<0, 0>},
    {"AxROM", 7, {256 * KiB, 0}, latch32<0, 0>},
    {"AxROM", 7, {512 * KiB, 0}, latch32<0, 0>},
    {"ColorDreams", 11, {32 * KiB, 8 * KiB}, latch32<0, 4>},
    {"ColorDreams", 11, {64 * KiB, 32 * KiB}, latch32<0, 4>},
    {"ColorDreams", 11, {128 * KiB, 128 * KiB}, latch32<0, 4>},
    {"UNROM512", 30, {32 * KiB, 0}, unrom512},
    {"UNROM512", 30, {128 * KiB, 0}, unrom512},
    {"UNROM512", 30, {512 * KiB, 0}, unrom512},
    {"GxROM", 66, {32 * KiB, 8 * KiB}, latch32<4, 0>},
    {"GxROM", 66, {64 * KiB, 16 * KiB}, latch32<4, 0>},
    {"GxROM", 66, {128 * KiB, 32 * KiB}, latch32<4, 0>},
    {"GxROM", 66, {512 * KiB, 128 * KiB}, latch32<4, 0>},
    {"Namco108", 206, {32 * KiB, 16 * KiB}, mmc3OrNamco108},
    {"Namco108", 206, {64 * KiB, 32 * KiB}, mmc3OrNamco108},
    {"Namco108", 206, {128 * KiB, 64 * KiB}, mmc3OrNamco108},
};

INSTANTIATE_TEST_SUITE_P(Boards, DumpRecipe, testing::ValuesIn(kRecipes),
                         [](const testing::TestParamInfo<RecipeCase>& info) {
                             const Sizes& s = info.param.sizes;
                             return std::string(info.param.board) + "Prg" +
                                    std::to_string(s.prg / KiB) + "KChr" +
                                    std::to_string(s.chr / KiB) + "K";
                         });

}  // namespace
