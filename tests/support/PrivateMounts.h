// Keeps a test's mounts to itself. The programs take the first dumper among
// every mounted volume, so a test that mounts an emulated dumper would talk to
// any other one on the machine (a window left open, another checkout's tests,
// a user's real dumper) and would show its own to them. Where the process may,
// it moves into a mount namespace of its own whose mounts propagate nowhere,
// and detaches there every volume the programs would take for a dumper; the
// machine's namespace keeps its mounts and never sees the test's.
#pragma once

#include <string>

namespace testsupport {

enum class MountIsolation {
    Private,  // a namespace of its own, with no dumper volume left in it
    Shared,   // not allowed here (not root, no user namespaces): the machine's mounts
};

// Call before any thread starts: a process with threads cannot leave its
// namespace. Detaches the dumper volumes found in the new namespace only. With
// Shared, *why says what refused.
MountIsolation isolateMounts(std::string* why);

}  // namespace testsupport
