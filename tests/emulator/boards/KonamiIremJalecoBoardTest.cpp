// Konami, Irem and Jaleco boards: what the end-to-end dumps through the
// shipped scripts cannot show. Those scripts write every VRC2/VRC4 register
// at an address that selects it on each wiring of a mapper, so a board that
// decoded too many address lines would pass them; here each wiring must
// ignore the other wiring's lines. Save RAM answers only when enabled (the
// round trips would pass on a board that ignored the enables), and the power-on
// banks the scripts and the tail CRC rely on.
#include <cctype>

#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

std::unique_ptr<Cartridge> board(int mapper, int submapper, uint32_t prg, uint32_t chr,
                                 uint32_t saveRam = 0) {
    emu::CartridgeSpec s = spec(mapper, prg, chr);
    s.saveRamSize = saveRam;
    return makeCartridge(s, [submapper](emu::BoardConfig& config) {
        config.submapper = submapper;
        config.saveRam = {0x5A};
    });
}

// The 1 KiB CHR bank the board shows at PPU $0000, found by its first bytes.
int chrBankAt0(Cartridge& cart) {
    const auto& chr = cart.config.chr;
    for (size_t bank = 0; bank < chr.size() / KiB; ++bank) {
        bool same = true;
        for (uint32_t i = 0; i < 16 && same; ++i)
            same = cart.board->ppuRead(static_cast<uint16_t>(i)) == chr[bank * KiB + i];
        if (same)
            return static_cast<int>(bank);
    }
    return -1;
}

struct WiringCase {
    int mapper;
    int submapper;
    uint16_t r1;       // CHR bank 0's high bits on this wiring
    uint16_t foreign;  // r1 on another wiring of the same mapper number
};

std::ostream& operator<<(std::ostream& out, const WiringCase& c) {
    return out << "mapper " << c.mapper << " submapper " << c.submapper;
}

class VrcWiring : public testing::TestWithParam<WiringCase> {};

TEST_P(VrcWiring, DecodesItsOwnAddressLinesOnly) {
    const WiringCase c = GetParam();
    auto cart = board(c.mapper, c.submapper, 128 * KiB, 128 * KiB);
    ASSERT_TRUE(cart);
    emu::Board& b = *cart->board;
    b.cpuWrite(0xB000, 0x02);  // r0 on every wiring: low nibble of bank 0
    b.cpuWrite(c.r1, 0x01);
    const int expected = c.mapper == 22 ? 0x12 >> 1 : 0x12;
    EXPECT_EQ(chrBankAt0(*cart), expected);

    b.cpuWrite(c.r1, 0x00);
    b.cpuWrite(c.foreign, 0x01);
    EXPECT_EQ(chrBankAt0(*cart) & ~0x0F, 0) << "the other wiring's address reached the high bits";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, VrcWiring,
    testing::Values(WiringCase{21, 1, 0xB002, 0xB040}, WiringCase{21, 2, 0xB040, 0xB002},
                    WiringCase{22, 0, 0xB002, 0xB001}, WiringCase{23, 1, 0xB001, 0xB004},
                    WiringCase{23, 2, 0xB004, 0xB001}, WiringCase{23, 3, 0xB001, 0xB004},
                    WiringCase{25, 1, 0xB002, 0xB008}, WiringCase{25, 2, 0xB008, 0xB002},
                    WiringCase{25, 3, 0xB002, 0xB008}));

TEST(VrcBoards, Vrc2HasFourHighChrBitsAndVrc4Five) {
    struct {
        int submapper;
        uint32_t chr;
        uint16_t r1;
        int bank;
    } const cases[] = {{3, 256 * KiB, 0xB001, 0xF0}, {2, 512 * KiB, 0xB004, 0x1F0}};
    for (const auto& c : cases) {
        auto cart = board(23, c.submapper, 128 * KiB, c.chr);
        ASSERT_TRUE(cart);
        cart->board->cpuWrite(0xB000, 0x00);
        cart->board->cpuWrite(c.r1, 0x1F);
        EXPECT_EQ(chrBankAt0(*cart), c.bank) << "submapper " << c.submapper;
    }
}

TEST(VrcBoards, Vrc4SwapModeMovesTheSwitchableBankToC000) {
    auto cart = board(25, 2, 128 * KiB, 128 * KiB);
    ASSERT_TRUE(cart);
    emu::Board& b = *cart->board;
    const auto& prg = cart->config.prg;
    b.cpuWrite(0x8000, 5);
    b.cpuWrite(0x9004, 0x02);  // VRC4d r2
    EXPECT_EQ(readCpu(b, 0xC000, 64),
              std::vector<uint8_t>(prg.begin() + 5 * 8 * KiB, prg.begin() + 5 * 8 * KiB + 64));
    EXPECT_EQ(b.cpuRead(0x8000), prg[prg.size() - 16 * KiB]);
    EXPECT_EQ(b.cpuRead(0xE000), prg[prg.size() - 8 * KiB]);
}

// Save RAM enables: each row's RAM reads open bus until `enable` is written
// at `control`, and ignores writes until `writable` is.
struct RamCase {
    const char* board;
    int mapper;
    int submapper;
    uint16_t control;
    uint8_t enable;    // reads answer, writes may not
    uint8_t writable;  // reads and writes answer
};

std::ostream& operator<<(std::ostream& out, const RamCase& c) {
    return out << c.board;
}

class SaveRamControl : public testing::TestWithParam<RamCase> {};

TEST_P(SaveRamControl, AnswersOnlyWhenEnabled) {
    const RamCase c = GetParam();
    auto cart = board(c.mapper, c.submapper, 128 * KiB, 128 * KiB, 8 * KiB);
    ASSERT_TRUE(cart);
    emu::Board& b = *cart->board;
    EXPECT_EQ(b.cpuRead(0x6000), 0xFF) << "disabled at power-on";
    b.cpuWrite(0x6001, 0x11);
    b.cpuWrite(c.control, c.enable);
    EXPECT_EQ(b.cpuRead(0x6000), 0x5A);
    b.cpuWrite(0x6002, 0x22);
    b.cpuWrite(c.control, c.writable);
    b.cpuWrite(0x7FFF, 0x33);
    EXPECT_EQ(b.cpuRead(0x6001), 0x00) << "written while disabled";
    EXPECT_EQ(b.cpuRead(0x6002), c.enable == c.writable ? 0x22 : 0x00);
    EXPECT_EQ(b.cpuRead(0x7FFF), 0x33);
    b.cpuWrite(c.control, 0x00);
    EXPECT_EQ(b.cpuRead(0x7FFF), 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Boards, SaveRamControl,
                         testing::Values(RamCase{"VRC4c", 21, 2, 0x9080, 0x01, 0x01},
                                         RamCase{"VRC4e", 23, 2, 0x9008, 0x01, 0x01},
                                         RamCase{"VRC4b", 25, 1, 0x9001, 0x01, 0x01},
                                         RamCase{"VRC6a", 24, 0, 0xB003, 0x80, 0x80},
                                         RamCase{"VRC6b", 26, 0, 0xB003, 0xA0, 0xA0},
                                         RamCase{"SS 88006", 18, 0, 0x9002, 0x01, 0x03}),
                         [](const testing::TestParamInfo<RamCase>& info) {
                             std::string name;
                             for (const char* p = info.param.board; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST(VrcBoards, Vrc2cSaveRamNeedsNoEnable) {
    auto cart = board(25, 3, 256 * KiB, 256 * KiB, 8 * KiB);
    ASSERT_TRUE(cart);
    EXPECT_EQ(cart->board->cpuRead(0x6000), 0x5A);
    cart->board->cpuWrite(0x6000, 0x77);
    EXPECT_EQ(cart->board->cpuRead(0x6000), 0x77);
}

TEST(IremH3001Board, PowersUpWithBanksZeroAndOne) {
    auto cart = board(65, 0, 128 * KiB, 128 * KiB);
    ASSERT_TRUE(cart);
    emu::Board& b = *cart->board;
    b.cpuWrite(0x8000, 7);
    b.cpuWrite(0xA000, 9);
    b.powerOn();
    const auto& prg = cart->config.prg;
    EXPECT_EQ(readCpu(b, 0x8000, 16 * KiB),
              std::vector<uint8_t>(prg.begin(), prg.begin() + 16 * KiB));
}

// Latches at $6000-$7FFF: the PRG ROM is not selected there, so no bus
// conflict; writes to $8000-$FFFF reach no latch; JF-13's $7000-$7FFF is the
// speech chip's.
TEST(JalecoLatchBoards, LatchAnswersAt6000Only) {
    auto cart = board(140, 0, 128 * KiB, 128 * KiB);
    ASSERT_TRUE(cart);
    emu::Board& b = *cart->board;
    const auto& prg = cart->config.prg;
    b.cpuWrite(0x7FFF, 0x23);
    EXPECT_EQ(b.cpuRead(0x8000), prg[2 * 32 * KiB]);
    EXPECT_EQ(chrBankAt0(*cart), 3 * 8);
    b.cpuWrite(0x8000, 0x00);
    EXPECT_EQ(b.cpuRead(0x8000), prg[2 * 32 * KiB]);

    auto jf13 = board(86, 0, 128 * KiB, 64 * KiB);
    ASSERT_TRUE(jf13);
    jf13->board->cpuWrite(0x6000, 0x47);  // PRG 0, CHR 4 | 3
    jf13->board->cpuWrite(0x7000, 0x30);  // speech, not the latch
    EXPECT_EQ(chrBankAt0(*jf13), 7 * 8);
    EXPECT_EQ(jf13->board->cpuRead(0x8000), jf13->config.prg[0]);
}

}  // namespace
