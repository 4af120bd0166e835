// MMC3 (mapper 4) recipe:
//   - PRG, for each 8 KiB bank i: $8000 <- 6, $8001 <- i; read CPU $8000-$9FFF
//     (PRG mode 0, R6 at $8000).
//   - CHR, for each 2 KiB bank j: $8000 <- 0, $8001 <- 2j; read PPU
//     $0000-$07FF (CHR mode 0, R0 at $0000).
//   - Save RAM: $A001 <- $80 first (the RAM powers up disabled, and $40 would
//     write-protect it); read or write CPU $6000-$7FFF.
#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

class Mmc3Dump : public testing::TestWithParam<Sizes> {};

TEST_P(Mmc3Dump, DumpsByteIdentically) {
    const Sizes sizes = GetParam();
    auto cart = makeCartridge(spec(4, sizes.prg, sizes.chr));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    std::vector<uint8_t> prg, chr;
    dumpThroughR6AndR0(board, sizes, &prg, &chr);
    EXPECT_EQ(firstDifference(prg, cart->config.prg), "");
    EXPECT_EQ(firstDifference(chr, cart->config.chr), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, Mmc3Dump,
                         testing::Values(Sizes{32 * KiB, 8 * KiB}, Sizes{128 * KiB, 128 * KiB},
                                         Sizes{256 * KiB, 256 * KiB}, Sizes{512 * KiB, 256 * KiB},
                                         Sizes{512 * KiB, 0}));

TEST(Mmc3Board, ModeBitsSwapPrgAndChrWindows) {
    auto cart = makeCartridge(spec(4, 128 * KiB, 128 * KiB));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    const auto& prg = cart->config.prg;
    const auto& chr = cart->config.chr;
    setBankRegister(board, 6, 3);
    setBankRegister(board, 2, 9);  // 1 KiB at $1000, or at $0000 when inverted
    board.cpuWrite(0x8000, 0x40);
    EXPECT_EQ(board.cpuRead(0xC000), prg[3 * 8 * KiB]) << "R6 moves to $C000";
    EXPECT_EQ(board.cpuRead(0x8000), prg[prg.size() - 16 * KiB]) << "second-last at $8000";
    EXPECT_EQ(board.cpuRead(0xE000), prg[prg.size() - 8 * KiB]);
    board.cpuWrite(0x8000, 0x80);
    EXPECT_EQ(board.ppuRead(0x0000), chr[9 * KiB]);
}

TEST(Mmc3Board, SaveRamHonoursA001) {
    emu::CartridgeSpec s = spec(4, 128 * KiB, 128 * KiB);
    s.battery = true;
    auto cart = makeCartridge(s, [](emu::BoardConfig& config) { config.saveRam = {0x5A}; });
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    EXPECT_EQ(board.cpuRead(0x6000), 0xFF) << "disabled at power-on";
    board.cpuWrite(0x6001, 0x11);
    board.cpuWrite(0xA001, 0x80);
    EXPECT_EQ(board.cpuRead(0x6000), 0x5A) << "contents of the .sav";
    EXPECT_EQ(board.cpuRead(0x6001), 0x00) << "the write while disabled was lost";
    board.cpuWrite(0x7FFF, 0x22);
    EXPECT_EQ(board.cpuRead(0x7FFF), 0x22);
    board.cpuWrite(0xA001, 0xC0);  // write-protected
    board.cpuWrite(0x7FFF, 0x33);
    EXPECT_EQ(board.cpuRead(0x7FFF), 0x22);
    ASSERT_NE(board.saveRam(), nullptr);
    EXPECT_EQ(board.saveRam()->size(), 8 * KiB);
    EXPECT_EQ(board.saveRam()->back(), 0x22);
}

TEST(Mmc3Board, A000SetsMirroringUnlessFourScreen) {
    for (emu::Mirroring wired : {emu::Mirroring::Vertical, emu::Mirroring::FourScreen}) {
        emu::CartridgeSpec s = spec(4, 128 * KiB, 128 * KiB);
        s.mirroring = wired;
        auto cart = makeCartridge(s);
        ASSERT_TRUE(cart);
        emu::Board& board = *cart->board;
        board.cpuWrite(0xA000, 1);  // horizontal
        board.ppuWrite(0x2000, 0x11);
        board.ppuWrite(0x2800, 0x22);
        board.ppuWrite(0x2C00, 0x44);
        const bool fourScreen = wired == emu::Mirroring::FourScreen;
        EXPECT_EQ(board.ppuRead(0x2400), fourScreen ? 0x00 : 0x11);
        EXPECT_EQ(board.ppuRead(0x2C00), 0x44);
        EXPECT_EQ(board.ppuRead(0x2800), fourScreen ? 0x22 : 0x44);
    }
}

}  // namespace
