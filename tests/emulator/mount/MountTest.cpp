// End to end through a real mount: fcdumper-emu serves the dumper's files with
// libfuse, and the real fcdumper-cli finds it through the Linux volume layer.
// Every test uses a fresh temporary folder and unmounts on every path.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

const std::string kBin = FC_BIN_DIR;

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool mounted(const std::string& mountPoint) {
    return readText("/proc/self/mountinfo").find(" " + mountPoint + " ") != std::string::npos;
}

// Output and exit status of a shell command.
int run(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    std::string text;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    const int status = pclose(pipe);
    if (output)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string shellQuoted(const std::string& s) {
    return "'" + s + "'";
}

// One fcdumper-emu daemon in the foreground, mounted in a fresh temporary
// folder; unmounted, stopped and cleaned up whatever happens.
class MountedEmulator {
public:
    MountedEmulator() {
        std::string pattern = ::testing::TempDir() + "emumount-XXXXXX";
        if (char* made = mkdtemp(pattern.data()))
            dir_ = made;
        mountPoint_ = dir_ + "/volume";
        std::filesystem::create_directory(mountPoint_);
    }
    ~MountedEmulator() {
        if (pid_ > 0) {
            if (mounted(mountPoint_))
                run("fusermount3 -u " + shellQuoted(mountPoint_));
            if (!waitForExit(std::chrono::seconds(5))) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    const std::string& dir() const { return dir_; }
    const std::string& mountPoint() const { return mountPoint_; }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }

    // Starts the daemon and waits (up to 10 s) for its mount to appear.
    bool start(std::vector<std::string> options) {
        std::vector<std::string> words = {kBin + "/fcdumper-emu", "mount", mountPoint_,
                                          "--foreground"};
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
            return false;
        }
        for (int i = 0; i < 200; ++i) {
            if (mounted(mountPoint_))
                return true;
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Waits for the daemon to end; true with its exit status in *status.
    bool waitForExit(std::chrono::seconds limit, int* exitStatus = nullptr) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                if (exitStatus)
                    *exitStatus = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return pid_ <= 0;
    }
    pid_t pid() const { return pid_; }

private:
    std::string dir_;
    std::string mountPoint_;
    pid_t pid_ = -1;
    int status_ = 0;
};

class MountTest : public ::testing::Test {
protected:
    void SetUp() override {
        const int fd = open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            GTEST_SKIP() << "/dev/fuse cannot be opened here (" << std::strerror(errno)
                         << "): no FUSE mounts possible";
        }
        close(fd);
        if (run("command -v fusermount3") != 0) {
            GTEST_SKIP() << "fusermount3 is not installed";
        }
    }

    // A battery-backed NROM cartridge made by fcdumper-emu itself.
    std::string generate(const MountedEmulator& emulator) {
        const std::string image = emulator.file("game.nes");
        std::string output;
        EXPECT_EQ(run(kBin + "/fcdumper-emu generate --mapper 0 --prg 32K --chr 8K --battery " +
                          shellQuoted(image),
                      &output),
                  0)
            << output;
        return image;
    }
};

TEST_F(MountTest, CliFindsTheMountedEmulatorWithItsLabelAndIdentity) {
    MountedEmulator emulator;
    const std::string label = "Emu Test " + std::to_string(getpid());
    ASSERT_TRUE(emulator.start(
        {"--label", label, "--firmware-version", "304", "--trace", emulator.file("trace.txt")}))
        << "fcdumper-emu did not mount";

    std::string devices;
    run(kBin + "/fcdumper-cli devices", &devices);
    std::istringstream lines(devices);
    bool found = false;
    for (std::string line; std::getline(lines, line);) {
        // The volume's own line: its mount point, its label, its identity.
        if (line.find(emulator.mountPoint()) != std::string::npos) {
            found = true;
            EXPECT_NE(line.find("label \"" + label + "\""), std::string::npos) << line;
            EXPECT_NE(line.find("identity \"NES_PCB02_FW304\""), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(found) << devices;
    EXPECT_NE(readText(emulator.file("trace.txt")).find("identity NES_PCB02_FW304"),
              std::string::npos);

    int status = -1;
    ASSERT_EQ(run("fusermount3 -u " + shellQuoted(emulator.mountPoint())), 0);
    ASSERT_TRUE(emulator.waitForExit(std::chrono::seconds(10), &status));
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(mounted(emulator.mountPoint()));
}

// Wine reads a mapped drive's label from .windows-label in its root: served
// read-only with --windows-label, absent otherwise.
TEST_F(MountTest, WindowsLabelFileOnlyWhenAsked) {
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "--windows-label" : "no --windows-label");
        MountedEmulator emulator;
        std::vector<std::string> options = {"--label", "Wine Drive"};
        if (asked)
            options.push_back("--windows-label");
        ASSERT_TRUE(emulator.start(options)) << "fcdumper-emu did not mount";
        const std::string path = emulator.mountPoint() + "/.windows-label";
        std::error_code ec;
        EXPECT_EQ(std::filesystem::exists(path, ec), asked);
        bool listed = false;
        for (const auto& entry : std::filesystem::directory_iterator(emulator.mountPoint(), ec))
            listed = listed || entry.path().filename() == ".windows-label";
        EXPECT_EQ(listed, asked);
        if (asked) {
            EXPECT_EQ(readText(path), "Wine Drive\n");
            errno = 0;
            EXPECT_LT(open(path.c_str(), O_WRONLY | O_CLOEXEC), 0);
            EXPECT_EQ(errno, EACCES);
        }
    }
}

TEST_F(MountTest, UncachedReadsMustBeSectorAligned) {
    MountedEmulator emulator;
    const std::string image = generate(emulator);
    ASSERT_TRUE(emulator.start({"--image", image})) << "fcdumper-emu did not mount";
    const int fd = open((emulator.mountPoint() + "/DUMP.ROM").c_str(), O_RDONLY | O_DIRECT);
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
    MountedEmulator emulator;
    const std::string image = generate(emulator);
    std::vector<char> saved(8192);
    for (size_t i = 0; i < saved.size(); ++i)
        saved[i] = static_cast<char>(i * 3);
    std::ofstream(emulator.file("game.sav"), std::ios::binary).write(saved.data(), 8192);
    ASSERT_TRUE(emulator.start({"--image", image})) << "fcdumper-emu did not mount";

    // The .sav was loaded: the save RAM at CPU $6000 shows it.
    const int fd = open((emulator.mountPoint() + "/DUMP.ROM").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::vector<char> ram(8192);
    EXPECT_EQ(pread(fd, ram.data(), 8192, 0x6000), 8192);
    close(fd);
    EXPECT_EQ(ram, saved);

    ASSERT_EQ(kill(emulator.pid(), SIGTERM), 0);
    int status = -1;
    ASSERT_TRUE(emulator.waitForExit(std::chrono::seconds(10), &status));
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(mounted(emulator.mountPoint()));
    EXPECT_EQ(readText(emulator.file("game.sav")), std::string(saved.begin(), saved.end()));
}

TEST_F(MountTest, BadOptionsFailWithAMessageAndMountNothing) {
    MountedEmulator emulator;
    std::string output;
    EXPECT_EQ(run(kBin + "/fcdumper-emu mount " + shellQuoted(emulator.mountPoint()) + " --image " +
                      shellQuoted(emulator.file("missing.nes")) + " --foreground",
                  &output),
              1);
    EXPECT_NE(output.find("missing.nes"), std::string::npos) << output;
    EXPECT_EQ(
        run(kBin + "/fcdumper-emu mount " + shellQuoted(emulator.mountPoint()) + " --boot sideways",
            &output),
        2);
    EXPECT_NE(output.find("--boot"), std::string::npos) << output;
    EXPECT_FALSE(mounted(emulator.mountPoint()));
}

}  // namespace

namespace {

TEST(FcdumperEmuCommandTest, FirmwarePackageCommandWritesTheCommittedPackage) {
    std::string pattern = ::testing::TempDir() + "emupackage-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string written = pattern + "/package.fwpkg";
    std::string output;
    EXPECT_EQ(run(kBin + "/fcdumper-emu firmware-package " + shellQuoted(written), &output), 0)
        << output;
    EXPECT_EQ(readText(written),
              readText(std::string(FC_TEST_DATA_DIR) + "/../data/firmware/emulated-dumper.fwpkg"));
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}

}  // namespace
