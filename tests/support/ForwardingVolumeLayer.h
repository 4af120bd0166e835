// A volume layer that passes every call to another one. Tests derive from it
// to watch or bend a few calls (a short read, another identity) in front of
// the emulated dumper and forward the rest unchanged.
#pragma once

#include <string>

#include "device/platform/VolumeLayer.h"

class ForwardingVolumeLayer : public platform::VolumeLayer {
public:
    explicit ForwardingVolumeLayer(platform::VolumeLayer& inner) : inner_(inner) {}

    uint32_t driveMask() override { return inner_.driveMask(); }
    bool isRemovable(char letter) override { return inner_.isRemovable(letter); }
    bool volumeLabel(char letter, std::string* label) override {
        return inner_.volumeLabel(letter, label);
    }
    bool isEmulatedDumper(char letter) override { return inner_.isEmulatedDumper(letter); }
    std::string rootPath(char letter) override { return inner_.rootPath(letter); }
    std::string filePath(char letter, const char* fileName) override {
        return inner_.filePath(letter, fileName);
    }
    bool holdsPath(char letter, const std::string& path) override {
        return inner_.holdsPath(letter, path);
    }
    platform::IoStatus readUncached(const std::string& path, uint32_t offset, uint8_t* buffer,
                                    uint32_t length, uint32_t* delivered) override {
        return inner_.readUncached(path, offset, buffer, length, delivered);
    }
    platform::IoStatus writeReplacing(const std::string& path, const uint8_t* data, uint32_t length,
                                      uint32_t* written) override {
        return inner_.writeReplacing(path, data, length, written);
    }
    platform::IoStatus checkFile(const std::string& path) override {
        return inner_.checkFile(path);
    }
    platform::LockStatus lockVolume(char letter, int waitMs) override {
        return inner_.lockVolume(letter, waitMs);
    }
    void unlockVolume() override { inner_.unlockVolume(); }

private:
    platform::VolumeLayer& inner_;
};
