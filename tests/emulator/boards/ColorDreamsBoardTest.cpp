// Color Dreams (mapper 11) recipe: the latch holds CHR bank << 4 | PRG bank.
// For each 32 KiB PRG bank i, write i at an address whose byte in the mapped
// bank is i ($FE00 + i on generated carts; bus conflicts) and read CPU
// $8000-$FFFF; for each 8 KiB CHR bank j, write j << 4 likewise and read PPU
// $0000-$1FFF.
#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

class ColorDreamsDump : public testing::TestWithParam<Sizes> {};

TEST_P(ColorDreamsDump, DumpsByteIdentically) {
    const Sizes sizes = GetParam();
    auto cart = makeCartridge(spec(11, sizes.prg, sizes.chr));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    std::vector<uint8_t> prg;
    for (uint32_t bank = 0; bank < sizes.prg / (32 * KiB); ++bank) {
        writeLatch(board, static_cast<uint8_t>(bank));
        appendCpu(board, 0x8000, 32 * KiB, &prg);
    }
    std::vector<uint8_t> chr;
    for (uint32_t bank = 0; bank < sizes.chr / (8 * KiB); ++bank) {
        writeLatch(board, static_cast<uint8_t>(bank << 4));
        appendPpu(board, 0x0000, 8 * KiB, &chr);
    }
    EXPECT_EQ(firstDifference(prg, cart->config.prg), "");
    EXPECT_EQ(firstDifference(chr, cart->config.chr), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ColorDreamsDump,
                         testing::Values(Sizes{32 * KiB, 8 * KiB}, Sizes{64 * KiB, 32 * KiB},
                                         Sizes{128 * KiB, 128 * KiB}));

}  // namespace
