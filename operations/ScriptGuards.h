// What keeps a mapper script from taking the program down: a Cancel or a
// memory budget overrun stops the script at its next line (or loop turn), and
// sizes that a script asks for in one step are checked before the VM
// allocates them. Compiled code is refused by the loader itself.
#pragma once

#include <squirrel.h>

#include <QString>

#include <atomic>
#include <functional>

// One script run's host-side state, reachable from the VM.
struct ScriptSession {
    // The script stops at its next line while this reads 1 and stopping is
    // safe (see safeToStop).
    const std::atomic<int>* cancelFlag = nullptr;
    // False while stopping would leave something half done (a save-RAM write
    // that has begun and not ended); the cancel then waits for the next line
    // where it is true. Unset: always safe.
    std::function<bool()> safeToStop;
    // The VM's error output (compiler and run-time handlers), collected
    // between two takeErrorReport() calls.
    QString errorReport;
};

// Installs the session, the debug hook and the size checks on a fresh VM,
// before any script is compiled. The session must outlive the VM.
void installScriptGuards(HSQUIRRELVM v, ScriptSession* session);

ScriptSession* scriptSession(HSQUIRRELVM v);

// The largest array a script may create or resize to in one step.
constexpr SQInteger kMaxScriptArrayLength = 1 << 20;
