// The emulated dumper as a volume layer: tests of every layer above the link
// install it with platform::setVolumeLayer() and run the real code paths
// against one or more emulated dumpers without mounting anything. Most tests
// want ScopedEmulator (ScopedEmulator.h), which does all of this for them.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "device/platform/VolumeLayer.h"
#include "emulator/EmulatedDumper.h"

namespace emu {

class EmulatedVolumeLayer : public platform::VolumeLayer {
public:
    // Puts a dumper at a drive letter (D-Z). The layer does not own it.
    void attach(char letter, EmulatedDumper* dumper);
    // A removable volume without the dumper's files (a USB stick), or a fixed one.
    void attachPlainVolume(char letter, const std::string& label, bool removable);
    void detach(char letter);

    // VolumeLayer (paths look like "emu:E/CMD.CMD").
    uint32_t driveMask() override;
    bool isRemovable(char letter) override;
    bool volumeLabel(char letter, std::string* label) override;
    // Every attached dumper is an emulated one; plain volumes are not.
    bool isEmulatedDumper(char letter) override;
    std::string rootPath(char letter) override;
    std::string filePath(char letter, const char* fileName) override;
    platform::IoStatus readUncached(const std::string& path, uint32_t offset, uint8_t* buffer,
                                    uint32_t length, uint32_t* delivered) override;
    platform::IoStatus writeReplacing(const std::string& path, const uint8_t* data, uint32_t length,
                                      uint32_t* written) override;

private:
    struct Volume {
        EmulatedDumper* dumper = nullptr;  // null for a plain volume
        std::string label;
        bool removable = true;
    };
    // The volume a path names and the file name in it; false for a path that
    // names no attached volume.
    bool resolve(const std::string& path, Volume* volume, std::string* fileName);

    std::mutex mutex_;
    std::map<char, Volume> volumes_;
};

}  // namespace emu
