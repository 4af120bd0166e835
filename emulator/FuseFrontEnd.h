// The emulated dumper as a mounted filesystem (libfuse3): the three files of
// the dumper's volume in a directory, type fuse.fcdumper-emu, the volume label
// as the mount's source. Transfers bypass the page cache (direct_io), so every
// read reaches the emulated device and sector alignment is enforced as a real
// device's uncached transfers are (EINVAL otherwise).
#pragma once

#include <string>

#include "emulator/EmulatedDumper.h"

namespace emu {

// The label as a fuse option value: backslashes and commas escaped.
std::string escapeFuseOption(const std::string& value);

// Mounts the started dumper at `mountPoint` and serves it until the volume is
// unmounted (fusermount3 -u) or the process gets SIGINT, SIGTERM or SIGHUP.
// Without `foreground` the process detaches once the mount is in place.
// Returns false with a message when the mount could not be made.
bool serveMount(EmulatedDumper& dumper, const std::string& mountPoint, bool foreground,
                std::string* error);

}  // namespace emu
