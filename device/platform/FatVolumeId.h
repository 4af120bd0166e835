// What a FAT volume says about itself, read from its own sectors: the label and
// the serial number. The label is the volume-label entry of the root directory,
// which is what Windows shows and rewrites on a relabel, and else the copy in
// the boot sector, which not every system keeps up to date. For volumes that
// udev has not labelled (no udev, or a whole-disk stick its rules skip).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

struct FatVolumeId {
    std::string label;  // trailing blanks removed; empty for none ("NO NAME")
    bool hasSerial = false;
    uint32_t serial = 0;
};

// Reads `length` bytes at byte `offset` of the volume; false when it cannot.
using VolumeReader = std::function<bool(uint64_t offset, uint8_t* buffer, uint32_t length)>;

// False when the volume does not start with a FAT boot sector. A root
// directory that cannot be read or is malformed only costs its label.
bool readFatVolumeId(const VolumeReader& read, FatVolumeId* id);
// The same for a device node (or an image file).
bool readFatVolumeId(const std::string& devicePath, FatVolumeId* id);

}  // namespace platform
