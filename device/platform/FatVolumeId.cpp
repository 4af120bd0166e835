#include "device/platform/FatVolumeId.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr uint32_t kEntrySize = 32;
constexpr uint8_t kAttrVolumeId = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrLongName = 0x0F;
constexpr uint8_t kDeleted = 0xE5;
// A root directory is searched this far at most: the label entry is normally
// the first one, and a crafted chain must not keep the program reading.
constexpr uint32_t kMaxRootBytes = 1u << 20;

uint16_t get16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

uint32_t get32(const uint8_t* at) {
    return get16(at) | uint32_t(get16(at + 2)) << 16;
}

bool isPowerOfTwo(uint32_t v) {
    return v != 0 && (v & (v - 1)) == 0;
}

std::string labelText(const uint8_t* field) {
    std::string label(reinterpret_cast<const char*>(field), 11);
    // 0x05 stands for a first byte 0xE5, which would mark a deleted entry.
    if (static_cast<uint8_t>(label[0]) == 0x05) {
        label[0] = static_cast<char>(kDeleted);
    }
    while (!label.empty() && (label.back() == ' ' || label.back() == '\0')) {
        label.pop_back();
    }
    return label == "NO NAME" ? std::string() : label;
}

// Looks through directory entries for the volume label. Returns true when the
// search is over (label found or the directory's end marker reached).
bool scanEntries(const std::vector<uint8_t>& bytes, bool* found, std::string* label) {
    for (size_t at = 0; at + kEntrySize <= bytes.size(); at += kEntrySize) {
        const uint8_t* e = bytes.data() + at;
        if (e[0] == 0x00) {
            return true;
        }
        if (e[0] == kDeleted || e[11] == kAttrLongName) {
            continue;
        }
        if ((e[11] & (kAttrVolumeId | kAttrDirectory)) == kAttrVolumeId) {
            *found = true;
            *label = labelText(e);
            return true;
        }
    }
    return false;
}

}  // namespace

bool readFatVolumeId(const VolumeReader& read, FatVolumeId* id) {
    uint8_t boot[512];
    if (!read(0, boot, sizeof boot) || boot[510] != 0x55 || boot[511] != 0xAA) {
        return false;
    }
    const uint32_t bytesPerSector = get16(boot + 11);
    const uint32_t sectorsPerCluster = boot[13];
    const uint32_t reserved = get16(boot + 14);
    const uint32_t fatCount = boot[16];
    const uint32_t rootEntries = get16(boot + 17);
    const uint32_t totalSectors = get16(boot + 19) != 0 ? get16(boot + 19) : get32(boot + 32);
    if (bytesPerSector < 512 || bytesPerSector > 4096 || !isPowerOfTwo(bytesPerSector) ||
        !isPowerOfTwo(sectorsPerCluster) || reserved == 0 || fatCount == 0) {
        return false;
    }
    // FAT32 has no fixed root directory (no entries in the boot sector) and
    // keeps its extended fields further on.
    const bool fat32 = rootEntries == 0;
    const uint32_t fatSectors = fat32 ? get32(boot + 36) : get16(boot + 22);
    const uint8_t* extended = boot + (fat32 ? 64 : 36);
    // 0x29: serial, label and type follow; 0x28: the serial alone.
    std::string bootLabel;
    *id = FatVolumeId();
    if (extended[2] == 0x29 || extended[2] == 0x28) {
        id->hasSerial = true;
        id->serial = get32(extended + 3);
    }
    if (extended[2] == 0x29) {
        bootLabel = labelText(extended + 7);
    }

    // The root directory is read a sector (FAT12/16) or a cluster (FAT32) at
    // a time and only up to its label or its end: the sectors after it may be
    // a dumper's files, which answer reads.
    bool found = false;
    std::string rootLabel;
    const uint64_t fatsEnd =
        (uint64_t(reserved) + uint64_t(fatCount) * fatSectors) * bytesPerSector;
    if (!fat32) {
        const uint32_t rootBytes = std::min<uint32_t>(rootEntries * kEntrySize, kMaxRootBytes);
        std::vector<uint8_t> bytes(bytesPerSector);
        for (uint32_t at = 0; at < rootBytes; at += bytesPerSector) {
            if (!read(fatsEnd + at, bytes.data(), bytesPerSector) ||
                scanEntries(bytes, &found, &rootLabel)) {
                break;
            }
        }
    } else {
        // A cluster chain from the boot sector's root cluster; only clusters
        // the volume holds are followed.
        const uint32_t clusterBytes = bytesPerSector * sectorsPerCluster;
        const uint64_t dataSectors =
            totalSectors > fatsEnd / bytesPerSector ? totalSectors - fatsEnd / bytesPerSector : 0;
        const uint64_t lastCluster = dataSectors / sectorsPerCluster + 1;
        std::vector<uint8_t> bytes(clusterBytes);
        uint32_t cluster = get32(boot + 44) & 0x0FFFFFFF;
        for (uint32_t readBytes = 0; readBytes < kMaxRootBytes; readBytes += clusterBytes) {
            if (cluster < 2 || cluster > lastCluster) {
                break;
            }
            const uint64_t at = fatsEnd + uint64_t(cluster - 2) * clusterBytes;
            if (!read(at, bytes.data(), clusterBytes) || scanEntries(bytes, &found, &rootLabel)) {
                break;
            }
            uint8_t next[4];
            if (!read(uint64_t(reserved) * bytesPerSector + uint64_t(cluster) * 4, next, 4)) {
                break;
            }
            cluster = get32(next) & 0x0FFFFFFF;
        }
    }
    id->label = found ? rootLabel : bootLabel;
    return true;
}

bool readFatVolumeId(const std::string& devicePath, FatVolumeId* id) {
    // Around the page cache, so that only the sectors asked for reach the
    // device: a cached read fills whole pages and reads ahead, and on a small
    // volume that reaches from its root directory into a dumper's files.
    int fd = ::open(devicePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_DIRECT);
    if (fd < 0 && errno == EINVAL) {
        // An image file on a filesystem without direct I/O: nothing answers its reads.
        fd = ::open(devicePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    }
    if (fd < 0) {
        return false;
    }
    // Direct transfers are whole logical blocks into an aligned buffer.
    int blockSize = 0;
    const uint32_t align = ::ioctl(fd, BLKSSZGET, &blockSize) == 0 && blockSize >= 512 &&
                                   blockSize <= 4096 && isPowerOfTwo(uint32_t(blockSize))
                               ? uint32_t(blockSize)
                               : 4096u;
    const VolumeReader read = [fd, align](uint64_t offset, uint8_t* buffer, uint32_t length) {
        const uint64_t first = offset / align * align;
        const uint64_t end = (offset + length + align - 1) / align * align;
        void* window = nullptr;
        if (posix_memalign(&window, 4096, static_cast<size_t>(end - first)) != 0) {
            return false;
        }
        auto* bytes = static_cast<uint8_t*>(window);
        uint64_t done = 0;
        while (done < end - first) {
            const ssize_t n = ::pread(fd, bytes + done, static_cast<size_t>(end - first - done),
                                      static_cast<off_t>(first + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            done += static_cast<uint64_t>(n);
        }
        // The end of an image file may fall inside the last block.
        const bool ok = done >= offset + length - first;
        if (ok) {
            std::memcpy(buffer, bytes + (offset - first), length);
        }
        std::free(window);
        return ok;
    };
    const bool ok = readFatVolumeId(read, id);
    ::close(fd);
    return ok;
}

}  // namespace platform
