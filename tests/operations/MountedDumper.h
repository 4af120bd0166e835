// fcdumper-cli against fcdumper-emu through a real FUSE mount: a generated
// cartridge in a mounted emulated dumper, and running the programs.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "emulator/CartridgeGenerator.h"

namespace clitest {

namespace fs = std::filesystem;

inline const std::string kBin = FC_BIN_DIR;

struct Result {
    int status = -1;
    std::string out;
};

// Runs a command; standard output is kept, standard error dropped.
inline Result run(const std::string& command) {
    Result result;
    FILE* pipe = popen(("ASAN_OPTIONS=detect_leaks=0 " + command + " 2>/dev/null").c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
        result.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const fs::path& path, const std::vector<uint8_t>& data) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
}

inline bool mounted(const fs::path& mountPoint) {
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find(" " + mountPoint.string() + " ") != std::string::npos;
}

// A generated cartridge in a mounted emulated dumper.
class MountedDumper {
public:
    MountedDumper(const emu::CartridgeSpec& spec, const std::string& options = "") {
        std::string pattern = ::testing::TempDir() + "fc-ops-cli-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            return;
        }
        dir_ = pattern;
        volume_ = dir_ / "volume";
        fs::create_directory(volume_);
        std::string error;
        if (!emu::generateCartridge(spec, &image_, &error)) {
            ADD_FAILURE() << error;
            return;
        }
        writeBytes(dir_ / "cart.nes", image_);
        // Without --foreground the emulator returns once the mount is in place.
        run(kBin + "/fcdumper-emu mount '" + volume_.string() + "' --image '" +
            (dir_ / "cart.nes").string() + "' " + options);
    }
    ~MountedDumper() {
        // A program that was left waiting for the volume keeps it busy a moment longer.
        for (int attempt = 0; attempt < 50 && mounted(volume_); ++attempt) {
            if (attempt > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            run("fusermount3 -u '" + volume_.string() + "'");
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bool ok() const { return mounted(volume_); }
    fs::path path(const std::string& name) const { return dir_ / name; }
    const fs::path& dir() const { return dir_; }
    const fs::path& volume() const { return volume_; }
    const std::vector<uint8_t>& image() const { return image_; }

private:
    fs::path dir_;
    fs::path volume_;
    std::vector<uint8_t> image_;
};

// `environment`: variable settings put before the command ("NAME='value' ").
inline Result cli(const std::string& arguments, const std::string& environment = "") {
    return run(environment + kBin + "/fcdumper-cli " + arguments);
}

}  // namespace clitest
