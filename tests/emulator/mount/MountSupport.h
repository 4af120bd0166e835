// The mount tests' tools: one fcdumper-emu daemon in a temporary folder, shell
// commands with their output, and a fixture that skips where FUSE cannot mount.
#pragma once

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

namespace mounttest {

inline const std::string kBin = FC_BIN_DIR;

inline std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline bool mounted(const std::string& mountPoint) {
    return readText("/proc/self/mountinfo").find(" " + mountPoint + " ") != std::string::npos;
}

// Output and exit status of a shell command.
inline int run(const std::string& command, std::string* output = nullptr) {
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

inline std::string shellQuoted(const std::string& s) {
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

// Skips where no FUSE mount can be made.
class MountTestBase : public ::testing::Test {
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
};

}  // namespace mounttest
