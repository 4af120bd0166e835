// A volume layer in front of the emulated one: it records every system command
// the host writes (and, through the test's sleep hook, every wait) in one
// timeline, and can make the dumper report another identity or pose as a real
// dumper's volume.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "device/CommandFrame.h"
#include "device/DumperLink.h"
#include "tests/support/ForwardingVolumeLayer.h"

class RecordingVolumeLayer : public ForwardingVolumeLayer {
public:
    explicit RecordingVolumeLayer(platform::VolumeLayer& inner) : ForwardingVolumeLayer(inner) {}

    // One line per command-file write ("erase 0x08004000", "write 0x08004000",
    // "boot 0x544F4F42") or wait ("sleep 100"; consecutive waits add up).
    std::vector<std::string> timeline;
    // When not empty, the identity the dumper reports instead of its own.
    std::string identityOverride;
    // A system command with this opcode cannot be written (the cable is
    // pulled for it); -1 for none.
    int failingOpcode = -1;
    // After this many more system commands the cable is out: every later
    // command write and file read fails. -1: plugged in again.
    void unplugAfterCommands(int commands) { unplugAt_ = commands < 0 ? -1 : commands_ + commands; }

    // The volume says it is not an emulated dumper's, as a real dumper's would.
    bool posesAsRealDumper = false;

    bool isEmulatedDumper(char letter) override {
        return !posesAsRealDumper && ForwardingVolumeLayer::isEmulatedDumper(letter);
    }

    void recordSleep(int ms) {
        if (!timeline.empty() && timeline.back().rfind("sleep ", 0) == 0) {
            ms += std::stoi(timeline.back().substr(6));
            timeline.pop_back();
        }
        timeline.push_back("sleep " + std::to_string(ms));
    }

    platform::IoStatus readUncached(const std::string& path, uint32_t offset, uint8_t* buffer,
                                    uint32_t length, uint32_t* delivered) override {
        if (unplugged()) {
            *delivered = 0;
            return platform::IoStatus::DeviceError;
        }
        const platform::IoStatus status =
            ForwardingVolumeLayer::readUncached(path, offset, buffer, length, delivered);
        if (status == platform::IoStatus::Ok && !identityOverride.empty() &&
            endsWith(path, kIdentityFileName) && offset == kIdentityOffset &&
            *delivered >= kIdentityLength) {
            std::memset(buffer, 0, kIdentityLength);
            std::memcpy(buffer, identityOverride.data(),
                        std::min<size_t>(identityOverride.size(), kIdentityLength));
        }
        return status;
    }
    platform::IoStatus writeReplacing(const std::string& path, const uint8_t* data, uint32_t length,
                                      uint32_t* written) override {
        if (endsWith(path, kCommandFileName) && length >= frame::kSize &&
            data[1] == frame::kSystemClass) {
            if (unplugged()) {
                *written = 0;
                return platform::IoStatus::DeviceError;
            }
            timeline.push_back(describe(data));
            ++commands_;
            if (data[2] == failingOpcode) {
                *written = 0;
                return platform::IoStatus::DeviceError;
            }
        }
        return ForwardingVolumeLayer::writeReplacing(path, data, length, written);
    }

private:
    bool unplugged() const { return unplugAt_ >= 0 && commands_ >= unplugAt_; }
    int commands_ = 0;
    int unplugAt_ = -1;

    static bool endsWith(const std::string& text, const char* tail) {
        const size_t n = std::strlen(tail);
        return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
    }
    static std::string describe(const uint8_t* f) {
        char parameter[16];
        std::snprintf(parameter, sizeof parameter, " 0x%08X",
                      frame::getLe32(f + frame::kParameterOffset));
        switch (f[2]) {
            case frame::kReadLinkKey:
                return "linkkey";
            case frame::kBeginUpdate:
                return "begin";
            case frame::kRestartDevice:
                return "restart";
            case frame::kSetBootTarget:
                return std::string("boot") + parameter;
            case frame::kEraseBank:
                return std::string("erase") + parameter;
            case frame::kReadBankCrc:
                return std::string("crc") + parameter;
            case frame::kWriteBank:
                return std::string("write") + parameter;
            default:
                return "opcode " + std::to_string(f[2]);
        }
    }
};
