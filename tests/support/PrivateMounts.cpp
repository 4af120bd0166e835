#include "tests/support/PrivateMounts.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "device/platform/LinuxVolumeLayer.h"

namespace testsupport {

MountIsolation isolateMounts(std::string* why) {
    if (::unshare(CLONE_NEWNS) != 0) {
        *why = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
        return MountIsolation::Shared;
    }
    // Without this, mounts made here would still propagate to the namespace we came from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        *why = std::string("making / private: ") + std::strerror(errno);
        return MountIsolation::Shared;
    }
    // A scan lists at most one volume per drive letter; stacked and further
    // volumes appear in the next scans as the first ones go.
    platform::LinuxVolumeLayer layer;
    for (int round = 0; round < 64; ++round) {
        const std::vector<platform::RemovableVolume> volumes = layer.removableVolumes();
        if (volumes.empty()) {
            return MountIsolation::Private;
        }
        for (const platform::RemovableVolume& v : volumes) {
            if (::umount2(v.mountPoint.c_str(), MNT_DETACH) != 0) {
                *why = "cannot detach " + v.mountPoint + ": " + std::strerror(errno);
                return MountIsolation::Shared;
            }
        }
    }
    *why = "dumper volumes keep appearing in the test's namespace";
    return MountIsolation::Shared;
}

}  // namespace testsupport
