// The dumper link's process-wide state in one place: where the dumper is and
// what it reported, the conversation that holds its volume against other
// programs, why the last search or transfer failed, the transaction count,
// whether the device operations table is filled, and the flash cipher.
// DumperLink.cpp and DeviceCommands.cpp work on it through their functions;
// resetDumperProcess() (DumperLink.h) puts all of it back to the start-up
// state. Internal to device/.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "device/DumperLink.h"
#include "device/FlashCipher.h"

struct DumperProcess {
    static constexpr int kDefaultBusyWaitMs = 3000;

    DumperState state;

    // Guarded by the conversation mutex.
    int depth = 0;        // nesting of DumperConversations in the owning thread
    char heldLetter = 0;  // the volume held against other programs, 0 for none
    bool volumeHeld = false;
    DumperProblem problem = DumperProblem::None;
    std::string problemVolume;

    std::atomic<int> busyWaitMs{kDefaultBusyWaitMs};
    std::atomic<uint64_t> transactions{0};
    // An initDevice was sent in this process: deviceOps() gives the table.
    std::atomic<bool> deviceOpsFilled{false};

    // Guarded by cipherMutex; made at its first use, keyed with zeros.
    std::mutex cipherMutex;
    std::optional<FlashCipher> cipher;
    FlashCipher& flashCipher() {
        if (!cipher) {
            cipher.emplace();
        }
        return *cipher;
    }
};

DumperProcess& dumperProcess();
