// What keeps a mapper script from taking the program down: a Cancel, a
// memory budget overrun or a run past its deadline stops the script at its
// next line (or loop turn) for good, past any try/catch; sizes that a script asks for in one step
// are checked before the VM allocates them; the script's own output is bounded. The VM's side of it
// (stops, the budget before allocating, the C stack) is in squirrel/SquirrelEdits.cmake. Compiled
// code is refused by the loader.
#pragma once

#include <squirrel.h>

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

// One script run's host-side state, reachable from the VM.
struct ScriptSession {
    // The script stops at its next line while this reads 1 and stopping is
    // safe (see safeToStop).
    const std::atomic<int>* cancelFlag = nullptr;
    // False while stopping would leave something half done (a save-RAM write
    // that has begun and not ended); the cancel then waits for the next line
    // where it is true. Unset: always safe.
    std::function<bool()> safeToStop;
    // A run that must end by itself in bounded time (Info's probe, which no
    // Cancel reaches) stops at its first line past this; timedOut says so.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    bool timedOut = false;
    // The VM's error output (compiler and run-time handlers), collected
    // until the host logs it after each call, up to kMaxErrorReportChars.
    QString errorReport;
    bool errorReportCut = false;
    // The run-time error the report holds, said once however many threads
    // it passes through.
    std::optional<QString> reportedError;
    // Lines of the script's own output (print, show_log) in this run, and
    // where the host's own lines go (the worker's log).
    int outputLines = 0;
    std::function<void(const QString&)> log;
    // The folders, as canonical paths, whose files dofile and loadfile load.
    QStringList scriptFolders;
    // Where the script last stood: the source and line of its last line event.
    QString lastSource;
    SQInteger lastLine = 0;
    const SQChar* lastSourceKey = nullptr;
};

// The most of the VM's error output kept for one report.
constexpr int kMaxErrorReportChars = 64 * 1024;

// The most lines a script may print in one run; what comes after is dropped
// (a print loop would otherwise fill the console and the memory).
constexpr int kMaxScriptOutputLines = 10000;

// Installs the session, the debug hook and the size checks on a fresh VM,
// before any script is compiled. The session must outlive the VM.
void installScriptGuards(HSQUIRRELVM v, ScriptSession* session);

ScriptSession* scriptSession(HSQUIRRELVM v);

// Counts one line of the script's own output: true when it may be shown;
// false past kMaxScriptOutputLines (the first time, the session's log says
// that the rest is not shown).
bool takeScriptOutputLine(HSQUIRRELVM v);

// The largest array a script may create or resize to in one step.
constexpr SQInteger kMaxScriptArrayLength = 1 << 20;
