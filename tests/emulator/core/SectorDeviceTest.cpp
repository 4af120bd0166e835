// The emulated dumper at sector level, as a USB stick's disk: which written
// frames reach the firmware under each policy, what the dumper files' sectors
// read, plain storage for everything else, and a pulled cable with a replug.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "device/CommandFrame.h"
#include "device/platform/VolumeLayer.h"
#include "emulator/CartridgeGenerator.h"
#include "emulator/SectorDevice.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kSector = emu::FatVolume::kSectorSize;

std::vector<uint8_t> frameOf(uint8_t cls, uint8_t opcode, uint32_t parameter = 0) {
    std::vector<uint8_t> f(kSector, 0);
    f[1] = cls;
    f[2] = opcode;
    for (int i = 0; i < 4; ++i) {
        f[3 + i] = uint8_t(parameter >> (8 * i));
    }
    frame::stamp(f.data());
    return f;
}

// initDevice with the old-adapter flag: the dumper shows whether it ran.
std::vector<uint8_t> initOldAdapter() {
    std::vector<uint8_t> f(kSector, 0);
    f[1] = frame::kCartridgeClass;
    f[2] = frame::kInitDevice;
    f[3] = 1;
    f[12] = 1;
    frame::stamp(f.data());
    return f;
}

class SectorDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fc-sector-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        emu::CartridgeSpec spec;
        spec.prgSize = 32768;
        spec.chrSize = 8192;
        std::string error;
        ASSERT_TRUE(emu::generateCartridge(spec, &image, &error)) << error;
        std::ofstream((dir / "game.nes").string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        options.dumper.imagePath = (dir / "game.nes").string();
        options.serial = platform::kEmulatedDumperVolumeSerial;
    }
    void TearDown() override { fs::remove_all(dir); }

    uint64_t sectorOf(const char* file, uint32_t offset = 0) const {
        for (const auto& f : device.volume().files()) {
            if (f.name == file) {
                return device.volume().sectorOfCluster(f.firstCluster) + offset / kSector;
            }
        }
        ADD_FAILURE() << file;
        return 0;
    }
    bool writeAt(uint64_t sector, const std::vector<uint8_t>& data) {
        return device.write(sector * kSector, data.data(), uint32_t(data.size()));
    }
    std::vector<uint8_t> readAt(uint64_t sector, uint32_t bytes) {
        std::vector<uint8_t> out(bytes, 0xEE);
        EXPECT_TRUE(device.read(sector * kSector, out.data(), bytes));
        return out;
    }

    fs::path dir;
    std::vector<uint8_t> image;
    emu::SectorDevice::Options options;
    emu::SectorDevice device;
};

TEST_F(SectorDeviceTest, TheDumperFilesSectorsAreAnsweredByTheDumper) {
    std::string error;
    ASSERT_TRUE(device.start(options, &error)) << error;
    // The identity at 0x8000 of O-DRIVER.DMP, as the program reads it: 2048 bytes.
    const std::vector<uint8_t> identity = readAt(sectorOf("O-DRIVER.DMP", 0x8000), 2048);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(identity.data())), "NES_PCB02_FW305");
    // CPU $E000-$FFFF of an NROM cartridge: the last 8 KiB of its PRG.
    const std::vector<uint8_t> tail = readAt(sectorOf("DUMP.ROM", 0xE000), 8192);
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), image.begin() + 16 + 32768 - 8192));
    // One dumper transaction per run of sectors, as the kernel asked for them.
    EXPECT_EQ(device.counts().dumperTransactions, 2u);

    // Everything else is plain storage: the host's FAT and directory updates
    // read back, and the dumper's own files take no data.
    const uint64_t fat = emu::FatVolume::kReservedSectors;
    std::vector<uint8_t> fatSector = readAt(fat, kSector);
    fatSector[100] ^= 0xFF;
    ASSERT_TRUE(writeAt(fat, fatSector));
    EXPECT_EQ(readAt(fat, kSector), fatSector);
    ASSERT_TRUE(writeAt(sectorOf("DUMP.ROM", 0xE000), std::vector<uint8_t>(kSector, 0)));
    EXPECT_EQ(readAt(sectorOf("DUMP.ROM", 0xE000), kSector),
              std::vector<uint8_t>(image.begin() + 16 + 32768 - 8192,
                                   image.begin() + 16 + 32768 - 8192 + kSector));
    // A request that is not sector-aligned is served all the same.
    uint8_t label[11] = {};
    ASSERT_TRUE(device.read(43, label, sizeof label));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(label), 11), "RA Zavizo  ");
}

TEST_F(SectorDeviceTest, ThePolicyDecidesWhichWrittenFramesCount) {
    enum Where { CommandFile, FreeCluster, RootDirectory };
    const struct {
        emu::SectorDevice::Policy policy;
        Where where;
        bool runs;
    } cases[] = {
        {emu::SectorDevice::Policy::Any, CommandFile, true},
        {emu::SectorDevice::Policy::Any, FreeCluster, true},
        {emu::SectorDevice::Policy::Any, RootDirectory, false},
        {emu::SectorDevice::Policy::File, CommandFile, true},
        {emu::SectorDevice::Policy::File, FreeCluster, false},
        {emu::SectorDevice::Policy::File, RootDirectory, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.policy)) + "/" + std::to_string(int(c.where)));
        emu::SectorDevice d;
        options.policy = c.policy;
        std::string error;
        ASSERT_TRUE(d.start(options, &error)) << error;
        const auto& cmd = d.volume().files().back();
        ASSERT_EQ(cmd.name, "CMD.CMD");
        const uint64_t sector =
            c.where == CommandFile ? d.volume().sectorOfCluster(cmd.firstCluster) + 4
            : c.where == FreeCluster
                ? d.volume().sectorOfCluster(cmd.firstCluster + cmd.clusterCount() + 10)
                : d.volume().rootDirSector() + 1;
        const std::vector<uint8_t> f = initOldAdapter();
        ASSERT_TRUE(d.write(sector * kSector, f.data(), kSector));
        EXPECT_EQ(d.dumper().oldAdapter(), c.runs);
        EXPECT_EQ(d.counts().framesRun, c.runs ? 1u : 0u);
        EXPECT_EQ(d.counts().framesIgnored, c.runs ? 0u : 1u);
    }
}

TEST_F(SectorDeviceTest, FramesOfOneWriteRunInOrderAndBadOnesAreRejected) {
    options.policy = emu::SectorDevice::Policy::File;
    std::string error;
    ASSERT_TRUE(device.start(options, &error)) << error;
    // Two frames in one request: the boot target, then the restart that obeys it.
    std::vector<uint8_t> two = frameOf(frame::kSystemClass, frame::kSetBootTarget, 0x544F4F42);
    const std::vector<uint8_t> restart = frameOf(frame::kSystemClass, frame::kRestartDevice);
    two.insert(two.end(), restart.begin(), restart.end());
    ASSERT_TRUE(writeAt(sectorOf("CMD.CMD"), two));
    EXPECT_TRUE(device.dumper().inBootloader());
    EXPECT_EQ(device.counts().dumperTransactions, 1u);

    // In the command file's clusters a frame with a bad CRC reaches the
    // firmware, which rejects it; elsewhere it is plain data.
    std::vector<uint8_t> bad = initOldAdapter();
    bad[511] ^= 1;
    ASSERT_TRUE(writeAt(sectorOf("CMD.CMD", 0x800), bad));
    EXPECT_EQ(device.dumper().rejectedFrames(), 1);
    ASSERT_TRUE(writeAt(device.volume().sectorOfCluster(3000), bad));
    EXPECT_EQ(device.dumper().rejectedFrames(), 1);
    EXPECT_FALSE(device.dumper().oldAdapter());
}

TEST_F(SectorDeviceTest, APulledCableFailsEverythingUntilThePowerComesBack) {
    options.pullAt = 2;
    std::string error;
    ASSERT_TRUE(device.start(options, &error)) << error;
    int pulls = 0;
    device.onPull([&] { ++pulls; });
    // Into the bootloader, which the dumper keeps across power: transaction 1.
    std::vector<uint8_t> two = frameOf(frame::kSystemClass, frame::kSetBootTarget, 0x544F4F42);
    const std::vector<uint8_t> restart = frameOf(frame::kSystemClass, frame::kRestartDevice);
    two.insert(two.end(), restart.begin(), restart.end());
    ASSERT_TRUE(writeAt(sectorOf("CMD.CMD"), two));
    (void)readAt(sectorOf("O-DRIVER.DMP", 0x8000), 2048);  // transaction 2
    EXPECT_EQ(pulls, 0);

    std::vector<uint8_t> out(2048);
    EXPECT_FALSE(device.read(sectorOf("O-DRIVER.DMP", 0x8000) * kSector, out.data(), 2048));
    EXPECT_EQ(pulls, 1);
    EXPECT_TRUE(device.pulled());
    // Not even the plain sectors answer with the cable out, and it is pulled once.
    EXPECT_FALSE(device.read(0, out.data(), kSector));
    EXPECT_FALSE(device.write(0, out.data(), kSector));
    EXPECT_EQ(pulls, 1);

    ASSERT_TRUE(device.powerCycle(&error)) << error;
    const std::vector<uint8_t> identity = readAt(sectorOf("O-DRIVER.DMP", 0x8000), 2048);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(identity.data())), "BOOT_NES_V2_400");
    EXPECT_EQ(readAt(0, kSector)[510], 0x55);  // the disk kept its sectors
}

TEST_F(SectorDeviceTest, RefusesALabelAFatVolumeCannotCarry) {
    for (const char* label : {"", "TWELVE CHARS", "A.B", " LEADING"}) {
        SCOPED_TRACE(label);
        emu::SectorDevice d;
        options.dumper.label = label;
        std::string error;
        EXPECT_FALSE(d.start(options, &error));
        EXPECT_NE(error.find("label"), std::string::npos) << error;
    }
}

}  // namespace
