// What each board shows at CPU $E000-$FFFF right after power-on (the bytes
// the tail CRC is taken from), and that a generated cartridge's reset vector
// there points at its reset code.
#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

struct PowerOnCase {
    int mapper;
    uint32_t prg;
    uint32_t chr;
    uint32_t prgOffset;  // where the bytes at $E000 come from
};

std::ostream& operator<<(std::ostream& out, const PowerOnCase& c) {
    return out << "mapper " << c.mapper << " PRG " << c.prg / KiB << " KiB";
}

class PowerOn : public testing::TestWithParam<PowerOnCase> {};

TEST_P(PowerOn, ShowsTheDocumentedBankAtE000) {
    const PowerOnCase c = GetParam();
    auto cart = makeCartridge(spec(c.mapper, c.prg, c.chr));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    board.cpuWrite(0xFE05, 0x05);  // change what can be changed, then power on again
    board.powerOn();
    const auto& prg = cart->config.prg;
    const std::vector<uint8_t> want(prg.begin() + c.prgOffset, prg.begin() + c.prgOffset + 8 * KiB);
    EXPECT_EQ(firstDifference(readCpu(board, 0xE000, 8 * KiB), want), "");

    const uint16_t reset = board.cpuRead(0xFFFC) | (board.cpuRead(0xFFFD) << 8);
    EXPECT_GE(reset, 0xE000);
    EXPECT_EQ(board.cpuRead(reset), 0x78) << "SEI at the reset vector";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, PowerOn,
    testing::Values(
        // Fixed last bank.
        PowerOnCase{0, 16 * KiB, 8 * KiB, 8 * KiB}, PowerOnCase{0, 32 * KiB, 8 * KiB, 24 * KiB},
        PowerOnCase{2, 128 * KiB, 0, 120 * KiB}, PowerOnCase{3, 32 * KiB, 32 * KiB, 24 * KiB},
        PowerOnCase{4, 256 * KiB, 128 * KiB, 248 * KiB},
        PowerOnCase{206, 128 * KiB, 64 * KiB, 120 * KiB}, PowerOnCase{30, 512 * KiB, 0, 504 * KiB},
        // MMC1 mode 3: the last bank; on 512 KiB boards the last of the first half.
        PowerOnCase{1, 256 * KiB, 8 * KiB, 248 * KiB}, PowerOnCase{1, 512 * KiB, 0, 248 * KiB},
        // Latches that power up undefined start at bank 0 here.
        PowerOnCase{7, 256 * KiB, 0, 24 * KiB}, PowerOnCase{11, 128 * KiB, 32 * KiB, 24 * KiB},
        PowerOnCase{66, 128 * KiB, 32 * KiB, 24 * KiB},
        // Nintendo ASIC and Namco boards: $E000 fixed to the last bank (MMC5:
        // $5117 = $FF at power-on); mapper 34's latches start at bank 0 here.
        PowerOnCase{5, 1024 * KiB, 256 * KiB, 1016 * KiB},
        PowerOnCase{9, 128 * KiB, 128 * KiB, 120 * KiB},
        PowerOnCase{10, 256 * KiB, 128 * KiB, 248 * KiB},
        PowerOnCase{19, 512 * KiB, 256 * KiB, 504 * KiB},
        PowerOnCase{210, 256 * KiB, 256 * KiB, 248 * KiB},
        PowerOnCase{88, 128 * KiB, 128 * KiB, 120 * KiB},
        PowerOnCase{118, 512 * KiB, 128 * KiB, 504 * KiB},
        PowerOnCase{119, 128 * KiB, 64 * KiB, 120 * KiB}, PowerOnCase{34, 512 * KiB, 0, 24 * KiB},
        PowerOnCase{34, 64 * KiB, 32 * KiB, 24 * KiB},
        // Konami, Irem and Jaleco boards: $E000 fixed to the last bank, or PRG
        // not banked; the JF-13 and JF-11/JF-14 latches start at bank 0.
        PowerOnCase{18, 256 * KiB, 128 * KiB, 248 * KiB},
        PowerOnCase{21, 256 * KiB, 128 * KiB, 248 * KiB},
        PowerOnCase{22, 128 * KiB, 128 * KiB, 120 * KiB},
        PowerOnCase{23, 128 * KiB, 128 * KiB, 120 * KiB},
        PowerOnCase{24, 256 * KiB, 128 * KiB, 248 * KiB},
        PowerOnCase{25, 256 * KiB, 256 * KiB, 248 * KiB},
        PowerOnCase{26, 256 * KiB, 256 * KiB, 248 * KiB},
        PowerOnCase{32, 128 * KiB, 128 * KiB, 120 * KiB},
        PowerOnCase{65, 256 * KiB, 256 * KiB, 248 * KiB},
        PowerOnCase{75, 128 * KiB, 128 * KiB, 120 * KiB},
        PowerOnCase{86, 128 * KiB, 64 * KiB, 24 * KiB},
        PowerOnCase{87, 32 * KiB, 32 * KiB, 24 * KiB}, PowerOnCase{87, 16 * KiB, 16 * KiB, 8 * KiB},
        PowerOnCase{140, 128 * KiB, 128 * KiB, 24 * KiB}));

// Bandai, Sunsoft and Taito boards: the last bank is fixed (Sunsoft-1 does not
// bank its PRG).
INSTANTIATE_TEST_SUITE_P(BandaiSunsoftTaito, PowerOn,
                         testing::Values(PowerOnCase{16, 256 * KiB, 256 * KiB, 248 * KiB},
                                         PowerOnCase{159, 128 * KiB, 128 * KiB, 120 * KiB},
                                         PowerOnCase{70, 128 * KiB, 128 * KiB, 120 * KiB},
                                         PowerOnCase{152, 128 * KiB, 128 * KiB, 120 * KiB},
                                         PowerOnCase{68, 256 * KiB, 128 * KiB, 248 * KiB},
                                         PowerOnCase{69, 512 * KiB, 256 * KiB, 504 * KiB},
                                         PowerOnCase{184, 16 * KiB, 16 * KiB, 8 * KiB},
                                         PowerOnCase{33, 256 * KiB, 128 * KiB, 248 * KiB},
                                         PowerOnCase{48, 256 * KiB, 128 * KiB, 248 * KiB},
                                         PowerOnCase{80, 128 * KiB, 128 * KiB, 120 * KiB}));

}  // namespace
