// A FIFO in a folder, opened for writing without waiting.
#include "device/HostOutputHold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

HostOutputHold::HostOutputHold(const std::string& path) {
    // stat() opens nothing; only a FIFO is opened, and without waiting.
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) {
        return;
    }
    fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    noReader_ = fd_ < 0 && errno == ENXIO;
}

void HostOutputHold::release() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = -1;
}
