// An emulated dumper for the tests that mount: fcdumper-emu in the foreground,
// mounted in a fresh temporary folder, found by the programs through the Linux
// volume layer like a plugged-in dumper. Unmounted, stopped and cleaned up
// whatever the test does. The programs that mount run in a mount namespace of
// their own where the machine allows it (MountTestMain.cpp), so the dumper is
// theirs alone.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "emulator/CartridgeGenerator.h"
#include "tests/support/ProgramRun.h"

namespace testsupport {

// Whether something is mounted at `mountPoint`, as this process sees it.
bool mounted(const std::filesystem::path& mountPoint);

// Skips where no FUSE mount can be made (no /dev/fuse, no fusermount3).
class MountTestBase : public ::testing::Test {
protected:
    void SetUp() override;
};

class MountedDumper {
public:
    // The folder alone: start() mounts.
    MountedDumper();
    // A generated cartridge (or an image), mounted at once. `options`: more
    // words of `fcdumper-emu mount`, as the shell reads them ("--flash").
    explicit MountedDumper(const emu::CartridgeSpec& spec, const std::string& options = "");
    explicit MountedDumper(std::vector<uint8_t> image, const std::string& options = "");
    ~MountedDumper();
    MountedDumper(const MountedDumper&) = delete;
    MountedDumper& operator=(const MountedDumper&) = delete;

    // Starts fcdumper-emu on volume() with `options` (shell words) and waits
    // up to 10 s for the mount. A start that fails is a test failure, with
    // what the emulator said. Again after waitForExit(): a replug.
    bool start(const std::string& options);
    // fusermount3 -u, tried again for 5 s while the volume is busy (a program
    // left waiting for it keeps it a moment longer): true once it is gone.
    bool unmount();
    // Waits for the emulator's end: true, with its exit status in *exitStatus
    // (-1 when a signal ended it), once it is not running.
    bool waitForExit(std::chrono::seconds limit, int* exitStatus = nullptr);

    bool ok() const;
    pid_t pid() const { return emulator_.pid(); }
    const std::filesystem::path& dir() const { return dir_; }
    const std::filesystem::path& volume() const { return volume_; }
    std::filesystem::path path(const std::string& name) const { return dir_ / name; }
    // The cartridge mounted by the constructor; empty for the folder alone.
    const std::vector<uint8_t>& image() const { return image_; }
    // What fcdumper-emu wrote to its standard output and error.
    std::string log() const;

private:
    void mountImage(const std::string& options);

    std::filesystem::path dir_;
    std::filesystem::path volume_;
    std::vector<uint8_t> image_;
    BackgroundProgram emulator_;
};

}  // namespace testsupport
