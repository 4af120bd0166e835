// The label and serial a FAT volume carries, read from small volume images.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "device/platform/FatVolumeId.h"

namespace {

void put16(std::string* s, size_t at, uint32_t v) {
    (*s)[at] = static_cast<char>(v);
    (*s)[at + 1] = static_cast<char>(v >> 8);
}

void put32(std::string* s, size_t at, uint32_t v) {
    put16(s, at, v);
    put16(s, at + 2, v >> 16);
}

// One 32-byte directory entry; the name is 11 bytes.
std::string entry(const char* name11, uint8_t attributes) {
    std::string e(32, '\0');
    e.replace(0, 11, name11, 11);
    e[11] = static_cast<char>(attributes);
    return e;
}

const std::string kFile = entry("CMD     CMD", 0x20);
const std::string kLongName = entry(
    "\x41"
    "c\0m\0d\0.\0c\0",
    0x0F);

// 512-byte sectors. FAT16: one reserved sector, two FATs of one sector, a
// root directory of 32 entries (two sectors) at sector 3. FAT32: two reserved sectors, one
// FAT of one sector, one sector per cluster from sector 3, the root directory
// a chain from cluster 2 (`chain`: the FAT entry of each cluster from 2 on).
struct Image {
    bool fat32 = false;
    uint8_t signature = 0x29;
    std::string bootLabel = "RA Zavizo  ";
    std::vector<std::string> root;  // entries, in order
    std::vector<uint32_t> chain = {0x0FFFFFFF};
};

std::string build(const Image& image) {
    std::string disk(64 * 512, '\0');
    put16(&disk, 11, 512);
    disk[13] = 1;
    put16(&disk, 19, 64);
    const size_t extended = image.fat32 ? 64 : 36;
    disk[extended + 2] = static_cast<char>(image.signature);
    put32(&disk, extended + 3, 0xFCE3D00Du);
    disk.replace(extended + 7, 11, image.bootLabel);
    disk[510] = '\x55';
    disk[511] = '\xAA';
    std::string root;
    for (const std::string& e : image.root) {
        root += e;
    }
    if (!image.fat32) {
        put16(&disk, 14, 1);
        disk[16] = 2;
        put16(&disk, 17, 32);
        put16(&disk, 22, 1);
        disk.replace(3 * 512, root.size(), root);
    } else {
        put16(&disk, 14, 2);
        disk[16] = 1;
        put32(&disk, 36, 1);
        put32(&disk, 44, 2);
        for (size_t i = 0; i < image.chain.size(); ++i) {
            put32(&disk, 2 * 512 + (2 + i) * 4, image.chain[i]);
        }
        disk.replace(3 * 512, root.size(), root);
    }
    return disk;
}

platform::VolumeReader readerOf(const std::string& disk) {
    return [&disk](uint64_t offset, uint8_t* buffer, uint32_t length) {
        if (offset > disk.size() || length > disk.size() - offset) {
            return false;
        }
        std::memcpy(buffer, disk.data() + offset, length);
        return true;
    };
}

TEST(FatVolumeId, TheRootDirectorysLabelComesBeforeTheBootSectors) {
    std::vector<std::string> sixteenFiles(16, kFile);
    std::vector<std::string> secondCluster = sixteenFiles;
    secondCluster.push_back(entry("IN CLUSTER3", 0x08));
    const struct {
        const char* what;
        Image image;
        const char* label;
    } cases[] = {
        {"relabelled as Windows does it: the root directory's entry only",
         {false, 0x29, "RA Zavizo  ", {kLongName, kFile, entry("NEW LABEL  ", 0x28)}},
         "NEW LABEL"},
        {"no label entry: the boot sector's", {false, 0x29, "RA Zavizo  ", {kFile}}, "RA Zavizo"},
        {"deleted label entries, long names and folders are no label",
         {false,
          0x29,
          "RA Zavizo  ",
          {entry("\xE5OLD LABEL ", 0x08), kLongName, entry("SUBDIR     ", 0x18), kFile}},
         "RA Zavizo"},
        {"the search ends at the end marker",
         {false, 0x29, "RA Zavizo  ", {kFile, std::string(32, '\0'), entry("LATE       ", 0x08)}},
         "RA Zavizo"},
        {"NO NAME is none", {false, 0x29, "NO NAME    ", {}}, ""},
        {"0x05 stands for a first byte 0xE5",
         {false, 0x29, "RA Zavizo  ", {entry("\x05X         ", 0x08)}},
         "\xE5X"},
        {"no extended boot signature: the root directory still has it",
         {false, 0x00, "xxxxxxxxxxx", {entry("OLD DISK   ", 0x08)}},
         "OLD DISK"},
        {"FAT32: the label in the second cluster of the root chain",
         {true, 0x29, "RA Zavizo  ", secondCluster, {3, 0x0FFFFFFF}},
         "IN CLUSTER3"},
        {"FAT32: a root chain that loops ends with the boot sector's label",
         {true, 0x29, "RA Zavizo  ", sixteenFiles, {2}},
         "RA Zavizo"},
        {"FAT32: a root chain into clusters the volume does not hold",
         {true, 0x29, "RA Zavizo  ", sixteenFiles, {0x0FFFFF00}},
         "RA Zavizo"},
    };
    for (const auto& c : cases) {
        const std::string disk = build(c.image);
        platform::FatVolumeId id;
        ASSERT_TRUE(platform::readFatVolumeId(readerOf(disk), &id)) << c.what;
        EXPECT_EQ(id.label, c.label) << c.what;
        EXPECT_EQ(id.hasSerial, c.image.signature != 0) << c.what;
    }
}

// On a small volume the dumper's files follow the root directory closely, and
// their sectors answer reads: the search reads sector by sector and stops at
// the label.
TEST(FatVolumeId, ReadsNoSectorPastTheLabel) {
    Image image;
    image.root.assign(16, kFile);  // the first root sector full of files
    image.root.push_back(entry("SECOND     ", 0x08));
    const std::string disk = build(image);
    std::vector<std::pair<uint64_t, uint32_t>> reads;
    const platform::VolumeReader reader = [&](uint64_t offset, uint8_t* buffer, uint32_t length) {
        reads.emplace_back(offset, length);
        return readerOf(disk)(offset, buffer, length);
    };
    platform::FatVolumeId id;
    ASSERT_TRUE(platform::readFatVolumeId(reader, &id));
    EXPECT_EQ(id.label, "SECOND");
    using Reads = std::vector<std::pair<uint64_t, uint32_t>>;
    EXPECT_EQ(reads, (Reads{{0, 512}, {3 * 512, 512}, {4 * 512, 512}}));
}

TEST(FatVolumeId, SerialAndRefusals) {
    Image serialOnly;
    serialOnly.signature = 0x28;
    std::string disk = build(serialOnly);
    platform::FatVolumeId id;
    ASSERT_TRUE(platform::readFatVolumeId(readerOf(disk), &id));
    EXPECT_TRUE(id.hasSerial);
    EXPECT_EQ(id.serial, 0xFCE3D00Du);
    EXPECT_EQ(id.label, "");  // 0x28 carries no label field

    // A root directory that cannot be read costs the label, not the volume.
    disk = build(Image()).substr(0, 512);
    ASSERT_TRUE(platform::readFatVolumeId(readerOf(disk), &id));
    EXPECT_EQ(id.label, "RA Zavizo");

    const struct {
        const char* what;
        size_t at;
        char value;
    } broken[] = {
        {"no boot signature", 511, '\0'},
        {"sector size 0", 12, '\0'},
        {"cluster size not a power of two", 13, 3},
        {"no FAT", 16, 0},
    };
    for (const auto& b : broken) {
        disk = build(Image());
        disk[b.at] = b.value;
        EXPECT_FALSE(platform::readFatVolumeId(readerOf(disk), &id)) << b.what;
    }
    EXPECT_FALSE(platform::readFatVolumeId(readerOf(std::string(100, '\0')), &id));
}

}  // namespace
