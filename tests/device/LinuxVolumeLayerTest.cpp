// Volume enumeration on fixture proc, sys and dev trees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>

#include "device/platform/LinuxVolumeLayer.h"

namespace fs = std::filesystem;

namespace {

// Builds small proc, sys and dev trees in a temporary folder and checks which mounts the Linux
// layer lists as removable volumes, and under which letters. The fixture ties the trees together
// by device number: a mountinfo line's 8:17 names a link in sys/dev/block, which leads to the
// disk's removable flag. Each call of layer() makes a new layer over the same tree, so tests share
// no layer object. The parsing functions are also tested directly on strings, without the fixture.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

class LinuxVolumeLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart; the removal below
        // clears what an aborted run with the same id left behind.
        root = fs::temp_directory_path() / ("fc-volumes-" + std::to_string(::getpid()));
        fs::remove_all(root);
        const fs::path sys = root / "sys";
        // A USB stick's partition (disk removable) and a fixed disk's partition.
        const fs::path usbDisk = sys / "devices/pci0000:00/0000:00:14.0/usb1/1-1/host6/block/sdb";
        writeFile(usbDisk / "removable", "1\n");
        // The partition folder has no removable flag of its own; it is in the parent folder, so
        // 8:17 must be traced from sdb1 up to sdb.
        writeFile(usbDisk / "sdb1" / "partition", "1\n");
        const fs::path fixedDisk = sys / "devices/pci0000:00/ata1/host0/block/sda";
        writeFile(fixedDisk / "removable", "0\n");
        writeFile(fixedDisk / "sda1" / "partition", "1\n");
        // A whole-disk removable device without partitions (a card reader).
        const fs::path card = sys / "devices/pci0000:00/usb2/2-1/host7/block/sdc";
        // Here the flag is in the very folder that 8:32 links to, with no parent disk to climb to.
        writeFile(card / "removable", "1\n");
        fs::create_directories(sys / "dev/block");
        fs::create_directory_symlink(usbDisk / "sdb1", sys / "dev/block/8:17");
        fs::create_directory_symlink(fixedDisk / "sda1", sys / "dev/block/8:1");
        fs::create_directory_symlink(card, sys / "dev/block/8:32");

        const fs::path dev = root / "dev";
        writeFile(dev / "sdb1", "");
        writeFile(dev / "sda1", "");
        writeFile(dev / "sdc", "");
        fs::create_directories(dev / "disk/by-label");
        // The link's name holds the four characters \x20 literally, the way udev writes a space in
        // a label.
        fs::create_symlink("../../sdb1", dev / "disk/by-label/MY\\x20STICK");
        fs::create_symlink("../../sda1", dev / "disk/by-label/SYSTEM");

        // Only 8:17, 8:32 and the emulator's mount should be listed: 8:1 is on a fixed disk, and
        // proc and the portal are neither removable disks nor the emulator. The card comes after
        // the stick here, so file order differs from the expected order.
        writeFile(root / "proc/self/mountinfo",
                  "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
                  "28 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                  "90 28 8:17 / /media/user/MY\\040STICK rw,nosuid shared:40 - vfat /dev/sdb1 rw\n"
                  "91 28 0:55 / /tmp/emu\\040mount rw,nosuid,nodev - fuse.fcdumper-emu "
                  "RA\\040Zavizo rw,user_id=0\n"
                  "92 28 8:32 / /media/card rw - vfat /dev/sdc rw\n"
                  "93 28 0:56 / /run/user/1000/doc rw - fuse.portal portal rw\n"
                  "garbage line\n");
    }
    void TearDown() override { fs::remove_all(root); }

    platform::LinuxVolumeLayer layer() const {
        return platform::LinuxVolumeLayer((root / "proc").string(), (root / "sys").string(),
                                          (root / "dev").string());
    }
    fs::path root;
};

TEST(MountInfo, DecodesEscapesAndSkipsMalformedLines) {
    // Mountinfo escapes are a backslash and three octal digits: \040 is 32, a space, and \134 is
    // the backslash itself.
    EXPECT_EQ(platform::decodeMountField("a\\040b\\011c\\012d\\134e"), "a b\tc\nd\\e");
    // Two digits are not a complete escape, so the text stays as it is.
    EXPECT_EQ(platform::decodeMountField("trailing\\04"), "trailing\\04");
    EXPECT_EQ(platform::decodeLabelLink("MY\\x20STICK\\x2f"), "MY STICK/");
    // The optional fields, here master:1 and shared:2, vary in number, so the type and source can
    // only be found after the lone dash.
    const auto entries = platform::parseMountInfo(
        "36 35 98:0 /mnt1 /mnt/my\\040disk rw,noatime master:1 shared:2 - ext3 /dev/root rw\n"
        "x\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].major, 98u);
    EXPECT_EQ(entries[0].mountPoint, "/mnt/my disk");
    EXPECT_EQ(entries[0].fsType, "ext3");
    EXPECT_EQ(entries[0].source, "/dev/root");
}

TEST_F(LinuxVolumeLayerTest, ListsRemovableVolumesInMountPointOrder) {
    const auto volumes = layer().removableVolumes();
    ASSERT_EQ(volumes.size(), 3u);
    // Letters start at D and follow the sorted mount points: "/media/card" sorts before
    // "/media/user".
    EXPECT_EQ(volumes[0].letter, 'D');
    EXPECT_EQ(volumes[0].mountPoint, "/media/card");
    EXPECT_EQ(volumes[1].letter, 'E');
    EXPECT_EQ(volumes[1].mountPoint, "/media/user/MY STICK");
    EXPECT_EQ(volumes[1].label, "MY STICK");
    EXPECT_EQ(volumes[2].letter, 'F');
    EXPECT_EQ(volumes[2].mountPoint, "/tmp/emu mount");
    // No by-label link exists for this mount; the expected label is its mountinfo source with \040
    // decoded.
    EXPECT_EQ(volumes[2].label, "RA Zavizo");
}

TEST_F(LinuxVolumeLayerTest, AnswersByLetter) {
    platform::LinuxVolumeLayer l = layer();
    // Bit 0 stands for A, so D, E and F are bits 3 to 5, a mask of 56.
    EXPECT_EQ(l.driveMask(), (1u << 3) | (1u << 4) | (1u << 5));
    EXPECT_TRUE(l.isRemovable('F'));
    EXPECT_FALSE(l.isRemovable('G'));
    std::string label;
    EXPECT_TRUE(l.volumeLabel('F', &label));
    EXPECT_EQ(label, "RA Zavizo");
    EXPECT_EQ(l.filePath('E', "CMD.CMD"), "/media/user/MY STICK/CMD.CMD");
    EXPECT_FALSE(l.volumeLabel('Q', &label));
    // Only the emulator's own mount counts as an emulated dumper.
    EXPECT_TRUE(l.isEmulatedDumper('F'));
    // E and D are removable too, so being removable is not enough; Q has no volume at all.
    EXPECT_FALSE(l.isEmulatedDumper('E'));
    EXPECT_FALSE(l.isEmulatedDumper('D'));
    EXPECT_FALSE(l.isEmulatedDumper('Q'));
}

// A whole-disk FAT16 boot sector with the extended fields: serial and label.
// 512-byte sectors, one reserved, two FATs of one sector: the root directory
// follows at sector 3.
std::string fatBootSector(uint32_t serial, const std::string& label11) {
    std::string sector(512, '\0');
    sector[12] = 0x02;
    sector[13] = 4;
    sector[14] = 1;
    sector[16] = 2;
    sector[17] = 0x00;  // 512 root entries: not FAT32
    sector[18] = 0x02;
    sector[22] = 1;
    sector[38] = 0x29;
    for (int i = 0; i < 4; ++i) {
        sector[39 + i] = static_cast<char>(serial >> (8 * i));
    }
    sector.replace(43, 11, label11);
    sector[510] = '\x55';
    sector[511] = '\xAA';
    return sector;
}

// The emulated dumper served as a USB stick's disk is a FAT volume carrying
// the emulated dumper's serial: it counts as one, and only with that serial.
// Without a by-label link the label is the volume's own: its root directory's
// entry, which a relabel on Windows changes, before the boot sector's copy.
TEST_F(LinuxVolumeLayerTest, AFatVolumeIsTheEmulatedDumpersByItsSerial) {
    const struct {
        uint32_t serial;
        bool emulated;
        const char* rootLabel;
        const char* label;
    } cases[] = {
        {platform::kEmulatedDumperVolumeSerial, true, nullptr, "RA Zavizo"},
        {0x12345678u, false, nullptr, "RA Zavizo"},
        {platform::kEmulatedDumperVolumeSerial, true, "RELABELLED ", "RELABELLED"},
    };
    for (const auto& c : cases) {
        std::string disk = fatBootSector(c.serial, "RA Zavizo  ");
        if (c.rootLabel) {
            disk.resize(3 * 512 + 512 * 32, '\0');
            disk.replace(3 * 512, 11, c.rootLabel);
            disk[3 * 512 + 11] = 0x08;
        }
        writeFile(root / "dev/sdc", disk);
        platform::LinuxVolumeLayer l = layer();
        l.driveMask();
        std::string label;
        EXPECT_TRUE(l.volumeLabel('D', &label));
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(l.isEmulatedDumper('D'), c.emulated) << std::hex << c.serial;
    }
}

}  // namespace
