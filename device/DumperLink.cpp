#include "device/DumperLink.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "device/CommandFrame.h"
#include "device/DumperProcess.h"
#include "device/platform/VolumeLayer.h"

namespace {

constexpr uint32_t kReadAlignment = 1024;
constexpr uint32_t kBounceSize = 2048;

DumperProcess& process() {
    return dumperProcess();
}

void noteProblem(DumperProblem problem, char letter) {
    process().problem = problem;
    process().problemVolume = platform::volumeLayer().rootPath(letter);
}

void releaseVolume() {
    if (process().volumeHeld) {
        platform::volumeLayer().unlockVolume();
        process().volumeHeld = false;
        process().heldLetter = 0;
    }
}

// Holds the current volume for this conversation before anything is sent to
// it or read from it; false (nothing may be sent) when another program holds
// it for the whole wait or the volume is gone.
bool holdVolume(char letter) {
    if (process().volumeHeld && process().heldLetter == letter) {
        return true;
    }
    releaseVolume();
    switch (platform::volumeLayer().lockVolume(letter, process().busyWaitMs.load())) {
        case platform::LockStatus::Locked:
            process().volumeHeld = true;
            process().heldLetter = letter;
            return true;
        case platform::LockStatus::Busy:
            noteProblem(DumperProblem::Busy, letter);
            return false;
        case platform::LockStatus::Failed:
            break;
    }
    return false;
}

uint32_t readDeviceFileHeld(const std::string& path, uint8_t* buffer, uint32_t length,
                            uint32_t offset, bool hold);

}  // namespace

DumperConversation::DumperConversation(std::recursive_mutex& mutex) : mutex_(mutex) {
    mutex_.lock();
    ++process().depth;
}

DumperConversation::~DumperConversation() {
    if (--process().depth == 0) {
        releaseVolume();
    }
    mutex_.unlock();
}

DumperProblem dumperProblem() {
    DumperConversation lock(dumperConversationMutex());
    return process().problem;
}

uint64_t dumperTransactionCount() {
    return process().transactions.load();
}

std::string dumperProblemVolume() {
    DumperConversation lock(dumperConversationMutex());
    return process().problemVolume;
}

void setDumperBusyWait(int milliseconds) {
    process().busyWaitMs.store(milliseconds);
}

DumperState& dumperState() {
    return process().state;
}

void resetDumperProcess() {
    DumperConversation lock(dumperConversationMutex());
    releaseVolume();
    DumperProcess& p = dumperProcess();
    p.state = DumperState();
    p.problem = DumperProblem::None;
    p.problemVolume.clear();
    p.busyWaitMs.store(DumperProcess::kDefaultBusyWaitMs);
    p.transactions.store(0);
    p.deviceOpsFilled.store(false);
    std::lock_guard<std::mutex> cipher(p.cipherMutex);
    p.cipher.reset();
}

std::recursive_mutex& dumperConversationMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

std::string dumperFilePath(const char* fileName) {
    return platform::volumeLayer().filePath(process().state.driveLetter, fileName);
}

bool isOnDumperVolume(const std::string& path) {
    const std::string resolved = resolvedHostPath(path);
    const std::string target = resolved.empty() ? path : resolved;
    // Every volume that carries a dumper's identity file, found or not (held
    // by another program, refused, not yet searched): no conversation needed.
    platform::VolumeLayer& layer = platform::volumeLayer();
    const uint32_t mask = layer.driveMask();
    for (char l = 'D'; l <= 'Z'; ++l) {
        if ((mask & (1u << (l - 'A'))) && layer.holdsPath(l, target) &&
            layer.checkFile(layer.filePath(l, kIdentityFileName)) != platform::IoStatus::NotFound) {
            return true;
        }
    }
    return false;
}

bool checkDrive(char letter) {
    DumperConversation lock(dumperConversationMutex());
    platform::VolumeLayer& layer = platform::volumeLayer();
    process().state.driveLetter = letter;
    if (!layer.isRemovable(letter)) {
        return false;
    }
    std::string label;
    if (layer.volumeLabel(letter, &label)) {
        std::snprintf(process().state.driverLabel, sizeof process().state.driverLabel, "%s",
                      label.c_str());
    }
    // Any removable volume can carry files of these names: one whose files are
    // links (to a file of the computer) or not plain files of the volume is
    // never taken for the dumper.
    for (const char* name : {kIdentityFileName, kCommandFileName, kDataFileName}) {
        if (layer.checkFile(dumperFilePath(name)) == platform::IoStatus::Refused) {
            noteProblem(DumperProblem::Refused, letter);
            return false;
        }
    }
    // Reading the identity disturbs no conversation of another program: it is
    // not the answer area.
    uint8_t identity[kIdentityLength] = {};
    if (readDeviceFileHeld(dumperFilePath(kIdentityFileName), identity, kIdentityLength,
                           kIdentityOffset, false) == 0) {
        return false;
    }
    std::memcpy(process().state.deviceIdentity, identity, kIdentityLength);
    process().state.deviceIdentity[kIdentityLength] = 0;
    return true;
}

bool findDumper(char letter) {
    DumperConversation lock(dumperConversationMutex());
    process().problem = DumperProblem::None;
    process().problemVolume.clear();
    bool found = false;
    DumperProblem problem = DumperProblem::None;
    std::string problemVolume;
    // A dumper held by another program is skipped; the scan goes on to the next.
    auto examine = [&](char l) {
        found = checkDrive(l) && holdVolume(l);
        if (!found && process().problem != DumperProblem::None && problem == DumperProblem::None) {
            problem = process().problem;
            problemVolume = process().problemVolume;
        }
    };
    if (letter != 0) {
        examine(letter);
    } else {
        const uint32_t mask = platform::volumeLayer().driveMask();
        // A:, B: and C: are never dumpers.
        for (char l = 'D'; l <= 'Z' && !found; ++l) {
            if (mask & (1u << (l - 'A'))) {
                examine(l);
            }
        }
    }
    process().problem = found ? DumperProblem::None : problem;
    process().problemVolume = found ? std::string() : problemVolume;
    if (!found) {
        process().state.driveLetter = 0;
    }
    return found;
}

uint32_t readDeviceFile(const std::string& path, uint8_t* buffer, uint32_t length,
                        uint32_t offset) {
    return readDeviceFileHeld(path, buffer, length, offset, true);
}

namespace {

uint32_t readDeviceFileHeld(const std::string& path, uint8_t* buffer, uint32_t length,
                            uint32_t offset, bool hold) {
    if (!buffer) {
        return 0;
    }
    DumperConversation lock(dumperConversationMutex());
    if (hold && !holdVolume(process().state.driveLetter)) {
        return 0;
    }
    platform::VolumeLayer& layer = platform::volumeLayer();
    const uint32_t base = offset - offset % kReadAlignment;
    const uint32_t skip = offset - base;
    uint32_t got = 0;
    auto read = [&](uint8_t* into, uint32_t count) {
        process().transactions.fetch_add(1);
        const platform::IoStatus status = layer.readUncached(path, base, into, count, &got);
        if (status == platform::IoStatus::Refused) {
            noteProblem(DumperProblem::Refused, process().state.driveLetter);
        } else if (status == platform::IoStatus::NoDirectIo) {
            noteProblem(DumperProblem::NoDirectIo, process().state.driveLetter);
        }
        return status == platform::IoStatus::Ok;
    };

    if (length >= kReadAlignment && skip == 0) {
        return read(buffer, length) ? got : 0;
    }
    if (length < kReadAlignment) {
        // Short reads go through a zeroed 2048-byte block; the window always lies inside it.
        uint8_t bounce[kBounceSize] = {};
        if (!read(bounce, kBounceSize)) {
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
    if (!read(covering.data(), static_cast<uint32_t>(span)) || got <= skip) {
        return 0;
    }
    const uint32_t delivered = std::min(length, got - skip);
    std::memcpy(buffer, covering.data() + skip, delivered);
    return delivered;
}

}  // namespace

uint32_t sendCommand(uint8_t* frames, uint32_t byteCount) {
    for (uint32_t at = 0; at + frame::kSize <= byteCount; at += frame::kSize) {
        frame::stamp(frames + at);
    }
    DumperConversation lock(dumperConversationMutex());
    if (!holdVolume(process().state.driveLetter)) {
        return 0;
    }
    uint32_t written = 0;
    process().transactions.fetch_add(1);
    const platform::IoStatus status = platform::volumeLayer().writeReplacing(
        dumperFilePath(kCommandFileName), frames, byteCount, &written);
    if (status == platform::IoStatus::Refused) {
        noteProblem(DumperProblem::Refused, process().state.driveLetter);
    }
    return status == platform::IoStatus::Ok ? written : 0;
}
