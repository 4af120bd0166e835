// UNROM 512 (mapper 30) recipe. The latch is at $C000-$FFFF (no bus
// conflicts): bits 4-0 = 16 KiB PRG bank at $8000, bits 6-5 = 8 KiB CHR-RAM
// bank, bit 7 = one-screen page. $C000-$FFFF is the last bank.
//   - Dump: for each bank i, $C000 <- i; read CPU $8000-$BFFF.
//   - Flash (SST-style, A14-A0; flash address = (latch & $1F) << 14 | cpu & $3FFF),
//     ordinary CPU writes to $8000-$BFFF:
//       unlock + command: $C000<-01 $9555<-AA $C000<-00 $AAAA<-55 $C000<-01 $9555<-cmd
//       program:      command A0, then $C000<-bank, address<-data
//       chip erase:   command 80, then unlock + command 10
//       sector erase: command 80, then $C000<-01 $9555<-AA $C000<-00 $AAAA<-55
//                     $C000<-bank, sector address<-30 (4 KiB sectors: $8000,
//                     $9000, $A000, $B000 of the bank)
#include "BoardTestSupport.h"
#include "emulator/FlashChip.h"

using namespace boardtest;

namespace {

void unlock(emu::Board& board, uint8_t command) {
    board.cpuWrite(0xC000, 0x01);
    board.cpuWrite(0x9555, 0xAA);
    board.cpuWrite(0xC000, 0x00);
    board.cpuWrite(0xAAAA, 0x55);
    board.cpuWrite(0xC000, 0x01);
    board.cpuWrite(0x9555, command);
}

class Unrom512 : public testing::TestWithParam<uint32_t> {};

TEST_P(Unrom512, DumpsByteIdentically) {
    auto cart = makeCartridge(spec(30, GetParam(), 0));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    EXPECT_EQ(board.name(), "UNROM 512");
    std::vector<uint8_t> prg;
    for (uint32_t bank = 0; bank < GetParam() / (16 * KiB); ++bank) {
        board.cpuWrite(0xC000, static_cast<uint8_t>(bank));
        appendCpu(board, 0x8000, 16 * KiB, &prg);
    }
    EXPECT_EQ(firstDifference(prg, cart->config.prg), "");
}

TEST_P(Unrom512, EraseAndFlashAnotherImage) {
    auto cart = makeCartridge(spec(30, GetParam(), 0));
    auto other = makeCartridge(spec(30, GetParam(), 0, 1234));
    ASSERT_TRUE(cart && other);
    emu::Board& board = *cart->board;
    unlock(board, 0x80);
    unlock(board, 0x10);
    EXPECT_EQ(board.cpuRead(0xE000) & 0x80, 0x00) << "DQ7 = 0 while erasing";
    cart->clock.now += emu::FlashChip::kChipEraseMicros - 1;
    EXPECT_NE(board.cpuRead(0xE000), 0xFF);
    cart->clock.now += 1;
    EXPECT_EQ(board.cpuRead(0xE000), 0xFF);

    const std::vector<uint8_t>& image = other->config.prg;
    for (uint32_t offset = 0; offset < image.size(); ++offset) {
        if (image[offset] == 0xFF)
            continue;  // erased already
        unlock(board, 0xA0);
        board.cpuWrite(0xC000, static_cast<uint8_t>(offset >> 14));
        board.cpuWrite(static_cast<uint16_t>(0x8000 | (offset & 0x3FFF)), image[offset]);
        cart->clock.now += emu::FlashChip::kProgramMicros;
    }
    EXPECT_EQ(firstDifference(board.prgContents(), image), "");
}

INSTANTIATE_TEST_SUITE_P(PrgSizes, Unrom512, testing::Values(32 * KiB, 128 * KiB, 512 * KiB));

TEST(Unrom512Board, SectorEraseHitsTheSelectedBank) {
    auto cart = makeCartridge(spec(30, 256 * KiB, 0));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    unlock(board, 0x80);
    board.cpuWrite(0xC000, 0x01);
    board.cpuWrite(0x9555, 0xAA);
    board.cpuWrite(0xC000, 0x00);
    board.cpuWrite(0xAAAA, 0x55);
    board.cpuWrite(0xC000, 0x05);
    board.cpuWrite(0xA000, 0x30);
    cart->clock.now += emu::FlashChip::kSectorEraseMicros;
    std::vector<uint8_t> want = cart->config.prg;
    const uint32_t sector = 5 * 16 * KiB + 0x2000;
    std::fill(want.begin() + sector, want.begin() + sector + 4 * KiB, 0xFF);
    EXPECT_EQ(firstDifference(board.prgContents(), want), "");
}

TEST(Unrom512Board, FlashStrobeIsAnOrdinaryWrite) {
    // The firmware's flash-data routine with flashConfigure($9555, $AAAA, $C000, $0001)
    // sends exactly these cycles through the strobe.
    auto cart = makeCartridge(spec(30, 128 * KiB, 0));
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

TEST(Unrom512Board, ChrRamIsBankedByLatchBits6To5) {
    auto cart = makeCartridge(spec(30, 128 * KiB, 0));
    ASSERT_TRUE(cart);
    emu::Board& board = *cart->board;
    for (uint8_t bank = 0; bank < 4; ++bank) {
        board.cpuWrite(0xC000, static_cast<uint8_t>(bank << 5));
        board.ppuWrite(0x1FFF, static_cast<uint8_t>(0x70 + bank));
    }
    for (uint8_t bank = 0; bank < 4; ++bank) {
        board.cpuWrite(0xC000, static_cast<uint8_t>(bank << 5));
        EXPECT_EQ(board.ppuRead(0x1FFF), 0x70 + bank);
    }
    EXPECT_EQ(board.chrContents().size(), 32 * KiB);
    EXPECT_EQ(board.saveRam(), nullptr);
}

}  // namespace
