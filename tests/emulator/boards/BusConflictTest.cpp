// Boards with AND-type bus conflicts latch the written value ANDed with the
// ROM byte at the address: a script that writes its bank number at a ROM byte
// of $00 gets bank 0. Submapper 1 marks boards without conflicts.
#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

struct ConflictCase {
    int mapper;
    int submapper;
    uint32_t prg;
    uint32_t chr;
    uint8_t value;          // latch value selecting a non-zero bank
    bool cpuWindowChanges;  // the bank shows at CPU $8000 (else PPU $0000)
    bool conflicts;
};

std::ostream& operator<<(std::ostream& out, const ConflictCase& c) {
    return out << "mapper " << c.mapper << "." << c.submapper;
}

class BusConflict : public testing::TestWithParam<ConflictCase> {};

TEST_P(BusConflict, LatchGetsValueAndRomByte) {
    const ConflictCase c = GetParam();
    auto cart = makeCartridge(spec(c.mapper, c.prg, c.chr),
                              [&](emu::BoardConfig& config) { config.submapper = c.submapper; });
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    const auto window = [&] {
        return c.cpuWindowChanges ? readCpu(board, 0x8000, 256)
                                  : std::vector<uint8_t>{board.ppuRead(0), board.ppuRead(1),
                                                         board.ppuRead(2), board.ppuRead(3)};
    };
    const std::vector<uint8_t> bank0 = window();
    board.cpuWrite(0xFE00, c.value);  // the ROM holds $00 there
    EXPECT_EQ(window() == bank0, c.conflicts);
    writeLatch(board, c.value);  // the ROM holds the value there
    EXPECT_NE(window(), bank0);
}

INSTANTIATE_TEST_SUITE_P(Boards, BusConflict,
                         testing::Values(ConflictCase{2, 0, 128 * KiB, 0, 3, true, true},
                                         ConflictCase{2, 1, 128 * KiB, 0, 3, true, false},
                                         ConflictCase{3, 0, 32 * KiB, 32 * KiB, 2, false, true},
                                         ConflictCase{7, 0, 128 * KiB, 0, 2, true, true},
                                         ConflictCase{7, 1, 128 * KiB, 0, 2, true, false},
                                         ConflictCase{11, 0, 64 * KiB, 32 * KiB, 1, true, true},
                                         ConflictCase{66, 0, 64 * KiB, 32 * KiB, 0x10, true,
                                                      true}));

// Bandai 74161 latches.
INSTANTIATE_TEST_SUITE_P(
    Bandai, BusConflict,
    testing::Values(ConflictCase{70, 0, 128 * KiB, 128 * KiB, 0x21, true, true},
                    ConflictCase{152, 0, 128 * KiB, 128 * KiB, 0x21, true, true}));

}  // namespace
