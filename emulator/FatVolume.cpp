#include "emulator/FatVolume.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "emulator/EmulatedDumper.h"

namespace emu {

namespace {

constexpr uint8_t kMediaDescriptor = 0xF8;
constexpr uint8_t kAttrArchive = 0x20;
constexpr uint8_t kAttrVolumeLabel = 0x08;
// 2024-01-01 00:00, in the FAT date and time format.
constexpr uint16_t kFatDate = ((2024 - 1980) << 9) | (1 << 5) | 1;
constexpr uint16_t kFatTime = 0;

void put16(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}

void put32(uint8_t* at, uint32_t v) {
    put16(at, v);
    put16(at + 2, v >> 16);
}

// "CMD.CMD" -> "CMD     CMD"; the label as it stands, blank-padded.
void putShortName(uint8_t* at, const std::string& name) {
    std::memset(at, ' ', 11);
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::memcpy(at, base.data(), std::min<size_t>(base.size(), 8));
    std::memcpy(at + 8, ext.data(), std::min<size_t>(ext.size(), 3));
}

void putDirectoryEntry(uint8_t* at, const uint8_t* name11, uint8_t attributes, uint32_t cluster,
                       uint32_t size) {
    std::memcpy(at, name11, 11);
    at[11] = attributes;
    put16(at + 14, kFatTime);  // created
    put16(at + 16, kFatDate);
    put16(at + 18, kFatDate);  // last access
    put16(at + 22, kFatTime);  // written
    put16(at + 24, kFatDate);
    put16(at + 26, cluster);
    put32(at + 28, size);
}

}  // namespace

bool FatVolume::validLabel(const std::string& label) {
    if (label.empty() || label.size() > 11 || label[0] == ' ') {
        return false;
    }
    for (const char c : label) {
        if (c < 0x20 || c > 0x7E || std::strchr("\"*+,./:;<=>?[\\]|", c)) {
            return false;
        }
    }
    return true;
}

FatVolume::FatVolume(const std::string& label, uint32_t serial) : label_(label), serial_(serial) {
    // The FAT must cover every cluster the data area holds, and the data area
    // is what the FATs leave: settle both together.
    fatSectors_ = 1;
    for (;;) {
        const uint32_t entries = clusterCount() + 2;
        const uint32_t needed = (entries * 2 + kSectorSize - 1) / kSectorSize;
        if (needed <= fatSectors_) {
            break;
        }
        fatSectors_ = needed;
    }
    // The identity file first, then the data file, then the command file,
    // each contiguous, the rest of the volume free.
    uint32_t cluster = 2;
    for (const auto& [name, size] :
         {std::make_pair(EmulatedDumper::kIdentityFile, EmulatedDumper::kIdentityFileSize),
          std::make_pair(EmulatedDumper::kDataFile, EmulatedDumper::kDataFileSize),
          std::make_pair(EmulatedDumper::kCommandFile, kCommandFileSize)}) {
        files_.push_back({name, cluster, size});
        cluster += files_.back().clusterCount();
    }
}

uint32_t FatVolume::clusterCount() const {
    return (kTotalSectors - firstDataSector()) / kSectorsPerCluster;
}

void FatVolume::format(std::vector<uint8_t>* image) const {
    image->assign(uint64_t(kTotalSectors) * kSectorSize, 0);
    uint8_t* boot = image->data();
    const uint8_t jump[3] = {0xEB, 0x3C, 0x90};
    std::memcpy(boot, jump, sizeof jump);
    std::memcpy(boot + 3, "FCEMU1.0", 8);
    put16(boot + 11, kSectorSize);
    boot[13] = kSectorsPerCluster;
    put16(boot + 14, kReservedSectors);
    boot[16] = kFatCount;
    put16(boot + 17, kRootEntries);
    put16(boot + 19, kTotalSectors);  // fits 16 bits
    boot[21] = kMediaDescriptor;
    put16(boot + 22, fatSectors_);
    put16(boot + 24, 32);  // sectors per track, heads: nominal
    put16(boot + 26, 64);
    put32(boot + 28, 0);  // no partition table: the volume starts at sector 0
    put32(boot + 32, 0);
    boot[36] = 0x80;  // drive number
    boot[38] = 0x29;  // extended boot signature: serial, label and type follow
    put32(boot + 39, serial_);
    uint8_t label11[11];
    std::memset(label11, ' ', sizeof label11);
    std::memcpy(label11, label_.data(), std::min<size_t>(label_.size(), 11));
    std::memcpy(boot + 43, label11, 11);
    std::memcpy(boot + 54, "FAT16   ", 8);
    boot[510] = 0x55;
    boot[511] = 0xAA;

    for (uint32_t copy = 0; copy < kFatCount; ++copy) {
        uint8_t* fat =
            image->data() + uint64_t(kReservedSectors + copy * fatSectors_) * kSectorSize;
        put16(fat, 0xFF00 | kMediaDescriptor);
        put16(fat + 2, 0xFFFF);
        for (const File& f : files_) {
            for (uint32_t i = 0; i < f.clusterCount(); ++i) {
                const uint32_t cluster = f.firstCluster + i;
                put16(fat + cluster * 2, i + 1 == f.clusterCount() ? 0xFFFF : cluster + 1);
            }
        }
    }

    uint8_t* root = image->data() + uint64_t(rootDirSector()) * kSectorSize;
    putDirectoryEntry(root, label11, kAttrVolumeLabel, 0, 0);
    for (size_t i = 0; i < files_.size(); ++i) {
        uint8_t name11[11];
        putShortName(name11, files_[i].name);
        putDirectoryEntry(root + 32 * (i + 1), name11, kAttrArchive, files_[i].firstCluster,
                          files_[i].size);
    }
}

const FatVolume::File* FatVolume::fileAt(uint64_t sector, uint32_t* offset) const {
    if (sector < firstDataSector()) {
        return nullptr;
    }
    const uint64_t cluster = (sector - firstDataSector()) / kSectorsPerCluster + 2;
    for (const File& f : files_) {
        if (cluster >= f.firstCluster && cluster < f.firstCluster + f.clusterCount()) {
            *offset =
                static_cast<uint32_t>((sector - sectorOfCluster(f.firstCluster)) * kSectorSize);
            return &f;
        }
    }
    return nullptr;
}

std::string FatVolume::describe(uint64_t sector) const {
    char text[64];
    uint32_t offset = 0;
    if (const File* f = fileAt(sector, &offset)) {
        std::snprintf(text, sizeof text, "%s@0x%05X", f->name.c_str(), offset);
    } else if (sector < kReservedSectors) {
        std::snprintf(text, sizeof text, "boot sector");
    } else if (sector < rootDirSector()) {
        std::snprintf(text, sizeof text, "FAT %u",
                      unsigned((sector - kReservedSectors) / fatSectors_ + 1));
    } else if (sector < firstDataSector()) {
        std::snprintf(text, sizeof text, "root directory");
    } else {
        std::snprintf(text, sizeof text, "cluster %u",
                      unsigned((sector - firstDataSector()) / kSectorsPerCluster + 2));
    }
    return text;
}

}  // namespace emu
