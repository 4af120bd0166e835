// Discovery order, the state it leaves, the uncached read rules and host files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device/DeviceCommands.h"
#include "device/DumperLink.h"
#include "tests/device/FakeVolumeLayer.h"

namespace {

FakeVolumeLayer::Volume dumperVolume(const std::string& label, const std::string& identity) {
    FakeVolumeLayer::Volume v;
    v.label = label;
    std::vector<uint8_t> file(0x8800, 0);
    std::copy(identity.begin(), identity.end(), file.begin() + 0x8000);
    v.files["O-DRIVER.DMP"] = file;
    return v;
}

class DumperLinkTest : public ::testing::Test {
protected:
    void SetUp() override { resetDumperProcess(); }
    ScopedFakeLayer fake;
};

TEST_F(DumperLinkTest, ScanNeverExaminesAToC) {
    for (char l : {'A', 'B', 'C'})
        fake.layer.volumes[l] = dumperVolume("X", "NES_PCB02_FW305");
    EXPECT_FALSE(findDumper(0));
    EXPECT_TRUE(fake.layer.examined.empty());
    EXPECT_EQ(dumperState().driveLetter, 0);
}

TEST_F(DumperLinkTest, ScanSkipsFixedAndIdentitylessVolumes) {
    FakeVolumeLayer::Volume fixed = dumperVolume("FIXED", "NES_PCB02_FW305");
    fixed.removable = false;
    fake.layer.volumes['D'] = fixed;
    FakeVolumeLayer::Volume stick;
    stick.label = "USB STICK";
    fake.layer.volumes['E'] = stick;
    fake.layer.volumes['G'] = dumperVolume("RA Zavizo", "NES_PCB02_FW304");
    fake.layer.volumes['H'] = dumperVolume("OTHER", "BOOT_NES_V2_400");

    ASSERT_TRUE(findDumper(0));
    EXPECT_EQ(fake.layer.examined, (std::vector<char>{'D', 'E', 'G'}));
    const DumperState& s = dumperState();
    EXPECT_EQ(s.driveLetter, 'G');
    EXPECT_STREQ(s.driverLabel, "RA Zavizo");
    EXPECT_STREQ(reinterpret_cast<const char*>(s.deviceIdentity), "NES_PCB02_FW304");
    // Identity read: 2048 bytes from 0x8000, first 16 delivered.
    EXPECT_EQ(fake.layer.reads.back().offset, 0x8000u);
    EXPECT_EQ(fake.layer.reads.back().length, 2048u);
}

TEST_F(DumperLinkTest, FullSixteenByteIdentityStaysTerminated) {
    fake.layer.volumes['D'] = dumperVolume("L", "ABCDEFGHIJKLMNOPQRS");
    ASSERT_TRUE(findDumper(0));
    EXPECT_STREQ(reinterpret_cast<const char*>(dumperState().deviceIdentity), "ABCDEFGHIJKLMNOP");
}

TEST_F(DumperLinkTest, FailedScanForgetsTheLetterButKeepsLabel) {
    FakeVolumeLayer::Volume stick;
    stick.label = "LAST";
    fake.layer.volumes['D'] = dumperVolume("FIRST", "x");
    fake.layer.volumes['D'].files.clear();
    fake.layer.volumes['K'] = stick;
    EXPECT_FALSE(findDumper(0));
    EXPECT_EQ(dumperState().driveLetter, 0) << "the next search scans again";
    EXPECT_STREQ(dumperState().driverLabel, "LAST");

    // A dumper that reappears under another letter is found by the next search.
    fake.layer.volumes['M'] = dumperVolume("BACK", "NES_PCB02_FW305");
    EXPECT_TRUE(findDumper(dumperState().driveLetter));
    EXPECT_EQ(dumperState().driveLetter, 'M');
}

TEST_F(DumperLinkTest, SearchWithALetterExaminesOnlyThatVolume) {
    fake.layer.volumes['D'] = dumperVolume("D", "one");
    fake.layer.volumes['E'] = dumperVolume("E", "two");
    EXPECT_TRUE(findDumper('E'));
    EXPECT_EQ(fake.layer.examined, std::vector<char>{'E'});
    fake.layer.volumes.erase('E');
    EXPECT_FALSE(findDumper('E'));
    EXPECT_EQ(dumperState().driveLetter, 0);
}

// The one reset puts back everything a run leaves in the process.
TEST_F(DumperLinkTest, ResetLeavesNothingOfAnEarlierRun) {
    fake.layer.volumes['E'] = dumperVolume("RA Zavizo", "NES_PCB02_FW305");
    ASSERT_TRUE(findDumper(0));
    EXPECT_NE(initDevice(0), 0u);
    ASSERT_NE(deviceOps(), nullptr);
    EXPECT_GT(dumperTransactionCount(), 0u);

    resetDumperProcess();
    EXPECT_EQ(dumperState().driveLetter, 0);
    EXPECT_STREQ(dumperState().driverLabel, "");
    EXPECT_STREQ(reinterpret_cast<const char*>(dumperState().deviceIdentity), "");
    EXPECT_EQ(deviceOps(), nullptr);
    EXPECT_EQ(dumperTransactionCount(), 0u);
    EXPECT_EQ(dumperProblem(), DumperProblem::None);
}

TEST_F(DumperLinkTest, ReadAlignmentRules) {
    FakeVolumeLayer::Volume v;
    std::vector<uint8_t> data(0x10000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i ^ (i >> 8));
    v.files["DUMP.ROM"] = data;
    fake.layer.volumes['D'] = v;
    const std::string path = "D:/DUMP.ROM";

    struct Case {
        uint32_t length, offset;
        uint32_t readOffset, readLength;  // the one uncached read expected
        uint32_t deliveredFrom;           // file offset of the first byte delivered
    } cases[] = {
        {16, 0x8000, 0x8000, 2048, 0x8000},
        {2, 0x3FF, 0x0000, 2048, 0x3FF},
        {8192, 0xE000, 0xE000, 8192, 0xE000},
        {1023, 0x7FF, 0x400, 2048, 0x7FF},
        // Long reads at an unaligned offset read the covering range and deliver
        // the requested window.
        {1024, 0x100, 0x0000, 2048, 0x100},
        {4096, 0x2200, 0x2000, 5120, 0x2200},
    };
    for (const Case& c : cases) {
        fake.layer.reads.clear();
        std::vector<uint8_t> out(c.length + 16, 0xEE);
        EXPECT_EQ(readDeviceFile(path, out.data(), c.length, c.offset), c.length);
        ASSERT_EQ(fake.layer.reads.size(), 1u);
        EXPECT_EQ(fake.layer.reads[0].offset, c.readOffset) << c.length << "@" << c.offset;
        EXPECT_EQ(fake.layer.reads[0].length, c.readLength) << c.length << "@" << c.offset;
        EXPECT_TRUE(
            std::equal(out.begin(), out.begin() + c.length, data.begin() + c.deliveredFrom));
        EXPECT_EQ(out[c.length], 0xEE) << "nothing written past the buffer";
    }
}

TEST_F(DumperLinkTest, ReadFailures) {
    FakeVolumeLayer::Volume v;
    v.files["DUMP.ROM"] = std::vector<uint8_t>(100, 0x42);  // shorter than a block
    fake.layer.volumes['D'] = v;
    uint8_t out[16] = {};
    EXPECT_EQ(readDeviceFile("D:/DUMP.ROM", nullptr, 16, 0), 0u);
    EXPECT_EQ(readDeviceFile("D:/MISSING", out, 16, 0), 0u);
    // A short block counts as read; the missing bytes read as zero.
    EXPECT_EQ(readDeviceFile("D:/DUMP.ROM", out, 16, 96), 16u);
    EXPECT_EQ(out[3], 0x42);
    EXPECT_EQ(out[4], 0);
    // A long read the volume refuses (length not a sector multiple) fails.
    std::vector<uint8_t> big(1500);
    EXPECT_EQ(readDeviceFile("D:/DUMP.ROM", big.data(), 1500, 0), 0u);
}

TEST_F(DumperLinkTest, SendCommandStampsEveryFrameAndWritesOnce) {
    fake.layer.volumes['D'] = dumperVolume("L", "id");
    ASSERT_TRUE(findDumper(0));
    std::vector<uint8_t> frames(1024, 0);
    frames[512 + 7] = 1;
    EXPECT_EQ(sendCommand(frames.data(), 1024), 1024u);
    ASSERT_EQ(fake.layer.writes.size(), 1u);
    EXPECT_EQ(frames[0], 0x5A);
    EXPECT_EQ(frames[512], 0x5A);
    EXPECT_EQ(frames[510], 0x0A);
    EXPECT_EQ(frames[511], 0xCA);
    EXPECT_NE(frames[512 + 510] << 8 | frames[512 + 511], 0x0ACA);
    EXPECT_EQ(fake.layer.volumes['D'].files["CMD.CMD"], frames);
}

TEST(HostFiles, ReadAndReplace) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("fc-hostfiles-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "game.nes").string();
    const uint8_t first[] = {1, 2, 3, 4, 5};
    const uint8_t second[] = {9, 8};
    EXPECT_EQ(writeHostFile(path, first, 5), 5u);
    EXPECT_EQ(writeHostFile(path, second, 2), 2u);
    uint8_t back[8] = {};
    EXPECT_EQ(readHostFile(path, back, 8, 0), 2u);
    EXPECT_EQ(back[0], 9);
    EXPECT_EQ(readHostFile(path, back, 8, 1), 1u);
    EXPECT_EQ(back[0], 8);
    EXPECT_EQ(readHostFile(path, nullptr, 8, 0), 0u);
    EXPECT_EQ(readHostFile((dir / "missing").string(), back, 8, 0), 0u);

    // A write that cannot complete leaves what was there and no temporary file.
    EXPECT_EQ(writeHostFile((dir / "no-such-dir" / "x.sav").string(), first, 5), 0u);
    fs::create_directories(dir / "taken.sav");
    EXPECT_EQ(writeHostFile((dir / "taken.sav").string(), first, 5), 0u);
    EXPECT_TRUE(fs::is_directory(dir / "taken.sav"));
    size_t entries = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 2u) << "only game.nes and taken.sav";
    fs::remove_all(dir);
}

// Names up to the file system's limit (255 bytes) can be saved: the
// temporary file beside them must not be longer than the limit.
TEST(HostFiles, LongestNamesCanBeSaved) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("fc-longnames-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const uint8_t data[] = {7, 7, 7};
    for (size_t length : {240u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const fs::path path = dir / (std::string(length - 4, 'g') + ".nes");
        EXPECT_EQ(writeHostFile(path.string(), data, 3), 3u);
        EXPECT_EQ(fs::file_size(path), 3u);
        EXPECT_EQ(writeHostFile(path.string(), data, 2), 2u);
        EXPECT_EQ(fs::file_size(path), 2u);
        fs::remove(path);
    }
    EXPECT_TRUE(fs::is_empty(dir)) << "no temporary file left";
    fs::remove_all(dir);
}

}  // namespace
