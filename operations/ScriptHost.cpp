#include "operations/ScriptHost.h"

#include <QFile>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <squirrel.h>

#include <sqstdaux.h>
#include <sqstdio.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "device/DeviceCommands.h"
#include "operations/FamicomThread.h"
#include "operations/ScriptNatives.h"

namespace {

constexpr SQInteger kInitialStackSize = 1024;
constexpr uint16_t kCpuEraseProbe = 0xE000;
constexpr uint16_t kPpuEraseProbe = 0x0000;
constexpr uint8_t kErasedByte = 0xFF;

FamicomThread* workerOf(HSQUIRRELVM v) {
    return static_cast<FamicomThread*>(sq_getforeignptr(v));
}

// The VM's print and error function: one log message per call, cut to 1023 bytes.
void printToLog(HSQUIRRELVM v, const SQChar* format, ...) {
    char text[1024] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (FamicomThread* worker = workerOf(v)) {
        emit worker->log(QString::fromUtf8(text));
    }
}

// The standard run-time error report (the error and the call stack), except
// while the script is being stopped: an interruption or a dumper that stopped
// answering is said once by the host, not as an error of every frame.
SQInteger reportRuntimeError(HSQUIRRELVM v) {
    FamicomThread* worker = workerOf(v);
    if (worker && worker->stopping()) {
        return 0;
    }
    SQPRINTFUNCTION print = sq_geterrorfunc(v);
    if (print && sq_gettop(v) >= 1) {
        const SQChar* error = nullptr;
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
// runs the file's top level with it as receiver.
HSQUIRRELVM createScriptVm(FamicomThread* worker) {
    HSQUIRRELVM v = sq_open(kInitialStackSize);
    sq_setforeignptr(v, worker);
    sq_setprintfunc(v, printToLog, printToLog);
    sq_pushroottable(v);
    sqstd_seterrorhandlers(v);
    sq_newclosure(v, reportRuntimeError, 0);
    sq_seterrorhandler(v);
    sqstd_register_iolib(v);
    return v;
}

bool definesEntry(HSQUIRRELVM v, const char* name) {
    const SQInteger top = sq_gettop(v);
    sq_pushroottable(v);
    sq_pushstring(v, name, -1);
    const bool found = SQ_SUCCEEDED(sq_get(v, -2));
    sq_settop(v, top);
    return found;
}

// Calls an entry function with d and integers, each seen by the script as a
// signed 32-bit value. Returns the call's result, negative on failure (-1
// without a message when the script does not define the function).
int callEntry(HSQUIRRELVM v, const char* name, FamicomThread* worker,
              std::initializer_list<int32_t> integers) {
    const SQInteger top = sq_gettop(v);
    sq_pushroottable(v);
    sq_pushstring(v, name, -1);
    if (SQ_FAILED(sq_get(v, -2))) {
        sq_settop(v, top);
        return -1;
    }
    sq_pushroottable(v);
    sq_pushuserpointer(v, worker);
    for (int32_t value : integers) {
        sq_pushinteger(v, static_cast<SQInteger>(value));
    }
    const SQRESULT result =
        sq_call(v, 2 + static_cast<SQInteger>(integers.size()), SQFalse, SQTrue);
    sq_settop(v, top);
    return SQ_FAILED(result) ? -1 : 0;
}

// Polls one byte once a second until it reads erased; a cancel ends the wait
// otherwise, and so does a read the dumper does not answer (it is gone and
// will never read erased). The read goes straight to the dumper, so the
// buffer and its positions stay untouched.
bool waitForErase(FamicomThread* worker, bool cpu) {
    struct Waiting {
        explicit Waiting(FamicomThread* w) : worker(w) { worker->waitingForErase.store(true); }
        ~Waiting() { worker->waitingForErase.store(false); }
        FamicomThread* worker;
    } waiting(worker);
    const DeviceOps* ops = deviceOps();
    if (!ops) {
        return false;
    }
    for (;;) {
        QThread::msleep(static_cast<unsigned long>(worker->eraseWaitMs));
        uint8_t byte = 0;
        const uint32_t got =
            cpu ? ops->cpuRead(kCpuEraseProbe, &byte, 1) : ops->ppuRead(kPpuEraseProbe, &byte, 1);
        if (got == 0) {
            worker->transferFailure = cpu ? QStringLiteral("erase check at CPU $E000")
                                          : QStringLiteral("erase check at PPU $0000");
            return false;
        }
        if (byte == kErasedByte) {
            return true;
        }
        if (worker->cancelFlag.load() == 1) {
            return false;
        }
    }
}

class ScriptSteps {
public:
    ScriptSteps(HSQUIRRELVM v, FamicomThread* worker) : v_(v), worker_(worker) {}

    bool run() {
        if (SQ_FAILED(sqstd_dofile(v_, QFile::encodeName(worker_->scriptPath).constData(), SQFalse,
                                   SQTrue))) {
            say(QObject::tr("dump core script error\n"));
            return false;
        }
        if (!runEntries()) {
            // Cancelled during an erase wait (no message of its own), or
            // stopped: the reason is said once.
            sayStop();
            return false;
        }
        return verdict();
    }

private:
    bool runEntries() {
        FamicomThread* w = worker_;
        const int32_t crc = static_cast<int32_t>(w->prgCRC);
        switch (w->operation) {
            case 0:
                step(QObject::tr("Start dump PRG..."), "cpu_dump", {w->prgSize, crc},
                     QObject::tr("Dump PRG finish."));
                if (w->stopping()) {
                    return false;
                }
                if (w->chrSize != 0) {
                    step(QObject::tr("Start dump CHR..."), "ppu_dump", {w->chrSize, crc},
                         QObject::tr("Dump CHR finish."));
                }
                return true;
            case 1:
                say(QObject::tr("Start erase PRG..."));
                if (!erase("cpu_erase", {w->prgSize, crc}) || !waitForErase(w, true)) {
                    return false;
                }
                say(QObject::tr("Erase PRG finish."));
                if (w->chrSize != 0) {
                    say(QObject::tr("Start erase CHR..."));
                    if (!erase("ppu_erase", {w->chrSize, w->chrSize}) || !waitForErase(w, false)) {
                        return false;
                    }
                    say(QObject::tr("Erase CHR finish."));
                }
                step(QObject::tr("Start flash PRG..."), "cpu_flash", {w->prgSize, w->prgSize},
                     QObject::tr("Flash PRG finish."));
                if (w->stopping()) {
                    return false;
                }
                if (w->chrSize != 0) {
                    step(QObject::tr("Start flash CHR..."), "ppu_flash", {w->chrSize, w->chrSize},
                         QObject::tr("Flash CHR finish."));
                }
                return true;
            case 2:
                step(QObject::tr("Start read SRAM..."), "ram_dump", {w->prgSize, w->prgSize},
                     QObject::tr("SRAM read finish."));
                return true;
            case 3:
                step(QObject::tr("Start write SRAM..."), "ram_dump", {w->prgSize, crc},
                     QObject::tr("SRAM write finish."));
                return true;
            default:
                return true;
        }
    }

    // An erase entry. One that raises an error (a size it refuses, a dumper
    // that stopped answering) ends the flash at once: nothing would ever make
    // the chip read erased. One the script does not define is waited for.
    bool erase(const char* entry, std::initializer_list<int32_t> integers) {
        if (callEntry(v_, entry, worker_, integers) < 0 && definesEntry(v_, entry)) {
            if (!worker_->stopping()) {
                say(QObject::tr("Script function %1 failed.").arg(QString::fromLatin1(entry)));
            }
            return false;
        }
        return !worker_->stopping();
    }

    // Says once why the entries stopped early: the dumper stopped answering,
    // or the operator interrupted the run.
    void sayStop() {
        if (!worker_->transferFailure.isEmpty()) {
            say(QObject::tr("The dumper stopped answering (%1).").arg(worker_->transferFailure));
        } else if (worker_->stopFlag.load() == 1) {
            say(
                QObject::tr("Interrupted: the transfer in flight was finished and nothing more "
                            "was sent."));
        }
    }

    // One entry call whose result counts. The sequence goes on after a
    // failure; the verdict names every call that failed.
    void step(const QString& before, const char* entry, std::initializer_list<int32_t> integers,
              const QString& after) {
        say(before);
        if (callEntry(v_, entry, worker_, integers) < 0) {
            failed_ << QString::fromLatin1(entry);
        }
        say(after);
    }

    bool verdict() {
        if (worker_->stopping()) {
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

    void say(const QString& text) { emit worker_->log(text); }

    HSQUIRRELVM v_;
    FamicomThread* worker_;
    QStringList failed_;
};

}  // namespace

bool runMapperScript(FamicomThread* worker) {
    HSQUIRRELVM v = createScriptVm(worker);
    registerOperationNatives(v, worker->operation);
    const bool result = ScriptSteps(v, worker).run();
    sq_pop(v, 1);
    sq_close(v);
    return result;
}
