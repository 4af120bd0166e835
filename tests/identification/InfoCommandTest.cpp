// `fcdumper-cli info` end to end: fcdumper-emu serves a synthetic cartridge
// through a real FUSE mount and the CLI finds it through the Linux volume
// layer. Each test mounts in a fresh temporary folder and unmounts on every path.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/identification/TailCartridge.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kBin = FC_BIN_DIR;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool mounted(const fs::path& mountPoint) {
    return readText("/proc/self/mountinfo").find(" " + mountPoint.string() + " ") !=
           std::string::npos;
}

// Exit status and standard output of a shell command (standard error dropped).
int run(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) {
        return -1;
    }
    std::string text;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
        text.append(buffer, n);
    }
    const int status = pclose(pipe);
    if (output) {
        *output = text;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// fcdumper-emu in the foreground with one cartridge, mounted until destruction.
class MountedCartridge {
public:
    explicit MountedCartridge(uint32_t tailCrc) {
        std::string pattern = ::testing::TempDir() + "fc-info-cli-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        dir_ = pattern;
        mountPoint_ = dir_ / "volume";
        fs::create_directory(mountPoint_);
        const std::vector<uint8_t> image = nromImageWithTail(tailCrc);
        const fs::path imagePath = dir_ / "cart.nes";
        std::ofstream(imagePath, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));

        std::vector<std::string> words = {kBin + "/fcdumper-emu", "mount",   mountPoint_.string(),
                                          "--foreground",         "--image", imagePath.string()};
        std::vector<char*> argv;
        for (std::string& w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
            return;
        }
        for (int i = 0; i < 200 && !mounted(mountPoint_); ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~MountedCartridge() {
        if (pid_ > 0) {
            if (mounted(mountPoint_)) {
                run("fusermount3 -u '" + mountPoint_.string() + "'");
            }
            bool ended = false;
            for (int i = 0; i < 250 && !ended; ++i) {
                ended = waitpid(pid_, nullptr, WNOHANG) == pid_;
                if (!ended) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
            if (!ended) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bool ok() const { return pid_ > 0 && mounted(mountPoint_); }

private:
    fs::path dir_;
    fs::path mountPoint_;
    pid_t pid_ = -1;
};

class InfoCommand : public ::testing::Test {
protected:
    void SetUp() override {
        const int fd = open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            GTEST_SKIP() << "/dev/fuse cannot be opened here: no FUSE mounts possible";
        }
        close(fd);
        if (run("command -v fusermount3") != 0) {
            GTEST_SKIP() << "fusermount3 is not installed";
        }
    }
};

const char* const kDeviceInformation =
    "--Device information--\n"
    "Driver label: RA Zavizo\n"
    "Device firmware: NES_PCB02_FW305\n"
    "\n";
const char* const kRule = "----------------------------------------------------------------\n";

TEST_F(InfoCommand, PrintsTheReportAndTheChosenSettingsAsDumpOptions) {
    const struct {
        uint32_t tailCrc;
        std::string cartridge;  // the report after the device information
        std::string options;
    } cases[] = {
        {0xA121D339,
         "\n--Cartridge information--\n"
         "Title: Donkey Kong (Japan)\n"
         "Description: ドンキーコング [V1.0]\n"
         "Publisher: 任天堂\n"
         "Year: 1983/7/15\n"
         "PRG Size: 16KB\n"
         "CHR Size: 8KB\n",
         "--mapper 0 --mirroring HORIZONTAL --prg 16K --chr 8K --ram NONE\n"},
        {0x689842E4, "", "--mapper 1 --mirroring AUTO --prg 512K --chr NONE --ram 8K\n"},
        // CHR size unknown: not offered, so pasting the line cannot choose CHR
        // NONE for a cartridge that has CHR ROM. No save memory known: none.
        {0x0403DEF9,
         "\n--Cartridge information--\n"
         "Title: Metro-Cross (Japan)\n"
         "Year: 1986/12/16\n"
         "PRG Size: 32KB\n"
         "CHR Size: ?\n"
         "Not in the database, check before dumping: CHR size\n",
         "--mapper 206 --mirroring VERTICAL --prg 32K --ram NONE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tailCrc);
        MountedCartridge cartridge(c.tailCrc);
        ASSERT_TRUE(cartridge.ok()) << "fcdumper-emu did not mount";
        std::string output;
        EXPECT_EQ(run(kBin + "/fcdumper-cli info", &output), 0) << output;
        if (!c.cartridge.empty()) {
            EXPECT_EQ(output, kDeviceInformation + c.cartridge + kRule + c.options);
        } else {
            const std::string tail = kRule + c.options;
            ASSERT_GE(output.size(), tail.size()) << output;
            EXPECT_EQ(output.substr(output.size() - tail.size()), tail);
        }
    }
}

// The options line, pasted after `fcdumper-cli dump FILE`, is accepted and
// dumps the cartridge with the settings Info chose.
TEST_F(InfoCommand, OptionsLinePastedIntoDumpDumpsTheCartridge) {
    constexpr uint32_t kTailCrc = 0xA121D339;
    MountedCartridge cartridge(kTailCrc);
    ASSERT_TRUE(cartridge.ok()) << "fcdumper-emu did not mount";
    std::string output;
    ASSERT_EQ(run(kBin + "/fcdumper-cli info", &output), 0) << output;
    ASSERT_FALSE(output.empty());
    output.pop_back();
    const std::string options = output.substr(output.rfind('\n') + 1);
    ASSERT_EQ(options.rfind("--mapper ", 0), 0u) << options;

    const fs::path dumped =
        fs::path(::testing::TempDir()) / ("fc-info-dump-" + std::to_string(::getpid()) + ".nes");
    std::string dumpOutput;
    EXPECT_EQ(run(kBin + "/fcdumper-cli dump '" + dumped.string() + "' " + options, &dumpOutput), 0)
        << options << "\n"
        << dumpOutput;
    const std::string file = readText(dumped);
    fs::remove(dumped);
    // Mapper 0, horizontal, 16 KiB PRG, 8 KiB CHR, no save RAM; then the cartridge.
    std::vector<uint8_t> expected = nromImageWithTail(kTailCrc);
    const uint8_t header[16] = {'N', 'E', 'S', 0x1A, 1, 1, 0, 0};
    std::copy(std::begin(header), std::end(header), expected.begin());
    EXPECT_TRUE(std::vector<uint8_t>(file.begin(), file.end()) == expected)
        << "the dump is " << file.size() << " bytes, the cartridge " << expected.size();
}

TEST_F(InfoCommand, UnknownCartridgeGivesItsTailCrcAndNoOptions) {
    MountedCartridge cartridge(0x0ABCDEF0);
    ASSERT_TRUE(cartridge.ok()) << "fcdumper-emu did not mount";
    std::string output;
    EXPECT_EQ(run(kBin + "/fcdumper-cli info --old-adapter", &output), 1);
    // Without --mapper there is no board to probe it as.
    EXPECT_EQ(output, std::string(kDeviceInformation) +
                          "Cartridge information is not in built-in database.\n"
                          "Try manual-setting and dump.\n"
                          "Debug information: abcdef0\n"
                          "Give --mapper N to probe the PRG and CHR sizes as that board.\n" +
                          kRule);
}

// A tail CRC only the catalogue knows: its candidates are named, and the
// options line comes when they agree on the settings, or else from the probe
// of the board they share.
TEST_F(InfoCommand, CatalogueCandidatesGiveOptionsOnlyWhenTheyAgree) {
    const std::string lead = std::string(kDeviceInformation) +
                             "Cartridge information is not in built-in database.\n"
                             "Try manual-setting and dump.\n";
    {
        MountedCartridge cartridge(0x58EE116B);
        ASSERT_TRUE(cartridge.ok()) << "fcdumper-emu did not mount";
        std::string output;
        EXPECT_EQ(run(kBin + "/fcdumper-cli info", &output), 0) << output;
        EXPECT_EQ(output, lead +
                              "Debug information: 58ee116b\n"
                              "Catalogue: 10-Yard Fight (USA, Europe)\n"
                              "Catalogue: 10-Yard Fight (USA) (Retro-Bit Generations)\n"
                              "Settings taken from the catalogue.\n" +
                              kRule +
                              "--mapper 0 --mirroring HORIZONTAL --prg 32K --chr 8K --ram NONE\n");
    }
    {
        MountedCartridge cartridge(0x1311CC7E);
        ASSERT_TRUE(cartridge.ok()) << "fcdumper-emu did not mount";
        std::string output;
        EXPECT_EQ(run(kBin + "/fcdumper-cli info", &output), 1) << output;
        // They are all NROM boards, which the probe measures: the cartridge
        // holds 16 KiB of PRG and 8 KiB of CHR ROM.
        const std::string end =
            "The catalogue's candidates differ in their settings; choose them by hand.\n"
            "Probing the sizes as mapper 0, the mapper of the catalogue's candidates.\n"
            "Probed: PRG 16K, CHR 8K\n" +
            std::string(kRule) + "--mapper 0 --prg 16K --chr 8K\n";
        ASSERT_GE(output.size(), end.size()) << output;
        EXPECT_EQ(output.substr(output.size() - end.size()), end);
    }
}

}  // namespace
