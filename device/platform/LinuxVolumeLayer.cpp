#include "device/platform/LinuxVolumeLayer.h"

#include "device/platform/FatVolumeId.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr char kFirstLetter = 'D';
constexpr char kLastLetter = 'Z';
constexpr size_t kDirectAlignment = 4096;  // covers every logical block size in use

std::string readSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r')) {
        s.pop_back();
    }
    return s;
}

IoStatus statusFromErrno(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return IoStatus::NotFound;
        case EACCES:
        case EPERM:
            return IoStatus::AccessDenied;
        case EINVAL:
            return IoStatus::InvalidArgument;
        default:
            return IoStatus::DeviceError;
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// FAT volumes carry their own label and serial; other filesystems are not read.
bool isFatMount(const MountEntry& entry) {
    return entry.fsType == "vfat" || entry.fsType == "msdos";
}

}  // namespace

std::string decodeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::string decodeLabelLink(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            hexValue(name[i + 2]) >= 0 && hexValue(name[i + 3]) >= 0) {
            out += static_cast<char>(hexValue(name[i + 2]) * 16 + hexValue(name[i + 3]));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::vector<MountEntry> parseMountInfo(const std::string& text) {
    std::vector<MountEntry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string w; words >> w;) {
            fields.push_back(w);
        }
        // id parent maj:min root mountpoint options [optional...] - type source superopts
        const auto dash =
            std::find(fields.begin() + std::min<size_t>(fields.size(), 6), fields.end(), "-");
        if (fields.size() < 7 || dash == fields.end() || fields.end() - dash < 3) {
            continue;
        }
        MountEntry e;
        const std::string& dev = fields[2];
        const size_t colon = dev.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        e.major = static_cast<unsigned>(std::strtoul(dev.c_str(), nullptr, 10));
        e.minor = static_cast<unsigned>(std::strtoul(dev.c_str() + colon + 1, nullptr, 10));
        e.mountPoint = decodeMountField(fields[4]);
        e.fsType = *(dash + 1);
        e.source = decodeMountField(*(dash + 2));
        entries.push_back(e);
    }
    return entries;
}

LinuxVolumeLayer::LinuxVolumeLayer(std::string procRoot, std::string sysRoot, std::string devRoot)
    : procRoot_(std::move(procRoot)), sysRoot_(std::move(sysRoot)), devRoot_(std::move(devRoot)) {}

bool LinuxVolumeLayer::isRemovableDevice(unsigned major, unsigned minor) const {
    std::error_code ec;
    const fs::path link = fs::path(sysRoot_) / "dev" / "block" /
                          (std::to_string(major) + ":" + std::to_string(minor));
    fs::path dir = fs::canonical(link, ec);
    if (ec) {
        return false;
    }
    // A partition has a `partition` file; its disk, the parent directory, says `removable`.
    if (fs::exists(dir / "partition", ec)) {
        dir = dir.parent_path();
    }
    return trim(readSmallFile((dir / "removable").string())) == "1";
}

std::string LinuxVolumeLayer::sourcePath(const MountEntry& entry) const {
    // Sources name /dev nodes; look them up under our own device root.
    return entry.source.rfind("/dev/", 0) == 0 ? devRoot_ + entry.source.substr(4) : entry.source;
}

bool LinuxVolumeLayer::isEmulatedVolume(const MountEntry& entry, const FatVolumeId* fat) const {
    return entry.fsType == kEmulatorFsType ||
           (fat && fat->hasSerial && fat->serial == kEmulatedDumperVolumeSerial);
}

std::string LinuxVolumeLayer::labelOf(const MountEntry& entry, const FatVolumeId* fat) const {
    if (entry.fsType == kEmulatorFsType) {
        return entry.source;
    }
    std::error_code ec;
    const fs::path byLabel = fs::path(devRoot_) / "disk" / "by-label";
    const fs::path source = fs::weakly_canonical(sourcePath(entry), ec);
    for (fs::directory_iterator it(byLabel, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (fs::canonical(it->path(), ec2) == source && !ec2) {
            return decodeLabelLink(it->path().filename().string());
        }
    }
    // No udev, or rules that skip whole-disk removable devices: the FAT
    // volume's own label, from where udev would have taken it.
    return fat ? fat->label : std::string();
}

std::vector<RemovableVolume> LinuxVolumeLayer::removableVolumes() const {
    std::vector<MountEntry> candidates;
    for (const MountEntry& e : parseMountInfo(readSmallFile(procRoot_ + "/self/mountinfo"))) {
        if (e.fsType == kEmulatorFsType || (e.major != 0 && isRemovableDevice(e.major, e.minor))) {
            candidates.push_back(e);
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const MountEntry& a, const MountEntry& b) { return a.mountPoint < b.mountPoint; });
    // A filesystem mounted twice shows up once, at its first mount point.
    std::vector<RemovableVolume> volumes;
    char letter = kFirstLetter;
    for (const MountEntry& e : candidates) {
        if (letter > kLastLetter) {
            break;
        }
        FatVolumeId fatId;
        const FatVolumeId* fat =
            isFatMount(e) && readFatVolumeId(sourcePath(e), &fatId) ? &fatId : nullptr;
        volumes.push_back({letter++, e.mountPoint, labelOf(e, fat), e.major, e.minor,
                           isEmulatedVolume(e, fat), e.fsType == kEmulatorFsType});
    }
    return volumes;
}

bool LinuxVolumeLayer::isCurrent(const RemovableVolume& volume) {
    struct stat st;
    return ::stat(volume.mountPoint.c_str(), &st) == 0 &&
           st.st_dev == makedev(volume.major, volume.minor);
}

bool LinuxVolumeLayer::lookUp(const std::function<bool(const RemovableVolume&)>& match,
                              RemovableVolume* volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A record of the last scan is taken while its filesystem is still the one
    // mounted at its mount point. A replugged dumper comes back as another
    // device (often at the same place) and an unplugged one leaves its mount
    // point to the filesystem below: either way the volumes are listed afresh,
    // and the fresh record stands even when it does not match either.
    for (const bool fresh : {false, true}) {
        for (const RemovableVolume& v : lastScan_) {
            if (match(v) && (fresh || isCurrent(v))) {
                *volume = v;
                return true;
            }
        }
        if (!fresh) {
            lastScan_ = removableVolumes();
        }
    }
    return false;
}

bool LinuxVolumeLayer::findVolume(char letter, RemovableVolume* volume) {
    return lookUp([letter](const RemovableVolume& v) { return v.letter == letter; }, volume);
}

uint32_t LinuxVolumeLayer::driveMask() {
    std::lock_guard<std::mutex> lock(mutex_);
    lastScan_ = removableVolumes();
    uint32_t mask = 0;
    for (const RemovableVolume& v : lastScan_) {
        mask |= 1u << (v.letter - 'A');
    }
    return mask;
}

bool LinuxVolumeLayer::isRemovable(char letter) {
    RemovableVolume v;
    return findVolume(letter, &v);
}

bool LinuxVolumeLayer::volumeLabel(char letter, std::string* label) {
    RemovableVolume v;
    if (!findVolume(letter, &v)) {
        return false;
    }
    *label = v.label;
    return true;
}

bool LinuxVolumeLayer::isEmulatedDumper(char letter) {
    RemovableVolume v;
    return findVolume(letter, &v) && v.emulated;
}

std::string LinuxVolumeLayer::rootPath(char letter) {
    RemovableVolume v;
    return findVolume(letter, &v) ? v.mountPoint : std::string();
}

std::string LinuxVolumeLayer::filePath(char letter, const char* fileName) {
    RemovableVolume v;
    if (!findVolume(letter, &v)) {
        // A path that cannot exist, so that the open fails like a missing drive.
        return std::string("/nonexistent-volume-") + letter + "/" + fileName;
    }
    return v.mountPoint + "/" + fileName;
}

bool LinuxVolumeLayer::holdsPath(char letter, const std::string& path) {
    RemovableVolume v;
    if (path.empty() || !findVolume(letter, &v)) {
        return false;
    }
    if (v.mountPoint != "/" && (path == v.mountPoint || path.rfind(v.mountPoint + "/", 0) == 0)) {
        return true;
    }
    // The file, or the nearest folder above it that exists.
    std::string probe = path;
    struct stat st;
    while (::stat(probe.c_str(), &st) != 0) {
        const size_t slash = probe.rfind('/');
        if (slash == std::string::npos || probe == "/") {
            return false;
        }
        probe = slash == 0 ? "/" : probe.substr(0, slash);
    }
    return st.st_dev == makedev(v.major, v.minor);
}

bool LinuxVolumeLayer::volumeOfPath(const std::string& path, RemovableVolume* volume) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return false;
    }
    const std::string root = path.substr(0, slash);
    return lookUp(
        [&root](const RemovableVolume& v) {
            return v.mountPoint == root || (root.empty() && v.mountPoint == "/");
        },
        volume);
}

int LinuxVolumeLayer::pathHandle(const std::string& path, IoStatus* status) {
    RemovableVolume volume;
    if (!volumeOfPath(path, &volume)) {
        *status = IoStatus::NotFound;
        return -1;
    }
    // A handle on the name itself, without following a link or opening what
    // it names (a FIFO would block, a device node could act on the open).
    const int pathFd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (pathFd < 0) {
        *status = errno == ELOOP ? IoStatus::Refused : statusFromErrno(errno);
        return -1;
    }
    struct stat st;
    const bool safe = ::fstat(pathFd, &st) == 0 && S_ISREG(st.st_mode) &&
                      st.st_dev == makedev(volume.major, volume.minor);
    if (!safe) {
        ::close(pathFd);
        *status = IoStatus::Refused;
        return -1;
    }
    *status = IoStatus::Ok;
    return pathFd;
}

IoStatus LinuxVolumeLayer::checkFile(const std::string& path) {
    IoStatus status = IoStatus::Ok;
    const int pathFd = pathHandle(path, &status);
    if (pathFd >= 0) {
        ::close(pathFd);
    }
    return status;
}

int LinuxVolumeLayer::openVolumeFile(const std::string& path, int flags, IoStatus* status) {
    const int pathFd = pathHandle(path, status);
    if (pathFd < 0) {
        return -1;
    }
    // Reopen that very file through its handle, so nothing can be swapped in between.
    const std::string handle = "/proc/self/fd/" + std::to_string(pathFd);
    int fd = openHandle(handle, flags | O_CLOEXEC);
    if (fd < 0 && errno == EINVAL && (flags & O_DIRECT)) {
        RemovableVolume volume;
        if (!volumeOfPath(path, &volume) || !volume.uncachedMount) {
            // A read through the page cache could deliver an answer the device
            // gave before the last command: a wrong dump. Only the emulated
            // dumper's own mount, which bypasses the cache itself, may do
            // without; its USB stick form is a FAT volume like any other.
            ::close(pathFd);
            *status = IoStatus::NoDirectIo;
            return -1;
        }
        fd = openHandle(handle, (flags & ~O_DIRECT) | O_CLOEXEC);
    }
    const int err = errno;
    ::close(pathFd);
    if (fd < 0) {
        *status = statusFromErrno(err);
        return -1;
    }
    *status = IoStatus::Ok;
    return fd;
}

int LinuxVolumeLayer::createVolumeFile(const std::string& path, IoStatus* status) {
    RemovableVolume volume;
    if (!volumeOfPath(path, &volume)) {
        *status = IoStatus::NotFound;
        return -1;
    }
    // O_EXCL fails on anything already there under that name, a dangling link
    // included, so only a new regular file in the volume's root is created.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        *status = errno == EEXIST ? IoStatus::Refused : statusFromErrno(errno);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_dev != makedev(volume.major, volume.minor)) {
        ::close(fd);
        *status = IoStatus::Refused;
        return -1;
    }
    *status = IoStatus::Ok;
    return fd;
}

IoStatus LinuxVolumeLayer::readUncached(const std::string& path, uint32_t offset, uint8_t* buffer,
                                        uint32_t length, uint32_t* delivered) {
    *delivered = 0;
    IoStatus status = IoStatus::Ok;
    const int fd = openVolumeFile(path, O_RDONLY | O_DIRECT, &status);
    if (fd < 0) {
        return status;
    }
    void* aligned = nullptr;
    const size_t size =
        (static_cast<size_t>(length) + kDirectAlignment - 1) / kDirectAlignment * kDirectAlignment;
    if (posix_memalign(&aligned, kDirectAlignment, std::max(size, kDirectAlignment)) != 0) {
        ::close(fd);
        return IoStatus::DeviceError;
    }
    const ssize_t got = ::pread(fd, aligned, length, static_cast<off_t>(offset));
    const int err = errno;
    ::close(fd);
    if (got < 0) {
        std::free(aligned);
        return statusFromErrno(err);
    }
    std::memcpy(buffer, aligned, static_cast<size_t>(got));
    std::free(aligned);
    *delivered = static_cast<uint32_t>(got);
    return IoStatus::Ok;
}

IoStatus LinuxVolumeLayer::writeReplacing(const std::string& path, const uint8_t* data,
                                          uint32_t length, uint32_t* written) {
    *written = 0;
    IoStatus status = IoStatus::Ok;
    // Written over the file's own clusters, never truncated or cut: Linux's
    // FAT driver gives the clusters a file lets go of to the next file that
    // grows from a moving hint, so a command file truncated (or cut and grown
    // again) lands in other clusters, and a dumper that watches its command
    // file's clusters never sees the frames. What a longer earlier command
    // left after this one is never written again, so no dumper acts on it.
    int fd = openVolumeFile(path, O_WRONLY, &status);
    if (fd < 0 && status == IoStatus::NotFound) {
        fd = createVolumeFile(path, &status);
    }
    if (fd < 0) {
        return status;
    }
    uint32_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, data + done, length - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int err = errno;
            ::close(fd);
            *written = done;
            return statusFromErrno(err);
        }
        done += static_cast<uint32_t>(n);
    }
    // On a real FAT volume the frames would otherwise wait in the page cache
    // while the answer is already being read: they must reach the device first.
    if (flushData(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return statusFromErrno(err);
    }
    *written = done;
    return ::close(fd) == 0 ? IoStatus::Ok : IoStatus::DeviceError;
}

LockStatus LinuxVolumeLayer::lockVolume(char letter, int waitMs) {
    unlockVolume();
    RemovableVolume volume;
    if (!findVolume(letter, &volume)) {
        return LockStatus::Failed;
    }
    const int fd = ::open(volume.mountPoint.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return LockStatus::Failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lockFd_ = fd;
            return LockStatus::Locked;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // A filesystem without locks: nothing to hold, nothing to wait for.
            ::close(fd);
            return LockStatus::Locked;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return LockStatus::Busy;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void LinuxVolumeLayer::unlockVolume() {
    if (lockFd_ >= 0) {
        ::close(lockFd_);  // closing the only descriptor releases the lock
        lockFd_ = -1;
    }
}

LinuxVolumeLayer::~LinuxVolumeLayer() {
    unlockVolume();
}

int LinuxVolumeLayer::openHandle(const std::string& handle, int flags) {
    return ::open(handle.c_str(), flags);
}

int LinuxVolumeLayer::flushData(int fd) {
    int result;
    do {
        result = ::fdatasync(fd);
    } while (result != 0 && errno == EINTR);
    return result;
}

VolumeLayer& systemVolumeLayer() {
    static LinuxVolumeLayer layer;
    return layer;
}

}  // namespace platform
