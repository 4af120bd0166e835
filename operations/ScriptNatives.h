// The native functions that mapper scripts call: bus reads and writes, flash
// programming, save-RAM transfer and log output. Each operation binds its own
// set. A native reaches the running worker through the VM's foreign pointer;
// the handle `d` that scripts pass back must be that worker.
#pragma once

#include <squirrel.h>

// Binds the natives of one operation code (0-3), or of the probe set
// (kProbeNativeSet, ProbeNatives.h), into the root table, in the order the
// operation lists them.
void registerOperationNatives(HSQUIRRELVM v, int operation);
