// The little the dumper link needs from the operating system: which volumes
// exist (by drive letter, or a letter standing in for one), whether a volume is
// removable, its label, and uncached reads and create-or-replace writes of
// files on it. One implementation per system; the emulated dumper provides
// another so that everything above this line runs against it unchanged.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The volume serial number of the emulated dumper when Wine maps it to a drive
// (fcdumper-emu --wine-drive-files) or when it is served as a USB stick's disk
// (nbdkit-fcdumper-plugin): the programs know it by that. A real dumper's
// volume has its own serial; no program of this project sets one.
constexpr uint32_t kEmulatedDumperVolumeSerial = 0xFCE3D00Du;

// OS errors are mapped to these at the boundary; errno or GetLastError never
// travel further up.
enum class IoStatus {
    Ok,
    NotFound,  // file or volume does not exist
    AccessDenied,
    InvalidArgument,  // e.g. offset or length not aligned for an uncached transfer
    DeviceError,      // the device failed or went away
    // Not a regular file of the volume itself (a link, a device node, a file
    // of another filesystem mounted over it): refused before any transfer.
    Refused,
    // The volume cannot be read around the system's cache, and a cached read
    // could deliver a stale answer: nothing was read.
    NoDirectIo,
};

// The outcome of asking for a volume for this program's conversation.
enum class LockStatus {
    Locked,  // held until unlockVolume()
    Busy,    // another program held it for the whole wait
    Failed,  // the volume cannot be reached
};

class VolumeLayer {
public:
    virtual ~VolumeLayer() = default;

    // Bit n is set when a volume with letter 'A' + n exists.
    virtual uint32_t driveMask() = 0;
    // True when the volume with this letter is removable.
    virtual bool isRemovable(char letter) = 0;
    // The volume's label; false when the system cannot tell.
    virtual bool volumeLabel(char letter, std::string* label) = 0;
    // Where the volume is reached: "E:\\" on Windows, the mount point on Linux.
    virtual std::string rootPath(char letter) = 0;
    // True when the volume is an emulated dumper's (a fuse.fcdumper-emu mount, or
    // the in-process emulator), so that what is made for the emulator alone
    // (its firmware package) never reaches a real dumper. Real volumes say false.
    virtual bool isEmulatedDumper(char letter) {
        (void)letter;
        return false;
    }
    // The path of a file in the volume's root directory.
    virtual std::string filePath(char letter, const char* fileName) = 0;
    // True when a file at `path` (absolute, links resolved; it need not exist)
    // lies on the volume. By default: under the volume's root path.
    virtual bool holdsPath(char letter, const std::string& path);

    // One uncached read of `length` bytes at `offset`, bypassing every cache, into
    // any buffer (the layer handles buffer alignment). Offset and length must suit
    // the volume's uncached transfers; a short read is Ok with *delivered < length.
    virtual IoStatus readUncached(const std::string& path, uint32_t offset, uint8_t* buffer,
                                  uint32_t length, uint32_t* delivered) = 0;
    // Creates the file or replaces its contents with `length` bytes, in one write.
    virtual IoStatus writeReplacing(const std::string& path, const uint8_t* data, uint32_t length,
                                    uint32_t* written) = 0;

    // Whether a file of the volume may be used, without opening it for a
    // transfer: Ok, NotFound, or Refused for a link or anything but a regular
    // file of the volume's own filesystem.
    virtual IoStatus checkFile(const std::string& path) {
        (void)path;
        return IoStatus::Ok;
    }

    // Holds the volume against other programs on this computer for one
    // conversation, waiting up to `waitMs` for one that holds it. The lock is
    // advisory: every program of this project takes it before it sends. Layers
    // whose volumes no other program reaches (in-memory, emulated) hold nothing.
    virtual LockStatus lockVolume(char letter, int waitMs) {
        (void)letter;
        (void)waitMs;
        return LockStatus::Locked;
    }
    // Lets go of the volume held by lockVolume(); nothing when none is held.
    virtual void unlockVolume() {}
};

// The layer in use: the system's own unless a test or the emulator replaced it.
VolumeLayer& volumeLayer();
// Replaces the layer in use; nullptr goes back to the system's. Not thread-safe:
// call it while no conversation with a dumper runs.
void setVolumeLayer(VolumeLayer* layer);
// The system's own layer (defined by the platform's source file).
VolumeLayer& systemVolumeLayer();

}  // namespace platform
