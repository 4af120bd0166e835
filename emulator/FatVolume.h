// The FAT16 volume the emulated dumper carries when it is served as a disk
// (SectorDevice): the layout a small USB mass-storage device would have, with
// the volume label in the boot sector and in the root directory, and the
// three dumper files at clusters the device chose. Only the layout lives here;
// what the files' sectors read is the device's business.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace emu {

class FatVolume {
public:
    static constexpr uint32_t kSectorSize = 512;
    static constexpr uint32_t kTotalSectors = 32768;  // 16 MiB
    static constexpr uint32_t kSectorsPerCluster = 4;
    static constexpr uint32_t kReservedSectors = 1;
    static constexpr uint32_t kFatCount = 2;
    static constexpr uint32_t kRootEntries = 512;
    static constexpr uint32_t kClusterSize = kSectorSize * kSectorsPerCluster;
    // Room for the largest command the program sends in one write: a save-RAM
    // write of 8 KiB, one 512-byte frame per byte.
    static constexpr uint32_t kCommandFileSize = 8192 * 512;

    // One file of the root directory and where its data lies.
    struct File {
        std::string name;       // "CMD.CMD"
        uint32_t firstCluster;  // clusters are contiguous from here
        uint32_t size;          // bytes
        uint32_t clusterCount() const { return (size + kClusterSize - 1) / kClusterSize; }
    };

    // The label: at most 11 characters; `serial` goes into the boot sector.
    FatVolume(const std::string& label, uint32_t serial);

    // Writes boot sector, both FATs and the root directory into `image` (the
    // whole disk, kTotalSectors sectors, zero-filled first).
    void format(std::vector<uint8_t>* image) const;

    const std::vector<File>& files() const { return files_; }
    // The file whose data holds this sector, and the byte offset in it; null
    // when the sector is not in a file's clusters as laid out at the start.
    const File* fileAt(uint64_t sector, uint32_t* offset) const;
    uint32_t fatSectors() const { return fatSectors_; }
    uint32_t rootDirSector() const { return kReservedSectors + kFatCount * fatSectors_; }
    uint32_t firstDataSector() const { return rootDirSector() + kRootEntries * 32 / kSectorSize; }
    uint32_t clusterCount() const;
    uint64_t sectorOfCluster(uint32_t cluster) const {
        return firstDataSector() + uint64_t(cluster - 2) * kSectorsPerCluster;
    }
    // What a sector is, for the trace: "boot sector", "FAT 1", "root directory",
    // "cluster 66", "CMD.CMD@0x00400".
    std::string describe(uint64_t sector) const;

    static bool validLabel(const std::string& label);

private:
    std::string label_;
    uint32_t serial_;
    uint32_t fatSectors_ = 0;
    std::vector<File> files_;
};

}  // namespace emu
