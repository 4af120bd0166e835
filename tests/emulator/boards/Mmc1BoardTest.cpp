// MMC1 (mapper 1) recipe. Registers are loaded serially: write bit 0 of the
// value five times (LSB first) to the register's address ($8000 Control,
// $A000 CHR0, $C000 CHR1, $E000 PRG); write $80 first to empty the port.
//   - Control <- $0C: PRG mode 3 (16 KiB at $8000, last bank at $C000), 8 KiB
//     CHR mode, so CHR0 alone drives the extra lines below.
//   - PRG, for each 16 KiB bank i: on 512 KiB boards CHR0 <- (i >> 4) << 4
//     (bit 4 = PRG A18); PRG <- i & 15; read CPU $8000-$BFFF.
//   - CHR ROM, for each 8 KiB bank j: CHR0 <- 2j; read PPU $0000-$1FFF.
//   - Save RAM: PRG bit 4 must be 0 (1 disables the RAM on MMC1B); CHR0 bit 4
//     must be 0 on CHR-RAM boards up to 256 KiB (SNROM: 1 disables); 8 KiB
//     bank k of 32 KiB RAM (SXROM): CHR0 <- k << 2, of 16 KiB (SOROM):
//     CHR0 <- k << 3; read or write CPU $6000-$7FFF.
#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

void load(emu::Board& board, uint16_t reg, uint8_t value) {
    for (int bit = 0; bit < 5; ++bit)
        board.cpuWrite(reg, (value >> bit) & 1);
}

void start(emu::Board& board) {
    board.cpuWrite(0x8000, 0x80);
    load(board, 0x8000, 0x0C);
}

class Mmc1Dump : public testing::TestWithParam<Sizes> {};

TEST_P(Mmc1Dump, DumpsByteIdentically) {
    const Sizes sizes = GetParam();
    auto cart = makeCartridge(spec(1, sizes.prg, sizes.chr));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    start(board);
    std::vector<uint8_t> prg;
    for (uint32_t bank = 0; bank < sizes.prg / (16 * KiB); ++bank) {
        if (sizes.prg > 256 * KiB)
            load(board, 0xA000, static_cast<uint8_t>((bank >> 4) << 4));
        load(board, 0xE000, bank & 15);
        appendCpu(board, 0x8000, 16 * KiB, &prg);
    }
    std::vector<uint8_t> chr;
    for (uint32_t bank = 0; bank < sizes.chr / (8 * KiB); ++bank) {
        load(board, 0xA000, static_cast<uint8_t>(bank * 2));
        appendPpu(board, 0x0000, 8 * KiB, &chr);
    }
    EXPECT_EQ(firstDifference(prg, cart->config.prg), "");
    EXPECT_EQ(firstDifference(chr, cart->config.chr), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, Mmc1Dump,
                         testing::Values(Sizes{32 * KiB, 8 * KiB}, Sizes{128 * KiB, 128 * KiB},
                                         Sizes{256 * KiB, 64 * KiB}, Sizes{256 * KiB, 0},
                                         Sizes{512 * KiB, 0}));

TEST(Mmc1Board, Bit7EmptiesThePortAndRestoresPrgMode3) {
    auto cart = makeCartridge(spec(1, 128 * KiB, 8 * KiB));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    const auto& prg = cart->config.prg;
    const auto bankStart = [&](uint32_t bank) { return prg[bank * 16 * KiB]; };
    load(board, 0x8000, 0x08);  // PRG mode 2: bank 0 fixed at $8000
    load(board, 0xE000, 5);
    ASSERT_EQ(board.cpuRead(0xC000), bankStart(5));
    // Three stray bits, then the reset: the next five writes must form a whole value.
    board.cpuWrite(0xE000, 1);
    board.cpuWrite(0xE000, 1);
    board.cpuWrite(0xE000, 1);
    board.cpuWrite(0x8000, 0x80);
    load(board, 0xE000, 2);
    EXPECT_EQ(board.cpuRead(0x8000), bankStart(2));
    EXPECT_EQ(board.cpuRead(0xC000), bankStart(7)) << "mode 3 after the reset";
}

TEST(Mmc1Board, ControlSetsTheMirroring) {
    auto cart = makeCartridge(spec(1, 128 * KiB, 8 * KiB));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    struct Case {
        uint8_t control;
        uint16_t sameAs2000;  // a table that must show what $2000 holds
        uint16_t other;       // a table that must not
    };
    for (const Case& c : {Case{0x0E, 0x2800, 0x2400}, Case{0x0F, 0x2400, 0x2800}}) {
        load(board, 0x8000, c.control);
        board.ppuWrite(0x2000, 0x11);
        board.ppuWrite(c.other, 0x22);
        EXPECT_EQ(board.ppuRead(c.sameAs2000), 0x11) << int(c.control);
    }
    load(board, 0x8000, 0x0C);  // one-screen, page A
    board.ppuWrite(0x2C00, 0x33);
    EXPECT_EQ(board.ppuRead(0x2400), 0x33);
    load(board, 0x8000, 0x0D);  // page B differs
    EXPECT_NE(board.ppuRead(0x2400), 0x33);
}

TEST(Mmc1Board, SaveRamHonoursTheEnableBits) {
    emu::CartridgeSpec s = spec(1, 256 * KiB, 0);  // SNROM: CHR RAM, 8 KiB save RAM
    s.battery = true;
    auto cart = makeCartridge(s);
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    start(board);
    board.cpuWrite(0x6123, 0x42);
    EXPECT_EQ(board.cpuRead(0x6123), 0x42) << "enabled at power-on";
    ASSERT_NE(board.saveRam(), nullptr);
    EXPECT_EQ((*board.saveRam())[0x123], 0x42);

    load(board, 0xE000, 0x10);  // MMC1B: PRG bit 4 disables
    EXPECT_EQ(board.cpuRead(0x6123), 0xFF);
    board.cpuWrite(0x6123, 0x17);
    load(board, 0xE000, 0x00);
    EXPECT_EQ(board.cpuRead(0x6123), 0x42) << "a write while disabled is lost";

    load(board, 0xA000, 0x10);  // SNROM: CHR0 bit 4 disables
    EXPECT_EQ(board.cpuRead(0x6123), 0xFF);
    load(board, 0xA000, 0x00);
    EXPECT_EQ(board.cpuRead(0x6123), 0x42);
}

TEST(Mmc1Board, LargeSaveRamIsBankedByChr0) {
    struct Case {
        uint32_t prg;
        uint32_t ram;
        int shift;  // CHR0 bit of the RAM bank number
    };
    for (const Case& c : {Case{512 * KiB, 32 * KiB, 2}, Case{256 * KiB, 16 * KiB, 3}}) {
        emu::CartridgeSpec s = spec(1, c.prg, 0);
        s.battery = true;
        s.saveRamSize = c.ram;
        auto cart = makeCartridge(s);
        ASSERT_TRUE(cart);
        ASSERT_EQ(cart->config.saveRamSize, c.ram);
        emu::Board& board = *cart->board;
        start(board);
        const uint32_t banks = c.ram / (8 * KiB);
        for (uint32_t bank = 0; bank < banks; ++bank) {
            load(board, 0xA000, static_cast<uint8_t>(bank << c.shift));
            board.cpuWrite(0x7FFF, static_cast<uint8_t>(0xA0 + bank));
        }
        for (uint32_t bank = 0; bank < banks; ++bank) {
            load(board, 0xA000, static_cast<uint8_t>(bank << c.shift));
            EXPECT_EQ(board.cpuRead(0x7FFF), 0xA0 + bank) << c.ram << " bank " << bank;
            EXPECT_EQ((*board.saveRam())[bank * 8 * KiB + 0x1FFF], 0xA0 + bank);
        }
    }
}

}  // namespace
