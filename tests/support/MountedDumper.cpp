#include "tests/support/MountedDumper.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "tests/support/TestFiles.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

constexpr const char* kImageName = "cart.nes";
constexpr const char* kLogName = "fcdumper-emu.log";

}  // namespace

bool mounted(const fs::path& mountPoint) {
    if (mountPoint.empty()) {
        return false;
    }
    return readText("/proc/self/mountinfo").find(" " + mountPoint.string() + " ") !=
           std::string::npos;
}

void MountTestBase::SetUp() {
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        GTEST_SKIP() << "/dev/fuse cannot be opened here (" << std::strerror(errno)
                     << "): no FUSE mounts possible";
    }
    ::close(fd);
    if (run("command -v fusermount3").status != 0) {
        GTEST_SKIP() << "fusermount3 is not installed";
    }
}

MountedDumper::MountedDumper() {
    std::string pattern = ::testing::TempDir() + "fc-mount-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder: " << std::strerror(errno);
        return;
    }
    dir_ = pattern;
    volume_ = dir_ / "volume";
    fs::create_directory(volume_);
}

MountedDumper::MountedDumper(const emu::CartridgeSpec& spec, const std::string& options)
    : MountedDumper() {
    std::string error;
    if (!emu::generateCartridge(spec, &image_, &error)) {
        ADD_FAILURE() << error;
        return;
    }
    mountImage(options);
}

MountedDumper::MountedDumper(std::vector<uint8_t> image, const std::string& options)
    : MountedDumper() {
    image_ = std::move(image);
    mountImage(options);
}

void MountedDumper::mountImage(const std::string& options) {
    if (dir_.empty()) {
        return;
    }
    writeBytes(path(kImageName), image_);
    start("--image " + shellQuoted(path(kImageName).string()) +
          (options.empty() ? "" : " " + options));
}

MountedDumper::~MountedDumper() {
    unmount();
    if (!waitForExit(std::chrono::seconds(5))) {
        emulator_.kill();
    }
    // An emulator that was killed leaves its mount without a daemon behind it.
    if (mounted(volume_)) {
        run("fusermount3 -u -z " + shellQuoted(volume_.string()));
    }
    // Never a removal through a mount that is still there.
    if (!dir_.empty() && !mounted(volume_)) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
}

bool MountedDumper::start(const std::string& options) {
    if (dir_.empty() || emulator_.running()) {
        ADD_FAILURE() << "fcdumper-emu started twice, or without a folder";
        return false;
    }
    // exec: the emulator's process is the one started, for its signals and its end.
    const std::string command = "exec " + shellQuoted(kBin + "/fcdumper-emu") + " mount " +
                                shellQuoted(volume_.string()) + " --foreground" +
                                (options.empty() ? "" : " " + options);
    if (!emulator_.start({"/bin/sh", "-c", command}, path(kLogName).string())) {
        ADD_FAILURE() << "fcdumper-emu could not be started";
        return false;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (mounted(volume_)) {
            return true;
        }
        int status = 0;
        if (emulator_.wait(std::chrono::milliseconds(0), &status)) {
            ADD_FAILURE() << "fcdumper-emu ended without mounting (" << options << "):\n" << log();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "fcdumper-emu did not mount in 10 s (" << options << "):\n" << log();
    return false;
}

bool MountedDumper::unmount() {
    for (int attempt = 0; attempt < 50 && mounted(volume_); ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        run("fusermount3 -u " + shellQuoted(volume_.string()));
    }
    return !mounted(volume_);
}

bool MountedDumper::waitForExit(std::chrono::seconds limit, int* exitStatus) {
    if (!emulator_.running()) {
        return true;
    }
    int status = 0;
    if (!emulator_.wait(limit, &status)) {
        return false;
    }
    if (exitStatus) {
        *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return true;
}

bool MountedDumper::ok() const {
    return emulator_.running() && mounted(volume_);
}

std::string MountedDumper::log() const {
    return readText(path(kLogName));
}

}  // namespace testsupport
