// DxROM / Namco 108 (mapper 206) recipe:
//   - PRG, for each 8 KiB bank i: $8000 <- 6, $8001 <- i; read CPU $8000-$9FFF.
//   - CHR, for each 2 KiB bank j: $8000 <- 0, $8001 <- 2j; read PPU $0000-$07FF.
// Registers answer in $8000-$9FFF only; there are no mode bits.
#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

class Namco108Dump : public testing::TestWithParam<Sizes> {};

TEST_P(Namco108Dump, DumpsByteIdentically) {
    const Sizes sizes = GetParam();
    auto cart = makeCartridge(spec(206, sizes.prg, sizes.chr));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    std::vector<uint8_t> prg, chr;
    dumpThroughR6AndR0(board, sizes, &prg, &chr);
    EXPECT_EQ(firstDifference(prg, cart->config.prg), "");
    EXPECT_EQ(firstDifference(chr, cart->config.chr), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, Namco108Dump,
                         testing::Values(Sizes{32 * KiB, 16 * KiB}, Sizes{64 * KiB, 32 * KiB},
                                         Sizes{128 * KiB, 64 * KiB}));

TEST(Namco108Board, IgnoresMmc3OnlyRegisters) {
    auto cart = makeCartridge(spec(206, 128 * KiB, 64 * KiB));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    const auto& prg = cart->config.prg;
    setBankRegister(board, 6, 3);
    board.cpuWrite(0x8000, 0x46);  // would swap PRG windows on an MMC3
    board.cpuWrite(0xA000, 6);     // not decoded here
    board.cpuWrite(0xA001, 5);
    EXPECT_EQ(board.cpuRead(0x8000), prg[3 * 8 * KiB]);
    EXPECT_EQ(board.cpuRead(0xC000), prg[prg.size() - 16 * KiB]);
}

}  // namespace
