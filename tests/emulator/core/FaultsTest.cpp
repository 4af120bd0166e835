// The faults a test can inject into the emulated dumper, and the flash path
// they disturb, through the real link code and a real flash board.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "device/DeviceCommands.h"
#include "device/DumperLink.h"
#include "emulator/CartridgeGenerator.h"
#include "emulator/ScopedEmulator.h"
#include "tests/emulator/core/TestBoard.h"
#include "tests/support/TempDir.h"

namespace {

std::unique_ptr<emu::Board> makeTestBoard(const emu::Clock& clock) {
    return std::make_unique<TestBoard>(&clock);
}

// A generated mapper-0 cartridge written to `path`.
void writeCartridge(const std::string& path, bool battery = false) {
    emu::CartridgeSpec spec;
    spec.battery = battery;
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(emu::generateCartridge(spec, &image, &error)) << error;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
}

TEST(EmulatorFaultTest, UnplugAfterNTransactionsFailsEverythingAfterwards) {
    emu::EmulatorOptions options;
    options.unplugAfter = 3;
    emu::ScopedEmulator emulator(options, makeTestBoard);
    ASSERT_TRUE(emulator.ok());
    ASSERT_TRUE(findDumper(0));      // 1: identity read
    EXPECT_EQ(initDevice(0), 512u);  // 2: command write
    uint8_t tail[8192];
    EXPECT_EQ(readData(0xE000, tail, sizeof tail), sizeof tail);  // 3
    EXPECT_EQ(readData(0xE000, tail, sizeof tail), 0u);
    EXPECT_EQ(initDevice(0), 0u);
    EXPECT_FALSE(findDumper(0));
    EXPECT_FALSE(emulator.dumper().pluggedIn());
    EXPECT_EQ(emulator.dumper().transactions().back().kind, emu::Transaction::Failed);
    EXPECT_EQ(static_cast<TestBoard*>(emulator.dumper().board())->writes.size(), 0u);
}

TEST(EmulatorFaultTest, UnstableCartridgeReadsTheTailDifferentlyEachTime) {
    for (bool unstable : {false, true}) {
        emu::EmulatorOptions options;
        options.unstableCartridge = unstable;
        emu::ScopedEmulator emulator(options, makeTestBoard);
        ASSERT_TRUE(findDumper(0));
        std::vector<uint8_t> first(8192), second(8192), low(8192), lowAgain(8192);
        ASSERT_EQ(readData(0xE000, first.data(), 8192), 8192u);
        ASSERT_EQ(readData(0xE000, second.data(), 8192), 8192u);
        EXPECT_EQ(first != second, unstable);
        // Below $E000 the cartridge reads the same either way.
        ASSERT_EQ(readData(0x8000, low.data(), 8192), 8192u);
        ASSERT_EQ(readData(0x8000, lowAgain.data(), 8192), 8192u);
        EXPECT_EQ(low, lowAgain);
    }
}

// One bit of the save RAM keeps the value it had at start through every CPU
// write; a byte the board does not have is refused at start.
TEST(EmulatorFaultTest, StuckSaveRamBitKeepsItsValue) {
    TempDir dir;
    const std::string image = dir.file("battery.nes");
    writeCartridge(image, true);
    std::ofstream(dir.file("battery.sav"), std::ios::binary).write("\x0F\x0F\x0F", 3);
    emu::EmulatorOptions options;
    options.imagePath = image;
    options.stuckRamByte = 1;
    options.stuckRamBit = 2;
    {
        emu::ScopedEmulator emulator(options);
        ASSERT_TRUE(emulator.ok()) << emulator.error();
        ASSERT_TRUE(findDumper(0));
        const uint32_t addresses[] = {0x6000, 0x6001, 0x6002};
        const uint32_t values[] = {0xF0, 0xF0, 0xF0};
        ASSERT_NE(cpuWriteBytes(addresses, values, 3), 0u);
        const std::vector<uint8_t>& ram = *emulator.dumper().board()->saveRam();
        EXPECT_EQ(ram[0], 0xF0);
        EXPECT_EQ(ram[1], 0xF4) << "bit 2 stayed 1";
        EXPECT_EQ(ram[2], 0xF0);
    }
    for (int byte : {8192, 100000}) {
        options.stuckRamByte = byte;
        emu::ScopedEmulator emulator(options);
        EXPECT_FALSE(emulator.ok());
        EXPECT_NE(emulator.error().find("--stuck-ram-bit"), std::string::npos) << emulator.error();
    }
}

// Chip erase and byte program of the NROM-compatible flash cart: the erase
// through the host's flash-strobe writes, the data through prgFlashData.
TEST(EmulatorFlashTest, EraseThenProgramThroughTheFirmware) {
    for (bool hang : {false, true}) {
        TempDir dir;
        const std::string image = dir.file("flash.nes");
        writeCartridge(image);
        emu::EmulatorOptions options;
        options.imagePath = image;
        options.flash = true;
        options.eraseNeverFinishes = hang;
        emu::ScopedEmulator emulator(options);
        ASSERT_TRUE(emulator.ok()) << emulator.error();
        ASSERT_TRUE(findDumper(0));
        ASSERT_EQ(initDevice(0), 512u);

        const uint32_t addresses[] = {0xD555, 0xAAAA, 0xD555, 0xD555, 0xAAAA, 0xD555};
        const uint32_t values[] = {0xAA, 0x55, 0x80, 0xAA, 0x55, 0x10};
        ASSERT_EQ(cpuWriteFlashBytes(addresses, values, 6), 6 * 512u);
        emulator.dumper().clock().advance(200000);  // well past a 70 ms chip erase
        uint8_t probe[2] = {};
        ASSERT_EQ(readData(0xE000, probe, 2), 2u);
        if (hang) {
            EXPECT_NE(probe[0], 0xFF);
            EXPECT_NE(probe[0], probe[1]) << "DQ6 toggles while the erase runs";
            continue;
        }
        EXPECT_EQ(probe[0], 0xFF);

        keyFlashCipher(emulator.dumper().linkKey());
        std::vector<uint8_t> data(1000);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 13 + 1);
        ASSERT_EQ(prgFlashData(0x8000, data.data(), 1000), 3 * 512u);
        std::vector<uint8_t> back(1024);
        ASSERT_EQ(readData(0x8000, back.data(), 1024), 1024u);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
        EXPECT_EQ(back[1000], 0xFF);
        EXPECT_EQ(emulator.dumper().rejectedFrames(), 0);
    }
}

TEST(EmulatorSaveRamTest, LoadedAtStartAndSavedSafelyOnStop) {
    TempDir dir;
    const std::string image = dir.file("game.nes");
    writeCartridge(image, true);
    std::vector<uint8_t> saved(8192);
    for (size_t i = 0; i < saved.size(); ++i)
        saved[i] = static_cast<uint8_t>(i % 251);
    std::ofstream(dir.file("game.sav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(saved.data()), 8192);

    emu::EmulatorOptions options;
    options.imagePath = image;
    {
        emu::ScopedEmulator emulator(options);
        ASSERT_TRUE(emulator.ok()) << emulator.error();
        EXPECT_EQ(emulator.dumper().savePath(), dir.file("game.sav"));
        ASSERT_TRUE(findDumper(0));
        ASSERT_EQ(initDevice(0), 512u);
        std::vector<uint8_t> ram(8192);
        ASSERT_EQ(readData(0x6000, ram.data(), 8192), 8192u);
        EXPECT_EQ(ram, saved);
        const uint8_t fresh[3] = {0xDE, 0xAD, 0x42};
        ASSERT_EQ(ramWriteBytes(0x6000, fresh, 3), 3 * 512u);
        saved[0] = 0xDE, saved[1] = 0xAD, saved[2] = 0x42;
    }
    std::ifstream in(dir.file("game.sav"), std::ios::binary);
    const std::vector<uint8_t> after((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    EXPECT_EQ(after, saved);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2) << "no temporary file is left behind";
}

TEST(EmulatorTraceTest, TraceHasOneReadableLinePerTransaction) {
    TempDir dir;
    emu::EmulatorOptions options;
    options.tracePath = dir.file("trace.txt");
    {
        emu::ScopedEmulator emulator(options, makeTestBoard);
        ASSERT_TRUE(findDumper(0));
        initDevice(1);
        const uint32_t a[] = {0x8000, 0xA000}, v[] = {0x80, 0x1F};
        cpuWriteBytes(a, v, 2);
        uint8_t broken[512] = {0x5A, 0x0E, 0x05};  // no CRC
        emulator.dumper().writeCommandFile(broken, 512);
        uint8_t tail[8192];
        readData(0xE000, tail, sizeof tail);
    }
    std::ifstream in(options.tracePath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 6u);
    const char* expected[] = {"identity NES_PCB02_FW305",
                              "initDevice oldAdapter=1",
                              "cpuWriteBytes $8000 <- $80",
                              "cpuWriteBytes $A000 <- $1F",
                              "REJECTED",
                              "CPU $E000-$FFFF"};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
    }
}

}  // namespace
