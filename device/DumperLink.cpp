#include "device/DumperLink.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "device/CommandFrame.h"
#include "device/platform/VolumeLayer.h"

namespace {

constexpr uint32_t kReadAlignment = 1024;
constexpr uint32_t kBounceSize = 2048;

DumperState gState;

}  // namespace

DumperState& dumperState() {
    return gState;
}

void resetDumperState() {
    DumperConversation lock(dumperConversationMutex());
    gState = DumperState();
}

std::recursive_mutex& dumperConversationMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

std::string dumperFilePath(const char* fileName) {
    return platform::volumeLayer().filePath(gState.driveLetter, fileName);
}

bool checkDrive(char letter) {
    DumperConversation lock(dumperConversationMutex());
    platform::VolumeLayer& layer = platform::volumeLayer();
    gState.driveLetter = letter;
    if (!layer.isRemovable(letter)) {
        return false;
    }
    std::string label;
    if (layer.volumeLabel(letter, &label)) {
        std::snprintf(gState.driverLabel, sizeof gState.driverLabel, "%s", label.c_str());
    }
    uint8_t identity[kIdentityLength] = {};
    if (readDeviceFile(dumperFilePath(kIdentityFileName), identity, kIdentityLength,
                       kIdentityOffset) == 0) {
        return false;
    }
    std::memcpy(gState.deviceIdentity, identity, kIdentityLength);
    gState.deviceIdentity[kIdentityLength] = 0;
    return true;
}

bool findDumper(char letter) {
    DumperConversation lock(dumperConversationMutex());
    bool found = false;
    if (letter != 0) {
        found = checkDrive(letter);
    } else {
        const uint32_t mask = platform::volumeLayer().driveMask();
        // A:, B: and C: are never dumpers.
        for (char l = 'D'; l <= 'Z' && !found; ++l) {
            if (mask & (1u << (l - 'A'))) {
                found = checkDrive(l);
            }
        }
    }
    if (!found) {
        gState.driveLetter = 0;
    }
    return found;
}

uint32_t readDeviceFile(const std::string& path, uint8_t* buffer, uint32_t length,
                        uint32_t offset) {
    if (!buffer) {
        return 0;
    }
    DumperConversation lock(dumperConversationMutex());
    platform::VolumeLayer& layer = platform::volumeLayer();
    const uint32_t base = offset - offset % kReadAlignment;
    const uint32_t skip = offset - base;
    uint32_t got = 0;

    if (length >= kReadAlignment && skip == 0) {
        return layer.readUncached(path, base, buffer, length, &got) == platform::IoStatus::Ok ? got
                                                                                              : 0;
    }
    if (length < kReadAlignment) {
        // Short reads go through a zeroed 2048-byte block; the window always lies inside it.
        uint8_t bounce[kBounceSize] = {};
        if (layer.readUncached(path, base, bounce, kBounceSize, &got) != platform::IoStatus::Ok) {
            return 0;
        }
        std::memcpy(buffer, bounce + skip, length);
        return length;
    }
    // A long read at an unaligned offset: read the aligned range that covers it
    // and deliver the requested window, never the data of another address.
    const uint64_t end = static_cast<uint64_t>(offset) + length;
    const uint64_t span = (end - base + kReadAlignment - 1) / kReadAlignment * kReadAlignment;
    if (span > UINT32_MAX) {
        return 0;
    }
    std::vector<uint8_t> covering(span);
    if (layer.readUncached(path, base, covering.data(), static_cast<uint32_t>(span), &got) !=
            platform::IoStatus::Ok ||
        got <= skip) {
        return 0;
    }
    const uint32_t delivered = std::min(length, got - skip);
    std::memcpy(buffer, covering.data() + skip, delivered);
    return delivered;
}

uint32_t sendCommand(uint8_t* frames, uint32_t byteCount) {
    for (uint32_t at = 0; at + frame::kSize <= byteCount; at += frame::kSize) {
        frame::stamp(frames + at);
    }
    DumperConversation lock(dumperConversationMutex());
    uint32_t written = 0;
    const platform::IoStatus status = platform::volumeLayer().writeReplacing(
        dumperFilePath(kCommandFileName), frames, byteCount, &written);
    return status == platform::IoStatus::Ok ? written : 0;
}
