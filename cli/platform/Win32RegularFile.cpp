// Windows has no FIFOs to wait on; the file opens in binary mode.
#include "cli/RegularFile.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>

RegularFile::RegularFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_BINARY);
    struct stat st;
    if (fd_ >= 0 && ::fstat(fd_, &st) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ >= 0) {
        regular_ = S_ISREG(st.st_mode);
        size_ = static_cast<uint64_t>(st.st_size);
    }
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool RegularFile::readAt(uint8_t* into, size_t length, uint64_t offset) const {
    if (::_lseeki64(fd_, static_cast<__int64>(offset), SEEK_SET) < 0) {
        return false;
    }
    while (length > 0) {
        const int n = ::_read(fd_, into, static_cast<unsigned>(std::min<size_t>(length, 1u << 30)));
        if (n <= 0) {
            return false;
        }
        into += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}
