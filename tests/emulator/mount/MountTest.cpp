// End to end through a real mount: fcdumper-emu serves the dumper's files with
// libfuse, and the real fcdumper-cli finds it through the Linux volume layer.
// Every test uses a fresh temporary folder and unmounts on every path.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "device/platform/VolumeLayer.h"
#include "tests/support/MountedDumper.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace testsupport;

class MountTest : public MountTestBase {
protected:
    // A battery-backed NROM cartridge made by fcdumper-emu itself.
    std::string generate(const MountedDumper& emulator) {
        const std::string image = emulator.path("game.nes").string();
        const ProgramResult r =
            run(shellQuoted(kBin + "/fcdumper-emu") +
                " generate --mapper 0 --prg 32K --chr 8K --battery " + shellQuoted(image));
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        return image;
    }
};

TEST_F(MountTest, CliFindsTheMountedEmulatorWithItsLabelAndIdentity) {
    MountedDumper emulator;
    const std::string label = "Emu Test " + std::to_string(getpid());
    ASSERT_TRUE(emulator.start("--label " + shellQuoted(label) +
                               " --firmware-version 304 --trace " +
                               shellQuoted(emulator.path("trace.txt").string())));

    const std::string devices = cli("devices").out;
    std::istringstream lines(devices);
    bool found = false;
    for (std::string line; std::getline(lines, line);) {
        // The volume's own line: its mount point, its label, its identity.
        if (line.find(emulator.volume().string()) != std::string::npos) {
            found = true;
            EXPECT_NE(line.find("label \"" + label + "\""), std::string::npos) << line;
            EXPECT_NE(line.find("identity \"NES_PCB02_FW304\""), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(found) << devices;
    EXPECT_NE(readText(emulator.path("trace.txt")).find("identity NES_PCB02_FW304"),
              std::string::npos);

    int status = -1;
    ASSERT_EQ(run("fusermount3 -u " + shellQuoted(emulator.volume().string())).status, 0);
    ASSERT_TRUE(emulator.waitForExit(std::chrono::seconds(10), &status));
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(mounted(emulator.volume()));
}

// Wine reads a mapped drive's label and serial number from .windows-label and
// .windows-serial in its root: served read-only with --wine-drive-files,
// absent otherwise.
TEST_F(MountTest, WineDriveFilesOnlyWhenAsked) {
    char serial[16];
    std::snprintf(serial, sizeof serial, "%08X\n", platform::kEmulatedDumperVolumeSerial);
    const std::pair<std::string, std::string> files[] = {{".windows-label", "Wine Drive\n"},
                                                         {".windows-serial", serial}};
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "--wine-drive-files" : "no --wine-drive-files");
        MountedDumper emulator;
        ASSERT_TRUE(emulator.start(asked ? "--label 'Wine Drive' --wine-drive-files"
                                         : "--label 'Wine Drive'"));
        std::error_code ec;
        std::set<std::string> listed;
        for (const auto& entry : std::filesystem::directory_iterator(emulator.volume(), ec))
            listed.insert(entry.path().filename().string());
        for (const auto& [name, text] : files) {
            SCOPED_TRACE(name);
            const std::string path = (emulator.volume() / name).string();
            EXPECT_EQ(std::filesystem::exists(path, ec), asked);
            EXPECT_EQ(listed.count(name) == 1, asked);
            if (asked) {
                EXPECT_EQ(readText(path), text);
                errno = 0;
                EXPECT_LT(open(path.c_str(), O_WRONLY | O_CLOEXEC), 0);
                EXPECT_EQ(errno, EACCES);
            }
        }
    }
}

TEST_F(MountTest, UncachedReadsMustBeSectorAligned) {
    MountedDumper emulator;
    const std::string image = generate(emulator);
    ASSERT_TRUE(emulator.start("--image " + shellQuoted(image)));
    const int fd = open((emulator.volume() / "DUMP.ROM").c_str(), O_RDONLY | O_DIRECT);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    void* buffer = nullptr;
    ASSERT_EQ(posix_memalign(&buffer, 4096, 8192), 0);
    errno = 0;
    EXPECT_EQ(pread(fd, buffer, 100, 0x100), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(pread(fd, buffer, 8192, 0xE000), 8192);
    // The tail of the image's PRG: the last 8 KiB of the 32 KiB after the header.
    std::ifstream in(image, std::ios::binary);
    std::vector<char> nes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(nes.size(), 16u + 32768);
    EXPECT_EQ(std::memcmp(buffer, nes.data() + 16 + 0x6000, 8192), 0);
    std::free(buffer);
    close(fd);
}

TEST_F(MountTest, SigtermUnmountsAndSavesTheSaveRam) {
    MountedDumper emulator;
    const std::string image = generate(emulator);
    std::vector<char> saved(8192);
    for (size_t i = 0; i < saved.size(); ++i)
        saved[i] = static_cast<char>(i * 3);
    std::ofstream(emulator.path("game.sav"), std::ios::binary).write(saved.data(), 8192);
    ASSERT_TRUE(emulator.start("--image " + shellQuoted(image)));

    // The .sav was loaded: the save RAM at CPU $6000 shows it.
    const int fd = open((emulator.volume() / "DUMP.ROM").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::vector<char> ram(8192);
    EXPECT_EQ(pread(fd, ram.data(), 8192, 0x6000), 8192);
    close(fd);
    EXPECT_EQ(ram, saved);

    ASSERT_EQ(kill(emulator.pid(), SIGTERM), 0);
    int status = -1;
    ASSERT_TRUE(emulator.waitForExit(std::chrono::seconds(10), &status));
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(mounted(emulator.volume()));
    EXPECT_EQ(readText(emulator.path("game.sav")), std::string(saved.begin(), saved.end()));
}

TEST_F(MountTest, BadOptionsFailWithAMessageAndMountNothing) {
    MountedDumper emulator;
    const std::string mount =
        shellQuoted(kBin + "/fcdumper-emu") + " mount " + shellQuoted(emulator.volume().string());
    ProgramResult r = run(mount + " --image " + shellQuoted(emulator.path("missing.nes").string()) +
                          " --foreground");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE((r.out + r.err).find("missing.nes"), std::string::npos) << r.out << r.err;
    r = run(mount + " --boot sideways");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE((r.out + r.err).find("--boot"), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(mounted(emulator.volume()));
}

TEST(FcdumperEmuCommandTest, FirmwarePackageCommandWritesTheCommittedPackage) {
    std::string pattern = ::testing::TempDir() + "emupackage-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string written = pattern + "/package.fwpkg";
    const ProgramResult r =
        run(shellQuoted(kBin + "/fcdumper-emu") + " firmware-package " + shellQuoted(written));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(readText(written),
              readText(std::string(FC_TEST_DATA_DIR) + "/../data/firmware/emulated-dumper.fwpkg"));
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}

}  // namespace
