// NROM (mapper 0) recipe: read CPU $8000-$FFFF (32 KiB PRG) or $C000-$FFFF
// (16 KiB, mirrored at $8000) and PPU $0000-$1FFF. No registers.
//
// NROM flash cart (mapper 0 with flash chips) recipe, AMD-style chips decoding
// A10-A0:
//   PRG through the flash strobe (cpu_write_flash), chip address = cpu & $7FFF:
//     program:     $D555<-AA $AAAA<-55 $D555<-A0, then address<-data
//     chip erase:  $D555<-AA $AAAA<-55 $D555<-80 $D555<-AA $AAAA<-55 $D555<-10
//     sector erase (4 KiB): as chip erase, last cycle address<-30
//   CHR through ppu_write, chip address = ppu & $1FFF: the same with
//     $1555 and $0AAA.
// Ordinary CPU writes never reach the PRG flash.
#include "BoardTestSupport.h"
#include "emulator/FlashChip.h"

using namespace boardtest;

namespace {

class NromDump : public testing::TestWithParam<Sizes> {};

TEST_P(NromDump, DumpsByteIdentically) {
    const Sizes sizes = GetParam();
    auto cart = makeCartridge(spec(0, sizes.prg, sizes.chr));
    ASSERT_TRUE(cart);
    EXPECT_EQ(
        firstDifference(readCpu(*cart->board, 0x10000 - sizes.prg, sizes.prg), cart->config.prg),
        "");
    std::vector<uint8_t> chr;
    appendPpu(*cart->board, 0x0000, sizes.chr, &chr);
    EXPECT_EQ(firstDifference(chr, cart->config.chr), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, NromDump,
                         testing::Values(Sizes{16 * KiB, 8 * KiB}, Sizes{32 * KiB, 8 * KiB}));

TEST(NromBoard, SixteenKiBPrgIsMirroredAt8000) {
    auto cart = makeCartridge(spec(0, 16 * KiB, 8 * KiB));
    ASSERT_TRUE(cart);
    EXPECT_EQ(firstDifference(readCpu(*cart->board, 0x8000, 16 * KiB), cart->config.prg), "");
}

TEST(NromBoard, HeaderMirroringDecidesTheNametablePages) {
    struct Case {
        emu::Mirroring mirroring;
        uint16_t sameAs2000;
        uint16_t other;
    };
    for (const Case& c : {Case{emu::Mirroring::Vertical, 0x2800, 0x2400},
                          Case{emu::Mirroring::Horizontal, 0x2400, 0x2800}}) {
        emu::CartridgeSpec s = spec(0, 32 * KiB, 8 * KiB);
        s.mirroring = c.mirroring;
        auto cart = makeCartridge(s);
        ASSERT_TRUE(cart);
        cart->board->ppuWrite(0x2000, 0x5A);
        cart->board->ppuWrite(c.other, 0xA5);
        EXPECT_EQ(cart->board->ppuRead(c.sameAs2000), 0x5A);
        EXPECT_EQ(cart->board->ppuRead(0x3000), 0x5A) << "$3000 decodes like $2000";
    }
}

// The flash cart, erased and programmed through the documented cycles.
class NromFlashCart : public testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        cart = makeCartridge(spec(0, GetParam(), 8 * KiB), [](emu::BoardConfig& config) {
            config.prgFlash = true;
            config.chrFlash = true;
        });
        ASSERT_TRUE(cart);
    }
    void prgCommand(uint8_t command) {
        cart->board->cpuWriteFlash(0xD555, 0xAA);
        cart->board->cpuWriteFlash(0xAAAA, 0x55);
        cart->board->cpuWriteFlash(0xD555, command);
    }
    void chrCommand(uint8_t command) {
        cart->board->ppuWrite(0x1555, 0xAA);
        cart->board->ppuWrite(0x0AAA, 0x55);
        cart->board->ppuWrite(0x1555, command);
    }
    std::unique_ptr<Cartridge> cart;
};

TEST_P(NromFlashCart, ChipEraseThenProgramWholeImage) {
    emu::Board& board = *cart->board;
    EXPECT_EQ(board.name(), "NROM flash cart");
    prgCommand(0x80);
    prgCommand(0x10);
    EXPECT_NE(board.cpuRead(0xE000), 0xFF) << "status while erasing";
    cart->clock.now += emu::FlashChip::kChipEraseMicros;
    EXPECT_EQ(board.cpuRead(0xE000), 0xFF);
    chrCommand(0x80);
    chrCommand(0x10);
    cart->clock.now += emu::FlashChip::kChipEraseMicros;
    EXPECT_EQ(board.ppuRead(0x0000), 0xFF);

    // Another image goes in, byte by byte, and dumps back.
    auto other = makeCartridge(spec(0, GetParam(), 8 * KiB, 99));
    ASSERT_TRUE(other);
    const uint16_t base = static_cast<uint16_t>(0x10000 - GetParam());
    for (uint32_t i = 0; i < GetParam(); ++i) {
        prgCommand(0xA0);
        board.cpuWriteFlash(static_cast<uint16_t>(base + i), other->config.prg[i]);
        cart->clock.now += emu::FlashChip::kProgramMicros;
    }
    for (uint32_t i = 0; i < 8 * KiB; ++i) {
        chrCommand(0xA0);
        board.ppuWrite(static_cast<uint16_t>(i), other->config.chr[i]);
        cart->clock.now += emu::FlashChip::kProgramMicros;
    }
    EXPECT_EQ(firstDifference(readCpu(board, base, GetParam()), other->config.prg), "");
    std::vector<uint8_t> chr;
    appendPpu(board, 0, 8 * KiB, &chr);
    EXPECT_EQ(firstDifference(chr, other->config.chr), "");
    EXPECT_EQ(board.prgContents(), other->config.prg);
}

TEST_P(NromFlashCart, OrdinaryWritesDoNotReachThePrgFlash) {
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

TEST_P(NromFlashCart, SectorEraseClearsOne4KiBSector) {
    emu::Board& board = *cart->board;
    prgCommand(0x80);
    board.cpuWriteFlash(0xD555, 0xAA);
    board.cpuWriteFlash(0xAAAA, 0x55);
    board.cpuWriteFlash(0xF123, 0x30);  // sector $F000-$FFFF
    cart->clock.now += emu::FlashChip::kSectorEraseMicros;
    std::vector<uint8_t> want = cart->config.prg;
    const uint32_t sector = (0xF000 & 0x7FFF) % GetParam();
    std::fill(want.begin() + sector, want.begin() + sector + 4 * KiB, 0xFF);
    EXPECT_EQ(firstDifference(board.prgContents(), want), "");
}

INSTANTIATE_TEST_SUITE_P(PrgSizes, NromFlashCart, testing::Values(16 * KiB, 32 * KiB));

}  // namespace
