// Plain reads and careful writes of files on the computer (.nes and .sav
// files, reports, build-time tables), declared in DumperLink.h: the Linux side.
//
// A save never costs the user the old file. A regular file is replaced through
// a temporary file beside it; where a rename would harm the file (other hard
// links, a folder that takes no new file, an owner or an extended attribute the
// new file cannot be given) it is written in place, and then only once the new
// contents are sure to fit: the room beyond the old end is reserved and written
// first, and nothing is cut before every new byte is in.
#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "device/DumperLink.h"

namespace {

constexpr int kMaxSymlinks = 40;      // as the kernel's own limit for a path
constexpr size_t kMaxNameKept = 200;  // of the target's name in the temporary's

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows the symlinks of the last path component; false for a loop. The
// result may name a file that does not exist yet (a dangling link's target).
bool resolveLinks(std::string path, std::string* resolved) {
    for (int hops = 0; hops <= kMaxSymlinks; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *resolved = path;
            return true;
        }
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<size_t>(n) >= target.size()) {
            return false;
        }
        target.resize(static_cast<size_t>(n));
        path = target.front() == '/' ? target : folderOf(path) + "/" + target;
    }
    return false;
}

HostWriteProblem problemOf(int err) {
    return err == ENOSPC || err == EDQUOT ? HostWriteProblem::NoSpace : HostWriteProblem::Failed;
}

// Writes all of `data` at `offset` (or at the file position for -1).
bool writeAll(int fd, const uint8_t* data, uint64_t length, off_t offset, int* err) {
    uint64_t done = 0;
    while (done < length) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(length - done, 1u << 30));
        const ssize_t n = offset < 0
                              ? ::write(fd, data + done, chunk)
                              : ::pwrite(fd, data + done, chunk, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            *err = n == 0 ? ENOSPC : errno;
            return false;
        }
        done += static_cast<uint64_t>(n);
    }
    return true;
}

int syncFile(int fd) {
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result;
}

// Filesystems that write every change to new blocks: overwriting a file in
// place needs as much free space as the bytes overwritten.
bool copiesOnWrite(int fd) {
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0) {
        return false;
    }
    constexpr long kBcachefs = 0xca451a4e;
    constexpr long kZfs = 0x2fc12fc1;
    constexpr long kNilfs = 0x3434;
    const long type = static_cast<long>(fs.f_type);
    return type == static_cast<long>(BTRFS_SUPER_MAGIC) || type == kBcachefs || type == kZfs ||
           type == kNilfs;
}

bool freeSpaceFor(int fd, uint64_t bytes) {
    struct statvfs vfs;
    if (::fstatvfs(fd, &vfs) != 0) {
        return false;
    }
    return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize >= bytes;
}

// The in-place write of a regular file. Nothing of the old contents changes
// until what goes beyond the old end has found room: reserved (fallocate, or
// written where the filesystem cannot reserve) and written; if that fails the
// file is cut back to its old length, which gives back only what was added.
// Only then are the old bytes overwritten, and the file cut to the new length
// last of all.
bool overwriteRegular(int fd, const struct stat& st, const uint8_t* buffer, uint32_t length,
                      HostWriteProblem* problem) {
    const uint64_t oldSize = static_cast<uint64_t>(st.st_size);
    const uint64_t head = std::min<uint64_t>(length, oldSize);
    if (copiesOnWrite(fd) && !freeSpaceFor(fd, length)) {
        *problem = HostWriteProblem::NoSpace;
        return false;
    }
    int err = 0;
    if (length > oldSize) {
        const off_t from = static_cast<off_t>(oldSize);
        const off_t more = static_cast<off_t>(length - oldSize);
        int reserved;
        do {
            reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, from, more);
        } while (reserved != 0 && errno == EINTR);
        if (reserved != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
            *problem = problemOf(errno);
            return false;
        }
        if (!writeAll(fd, buffer + oldSize, length - oldSize, from, &err)) {
            // Back to the old length: the new bytes beyond it go, the old ones stay.
            while (::ftruncate(fd, from) != 0 && errno == EINTR) {
            }
            *problem = problemOf(err);
            return false;
        }
    }
    if (!writeAll(fd, buffer, head, 0, &err)) {
        *problem = HostWriteProblem::PartlyWritten;
        return false;
    }
    if (length < oldSize && ::ftruncate(fd, static_cast<off_t>(length)) != 0) {
        *problem = HostWriteProblem::PartlyWritten;
        return false;
    }
    if (syncFile(fd) != 0) {
        *problem = HostWriteProblem::PartlyWritten;
        return false;
    }
    return true;
}

// Writes over the existing file itself: the only way to save to a device or a
// FIFO, to keep every hard link seeing the new contents, and to save where no
// new file may be created. The open never blocks: a FIFO that nothing reads
// from fails at once instead of holding the program (and the dumper) forever.
bool writeInPlace(const std::string& path, const uint8_t* buffer, uint32_t length,
                  HostWriteProblem* problem) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *problem = errno == ENXIO ? HostWriteProblem::NoReader : HostWriteProblem::Failed;
        return false;
    }
    struct stat st;
    bool written = false;
    int err = 0;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        *problem = HostWriteProblem::Failed;
    } else if (S_ISREG(st.st_mode)) {
        written = overwriteRegular(fd, st, buffer, length, problem);
    } else {
        // A reader is there: from now on the writes may wait for it. A reader
        // that goes away fails the save (EPIPE) instead of ending the program:
        // SIGPIPE is held back in this thread, and the one the write raised
        // is taken back before it is let through again.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigset_t before;
        sigset_t pending;
        ::pthread_sigmask(SIG_BLOCK, &pipe, &before);
        const bool pendingBefore = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE);
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
            !writeAll(fd, buffer, length, -1, &err)) {
            *problem = err == EPIPE ? HostWriteProblem::NoReader : HostWriteProblem::Failed;
        } else {
            written = true;
        }
        if (!pendingBefore) {
            const struct timespec now = {0, 0};
            while (::sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    if (::close(fd) != 0 && written) {
        *problem = HostWriteProblem::PartlyWritten;
        written = false;
    }
    return written;
}

// A new, empty file beside the target, created with the mode a new file gets
// (0666 less the umask); -1 with errno when none can be created.
int createTemporary(const std::string& target, std::string* temporary) {
    std::random_device random;
    const std::string name = nameOf(target);
    size_t kept = std::min(name.size(), kMaxNameKept);
    while (kept > 0 && kept < name.size() &&
           (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) {
        --kept;  // not inside a UTF-8 sequence: FAT and exFAT volumes refuse broken names
    }
    const std::string stem = folderOf(target) + "/." + name.substr(0, kept);
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%08x.part", random());
        *temporary = stem + suffix;
        const int fd =
            ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Some filesystems cannot flush a folder at all (EINVAL): nothing more to do there.
    const bool ok = syncFile(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// The names of a file's extended attributes; false when they cannot be listed
// (a filesystem without them has none, which is true and empty).
bool attributeNames(const std::string* path, int fd, std::vector<std::string>* names) {
    names->clear();
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size =
            path ? ::listxattr(path->c_str(), nullptr, 0) : ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP;
        }
        std::vector<char> list(static_cast<size_t>(size) + 1, '\0');
        const ssize_t got = path ? ::listxattr(path->c_str(), list.data(), list.size())
                                 : ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE) {
            continue;  // an attribute was added meanwhile
        }
        if (got < 0) {
            return false;
        }
        for (size_t at = 0; at < static_cast<size_t>(got);) {
            const std::string name(list.data() + at);
            if (!name.empty()) {
                names->push_back(name);
            }
            at += name.size() + 1;
        }
        return true;
    }
    return false;
}

bool attributeValue(const std::string& path, const std::string& name, std::vector<char>* value) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) {
            return false;
        }
        value->assign(static_cast<size_t>(size) + 1, '\0');
        const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value->data(), value->size());
        if (got >= 0) {
            value->resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE) {
            return false;
        }
    }
    return false;
}

// Gives the temporary file exactly the old file's extended attributes (user
// attributes, access control lists, security labels): those the new file got
// from its folder and the old one lacks go, the old one's are copied. False
// when that cannot be done; a rename would then lose something.
bool copyAttributes(const std::string& from, int to) {
    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (!attributeNames(&from, -1, &wanted) || !attributeNames(nullptr, to, &present)) {
        return false;
    }
    for (const std::string& name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            ::fremovexattr(to, name.c_str()) != 0) {
            return false;
        }
    }
    std::vector<char> value;
    for (const std::string& name : wanted) {
        if (!attributeValue(from, name, &value) ||
            ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) {
            return false;
        }
    }
    return true;
}

enum class Replaced { Done, Failed, NotHere };

// The temporary-file write. NotHere when the folder takes no new file, or the
// old file's owner or extended attributes cannot be kept, or the old file may
// not be replaced: the caller then writes in place.
Replaced replaceThroughTemporary(const std::string& target, const struct stat* old,
                                 const uint8_t* buffer, uint32_t length,
                                 HostWriteProblem* problem) {
    std::string temporary;
    const int fd = createTemporary(target, &temporary);
    if (fd < 0) {
        const bool refused = errno == EACCES || errno == EPERM || errno == EROFS;
        if (old && refused) {
            return Replaced::NotHere;
        }
        *problem = problemOf(errno);
        return Replaced::Failed;
    }
    bool ok = true;
    Replaced failure = Replaced::Failed;
    int err = 0;
    if (old) {
        struct stat made;
        if (::fstat(fd, &made) != 0) {
            ok = false;
        } else if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
                   ::fchown(fd, old->st_uid, old->st_gid) != 0) {
            ok = false;
            failure = Replaced::NotHere;
        }
        // After the owner: a change of owner clears the set-id bits.
        ok = ok && ::fchmod(fd, old->st_mode & 07777) == 0;
    }
    ok = ok && writeAll(fd, buffer, length, -1, &err);
    // After the data: writing clears a file's capabilities.
    if (ok && old && !copyAttributes(target, fd)) {
        ok = false;
        failure = Replaced::NotHere;
    }
    if (ok && syncFile(fd) != 0) {
        ok = false;
        err = errno;
    }
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
        // A sticky folder lets only the owner replace a file that others may write.
        if (old && (errno == EACCES || errno == EPERM)) {
            failure = Replaced::NotHere;
        }
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        *problem = problemOf(err);
        return failure;
    }
    if (!syncFolder(folderOf(target))) {
        *problem = HostWriteProblem::Failed;
        return Replaced::Failed;
    }
    return Replaced::Done;
}

std::FILE* openRegularForReading(const std::string& path) {
    // Not blocking in the open, and only a regular file: a FIFO would wait for a
    // writer, a device could deliver without end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
    }
    return f;
}

}  // namespace

uint32_t readHostFile(const std::string& path, uint8_t* buffer, uint32_t length, uint32_t offset) {
    if (!buffer) {
        return 0;
    }
    std::FILE* f = openRegularForReading(path);
    if (!f) {
        return 0;
    }
    uint32_t got = 0;
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0) {
        got = static_cast<uint32_t>(std::fread(buffer, 1, length, f));
    }
    std::fclose(f);
    return got;
}

bool isRegularHostFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string resolvedHostPath(const std::string& path) {
    std::string target;
    if (path.empty() || !resolveLinks(path, &target)) {
        return std::string();
    }
    char* folder = ::realpath(folderOf(target).c_str(), nullptr);
    if (!folder) {
        return std::string();
    }
    std::string resolved = folder;
    std::free(folder);
    const std::string name = nameOf(target);
    if (name.empty() || name == "." || name == "..") {
        return std::string();
    }
    return (resolved == "/" ? "" : resolved) + "/" + name;
}

uint32_t writeHostFile(const std::string& path, const uint8_t* buffer, uint32_t length,
                       HostWriteProblem* problem) {
    HostWriteProblem ignored = HostWriteProblem::None;
    HostWriteProblem& why = problem ? *problem : ignored;
    why = HostWriteProblem::Failed;
    if ((!buffer && length != 0) || path.empty()) {
        return 0;
    }
    static const uint8_t kNothing = 0;
    if (!buffer) {
        buffer = &kNothing;
    }
    std::string target;
    if (!resolveLinks(path, &target)) {
        return 0;
    }
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) {
        return 0;
    }
    if (exists && S_ISDIR(old.st_mode)) {
        return 0;
    }
    bool written = false;
    if (exists && (!S_ISREG(old.st_mode) || old.st_nlink > 1)) {
        written = writeInPlace(target, buffer, length, &why);
    } else {
        switch (replaceThroughTemporary(target, exists ? &old : nullptr, buffer, length, &why)) {
            case Replaced::Done:
                written = true;
                break;
            case Replaced::NotHere:
                written = writeInPlace(target, buffer, length, &why);
                break;
            case Replaced::Failed:
                break;
        }
    }
    if (!written) {
        return 0;
    }
    why = HostWriteProblem::None;
    return length;
}

HostCreateStatus createHostFile(const std::string& path, const uint8_t* data, uint32_t length) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno == EEXIST ? HostCreateStatus::Exists : HostCreateStatus::NoNewFile;
    }
    int err = 0;
    const bool wrote = writeAll(fd, data, length, -1, &err);
    const bool flushed = wrote && syncFile(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!flushed || !closed) {
        ::unlink(path.c_str());
        return wrote ? HostCreateStatus::NotFlushed : HostCreateStatus::NotWhole;
    }
    // The new name itself reaches the disk with its folder.
    syncFolder(folderOf(path));
    return HostCreateStatus::Created;
}

bool hostFileNamesIgnoreCase() {
    return false;
}
