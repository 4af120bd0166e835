// What the end-to-end dumps cannot see on the Bandai, Sunsoft and Taito
// boards: the gates in front of their save RAM (a script that forgets to
// open one would read open bus, one that forgets to close it leaves the save
// exposed), and the Sunsoft-1's $1000 window, which the board always points
// at the upper half of the CHR.
#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

struct GateCase {
    const char* board;
    int mapper;
    uint32_t ramSize;   // in the header
    uint16_t ramAt;     // a RAM address
    uint32_t ramIndex;  // where ramAt lands in the save RAM once enabled
    Writes enable;
    Writes disable;
};

std::ostream& operator<<(std::ostream& out, const GateCase& c) {
    return out << c.board;
}

void apply(emu::Board& board, const Writes& writes) {
    for (const auto& w : writes)
        board.cpuWrite(w.first, w.second);
}

class SaveRamGate : public testing::TestWithParam<GateCase> {};

TEST_P(SaveRamGate, OnlyAnOpenGateReachesTheRam) {
    const GateCase c = GetParam();
    emu::CartridgeSpec s = spec(c.mapper, 128 * KiB, 128 * KiB);
    s.battery = true;
    s.saveRamSize = c.ramSize;
    auto cart = makeCartridge(s);
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    std::vector<uint8_t>* ram = board.saveRam();
    ASSERT_NE(ram, nullptr);
    (*ram)[c.ramIndex] = 0x5A;

    board.cpuWrite(c.ramAt, 0x11);  // closed at power-on
    EXPECT_EQ((*ram)[c.ramIndex], 0x5A) << "a write got through at power-on";
    EXPECT_NE(board.cpuRead(c.ramAt), 0x5A) << "readable at power-on";

    apply(board, c.enable);
    EXPECT_EQ(board.cpuRead(c.ramAt), 0x5A);
    board.cpuWrite(c.ramAt, 0x22);
    EXPECT_EQ((*ram)[c.ramIndex], 0x22);

    apply(board, c.disable);
    EXPECT_EQ(board.cpuRead(c.ramAt), 0xFF);
    board.cpuWrite(c.ramAt, 0x33);
    EXPECT_EQ((*ram)[c.ramIndex], 0x22);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SaveRamGate,
    testing::Values(
        // FME-7 command 8: bit 7 enables, bit 6 selects RAM; RAM selected but
        // not enabled is open bus. Bits 5-0 bank RAM beyond 8 KiB.
        GateCase{"FME-7",
                 69,
                 8 * KiB,
                 0x7FFF,
                 0x1FFF,
                 {{0x8000, 8}, {0xA000, 0xC0}},
                 {{0x8000, 8}, {0xA000, 0x40}}},
        GateCase{"FME-7 RAM bank 2",
                 69,
                 32 * KiB,
                 0x6001,
                 0x4001,
                 {{0x8000, 8}, {0xA000, 0xC2}},
                 {{0x8000, 8}, {0xA000, 0x42}}},
        // Sunsoft-4: $F000 bit 4.
        GateCase{"Sunsoft-4", 68, 8 * KiB, 0x6123, 0x0123, {{0xF000, 0x10}}, {{0xF000, 0x0F}}},
        // X1-005: $A3 in $7EF8 (or its twin $7EF9) opens the chip's 128
        // bytes, which repeat at $7F80; any other value closes them.
        GateCase{"X1-005", 80, 128, 0x7F05, 5, {{0x7EF8, 0xA3}}, {{0x7EF8, 0xA2}}},
        GateCase{
            "X1-005 upper copy", 80, 8 * KiB, 0x7FFF, 0x7F, {{0x7EF9, 0xA3}}, {{0x7EF9, 0x00}}}));

TEST(Sunsoft1Board, UpperWindowReachesOnlyTheUpperHalf) {
    auto cart = makeCartridge(spec(184, 32 * KiB, 32 * KiB));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    const auto& chr = cart->config.chr;
    const auto bank = [&](uint32_t n) {
        return std::vector<uint8_t>(chr.begin() + n * 4 * KiB, chr.begin() + (n + 1) * 4 * KiB);
    };
    board.cpuWrite(0x6000, 0x12);  // $0000: bank 2; $1000: bank 1, seen as 5
    std::vector<uint8_t> low, high;
    appendPpu(board, 0x0000, 4 * KiB, &low);
    appendPpu(board, 0x1000, 4 * KiB, &high);
    EXPECT_EQ(firstDifference(low, bank(2)), "");
    EXPECT_EQ(firstDifference(high, bank(5)), "");
}

}  // namespace
