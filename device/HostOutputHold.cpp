#include "device/HostOutputHold.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <utility>

HostOutputHold::HostOutputHold(const std::string& path) {
#ifndef _WIN32
    // stat() opens nothing; only a FIFO is opened, and without waiting.
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) {
        return;
    }
    fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    noReader_ = fd_ < 0 && errno == ENXIO;
#else
    // Windows has no FIFOs in folders; a named pipe's open never waits.
    (void)path;
#endif
}

HostOutputHold::~HostOutputHold() {
    release();
}

HostOutputHold::HostOutputHold(HostOutputHold&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), noReader_(std::exchange(other.noReader_, false)) {}

HostOutputHold& HostOutputHold::operator=(HostOutputHold&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        noReader_ = std::exchange(other.noReader_, false);
    }
    return *this;
}

void HostOutputHold::release() {
#ifndef _WIN32
    if (fd_ >= 0) {
        ::close(fd_);
    }
#endif
    fd_ = -1;
}
