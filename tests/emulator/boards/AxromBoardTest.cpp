// AxROM (mapper 7) recipe: for each 32 KiB bank i, write i to the latch at an
// address whose byte in the currently mapped bank is i (bus conflicts; every
// generated bank holds $FE00 + i = i) and read CPU $8000-$FFFF. Bit 4 of the
// latch picks the one-screen nametable page. CHR is RAM.
#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

class AxromDump : public testing::TestWithParam<uint32_t> {};

TEST_P(AxromDump, DumpsByteIdentically) {
    auto cart = makeCartridge(spec(7, GetParam(), 0));
    ASSERT_TRUE(cart);
    std::vector<uint8_t> prg;
    for (uint32_t bank = 0; bank < GetParam() / (32 * KiB); ++bank) {
        writeLatch(*cart->board, static_cast<uint8_t>(bank));
        appendCpu(*cart->board, 0x8000, 32 * KiB, &prg);
    }
    EXPECT_EQ(firstDifference(prg, cart->config.prg), "");
}

INSTANTIATE_TEST_SUITE_P(PrgSizes, AxromDump,
                         testing::Values(32 * KiB, 128 * KiB, 256 * KiB, 512 * KiB));

TEST(AxromBoard, LatchBit4SelectsTheNametablePage) {
    auto cart = makeCartridge(spec(7, 128 * KiB, 0));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    board.ppuWrite(0x2000, 0x11);  // page A, seen through every table
    EXPECT_EQ(board.ppuRead(0x2C00), 0x11);
    writeLatch(board, 0x10);
    board.ppuWrite(0x2400, 0x22);  // page B
    EXPECT_EQ(board.ppuRead(0x2000), 0x22);
    writeLatch(board, 0x00);
    EXPECT_EQ(board.ppuRead(0x2800), 0x11);
}

}  // namespace
