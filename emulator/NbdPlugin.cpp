// An nbdkit plugin that serves the emulated dumper as a disk (SectorDevice),
// for a virtual machine that plugs it in as a USB stick:
//
//   nbdkit -U SOCKET nbdkit-fcdumper-plugin.so image=game.nes policy=file
//          sector-trace=sectors.txt trace=frames.txt
//
// Keys: the options of `fcdumper-emu mount` without their dashes (image=,
// board=, flash=1, save=, label=, firmware-version=, boot=, state=, trace=,
// unplug-after=, unstable=1, failing-bank=, ...), and
//   policy=any|file      which written frames count (SectorDevice.h); default any
//   sector-trace=FILE    one line per sector request
//   pull-at=N            pull the cable before the dumper's transaction N + 1:
//   monitor=SOCKET       ... by "device_del DEVICE" to this QEMU monitor
//   device=ID            the QEMU device of the stick (default stick)
// Every new connection after the first is the stick plugged in again: the
// dumper powers up with the state it kept.
#define NBDKIT_API_VERSION 2
#include <nbdkit-plugin.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/platform/VolumeLayer.h"
#include "emulator/EmulatorCommandLine.h"
#include "emulator/SectorDevice.h"

#define THREAD_MODEL NBDKIT_THREAD_MODEL_SERIALIZE_ALL_REQUESTS

namespace {

std::vector<std::string> gArguments;  // as fcdumper-emu mount would take them
emu::SectorDevice::Options gOptions;
std::string gMonitor;
std::string gDevice = "stick";
std::unique_ptr<emu::SectorDevice> gSectorDevice;
int gConnections = 0;

const char* const kFlagKeys[] = {"flash",    "legacy-bootloader", "unknown-bootloader",  "timing",
                                 "unstable", "fail-link-key",     "erase-never-finishes"};

bool isFlagKey(const std::string& key) {
    for (const char* flag : kFlagKeys) {
        if (key == flag) {
            return true;
        }
    }
    return false;
}

// Asks QEMU's monitor to remove the stick, as a pulled cable would. On a
// thread of its own: QEMU waits for the requests in flight before it lets the
// device go, and the request that struck the pull is one of them.
void pullCable() {
    if (gMonitor.empty()) {
        return;
    }
    const std::string monitor = gMonitor;
    const std::string command = "device_del " + gDevice + "\n";
    std::thread([monitor, command] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, monitor.c_str(), sizeof address.sun_path - 1);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            nbdkit_error("cannot reach the monitor %s: %s", monitor.c_str(), std::strerror(errno));
        } else if (::write(fd, command.data(), command.size()) !=
                   static_cast<ssize_t>(command.size())) {
            nbdkit_error("cannot write to the monitor %s", monitor.c_str());
        } else {
            // Give the monitor the time to read the line before the socket goes.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }).detach();
}

int fcConfig(const char* key, const char* value) {
    const std::string k = key;
    const std::string v = value;
    if (k == "policy") {
        if (!emu::SectorDevice::parsePolicy(v, &gOptions.policy)) {
            nbdkit_error("policy: '%s' is not any or file", value);
            return -1;
        }
    } else if (k == "sector-trace") {
        gOptions.sectorTracePath = v;
    } else if (k == "pull-at") {
        char* end = nullptr;
        gOptions.pullAt = std::strtoull(value, &end, 10);
        if (v.empty() || *end != 0) {
            nbdkit_error("pull-at: '%s' is not a transaction count", value);
            return -1;
        }
    } else if (k == "monitor") {
        gMonitor = v;
    } else if (k == "device") {
        gDevice = v;
    } else if (isFlagKey(k)) {
        const int on = nbdkit_parse_bool(value);
        if (on < 0) {
            return -1;
        }
        if (on) {
            gArguments.push_back("--" + k);
        }
    } else {
        gArguments.push_back("--" + k);
        gArguments.push_back(v);
    }
    return 0;
}

int fcConfigComplete() {
    emu::MountCommand command;
    std::vector<std::string> args = gArguments;
    args.push_back("nbd");  // the mount point fcdumper-emu needs; unused here
    std::string error;
    if (!emu::parseMountArguments(args, &command, &error)) {
        nbdkit_error("%s", error.c_str());
        return -1;
    }
    gOptions.dumper = command.options;
    // The serial the project's programs know an emulated dumper's volume by.
    gOptions.serial = platform::kEmulatedDumperVolumeSerial;
    return 0;
}

// Started once nbdkit has gone to the background: the process that forked
// away must not stop (and save) a dumper it never served.
int fcAfterFork() {
    gSectorDevice = std::make_unique<emu::SectorDevice>();
    std::string error;
    if (!gSectorDevice->start(gOptions, &error)) {
        nbdkit_error("%s", error.c_str());
        return -1;
    }
    gSectorDevice->onPull(pullCable);
    return 0;
}

void fcUnload() {
    if (gSectorDevice) {
        std::string error;
        if (!gSectorDevice->stop(&error)) {
            nbdkit_error("%s", error.c_str());
        }
        gSectorDevice.reset();
    }
}

void* fcOpen(int readonly) {
    (void)readonly;
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    if (gConnections++ > 0) {
        std::string error;
        if (!gSectorDevice->powerCycle(&error)) {
            nbdkit_error("%s", error.c_str());
            return nullptr;
        }
    }
    return gSectorDevice.get();
}

int64_t fcGetSize(void* handle) {
    return static_cast<int64_t>(static_cast<emu::SectorDevice*>(handle)->size());
}

int fcPread(void* handle, void* buffer, uint32_t count, uint64_t offset, uint32_t flags) {
    (void)flags;
    if (!static_cast<emu::SectorDevice*>(handle)->read(offset, static_cast<uint8_t*>(buffer),
                                                       count)) {
        nbdkit_set_error(EIO);
        return -1;
    }
    return 0;
}

int fcPwrite(void* handle, const void* buffer, uint32_t count, uint64_t offset, uint32_t flags) {
    (void)flags;
    if (!static_cast<emu::SectorDevice*>(handle)->write(offset, static_cast<const uint8_t*>(buffer),
                                                        count)) {
        nbdkit_set_error(EIO);
        return -1;
    }
    return 0;
}

int fcFlush(void* handle, uint32_t flags) {
    (void)flags;
    // Every write has reached the device when it returns; a pulled cable fails.
    return static_cast<emu::SectorDevice*>(handle)->pulled() ? (nbdkit_set_error(EIO), -1) : 0;
}

nbdkit_plugin makePlugin() {
    nbdkit_plugin p{};
    p.name = "fcdumper";
    p.longname = "the emulated dumper as a USB mass-storage disk";
    p.version = "1";
    p.unload = fcUnload;
    p.config = fcConfig;
    p.config_complete = fcConfigComplete;
    p.config_help =
        "policy=any|file sector-trace=FILE pull-at=N monitor=SOCKET device=ID, and the options "
        "of fcdumper-emu mount as KEY=VALUE";
    p.after_fork = fcAfterFork;
    p.open = fcOpen;
    p.get_size = fcGetSize;
    p.pread = fcPread;
    p.pwrite = fcPwrite;
    p.flush = fcFlush;
    return p;
}

nbdkit_plugin plugin = makePlugin();

}  // namespace

NBDKIT_REGISTER_PLUGIN(plugin)
