// Volumes on Windows: the drive letters of GetLogicalDrives, removable when
// GetDriveTypeA says DRIVE_REMOVABLE, labelled by GetVolumeInformationA. Reads
// bypass the cache with FILE_FLAG_NO_BUFFERING through a sector-aligned buffer.
// A conversation holds the drive against the other programs of this project
// with a named mutex per drive letter.
#pragma once

#include "device/platform/VolumeLayer.h"

namespace platform {

class Win32VolumeLayer : public VolumeLayer {
public:
    uint32_t driveMask() override;
    bool isRemovable(char letter) override;
    bool volumeLabel(char letter, std::string* label) override;
    std::string rootPath(char letter) override;
    bool isEmulatedDumper(char letter) override;
    std::string filePath(char letter, const char* fileName) override;
    // On the same volume as the drive, also through a folder it is mounted on.
    bool holdsPath(char letter, const std::string& path) override;
    IoStatus readUncached(const std::string& path, uint32_t offset, uint8_t* buffer,
                          uint32_t length, uint32_t* delivered) override;
    IoStatus writeReplacing(const std::string& path, const uint8_t* data, uint32_t length,
                            uint32_t* written) override;
    // NotFound, Refused for a folder or a link (a reparse point), else Ok.
    IoStatus checkFile(const std::string& path) override;
    LockStatus lockVolume(char letter, int waitMs) override;
    void unlockVolume() override;
    ~Win32VolumeLayer() override;

private:
    void* lock_ = nullptr;  // the named mutex held for a conversation (a HANDLE)
};

}  // namespace platform
