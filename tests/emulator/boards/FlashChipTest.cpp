// The NOR flash chip alone: command cycles, busy status and timing.
#include "emulator/FlashChip.h"

#include "BoardTestSupport.h"

using namespace boardtest;
using emu::FlashChip;
using emu::FlashCommandSet;

namespace {

class FlashChipTest : public testing::Test {
protected:
    FlashChipTest() : chip(pattern(), FlashCommandSet::Sst, &clock) {}

    static std::vector<uint8_t> pattern() {
        std::vector<uint8_t> bytes(32 * KiB);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + 3);
        return bytes;
    }
    void command(uint8_t value) {
        chip.write(0x5555, 0xAA);
        chip.write(0x2AAA, 0x55);
        chip.write(0x5555, value);
    }
    void eraseCommand(uint32_t address, uint8_t value) {
        command(0x80);
        chip.write(0x5555, 0xAA);
        chip.write(0x2AAA, 0x55);
        chip.write(address, value);
    }

    ManualClock clock;
    FlashChip chip;
};

TEST_F(FlashChipTest, ProgramReportsStatusUntilDoneAndOnlyClearsBits) {
    const uint8_t before = chip.read(0x1234);
    command(0xA0);
    chip.write(0x1234, 0x0F);
    EXPECT_TRUE(chip.busy());
    const uint8_t first = chip.read(0x1234);
    const uint8_t second = chip.read(0x1234);
    EXPECT_EQ(first & 0x80, 0x80) << "DQ7 = complement of data bit 7 (0)";
    EXPECT_NE(first & 0x40, second & 0x40) << "DQ6 toggles";
    clock.now += FlashChip::kProgramMicros - 1;
    EXPECT_TRUE(chip.busy());
    clock.now += 1;
    EXPECT_FALSE(chip.busy());
    EXPECT_EQ(chip.read(0x1234), before & 0x0F);

    command(0xA0);
    chip.write(0x1234, 0xFF);  // cannot set bits back
    clock.now += FlashChip::kProgramMicros;
    EXPECT_EQ(chip.read(0x1234), before & 0x0F);
}

TEST_F(FlashChipTest, ChipEraseTakesItsTimeAndLeavesFF) {
    eraseCommand(0x5555, 0x10);
    const uint8_t status = chip.read(0);
    EXPECT_EQ(status & 0x80, 0x00) << "DQ7 = 0 while erasing";
    EXPECT_NE(status & 0x40, chip.read(0) & 0x40);
    clock.now += FlashChip::kChipEraseMicros - 1;
    EXPECT_NE(chip.read(0x7FFF), 0xFF);
    clock.now += 1;
    EXPECT_EQ(chip.contents(), std::vector<uint8_t>(32 * KiB, 0xFF));
    EXPECT_EQ(chip.read(0x7FFF), 0xFF);
}

TEST_F(FlashChipTest, SectorEraseClearsOnlyItsSector) {
    eraseCommand(0x2345, 0x30);  // sector $2000-$2FFF
    clock.now += FlashChip::kSectorEraseMicros - 1;
    EXPECT_TRUE(chip.busy());
    clock.now += 1;
    std::vector<uint8_t> want = pattern();
    std::fill(want.begin() + 0x2000, want.begin() + 0x3000, 0xFF);
    EXPECT_EQ(firstDifference(chip.contents(), want), "");
}

// The fault of a worn sector: it keeps what it holds through chip and sector
// erases and byte programs, which still take their time; the rest is as usual.
TEST_F(FlashChipTest, AStuckSectorKeepsItsContents) {
    chip.setStuckSector(0x3456);  // sector $3000-$3FFF
    eraseCommand(0x5555, 0x10);
    clock.now += FlashChip::kChipEraseMicros;
    const std::vector<uint8_t> old = pattern();
    std::vector<uint8_t> want(32 * KiB, 0xFF);
    std::copy(old.begin() + 0x3000, old.begin() + 0x4000, want.begin() + 0x3000);
    EXPECT_EQ(firstDifference(chip.contents(), want), "");
    eraseCommand(0x3000, 0x30);
    EXPECT_TRUE(chip.busy());
    clock.now += FlashChip::kSectorEraseMicros;
    for (uint32_t address : {0x2FFFu, 0x3000u, 0x3FFFu}) {
        command(0xA0);
        chip.write(address, 0x00);
        EXPECT_TRUE(chip.busy());
        clock.now += FlashChip::kProgramMicros;
        want[address] = address < 0x3000 ? 0x00 : want[address];
    }
    EXPECT_EQ(firstDifference(chip.contents(), want), "");
}

TEST_F(FlashChipTest, IgnoresCommandsWhileBusy) {
    eraseCommand(0x0000, 0x30);
    command(0xA0);
    chip.write(0x0010, 0x00);
    clock.now += FlashChip::kSectorEraseMicros;
    EXPECT_EQ(chip.read(0x0010), 0xFF) << "the program during the erase was ignored";
    command(0xA0);
    chip.write(0x0010, 0x00);
    clock.now += FlashChip::kProgramMicros;
    EXPECT_EQ(chip.read(0x0010), 0x00) << "and the chip takes commands again";
}

TEST_F(FlashChipTest, BrokenSequenceReturnsToReadMode) {
    struct Step {
        uint32_t address;
        uint8_t value;
    };
    const std::vector<std::vector<Step>> broken = {
        {{0x5554, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}},  // wrong first address
        {{0x5555, 0xAA}, {0x2AAA, 0x54}, {0x5555, 0xA0}},  // wrong second value
        {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x2AAA, 0xA0}},  // command at the wrong address
        {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x77}},  // unknown command
        {{0x5555, 0xAA}, {0x1234, 0x00}, {0x2AAA, 0x55}, {0x5555, 0xA0}},  // stray cycle
    };
    for (size_t i = 0; i < broken.size(); ++i) {
        for (const Step& step : broken[i])
            chip.write(step.address, step.value);
        chip.write(0x0100, 0x00);  // would be the data cycle
        EXPECT_FALSE(chip.busy()) << "case " << i;
        EXPECT_EQ(chip.read(0x0100), pattern()[0x100]) << "case " << i;
    }
    // A sector erase broken after its first half does nothing either.
    command(0x80);
    chip.write(0x5555, 0x55);
    chip.write(0x2AAA, 0x55);
    chip.write(0x0000, 0x30);
    EXPECT_EQ(chip.contents(), pattern());
}

TEST_F(FlashChipTest, IdModeAndReset) {
    command(0x90);
    EXPECT_EQ(chip.read(0), 0xBF);
    EXPECT_EQ(chip.read(1), 0xB5);
    chip.write(0, 0xF0);
    EXPECT_EQ(chip.read(1), pattern()[1]);
}

TEST(FlashChip, CommandAddressDecoding) {
    // AMD-style chips see only A10-A0, so $5555/$2AAA work too; SST-style
    // chips see A14-A0 and ignore $555/$2AA.
    struct Case {
        FlashCommandSet commands;
        uint32_t first;
        uint32_t second;
        bool programs;
    };
    for (const Case& c : {Case{FlashCommandSet::Amd, 0x555, 0x2AA, true},
                          Case{FlashCommandSet::Amd, 0x5555, 0x2AAA, true},
                          Case{FlashCommandSet::Sst, 0x555, 0x2AA, false}}) {
        ManualClock clock;
        FlashChip chip(std::vector<uint8_t>(32 * KiB, 0xFF), c.commands, &clock);
        chip.write(c.first, 0xAA);
        chip.write(c.second, 0x55);
        chip.write(c.first, 0xA0);
        chip.write(0x10, 0x12);
        clock.now += FlashChip::kProgramMicros;
        EXPECT_EQ(chip.read(0x10), c.programs ? 0x12 : 0xFF) << std::hex << c.first;
    }
}

TEST(FlashChip, EraseThatNeverFinishes) {
    ManualClock clock;
    FlashChip chip(std::vector<uint8_t>(8 * KiB, 0x00), FlashCommandSet::Amd, &clock);
    chip.setEraseNeverFinishes(true);
    for (auto [address, value] : std::vector<std::pair<uint32_t, uint8_t>>{{0x555, 0xAA},
                                                                           {0x2AA, 0x55},
                                                                           {0x555, 0x80},
                                                                           {0x555, 0xAA},
                                                                           {0x2AA, 0x55},
                                                                           {0x555, 0x10}})
        chip.write(address, value);
    clock.now += 60ull * 1000 * 1000;
    EXPECT_TRUE(chip.busy());
    EXPECT_NE(chip.read(0), 0xFF);
}

}  // namespace
