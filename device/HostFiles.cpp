// Plain reads and careful writes of files on the computer (.nes and .sav files,
// build-time tables), declared in DumperLink.h.
#include <algorithm>
#include <cstdio>

#include "device/DumperLink.h"

#ifdef _WIN32
#include <windows.h>

#include <random>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#endif

#ifdef _WIN32
namespace {

// Paths arrive in the process code page (QFile::encodeName): UTF-8 where the
// programs' manifest is honoured (Windows 10 1903 and later), the ANSI code
// page before. The wide calls then open every name that reached the program.
std::wstring widePath(const std::string& path) {
    if (path.empty()) {
        return std::wstring();
    }
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.data(),
                                      static_cast<int>(path.size()), nullptr, 0);
    if (n <= 0) {
        return std::wstring();
    }
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                        &wide[0], n);
    return wide;
}

std::FILE* openForReading(const std::string& path) {
    const std::wstring wide = widePath(path);
    return wide.empty() ? nullptr : _wfopen(wide.c_str(), L"rb");
}

}  // namespace
#else
namespace {

std::FILE* openForReading(const std::string& path) {
    return std::fopen(path.c_str(), "rb");
}

}  // namespace
#endif

uint32_t readHostFile(const std::string& path, uint8_t* buffer, uint32_t length, uint32_t offset) {
    if (!buffer) {
        return 0;
    }
    std::FILE* f = openForReading(path);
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

#ifdef _WIN32

// A temporary file in the same folder, written through and flushed, then moved
// over the old file in one step; a failed or interrupted write leaves the old
// file as it was. A read-only or locked old file makes the move fail: the
// write fails and the file stays.
uint32_t writeHostFile(const std::string& path, const uint8_t* buffer, uint32_t length) {
    if (!buffer && length != 0) {
        return 0;
    }
    const std::wstring target = widePath(path);
    if (target.empty()) {
        return 0;
    }
    std::random_device random;
    wchar_t suffix[24];
    swprintf(suffix, sizeof suffix / sizeof suffix[0], L".%08x.part", random());
    const std::wstring temporary = target + suffix;
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    uint32_t done = 0;
    while (done < length) {
        DWORD chunk = 0;
        if (!WriteFile(file, buffer + done, length - done, &chunk, nullptr) || chunk == 0) {
            break;
        }
        done += chunk;
    }
    const bool flushed = done == length && FlushFileBuffers(file);
    const bool closed = CloseHandle(file);
    if (!flushed || !closed ||
        !MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return 0;
    }
    return length;
}

#else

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

bool writeAll(int fd, const uint8_t* data, uint32_t length) {
    uint32_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, data + done, length - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<uint32_t>(n);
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

// Writes over the existing file itself: the only way to save to a device or a
// FIFO, to keep every hard link seeing the new contents, and to save where no
// new file may be created. A failure can leave it partly written.
uint32_t writeInPlace(const std::string& path, const uint8_t* buffer, uint32_t length) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return 0;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && writeAll(fd, buffer, length);
    if (ok && S_ISREG(st.st_mode)) {
        ok = syncFile(fd) == 0;
    }
    ok = ::close(fd) == 0 && ok;
    return ok ? length : 0;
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

enum class Replaced { Done, Failed, NotHere };

// The temporary-file write. NotHere when the folder takes no new file, the old
// file's owner cannot be kept or the old file may not be replaced: the caller
// then writes in place.
Replaced replaceThroughTemporary(const std::string& target, const struct stat* old,
                                 const uint8_t* buffer, uint32_t length) {
    std::string temporary;
    const int fd = createTemporary(target, &temporary);
    if (fd < 0) {
        const bool refused = errno == EACCES || errno == EPERM || errno == EROFS;
        return old && refused ? Replaced::NotHere : Replaced::Failed;
    }
    bool ok = true;
    Replaced failure = Replaced::Failed;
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
    ok = ok && writeAll(fd, buffer, length) && syncFile(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        // A sticky folder lets only the owner replace a file that others may write.
        if (old && (errno == EACCES || errno == EPERM)) {
            failure = Replaced::NotHere;
        }
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return failure;
    }
    return syncFolder(folderOf(target)) ? Replaced::Done : Replaced::Failed;
}

}  // namespace

uint32_t writeHostFile(const std::string& path, const uint8_t* buffer, uint32_t length) {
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
    if (exists && (!S_ISREG(old.st_mode) || old.st_nlink > 1)) {
        return writeInPlace(target, buffer, length);
    }
    switch (replaceThroughTemporary(target, exists ? &old : nullptr, buffer, length)) {
        case Replaced::Done:
            return length;
        case Replaced::NotHere:
            return writeInPlace(target, buffer, length);
        case Replaced::Failed:
            break;
    }
    return 0;
}

#endif
