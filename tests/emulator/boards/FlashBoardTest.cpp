// The flash boards, erased and programmed through the documented cycles, and
// read back through the bus.
//
// NROM flash cart (mapper 0 with flash chips), AMD-style chips decoding
// A10-A0:
//   PRG through the flash strobe (cpu_write_flash), chip address = cpu & $7FFF:
//     program:     $D555<-AA $AAAA<-55 $D555<-A0, then address<-data
//     chip erase:  $D555<-AA $AAAA<-55 $D555<-80 $D555<-AA $AAAA<-55 $D555<-10
//     sector erase (4 KiB): as chip erase, last cycle address<-30
//   CHR through ppu_write, chip address = ppu & $1FFF: the same with
//     $1555 and $0AAA.
// Ordinary CPU writes never reach the PRG flash.
//
// UNROM 512 (mapper 30), SST-style flash on A14-A0; flash address =
// (latch & $1F) << 14 | cpu & $3FFF; ordinary CPU writes to $8000-$BFFF,
// the latch at $C000:
//   unlock + command: $C000<-01 $9555<-AA $C000<-00 $AAAA<-55 $C000<-01 $9555<-cmd
//   program:      command A0, then $C000<-bank, address<-data
//   chip erase:   command 80, then unlock + command 10
//   sector erase: command 80, then $C000<-01 $9555<-AA $C000<-00 $AAAA<-55
//                 $C000<-bank, sector address<-30 (4 KiB sectors: $8000,
//                 $9000, $A000, $B000 of the bank)
#include "BoardTestSupport.h"
#include "emulator/FlashChip.h"

using namespace boardtest;

namespace {

void nromPrgCommand(emu::Board& board, uint8_t command) {
    board.cpuWriteFlash(0xD555, 0xAA);
    board.cpuWriteFlash(0xAAAA, 0x55);
    board.cpuWriteFlash(0xD555, command);
}

void nromChrCommand(emu::Board& board, uint8_t command) {
    board.ppuWrite(0x1555, 0xAA);
    board.ppuWrite(0x0AAA, 0x55);
    board.ppuWrite(0x1555, command);
}

void unrom512Command(emu::Board& board, uint8_t command) {
    board.cpuWrite(0xC000, 0x01);
    board.cpuWrite(0x9555, 0xAA);
    board.cpuWrite(0xC000, 0x00);
    board.cpuWrite(0xAAAA, 0x55);
    board.cpuWrite(0xC000, 0x01);
    board.cpuWrite(0x9555, command);
}

struct FlashBoard {
    const char* name;  // as the board calls itself
    int mapper;
    uint32_t prg;
    uint32_t chr;  // 8 KiB: a CHR flash too
    void (*eraseChips)(emu::Board& board);
    void (*programPrg)(emu::Board& board, uint32_t offset, uint8_t value);
    // Erases one 4 KiB sector; answers its PRG offset.
    uint32_t (*eraseSector)(emu::Board& board, uint32_t prgSize);
};

std::ostream& operator<<(std::ostream& out, const FlashBoard& b) {
    return out << b.name << ", PRG " << b.prg / KiB << " KiB";
}

const FlashBoard kNrom{
    "NROM flash cart",
    0,
    0,
    8 * KiB,
    [](emu::Board& board) {
        nromPrgCommand(board, 0x80);
        nromPrgCommand(board, 0x10);
        nromChrCommand(board, 0x80);
        nromChrCommand(board, 0x10);
    },
    [](emu::Board& board, uint32_t offset, uint8_t value) {
        nromPrgCommand(board, 0xA0);
        const uint32_t size = static_cast<uint32_t>(board.prgContents().size());
        board.cpuWriteFlash(static_cast<uint16_t>(0x10000 - size + offset), value);
    },
    [](emu::Board& board, uint32_t prgSize) {
        nromPrgCommand(board, 0x80);
        board.cpuWriteFlash(0xD555, 0xAA);
        board.cpuWriteFlash(0xAAAA, 0x55);
        board.cpuWriteFlash(0xF123, 0x30);  // sector $F000-$FFFF
        return (0xF000u & 0x7FFF) % prgSize;
    },
};

const FlashBoard kUnrom512{
    "UNROM 512",
    30,
    0,
    0,
    [](emu::Board& board) {
        unrom512Command(board, 0x80);
        unrom512Command(board, 0x10);
    },
    [](emu::Board& board, uint32_t offset, uint8_t value) {
        unrom512Command(board, 0xA0);
        board.cpuWrite(0xC000, static_cast<uint8_t>(offset >> 14));
        board.cpuWrite(static_cast<uint16_t>(0x8000 | (offset & 0x3FFF)), value);
    },
    [](emu::Board& board, uint32_t) {
        unrom512Command(board, 0x80);
        board.cpuWrite(0xC000, 0x01);
        board.cpuWrite(0x9555, 0xAA);
        board.cpuWrite(0xC000, 0x00);
        board.cpuWrite(0xAAAA, 0x55);
        board.cpuWrite(0xC000, 0x05);
        board.cpuWrite(0xA000, 0x30);
        return 5 * 16 * KiB + 0x2000;
    },
};

FlashBoard sized(FlashBoard board, uint32_t prg) {
    board.prg = prg;
    return board;
}

std::unique_ptr<Cartridge> flashCartridge(const FlashBoard& b, uint32_t seed = 7) {
    return makeCartridge(spec(b.mapper, b.prg, b.chr, seed), [](emu::BoardConfig& config) {
        config.prgFlash = true;
        config.chrFlash = true;
    });
}

std::string flashBoardName(const testing::TestParamInfo<FlashBoard>& info) {
    return std::string(info.param.mapper == 0 ? "NromFlashCart" : "Unrom512") + "Prg" +
           std::to_string(info.param.prg / KiB) + "K";
}

class FlashBoards : public testing::TestWithParam<FlashBoard> {};

// The chips erased (busy until the erase time is up, DQ7 low meanwhile),
// then another image programmed byte by byte: the flash holds it and the
// bus shows it.
TEST_P(FlashBoards, EraseThenProgramAnotherImage) {
    const FlashBoard& b = GetParam();
    auto cart = flashCartridge(b);
    auto other = flashCartridge(b, 99);
    ASSERT_TRUE(cart && other);
    emu::Board& board = *cart->board;
    EXPECT_EQ(board.name(), b.name);
    b.eraseChips(board);
    EXPECT_EQ(board.cpuRead(0xE000) & 0x80, 0x00) << "DQ7 = 0 while erasing";
    cart->clock.now += emu::FlashChip::kChipEraseMicros - 1;
    EXPECT_NE(board.cpuRead(0xE000), 0xFF) << "done before its time";
    cart->clock.now += 1;
    EXPECT_EQ(board.cpuRead(0xE000), 0xFF);
    if (b.chr) {
        EXPECT_EQ(board.ppuRead(0x0000), 0xFF) << "the CHR flash erased too";
    }

    const std::vector<uint8_t>& prg = other->config.prg;
    for (uint32_t offset = 0; offset < prg.size(); ++offset) {
        if (prg[offset] == 0xFF)
            continue;  // erased already
        b.programPrg(board, offset, prg[offset]);
        cart->clock.now += emu::FlashChip::kProgramMicros;
    }
    const std::vector<uint8_t>& chr = other->config.chr;
    for (uint32_t offset = 0; offset < chr.size(); ++offset) {
        nromChrCommand(board, 0xA0);
        board.ppuWrite(static_cast<uint16_t>(offset), chr[offset]);
        cart->clock.now += emu::FlashChip::kProgramMicros;
    }
    EXPECT_EQ(firstDifference(board.prgContents(), prg), "");
    EXPECT_EQ(firstDifference(readCpu(board, 0xC000, 16 * KiB),
                              std::vector<uint8_t>(prg.end() - 16 * KiB, prg.end())),
              "")
        << "the bus shows the last 16 KiB at $C000";
    std::vector<uint8_t> chrRead;
    appendPpu(board, 0x0000, b.chr, &chrRead);
    EXPECT_EQ(firstDifference(chrRead, chr), "");
}

INSTANTIATE_TEST_SUITE_P(Boards, FlashBoards,
                         testing::Values(sized(kNrom, 16 * KiB), sized(kNrom, 32 * KiB),
                                         sized(kUnrom512, 32 * KiB), sized(kUnrom512, 128 * KiB),
                                         sized(kUnrom512, 512 * KiB)),
                         flashBoardName);

// A sector erase clears its 4 KiB and nothing else.
class FlashSector : public testing::TestWithParam<FlashBoard> {};

TEST_P(FlashSector, EraseClearsOne4KiBSector) {
    const FlashBoard& b = GetParam();
    auto cart = flashCartridge(b);
    ASSERT_TRUE(cart);
    const uint32_t sector = b.eraseSector(*cart->board, b.prg);
    cart->clock.now += emu::FlashChip::kSectorEraseMicros;
    std::vector<uint8_t> want = cart->config.prg;
    std::fill(want.begin() + sector, want.begin() + sector + 4 * KiB, 0xFF);
    EXPECT_EQ(firstDifference(cart->board->prgContents(), want), "");
}

INSTANTIATE_TEST_SUITE_P(Boards, FlashSector,
                         testing::Values(sized(kNrom, 16 * KiB), sized(kNrom, 32 * KiB),
                                         sized(kUnrom512, 256 * KiB)),
                         flashBoardName);

class NromFlashCart : public testing::TestWithParam<uint32_t> {};

TEST_P(NromFlashCart, OrdinaryWritesDoNotReachThePrgFlash) {
    auto cart = flashCartridge(sized(kNrom, GetParam()));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    board.cpuWrite(0xD555, 0xAA);
    board.cpuWrite(0xAAAA, 0x55);
    board.cpuWrite(0xD555, 0x80);
    board.cpuWrite(0xD555, 0xAA);
    board.cpuWrite(0xAAAA, 0x55);
    board.cpuWrite(0xD555, 0x10);
    cart->clock.now += emu::FlashChip::kChipEraseMicros;
    EXPECT_EQ(board.prgContents(), cart->config.prg);
}

INSTANTIATE_TEST_SUITE_P(PrgSizes, NromFlashCart, testing::Values(16 * KiB, 32 * KiB));

TEST(Unrom512Board, FlashStrobeIsAnOrdinaryWrite) {
    // The firmware's flash-data routine with flashConfigure($9555, $AAAA, $C000, $0001)
    // sends exactly these cycles through the strobe.
    auto cart = flashCartridge(sized(kUnrom512, 128 * KiB));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    board.cpuWriteFlash(0xC000, 0x01);
    board.cpuWriteFlash(0x9555, 0xAA);
    board.cpuWriteFlash(0xC000, 0x00);
    board.cpuWriteFlash(0xAAAA, 0x55);
    board.cpuWriteFlash(0xC000, 0x01);
    board.cpuWriteFlash(0x9555, 0xA0);
    board.cpuWriteFlash(0xC000, 0x03);
    board.cpuWriteFlash(0x8010, 0x00);
    cart->clock.now += emu::FlashChip::kProgramMicros;
    EXPECT_EQ(board.prgContents()[3 * 16 * KiB + 0x10], 0x00);
    EXPECT_EQ(board.cpuRead(0x8010), 0x00);
}

}  // namespace
