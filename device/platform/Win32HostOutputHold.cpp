// Windows has no FIFOs in folders, and a named pipe's open never waits:
// nothing is held.
#include "device/HostOutputHold.h"

HostOutputHold::HostOutputHold(const std::string& /*path*/) {}

void HostOutputHold::release() {
    fd_ = -1;
}
