// What every native of the script host reads first: the run its VM carries,
// the handle d and the integer arguments after it. A native call's stack
// holds 1 the receiver (the root table), 2 the handle d, 3 on the script's
// further arguments; sq_gettop counts the receiver.
#pragma once

#include <squirrel.h>

#include "device/DeviceCommands.h"
#include "operations/OperationRun.h"

namespace nativecall {

constexpr SQInteger kHandleIndex = 2;
constexpr SQInteger kFirstArgument = 3;
// The error of a native once the script must stop; the host says why, once.
constexpr const char* kStopError = "stopped";

inline OperationRun* runOf(HSQUIRRELVM v) {
    return static_cast<OperationRun*>(sq_getforeignptr(v));
}

inline bool isInteger(HSQUIRRELVM v, SQInteger index) {
    return sq_gettype(v, index) == OT_INTEGER;
}

inline SQInteger integerAt(HSQUIRRELVM v, SQInteger index) {
    SQInteger value = 0;
    sq_getinteger(v, index, &value);
    return value;
}

// The handle must be the userpointer the host handed to the entry function.
inline bool hasHandle(HSQUIRRELVM v) {
    SQUserPointer p = nullptr;
    return SQ_SUCCEEDED(sq_getuserpointer(v, kHandleIndex, &p)) && p == runOf(v);
}

// The table of device operations, or null with *error set: before
// initialization, and once the script must stop (interrupted, or the dumper
// stopped answering), so that nothing more is sent. The host reports a stop
// once; its error here is not printed, and no try/catch of the script
// intercepts it.
inline const DeviceOps* opsOrNull(HSQUIRRELVM v, SQInteger* error) {
    const DeviceOps* ops = deviceOps();
    if (!ops) {
        *error = sq_throwerror(v, "the dumper is not initialized");
        return nullptr;
    }
    if (const OperationRun* run = runOf(v); run && run->stopping()) {
        *error = sq_stopvm(v, SQ_STOP_HOST, kStopError);
        return nullptr;
    }
    return ops;
}

}  // namespace nativecall
