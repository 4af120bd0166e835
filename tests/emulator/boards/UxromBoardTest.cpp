// UxROM (mapper 2) recipe: for each 16 KiB bank i, write i to the latch at an
// address whose ROM byte is i (bus conflicts; $FE00 + i on generated carts,
// which lies in the fixed bank) and read CPU $8000-$BFFF. CHR is RAM.
#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

std::vector<uint8_t> dumpPrg(emu::Board& board, uint32_t size) {
    std::vector<uint8_t> prg;
    for (uint32_t bank = 0; bank < size / (16 * KiB); ++bank) {
        writeLatch(board, static_cast<uint8_t>(bank));
        appendCpu(board, 0x8000, 16 * KiB, &prg);
    }
    return prg;
}

class UxromDump : public testing::TestWithParam<uint32_t> {};

TEST_P(UxromDump, DumpsByteIdentically) {
    auto cart = makeCartridge(spec(2, GetParam(), 0));
    ASSERT_TRUE(cart);
    EXPECT_EQ(firstDifference(dumpPrg(*cart->board, GetParam()), cart->config.prg), "");
}

INSTANTIATE_TEST_SUITE_P(PrgSizes, UxromDump,
                         testing::Values(32 * KiB, 64 * KiB, 128 * KiB, 256 * KiB, 4096 * KiB));

TEST(UxromBoard, FixedBankStaysWhateverTheLatch) {
    auto cart = makeCartridge(spec(2, 128 * KiB, 0));
    ASSERT_TRUE(cart);
    writeLatch(*cart->board, 3);
    const std::vector<uint8_t> lastBank(cart->config.prg.end() - 16 * KiB, cart->config.prg.end());
    EXPECT_EQ(firstDifference(readCpu(*cart->board, 0xC000, 16 * KiB), lastBank), "");
}

}  // namespace
