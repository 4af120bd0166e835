// Removable volumes on Linux. A volume is a mounted filesystem whose block
// device's disk has sysfs `removable` = 1, or a mount of the emulated dumper
// (type fuse.fcdumper-emu, labelled by its source field). Volumes are ordered by
// mount point and get the letters D:, E:, ... in that order, standing in for the
// drive letters of the Windows build. Reads use O_DIRECT with an aligned buffer.
// A volume is outside input: its files are opened only when they are regular
// files of the volume's own filesystem, never through a link. A conversation
// holds the volume against other programs with flock() on its root folder.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "device/platform/VolumeLayer.h"

namespace platform {

struct FatVolumeId;

struct MountEntry {
    unsigned major = 0;
    unsigned minor = 0;
    std::string mountPoint;  // decoded
    std::string fsType;
    std::string source;  // decoded
};

struct RemovableVolume {
    char letter = 0;
    std::string mountPoint;
    std::string label;
    // The device number of the mounted filesystem: every dumper file must be on it.
    unsigned major = 0;
    unsigned minor = 0;
    // A mount of the emulated dumper (kEmulatorFsType), or a FAT volume whose
    // boot sector carries the emulated dumper's serial (its USB stick form).
    bool emulated = false;
    // The emulated dumper's own mount, whose files never go through the page
    // cache (the USB stick form does, as any FAT volume).
    bool uncachedMount = false;
};

constexpr const char* kEmulatorFsType = "fuse.fcdumper-emu";

// Decodes the octal escapes of a mountinfo field ("\040" for a space).
std::string decodeMountField(const std::string& field);
// Decodes the "\xNN" escapes of a /dev/disk/by-label link name.
std::string decodeLabelLink(const std::string& name);
// Parses the text of /proc/<pid>/mountinfo; malformed lines are skipped.
std::vector<MountEntry> parseMountInfo(const std::string& text);

class LinuxVolumeLayer : public VolumeLayer {
public:
    // The roots are parameters so that tests can run the enumeration on fixture trees.
    explicit LinuxVolumeLayer(std::string procRoot = "/proc", std::string sysRoot = "/sys",
                              std::string devRoot = "/dev");

    // The removable volumes in examination order, with their letters.
    std::vector<RemovableVolume> removableVolumes() const;

    uint32_t driveMask() override;
    bool isRemovable(char letter) override;
    bool volumeLabel(char letter, std::string* label) override;
    bool isEmulatedDumper(char letter) override;
    std::string rootPath(char letter) override;
    std::string filePath(char letter, const char* fileName) override;
    // Under the mount point, or anywhere on the mounted filesystem (a second
    // mount of it, a bind mount of a folder of it).
    bool holdsPath(char letter, const std::string& path) override;
    IoStatus readUncached(const std::string& path, uint32_t offset, uint8_t* buffer,
                          uint32_t length, uint32_t* delivered) override;
    IoStatus writeReplacing(const std::string& path, const uint8_t* data, uint32_t length,
                            uint32_t* written) override;
    IoStatus checkFile(const std::string& path) override;
    LockStatus lockVolume(char letter, int waitMs) override;
    void unlockVolume() override;
    ~LinuxVolumeLayer() override;

protected:
    // Flushes a written command file's data to the device (fdatasync); 0 or -1
    // with errno. A seam for the tests that make sure every command is flushed.
    virtual int flushData(int fd);
    // open() of a checked file through its /proc/self/fd handle. A seam for the
    // tests of a volume that refuses direct I/O.
    virtual int openHandle(const std::string& handle, int flags);

private:
    // Opens a file in a volume's root (`flags` as for open()), refusing links,
    // anything but a regular file, and files of another filesystem. Returns
    // the descriptor, or -1 with *status saying why.
    int openVolumeFile(const std::string& path, int flags, IoStatus* status);
    // Creates a missing file in a volume's root for writing (never through a
    // link, only on the volume's own filesystem); -1 with *status otherwise.
    int createVolumeFile(const std::string& path, IoStatus* status);
    // An O_PATH handle on a file that passes those checks, or -1 with *status.
    int pathHandle(const std::string& path, IoStatus* status);
    // The volume whose root holds the file at `path`.
    bool volumeOfPath(const std::string& path, RemovableVolume* volume);
    // Looks the letter up in the list of the last scan, scanning again when the
    // letter is not in it or its volume is no longer mounted as recorded; paths
    // are built for every transfer, so this keeps mountinfo out of the data path.
    bool findVolume(char letter, RemovableVolume* volume);
    // The first volume of the last scan that `match` accepts, on the same terms.
    bool lookUp(const std::function<bool(const RemovableVolume&)>& match, RemovableVolume* volume);
    // True while the filesystem mounted at the volume's mount point is the recorded one.
    static bool isCurrent(const RemovableVolume& volume);
    bool isRemovableDevice(unsigned major, unsigned minor) const;
    // `fat`: what the mount's FAT volume says of itself, null for another
    // filesystem or one that could not be read.
    std::string labelOf(const MountEntry& entry, const FatVolumeId* fat) const;
    bool isEmulatedVolume(const MountEntry& entry, const FatVolumeId* fat) const;
    // The mount's source, a device node looked up under devRoot_.
    std::string sourcePath(const MountEntry& entry) const;

    std::string procRoot_;
    std::string sysRoot_;
    std::string devRoot_;
    std::mutex mutex_;
    std::vector<RemovableVolume> lastScan_;
    int lockFd_ = -1;  // the root folder held by lockVolume()
};

}  // namespace platform
