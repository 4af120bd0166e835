// CNROM (mapper 3) recipe: read the unbanked PRG at CPU $8000-$FFFF (32 KiB)
// or $C000-$FFFF (16 KiB); for each 8 KiB CHR bank j, write j to the latch at
// an address whose ROM byte is j (bus conflicts; $FE00 + j on generated
// carts) and read PPU $0000-$1FFF.
#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

class CnromDump : public testing::TestWithParam<Sizes> {};

TEST_P(CnromDump, DumpsByteIdentically) {
    const Sizes sizes = GetParam();
    auto cart = makeCartridge(spec(3, sizes.prg, sizes.chr));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    const std::vector<uint8_t> prg = readCpu(board, 0x10000 - sizes.prg, sizes.prg);
    std::vector<uint8_t> chr;
    for (uint32_t bank = 0; bank < sizes.chr / (8 * KiB); ++bank) {
        writeLatch(board, static_cast<uint8_t>(bank));
        appendPpu(board, 0x0000, 8 * KiB, &chr);
    }
    EXPECT_EQ(firstDifference(prg, cart->config.prg), "");
    EXPECT_EQ(firstDifference(chr, cart->config.chr), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, CnromDump,
                         testing::Values(Sizes{16 * KiB, 8 * KiB}, Sizes{32 * KiB, 16 * KiB},
                                         Sizes{32 * KiB, 32 * KiB}, Sizes{32 * KiB, 128 * KiB}));

}  // namespace
