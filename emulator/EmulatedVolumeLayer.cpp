#include "emulator/EmulatedVolumeLayer.h"

namespace emu {

namespace {

constexpr const char* kPathPrefix = "emu:";

platform::IoStatus statusOf(EmulatedDumper::Result result) {
    switch (result) {
        case EmulatedDumper::Result::Ok:
            return platform::IoStatus::Ok;
        case EmulatedDumper::Result::NoSuchFile:
            return platform::IoStatus::NotFound;
        case EmulatedDumper::Result::Misaligned:
            return platform::IoStatus::InvalidArgument;
        case EmulatedDumper::Result::Unplugged:
        case EmulatedDumper::Result::DeviceError:
            break;
    }
    return platform::IoStatus::DeviceError;
}

}  // namespace

void EmulatedVolumeLayer::attach(char letter, EmulatedDumper* dumper) {
    std::lock_guard<std::mutex> lock(mutex_);
    Volume v;
    v.dumper = dumper;
    v.label = dumper->options().label;
    volumes_[letter] = v;
}

void EmulatedVolumeLayer::attachPlainVolume(char letter, const std::string& label, bool removable) {
    std::lock_guard<std::mutex> lock(mutex_);
    Volume v;
    v.label = label;
    v.removable = removable;
    volumes_[letter] = v;
}

void EmulatedVolumeLayer::detach(char letter) {
    std::lock_guard<std::mutex> lock(mutex_);
    volumes_.erase(letter);
}

uint32_t EmulatedVolumeLayer::driveMask() {
    std::lock_guard<std::mutex> lock(mutex_);
    uint32_t mask = 0;
    for (const auto& v : volumes_) {
        if (v.first >= 'A' && v.first <= 'Z') {
            mask |= 1u << (v.first - 'A');
        }
    }
    return mask;
}

bool EmulatedVolumeLayer::isRemovable(char letter) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = volumes_.find(letter);
    return it != volumes_.end() && it->second.removable;
}

bool EmulatedVolumeLayer::volumeLabel(char letter, std::string* label) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = volumes_.find(letter);
    if (it == volumes_.end()) {
        return false;
    }
    *label = it->second.label;
    return true;
}

bool EmulatedVolumeLayer::isEmulatedDumper(char letter) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = volumes_.find(letter);
    return it != volumes_.end() && it->second.dumper != nullptr;
}

std::string EmulatedVolumeLayer::rootPath(char letter) {
    return std::string(kPathPrefix) + letter;
}

std::string EmulatedVolumeLayer::filePath(char letter, const char* fileName) {
    return rootPath(letter) + "/" + fileName;
}

bool EmulatedVolumeLayer::resolve(const std::string& path, Volume* volume, std::string* fileName) {
    const std::string prefix = kPathPrefix;
    if (path.size() < prefix.size() + 3 || path.compare(0, prefix.size(), prefix) != 0 ||
        path[prefix.size() + 1] != '/') {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = volumes_.find(path[prefix.size()]);
    if (it == volumes_.end()) {
        return false;
    }
    *volume = it->second;
    *fileName = path.substr(prefix.size() + 2);
    return true;
}

platform::IoStatus EmulatedVolumeLayer::readUncached(const std::string& path, uint32_t offset,
                                                     uint8_t* buffer, uint32_t length,
                                                     uint32_t* delivered) {
    *delivered = 0;
    Volume volume;
    std::string name;
    if (!resolve(path, &volume, &name) || !volume.dumper) {
        return platform::IoStatus::NotFound;
    }
    return statusOf(volume.dumper->read(name, offset, buffer, length, delivered));
}

platform::IoStatus EmulatedVolumeLayer::writeReplacing(const std::string& path, const uint8_t* data,
                                                       uint32_t length, uint32_t* written) {
    *written = 0;
    Volume volume;
    std::string name;
    if (!resolve(path, &volume, &name)) {
        return platform::IoStatus::NotFound;
    }
    // Only the command file takes writes; the dumper's other files are read-only
    // and a plain volume is no business of the link's.
    if (!volume.dumper || name != EmulatedDumper::kCommandFile) {
        return platform::IoStatus::AccessDenied;
    }
    const EmulatedDumper::Result result = volume.dumper->writeCommandFile(data, length);
    if (result == EmulatedDumper::Result::Ok) {
        *written = length;
    }
    return statusOf(result);
}

}  // namespace emu
