// The native functions that mapper scripts call: bus reads and writes, flash
// programming, save-RAM transfer and log output. Each operation binds its own
// set. A native reaches the run (OperationRun.h) through the VM's foreign
// pointer; the handle `d` that scripts pass back must be that run.
#pragma once

#include <squirrel.h>

#include "operations/Operation.h"

// Binds the natives of one operation into the root table, in the order the
// operation lists them.
void registerOperationNatives(HSQUIRRELVM v, Operation operation);
// Binds the natives of a board's probe and size queries (beside the probe
// natives of ProbeNatives.h): cpu_write, cpu_peek, ppu_peek and show_log.
void registerQueryNatives(HSQUIRRELVM v);
