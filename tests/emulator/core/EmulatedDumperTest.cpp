// The emulated dumper's protocol side, driven through the real link code
// (findDumper, readData, the command set) over the in-process volume layer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device/CommandFrame.h"
#include "device/DeviceCommands.h"
#include "device/DumperLink.h"
#include "device/FlashCipher.h"
#include "device/platform/VolumeLayer.h"
#include "emulator/CartridgeGenerator.h"
#include "emulator/ScopedEmulator.h"
#include "tests/emulator/core/TestBoard.h"
#include "tests/support/TempDir.h"

namespace {

std::unique_ptr<emu::Board> makeTestBoard(const emu::Clock& clock) {
    return std::make_unique<TestBoard>(&clock);
}

TestBoard& boardOf(emu::ScopedEmulator& emulator) {
    return *static_cast<TestBoard*>(emulator.dumper().board());
}

std::vector<uint8_t> cartridgeFrame(uint8_t opcode, uint32_t address, uint32_t length,
                                    std::vector<uint8_t> data = {}) {
    std::vector<uint8_t> f(frame::kSize);
    f[1] = frame::kCartridgeClass;
    f[2] = opcode;
    frame::putLe32(&f[frame::kAddressOffset], address);
    frame::putLe32(&f[frame::kLengthOffset], length);
    std::copy(data.begin(), data.end(), f.begin() + frame::kDataOffset);
    frame::stamp(f.data());
    return f;
}

class EmulatedDumperTest : public ::testing::Test {
protected:
    EmulatedDumperTest() : emulator(emu::EmulatorOptions(), makeTestBoard) {}
    void SetUp() override {
        ASSERT_TRUE(emulator.ok()) << emulator.error();
        ASSERT_TRUE(findDumper(0));
    }
    emu::ScopedEmulator emulator;
};

TEST_F(EmulatedDumperTest, DiscoveryFindsLabelAndIdentity) {
    EXPECT_EQ(dumperState().driveLetter, 'E');
    EXPECT_STREQ(dumperState().driverLabel, "RA Zavizo");
    EXPECT_STREQ(reinterpret_cast<const char*>(dumperState().deviceIdentity), "NES_PCB02_FW305");
}

TEST(EmulatedVolumeLayerTest, ScansPastPlainVolumesToTheDumper) {
    emu::EmulatorOptions options;
    options.label = "My Dumper";
    emu::ScopedEmulator emulator(options, makeTestBoard, 'G');
    ASSERT_TRUE(emulator.ok()) << emulator.error();
    emulator.layer().attachPlainVolume('D', "STICK", true);
    emulator.layer().attachPlainVolume('E', "DISK", false);
    ASSERT_TRUE(findDumper(0));
    EXPECT_EQ(dumperState().driveLetter, 'G');
    EXPECT_STREQ(dumperState().driverLabel, "My Dumper");
}

TEST_F(EmulatedDumperTest, DataFileShowsPpuBelow4000AndCpuAbove) {
    TestBoard& board = boardOf(emulator);
    std::vector<uint8_t> tail(8192), chr(8192);
    ASSERT_EQ(readData(0xE000, tail.data(), 8192), 8192u);
    ASSERT_EQ(readData(0x0000, chr.data(), 8192), 8192u);
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), board.prgContents().begin() + 0x6000));
    EXPECT_EQ(chr, board.chrContents());

    uint8_t byte = 0;  // a 1-byte read goes through a 2048-byte block
    ASSERT_EQ(readData(0x8123, &byte, 1), 1u);
    EXPECT_EQ(byte, board.prgContents()[0x123]);
}

TEST_F(EmulatedDumperTest, MisalignedReadsFail) {
    struct Case {
        uint32_t offset, length;
    } cases[] = {{0x100, 512}, {0x8000, 16}, {0x200, 1000}};
    for (const Case& c : cases) {
        std::vector<uint8_t> buffer(c.length);
        uint32_t delivered = 99;
        EXPECT_EQ(emulator.dumper().read("DUMP.ROM", c.offset, buffer.data(), c.length, &delivered),
                  emu::EmulatedDumper::Result::Misaligned)
            << c.offset << "+" << c.length;
        EXPECT_EQ(delivered, 0u);
        EXPECT_EQ(platform::volumeLayer().readUncached(dumperFilePath(kDataFileName), c.offset,
                                                       buffer.data(), c.length, &delivered),
                  platform::IoStatus::InvalidArgument);
    }
    // The sector-aligned form of the same reads works.
    std::vector<uint8_t> buffer(1024);
    uint32_t delivered = 0;
    EXPECT_EQ(emulator.dumper().read("DUMP.ROM", 0x200, buffer.data(), 1024, &delivered),
              emu::EmulatedDumper::Result::Ok);
    EXPECT_EQ(delivered, 1024u);
}

TEST_F(EmulatedDumperTest, ByteWritesReachTheBusTheyName) {
    const uint32_t addresses[] = {0x8000, 0x1A000};
    const uint32_t values[] = {0x80, 0x11F};
    ASSERT_EQ(initDevice(1), 512u);
    EXPECT_TRUE(emulator.dumper().oldAdapter());
    ASSERT_EQ(cpuWriteBytes(addresses, values, 2), 1024u);
    ASSERT_EQ(cpuWriteFlashBytes(addresses, values, 1), 512u);
    ASSERT_EQ(ppuWriteBytes(addresses, values, 2), 1024u);
    using W = TestBoard::Write;
    const std::vector<W> expected = {{TestBoard::Cpu, 0x8000, 0x80},
                                     {TestBoard::Cpu, 0xA000, 0x1F},
                                     {TestBoard::Flash, 0x8000, 0x80},
                                     {TestBoard::Ppu, 0x0000, 0x80},
                                     {TestBoard::Ppu, 0x2000, 0x1F}};
    EXPECT_EQ(boardOf(emulator).writes, expected);
    EXPECT_EQ(emulator.dumper().rejectedFrames(), 0);
}

TEST_F(EmulatedDumperTest, MalformedFramesAreRefusedCountedAndNotRun) {
    auto write = [](uint32_t address) {
        return cartridgeFrame(frame::kCpuWriteBytes, address, 1, {0x42});
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> f = write(0x8000);
        f[12] ^= 1;  // data changed after the CRC was computed
        cases.push_back({"bad CRC", f, "bad CRC"});
    }
    {
        std::vector<uint8_t> f = write(0x8001);
        f[0] = 0x5B;
        cases.push_back({"bad marker", f, "bad marker 0x5B"});
    }
    cases.push_back({"unknown cartridge opcode", cartridgeFrame(0x07, 0x8002, 1, {1}),
                     "unknown cartridge opcode 0x07"});
    {
        std::vector<uint8_t> f(frame::kSize);
        f[1] = frame::kSystemClass;
        f[2] = 0x55;
        frame::stamp(f.data());
        cases.push_back({"unknown system opcode", f, "unknown system opcode 0x55"});
    }
    {
        std::vector<uint8_t> f = write(0x8003);
        f[1] = 0x0F;
        frame::stamp(f.data());
        cases.push_back({"unknown class", f, "unknown command class 0x0F"});
    }
    cases.push_back({"byte write of two bytes", cartridgeFrame(frame::kCpuWriteBytes, 0x8004, 2),
                     "length 2, expected 1"});
    cases.push_back({"address above 16 bits", write(0x18005), "beyond 16 bits"});
    cases.push_back({"flash chunk of 481 bytes", cartridgeFrame(frame::kPrgFlashData, 0x8000, 481),
                     "bad length 481"});
    {
        const std::vector<uint8_t> f = write(0x8006);
        cases.push_back({"half a frame", std::vector<uint8_t>(f.begin(), f.begin() + 300),
                         "incomplete frame of 300 bytes"});
    }

    int rejected = 0;
    for (const Case& c : cases) {
        uint32_t written = 0;
        ASSERT_EQ(
            platform::volumeLayer().writeReplacing(dumperFilePath(kCommandFileName), c.bytes.data(),
                                                   static_cast<uint32_t>(c.bytes.size()), &written),
            platform::IoStatus::Ok)
            << c.what;
        EXPECT_EQ(emulator.dumper().rejectedFrames(), ++rejected) << c.what;
        EXPECT_NE(emulator.dumper().lastRejection().find(c.reason), std::string::npos)
            << c.what << ": " << emulator.dumper().lastRejection();
        EXPECT_EQ(emulator.dumper().transactions().back().kind, emu::Transaction::RejectedFrame)
            << c.what;
    }
    EXPECT_TRUE(boardOf(emulator).writes.empty());

    // A good frame after a bad one in the same write still runs.
    std::vector<uint8_t> two = cases[0].bytes;
    const std::vector<uint8_t> good = write(0x9000);
    two.insert(two.end(), good.begin(), good.end());
    ASSERT_EQ(emulator.dumper().writeCommandFile(two.data(), 1024),
              emu::EmulatedDumper::Result::Ok);
    ASSERT_EQ(boardOf(emulator).writes.size(), 1u);
    EXPECT_EQ(boardOf(emulator).writes[0].address, 0x9000);
}

TEST_F(EmulatedDumperTest, CommandFileArrivingInPiecesRunsEachFrameOnce) {
    const uint32_t addresses[] = {0x8000, 0x8001, 0x8002};
    const uint32_t values[] = {1, 2, 3};
    std::vector<uint8_t> frames;
    for (int i = 0; i < 3; ++i) {
        const std::vector<uint8_t> f = cartridgeFrame(frame::kCpuWriteBytes, addresses[i], 1,
                                                      {static_cast<uint8_t>(values[i])});
        frames.insert(frames.end(), f.begin(), f.end());
    }
    emu::EmulatedDumper& dumper = emulator.dumper();
    ASSERT_EQ(dumper.writeCommandData(0, frames.data(), 700), emu::EmulatedDumper::Result::Ok);
    EXPECT_EQ(boardOf(emulator).writes.size(), 1u);
    EXPECT_EQ(dumper.writeCommandData(800, frames.data() + 800, 10),
              emu::EmulatedDumper::Result::Misaligned);
    ASSERT_EQ(dumper.writeCommandData(700, frames.data() + 700, 836),
              emu::EmulatedDumper::Result::Ok);
    dumper.endCommandWrite();
    EXPECT_EQ(boardOf(emulator).writes.size(), 3u);
    EXPECT_EQ(dumper.rejectedFrames(), 0);
    EXPECT_EQ(dumper.fileSize("CMD.CMD"), 1536u);
}

// The firmware's byte program: three unlock cycles through the flash strobe,
// the bank register around them, the host's own bank restored, then the data.
TEST_F(EmulatedDumperTest, FlashDataIsDecipheredAndProgrammedWithTheConfiguredCycles) {
    keyFlashCipher(emulator.dumper().linkKey());
    ASSERT_EQ(initDevice(0), 512u);
    const uint8_t data[3] = {0x11, 0x22, 0x33};  // shorter than one cipher block
    ASSERT_EQ(prgFlashData(0xC000, data, 3), 512u);
    ASSERT_EQ(chrFlashData(0x0010, data, 1), 512u);
    using W = TestBoard::Write;
    std::vector<W> expected;
    for (int i = 0; i < 3; ++i) {
        expected.insert(expected.end(), {{TestBoard::Flash, 0xD555, 0xAA},
                                         {TestBoard::Flash, 0xAAAA, 0x55},
                                         {TestBoard::Flash, 0xD555, 0xA0},
                                         {TestBoard::Flash, uint16_t(0xC000 + i), data[i]}});
    }
    expected.insert(expected.end(), {{TestBoard::Ppu, 0x1555, 0xAA},
                                     {TestBoard::Ppu, 0x0AAA, 0x55},
                                     {TestBoard::Ppu, 0x1555, 0xA0},
                                     {TestBoard::Ppu, 0x0010, 0x11}});
    EXPECT_EQ(boardOf(emulator).writes, expected);

    // Banked unlock (UNROM 512 style): $C000 <- 01 / 00 around the cycles at
    // $9555 / $AAAA, then the bank the host selected, then the data.
    boardOf(emulator).writes.clear();
    ASSERT_EQ(flashConfigure(0x9555, 0xAAAA, 0xC000, 0x0001), 512u);
    const uint32_t bankAddress[] = {0xC000};
    const uint32_t bank[] = {5};
    ASSERT_EQ(cpuWriteBytes(bankAddress, bank, 1), 512u);
    std::vector<uint8_t> chunk(20);
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<uint8_t>(0xF0 - i);
    ASSERT_EQ(prgFlashData(0x8000, chunk.data(), 20), 512u);
    const std::vector<W>& writes = boardOf(emulator).writes;
    ASSERT_EQ(writes.size(), 1u + 20 * 8);
    const std::vector<W> firstByte = {
        {TestBoard::Cpu, 0xC000, 0x01}, {TestBoard::Flash, 0x9555, 0xAA},
        {TestBoard::Cpu, 0xC000, 0x00}, {TestBoard::Flash, 0xAAAA, 0x55},
        {TestBoard::Cpu, 0xC000, 0x01}, {TestBoard::Flash, 0x9555, 0xA0},
        {TestBoard::Cpu, 0xC000, 0x05}, {TestBoard::Flash, 0x8000, 0xF0}};
    EXPECT_EQ(std::vector<W>(writes.begin() + 1, writes.begin() + 9), firstByte);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(writes[1 + 8 * i + 7], (W{TestBoard::Flash, uint16_t(0x8000 + i), chunk[i]}));
    }
    // initDevice brings back the default addresses.
    ASSERT_EQ(initDevice(0), 512u);
    EXPECT_FALSE(emulator.dumper().flashSettings().configured);
}

TEST_F(EmulatedDumperTest, FlashDataKeyedWithAnotherKeyProgramsOtherBytes) {
    const uint8_t wrongKey[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    keyFlashCipher(wrongKey);
    const uint8_t data[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    ASSERT_EQ(prgFlashData(0x8000, data, 8), 512u);
    const auto& writes = boardOf(emulator).writes;
    ASSERT_EQ(writes.size(), 32u);
    int same = 0;
    for (int i = 0; i < 8; ++i)
        same += writes[4 * i + 3].value == data[i];
    EXPECT_LT(same, 8);
}

TEST_F(EmulatedDumperTest, ByteProgramWaitsOnTheEmulatedClockNotTheWallClock) {
    keyFlashCipher(emulator.dumper().linkKey());
    boardOf(emulator).busyMicros = 14;
    std::vector<uint8_t> data(480, 0x5A);
    const uint64_t before = emulator.dumper().clock().nowMicros();
    ASSERT_EQ(prgFlashData(0x8000, data.data(), 480), 512u);
    EXPECT_GE(emulator.dumper().clock().nowMicros() - before, 480u * 14);
    EXPECT_EQ(emulator.dumper().transactions().back().text.find("busy"), std::string::npos);

    // A chip that never finishes: the firmware gives up on the byte and says so.
    boardOf(emulator).busyMicros = UINT64_MAX;
    ASSERT_EQ(prgFlashData(0x8000, data.data(), 1), 512u);
    EXPECT_NE(emulator.dumper().transactions().back().text.find("still busy"), std::string::npos);
}

TEST(EmulatedDumperTimingTest, TimingModelAddsUsbLatencyAndThroughput) {
    emu::EmulatorOptions options;
    options.timing = true;
    emu::ScopedEmulator emulator(options);
    ASSERT_TRUE(findDumper(0));
    std::vector<uint8_t> all(65536);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(readData(0, all.data(), 65536), 65536u);
    // 1 ms per transaction and 64 KiB at about 800 KB/s.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
}

TEST(EmulatedDumperNoCartridgeTest, EmptySlotReadsFF) {
    emu::ScopedEmulator emulator;
    ASSERT_TRUE(emulator.ok()) << emulator.error();
    ASSERT_TRUE(findDumper(0));
    std::vector<uint8_t> tail(8192);
    ASSERT_EQ(readData(0xE000, tail.data(), 8192), 8192u);
    EXPECT_EQ(tail, std::vector<uint8_t>(8192, 0xFF));
    const uint32_t a[] = {0x8000}, v[] = {1};
    EXPECT_EQ(cpuWriteBytes(a, v, 1), 512u);
    EXPECT_EQ(emulator.dumper().rejectedFrames(), 0);
}

// The serial EEPROM of a Bandai board is its save memory: the .sav beside the
// image is loaded into it at start and holds exactly its bytes after the stop.
TEST(EmulatedDumperSaveTest, TheSaveFileOfAnEepromBoardIsTheChipsBytes) {
    TempDir dir;
    emu::CartridgeSpec spec;
    spec.mapper = 16;
    spec.submapper = 5;
    spec.prgSize = 128 * 1024;
    spec.chrSize = 128 * 1024;
    spec.battery = true;
    spec.saveRamSize = 256;
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(emu::generateCartridge(spec, &image, &error)) << error;
    std::ofstream(dir.file("dbz.nes"), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    std::ofstream(dir.file("dbz.sav"), std::ios::binary).write("\x01\x02\x03", 3);
    emu::EmulatorOptions options;
    options.imagePath = dir.file("dbz.nes");
    {
        emu::ScopedEmulator emulator(options);
        ASSERT_TRUE(emulator.ok()) << emulator.error();
        std::vector<uint8_t>& cells = *emulator.dumper().board()->saveRam();
        ASSERT_EQ(cells.size(), 256u);
        EXPECT_EQ(std::vector<uint8_t>(cells.begin(), cells.begin() + 4),
                  (std::vector<uint8_t>{1, 2, 3, 0xFF}));
        cells[255] = 0x42;
    }
    std::ifstream in(dir.file("dbz.sav"), std::ios::binary);
    const std::vector<uint8_t> saved((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    ASSERT_EQ(saved.size(), 256u);
    EXPECT_EQ(saved[0], 1);
    EXPECT_EQ(saved[3], 0xFF);
    EXPECT_EQ(saved[255], 0x42);
}

}  // namespace
