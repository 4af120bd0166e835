#include "operations/ScriptHost.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <squirrel.h>

#include <ScriptMemory.h>
#include <sqstdaux.h>
#include <sqstdio.h>

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "device/DeviceCommands.h"
#include "operations/FamicomThread.h"
#include "operations/Operation.h"
#include "operations/OperationRun.h"
#include "operations/ProbeNatives.h"
#include "operations/ScriptFiles.h"
#include "operations/ScriptGuards.h"
#include "operations/ScriptNatives.h"

namespace {

constexpr SQInteger kInitialStackSize = 1024;
constexpr uint16_t kCpuEraseProbe = 0xE000;
constexpr uint16_t kPpuEraseProbe = 0x0000;
constexpr uint8_t kErasedByte = 0xFF;

OperationRun* runOf(HSQUIRRELVM v) {
    return static_cast<OperationRun*>(sq_getforeignptr(v));
}

QString formatted(const SQChar* format, va_list args) {
    char text[1024] = {};
    std::vsnprintf(text, sizeof text, format, args);
    return QString::fromUtf8(text);
}

// The VM's print function: one log message per call, cut to 1023 bytes, up
// to kMaxScriptOutputLines in a run.
void printToLog(HSQUIRRELVM v, const SQChar* format, ...) {
    if (!takeScriptOutputLine(v)) {
        return;
    }
    va_list args;
    va_start(args, format);
    const QString text = formatted(format, args);
    va_end(args);
    if (const OperationRun* run = runOf(v)) {
        run->log(text);
    }
}

// The VM's error function. The standard handlers print a report in many
// pieces, each wrapped in line breaks; they are collected and logged as one
// block of lines once the failed call returns (flushErrorReport). A script
// calling error() in a loop adds to the same report, which is kept to
// kMaxErrorReportChars.
void collectError(HSQUIRRELVM v, const SQChar* format, ...) {
    ScriptSession* session = scriptSession(v);
    if (!session || session->errorReportCut) {
        return;
    }
    va_list args;
    va_start(args, format);
    const QString text = formatted(format, args);
    va_end(args);
    if (session->errorReport.size() + text.size() > kMaxErrorReportChars) {
        session->errorReportCut = true;
        return;
    }
    session->errorReport += text;
}

// The collected report, without the empty lines; with nothing collected,
// the VM's last error (a loader failure that no handler reports). Empty when
// neither exists.
QString takeErrorReport(HSQUIRRELVM v, bool failed) {
    ScriptSession* session = scriptSession(v);
    QStringList lines;
    for (const QString& line : session->errorReport.split(QLatin1Char('\n'))) {
        QString text = line;
        if (text.endsWith(QLatin1Char('\r'))) {
            text.chop(1);
        }
        if (!text.trimmed().isEmpty()) {
            lines << text;
        }
    }
    session->errorReport.clear();
    session->reportedError.reset();
    if (session->errorReportCut) {
        session->errorReportCut = false;
        lines << QObject::tr("(The rest of the script's error output is not shown.)");
    }
    if (lines.isEmpty() && failed && sq_getstopreason(v) == SQ_STOP_NONE) {
        const SQChar* error = nullptr;
        sq_getlasterror(v);
        if (sq_gettype(v, -1) == OT_STRING && SQ_SUCCEEDED(sq_getstring(v, -1, &error))) {
            lines << QString::fromUtf8(error);
        }
        sq_pop(v, 1);
    }
    return lines.join(QLatin1Char('\n'));
}

// Logs the collected report (takeErrorReport), if there is one.
void flushErrorReport(HSQUIRRELVM v, bool failed) {
    const QString report = takeErrorReport(v, failed);
    if (!report.isEmpty()) {
        runOf(v)->log(report);
    }
}

// The standard run-time error report (the error and the call stack), except
// while the script is being stopped: a stop (Cancel, the memory budget), an
// interruption or a dumper that stopped answering is said once by the host,
// not as an error of every frame.
SQInteger reportRuntimeError(HSQUIRRELVM v) {
    const OperationRun* run = runOf(v);
    if ((run && run->stopping()) || sq_getstopreason(v) != SQ_STOP_NONE) {
        return 0;
    }
    SQPRINTFUNCTION print = sq_geterrorfunc(v);
    if (print && sq_gettop(v) >= 1) {
        const SQChar* error = nullptr;
        // An error that passes from thread to thread (a thread's call
        // raises its error in the caller) is reported where it arose only.
        ScriptSession* session = scriptSession(v);
        HSQOBJECT value;
        sq_resetobject(&value);
        sq_getstackobj(v, 2, &value);
        if (session && session->reportedError.has_value() && sq_isstring(value) &&
            *session->reportedError == QString::fromUtf8(sq_objtostring(&value))) {
            return 0;
        }
        if (session && sq_isstring(value)) {
            session->reportedError = QString::fromUtf8(sq_objtostring(&value));
        }
        if (SQ_SUCCEEDED(sq_getstring(v, 2, &error))) {
            print(v, "\nAN ERROR HAS OCCURED [%s]\n", error);
        } else {
            print(v, "\nAN ERROR HAS OCCURED [unknown]\n");
        }
        sqstd_printcallstack(v);
    }
    return 0;
}

// The root table stays on the stack until the VM is closed: the script loader
// runs the file's top level with it as receiver. Of the I/O library the
// script gets dofile and loadfile, for script files of the mapper script
// folders: nothing that writes a file or reads one elsewhere.
HSQUIRRELVM createScriptVm(OperationRun& run, ScriptSession* session) {
    HSQUIRRELVM v = sq_open(kInitialStackSize);
    sq_setforeignptr(v, &run);
    sq_setprintfunc(v, printToLog, collectError);
    installScriptGuards(v, session);
    sq_pushroottable(v);
    sqstd_seterrorhandlers(v);
    sq_newclosure(v, reportRuntimeError, 0);
    sq_seterrorhandler(v);
    registerScriptFiles(v, run.worker.scriptPath);
    return v;
}

bool stopped(HSQUIRRELVM v) {
    return sq_getstopreason(v) != SQ_STOP_NONE;
}

bool definesEntry(HSQUIRRELVM v, const char* name) {
    const SQInteger top = sq_gettop(v);
    sq_pushroottable(v);
    sq_pushstring(v, name, -1);
    const bool found = SQ_SUCCEEDED(sq_get(v, -2));
    sq_settop(v, top);
    return found;
}

// Calls the root table's entry function `name`, which the script defines,
// with d and the integers. With keepResult its result stays on top of the
// stack; either way the caller sets the stack back.
SQRESULT callWithHandle(HSQUIRRELVM v, const char* name, OperationRun& run,
                        std::initializer_list<int32_t> integers, bool keepResult) {
    sq_pushroottable(v);
    sq_pushstring(v, name, -1);
    sq_get(v, -2);
    sq_pushroottable(v);
    sq_pushuserpointer(v, &run);
    for (int32_t value : integers) {
        sq_pushinteger(v, static_cast<SQInteger>(value));
    }
    return sq_call(v, 2 + static_cast<SQInteger>(integers.size()), keepResult ? SQTrue : SQFalse,
                   SQTrue);
}

// Calls an entry function with d and integers. Returns the call's result, negative on failure (-1
// without a message when the script does not define the function).
int callEntry(HSQUIRRELVM v, const char* name, OperationRun& run,
              std::initializer_list<int32_t> integers) {
    if (!definesEntry(v, name)) {
        return -1;
    }
    const SQInteger top = sq_gettop(v);
    const SQRESULT result = callWithHandle(v, name, run, integers, false);
    flushErrorReport(v, SQ_FAILED(result));
    sq_settop(v, top);
    return SQ_FAILED(result) ? -1 : 0;
}

// Polls one byte once a second until it reads erased; a cancel ends the wait
// otherwise, and so does a read the dumper does not answer (it is gone and
// will never read erased). The read goes straight to the dumper, so the
// buffer and its positions stay untouched.
bool waitForErase(OperationRun& run, EraseWait where) {
    struct Waiting {
        explicit Waiting(OperationRun& r) : run(r) { run.waitingForErase.store(true); }
        ~Waiting() { run.waitingForErase.store(false); }
        OperationRun& run;
    } waiting(run);
    const DeviceOps* ops = deviceOps();
    if (!ops) {
        return false;
    }
    const bool cpu = where == EraseWait::Cpu;
    for (;;) {
        QThread::msleep(static_cast<unsigned long>(run.worker.eraseWaitMs));
        uint8_t byte = 0;
        const uint32_t got =
            cpu ? ops->cpuRead(kCpuEraseProbe, &byte, 1) : ops->ppuRead(kPpuEraseProbe, &byte, 1);
        if (got == 0) {
            run.transferFailure = cpu ? QStringLiteral("erase check at CPU $E000")
                                      : QStringLiteral("erase check at PPU $0000");
            return false;
        }
        if (byte == kErasedByte) {
            return true;
        }
        if (run.worker.cancelFlag.load() == 1) {
            return false;
        }
    }
}

// Compiles the script and runs its top level; false after saying why, but
// for a stop (stopped(v)), whose reason the caller says.
bool loadScript(HSQUIRRELVM v, const OperationRun& run) {
    const SQRESULT loaded =
        sqstd_dofile(v, QFile::encodeName(run.worker.scriptPath).constData(), SQFalse, SQTrue);
    flushErrorReport(v, SQ_FAILED(loaded));
    if (stopped(v)) {
        return false;
    }
    if (SQ_FAILED(loaded)) {
        run.log(QObject::tr("dump core script error\n"));
        return false;
    }
    return true;
}

// Why a script stopped early, in one line: it went over the memory budget,
// the dumper stopped answering, the operator interrupted the run (Ctrl-C) or
// cancelled it. Empty when none of these happened.
QString stopText(HSQUIRRELVM v, const OperationRun& run) {
    if (const ScriptSession* session = scriptSession(v); session && session->timedOut) {
        return QObject::tr("The mapper script was stopped: it ran longer than it may here.");
    }
    if (sq_getstopreason(v) == SQ_STOP_MEMORY) {
        const ScriptSession* session = scriptSession(v);
        const unsigned mebibytes = static_cast<unsigned>(scriptmemory::kBudgetBytes >> 20);
        if (session && session->lastLine > 0) {
            return QObject::tr(
                       "The mapper script was stopped at line %1 of %2: it uses more "
                       "than %3 MiB of memory.")
                .arg(session->lastLine)
                .arg(QFileInfo(session->lastSource).fileName())
                .arg(mebibytes);
        }
        return QObject::tr("The mapper script was stopped: it uses more than %1 MiB of memory.")
            .arg(mebibytes);
    }
    if (!run.transferFailure.isEmpty()) {
        return QObject::tr("The dumper stopped answering (%1).").arg(run.transferFailure);
    }
    if (run.stopFlag.load() == 1) {
        return QObject::tr(
            "Interrupted: the transfer in flight was finished and nothing more was sent.");
    }
    if (run.worker.cancelFlag.load() == 1) {
        return QObject::tr(
            "Canceled: the transfer in flight was finished and nothing more was sent.");
    }
    return QString();
}

// What every VM of a run starts from: the worker's cancel flag, its log for
// the script's output, and the folders its script may load files from.
void startSession(ScriptSession* session, const OperationRun& run) {
    session->cancelFlag = &run.worker.cancelFlag;
    session->log = [&run](const QString& text) { run.log(text); };
    session->scriptFolders = scriptFoldersFor(run.worker.scriptPath);
}

class ScriptSteps {
public:
    ScriptSteps(HSQUIRRELVM v, OperationRun& run)
        : v_(v), run_(run), row_(operationRow(run.scriptOperation.load())) {}

    bool run() {
        if (!loadScript(v_, run_)) {
            if (stopped(v_)) {
                sayStop();
            }
            return false;
        }
        if (!runEntries()) {
            // Stopped (a Cancel, the memory budget, an interruption or a
            // dumper that went away) or an erase wait that ended: the reason
            // is said once.
            sayStop();
            return false;
        }
        return verdict();
    }

private:
    // The row's steps in order. A cancel or a stop ends the sequence before
    // the row's next step; after its last one the verdict tells.
    bool runEntries() {
        if (row_.needsEveryEntry && !definesEveryEntry()) {
            return false;
        }
        // A script may refuse the image before anything is erased: a
        // refusal after the PRG erase would leave the cartridge blank.
        const FamicomThread& w = run_.worker;
        if (row_.checkEntry && definesEntry(v_, row_.checkEntry) &&
            callEntry(v_, row_.checkEntry, run_, {w.prgSize, w.chrSize}) < 0) {
            if (!run_.stopping() && !stopped(v_)) {
                say(QObject::tr("Script function %1 failed.").arg(row_.checkEntry));
            }
            return false;
        }
        for (size_t i = 0; i < row_.stepCount; ++i) {
            const ScriptStep& s = row_.steps[i];
            if (!made(s)) {
                continue;
            }
            const bool last = i + 1 == row_.stepCount;
            if (s.erase != EraseWait::None) {
                if (!erase(s)) {
                    return false;
                }
            } else if (!step(s) && !last) {
                return false;
            }
        }
        return true;
    }

    bool made(const ScriptStep& s) const { return !s.chrOnly || run_.worker.chrSize != 0; }

    int32_t argument(EntryArgument a) const {
        switch (a) {
            case EntryArgument::PrgSize:
                return run_.worker.prgSize;
            case EntryArgument::ChrSize:
                return run_.worker.chrSize;
            case EntryArgument::TailCrc:
                return static_cast<int32_t>(run_.worker.prgCRC);
        }
        return 0;
    }

    int call(const char* entry, const ScriptStep& s) {
        return callEntry(v_, entry, run_, {argument(s.first), argument(s.second)});
    }

    // Whether the script defines the entry of every step it will make, the
    // PRG's before the CHR's; says which it lacks when it does not. A script
    // that lacks one would leave a wait for an erase that never comes, or a
    // blank cartridge: refused before anything is sent to it.
    bool definesEveryEntry() {
        QStringList missing;
        for (bool chr : {false, true}) {
            for (size_t i = 0; i < row_.stepCount; ++i) {
                const ScriptStep& s = row_.steps[i];
                if (s.chrOnly == chr && made(s) && !definesEntry(v_, s.entry)) {
                    missing << QString::fromLatin1(s.entry);
                }
            }
        }
        if (missing.isEmpty()) {
            return true;
        }
        say(QObject::tr("This board cannot be flashed: its mapper script defines no %1. "
                        "Nothing was sent to the cartridge.")
                .arg(missing.join(QStringLiteral(", "))));
        return false;
    }

    // An erase and its wait. One that raises an error (a size it refuses, a
    // dumper that stopped answering) ends the flash at once: nothing would
    // ever make the chip read erased.
    bool erase(const ScriptStep& s) {
        say(stepText(s.before));
        if (call(s.entry, s) < 0) {
            if (!run_.stopping() && !stopped(v_)) {
                say(QObject::tr("Script function %1 failed.").arg(QString::fromLatin1(s.entry)));
            }
            return false;
        }
        if (run_.stopping() || canceled() || !waitForErase(run_, s.erase)) {
            return false;
        }
        say(stepText(s.after));
        return true;
    }

    // Says once why the entries stopped early (stopText).
    void sayStop() {
        const QString text = stopText(v_, run_);
        if (!text.isEmpty()) {
            say(text);
        }
    }

    // One entry call whose result counts. The sequence goes on after a
    // failure, the verdict names every call that failed; false when the
    // operation was cancelled or must stop (a call the cancel stopped has
    // failed, so the verdict fails too).
    bool step(const ScriptStep& s) {
        say(stepText(s.before));
        if (call(s.entry, s) < 0) {
            // A stopped script ends the run; its reason is the last line.
            if (stopped(v_)) {
                return false;
            }
            failed_ << QString::fromLatin1(s.entry);
        }
        say(stepText(s.after));
        return !canceled() && !run_.stopping();
    }

    bool canceled() const { return run_.worker.cancelFlag.load() == 1; }

    bool verdict() {
        if (run_.stopping() || stopped(v_)) {
            sayStop();
            return false;
        }
        for (const QString& entry : failed_) {
            say(definesEntry(v_, entry.toLatin1().constData())
                    ? QObject::tr("Script function %1 failed.").arg(entry)
                    : QObject::tr("Script function %1 is not defined.").arg(entry));
        }
        return failed_.isEmpty();
    }

    void say(const QString& text) { run_.log(text); }

    HSQUIRRELVM v_;
    OperationRun& run_;
    const OperationRow& row_;
    QStringList failed_;
};

}  // namespace

bool runMapperScript(OperationRun& run) {
    ScriptSession session;
    startSession(&session, run);
    const Operation operation = run.scriptOperation.load();
    // A save-RAM write that has begun runs to its end, also while the script
    // writes the last bytes it took: half a save is worse than a late stop.
    const bool finishedWhole = operationRow(operation).finishedWhole;
    session.safeToStop = [&run, finishedWhole] { return !finishedWhole || run.prgPos == 0; };
    HSQUIRRELVM v = createScriptVm(run, &session);
    registerOperationNatives(v, operation);
    const bool result = ScriptSteps(v, run).run();
    sq_pop(v, 1);
    sq_close(v);
    return result;
}

bool mapperScriptSaveSize(OperationRun& run, int size, int* bytes) {
    *bytes = size;
    ScriptSession session;
    startSession(&session, run);
    HSQUIRRELVM v = createScriptVm(run, &session);
    registerOperationNatives(v, run.scriptOperation.load());
    bool ok = loadScript(v, run);
    if (ok && definesEntry(v, "ram_size")) {
        const SQInteger top = sq_gettop(v);
        const SQRESULT called = callWithHandle(
            v, "ram_size", run, {size, static_cast<int32_t>(run.worker.prgCRC)}, true);
        flushErrorReport(v, SQ_FAILED(called));
        SQInteger value = 0;
        if (SQ_FAILED(called)) {
            ok = false;
        } else if (sq_gettype(v, -1) == OT_INTEGER) {
            sq_getinteger(v, -1, &value);
            ok = value > 0 && value <= kLargestSaveSize;
            *bytes = static_cast<int>(value);
        } else {
            ok = sq_gettype(v, -1) == OT_NULL;
        }
        if (!ok && !stopped(v)) {
            run.log(QObject::tr("Script function %1 failed: it gives the size of the board's "
                                "save memory in bytes, from 1 to %2.")
                        .arg(QStringLiteral("ram_size"))
                        .arg(kLargestSaveSize));
        }
        sq_settop(v, top);
    }
    if (stopped(v)) {
        ok = false;
        run.log(stopText(v, run));
    }
    sq_pop(v, 1);
    sq_close(v);
    return ok;
}

namespace {

// The entry's answer: null, or a table whose integer slots are taken.
ScriptAnswer takeAnswer(HSQUIRRELVM v, const char* entry) {
    ScriptAnswer answer;
    const SQObjectType type = sq_gettype(v, -1);
    if (type == OT_NULL) {
        answer.status = ScriptAnswer::NoAnswer;
        return answer;
    }
    if (type != OT_TABLE) {
        answer.report = QObject::tr("%1 must answer with a table or null.").arg(entry);
        return answer;
    }
    sq_pushnull(v);
    while (SQ_SUCCEEDED(sq_next(v, -2))) {
        const SQChar* key = nullptr;
        SQInteger value = 0;
        if (sq_gettype(v, -2) == OT_STRING && SQ_SUCCEEDED(sq_getstring(v, -2, &key)) &&
            sq_gettype(v, -1) == OT_INTEGER && SQ_SUCCEEDED(sq_getinteger(v, -1, &value))) {
            answer.integers[key] = static_cast<int32_t>(value);
        }
        sq_pop(v, 2);
    }
    sq_pop(v, 1);
    answer.status = ScriptAnswer::Answered;
    return answer;
}

}  // namespace

ScriptAnswer runScriptQuery(OperationRun& run, const char* entry,
                            std::initializer_list<int32_t> integers, ProbeSession* session,
                            int timeLimitMs) {
    ScriptSession guards;
    startSession(&guards, run);
    if (timeLimitMs > 0) {
        guards.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
    }
    HSQUIRRELVM v = createScriptVm(run, &guards);
    registerQueryNatives(v);
    registerProbeNatives(v, session);
    ScriptAnswer answer;
    const SQRESULT loaded =
        sqstd_dofile(v, QFile::encodeName(run.worker.scriptPath).constData(), SQFalse, SQTrue);
    if (SQ_FAILED(loaded)) {
        answer.report = takeErrorReport(v, true);
    } else if (!definesEntry(v, entry)) {
        answer.status = ScriptAnswer::NotDefined;
    } else {
        const SQInteger top = sq_gettop(v);
        const SQRESULT called = callWithHandle(v, entry, run, integers, true);
        if (SQ_FAILED(called)) {
            answer.report = takeErrorReport(v, true);
        } else {
            answer = takeAnswer(v, entry);
        }
        sq_settop(v, top);
    }
    if (stopped(v)) {
        answer.status = ScriptAnswer::Failed;
        answer.report = stopText(v, run);
    }
    sq_pop(v, 1);
    sq_close(v);
    return answer;
}
