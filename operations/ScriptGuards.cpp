#include "operations/ScriptGuards.h"

#include <ScriptMemory.h>

#include <QObject>

#include <cmath>
#include <cstdio>

namespace {

static_assert(sizeof(SQInteger) == 4, "mapper scripts are written for 32-bit integers");

constexpr const char* kCanceledError = "the operation was canceled";
constexpr const char* kStoppedError = "the script was stopped";
constexpr const char* kTimedOutError = "the script ran out of time";

void noteWhere(ScriptSession* session, const SQChar* source, SQInteger line) {
    // The source text belongs to a function that may be gone when the stop
    // is reported: it is copied whenever it changes.
    if (source != session->lastSourceKey) {
        session->lastSourceKey = source;
        session->lastSource = source ? QString::fromUtf8(source) : QString();
    }
    session->lastLine = line;
}

// Runs at every line and every backward jump (the VM raises an error the hook
// throws). Only line events may throw: the others also come while an error
// unwinds the stack, whose message must survive. A stop (sq_stopvm) passes
// every try/catch; a script that goes on after one anyway (a native that
// swallowed the error) is stopped again at its next line.
void debugHook(HSQUIRRELVM v, SQInteger type, const SQChar* source, SQInteger line,
               const SQChar* /*function*/) {
    if (type != 'l') {
        return;
    }
    ScriptSession* session = scriptSession(v);
    if (session) {
        noteWhere(session, source, line);
    }
    if (sq_getstopreason(v) != SQ_STOP_NONE) {
        sq_stopvm(v, SQ_STOP_HOST, kStoppedError);
    } else if (session && session->cancelFlag && session->cancelFlag->load() == 1 &&
               (!session->safeToStop || session->safeToStop())) {
        sq_stopvm(v, SQ_STOP_HOST, kCanceledError);
    } else if (scriptmemory::overBudget()) {
        sq_stopvm(v, SQ_STOP_MEMORY, scriptmemory::kOverBudgetError);
    } else if (session && session->deadline &&
               std::chrono::steady_clock::now() >= *session->deadline) {
        session->timedOut = true;
        sq_stopvm(v, SQ_STOP_HOST, kTimedOutError);
    }
}

// A length argument as an integer within [0, kMaxScriptArrayLength], or a
// script error.
bool takeLength(HSQUIRRELVM v, SQInteger index, const char* what, SQInteger* length) {
    double value = 0;
    if (sq_gettype(v, index) == OT_INTEGER) {
        SQInteger i = 0;
        sq_getinteger(v, index, &i);
        value = i;
    } else if (sq_gettype(v, index) == OT_FLOAT) {
        SQFloat f = 0;
        sq_getfloat(v, index, &f);
        value = std::isfinite(f) ? std::trunc(f) : -1;
    } else {
        sq_throwerror(v, "the size must be a number");
        return false;
    }
    if (value < 0 || value > kMaxScriptArrayLength) {
        char message[128];
        std::snprintf(message, sizeof message, "%s: %.0f elements are not allowed (0 to %d)", what,
                      value, static_cast<int>(kMaxScriptArrayLength));
        sq_throwerror(v, message);
        return false;
    }
    *length = static_cast<SQInteger>(value);
    return true;
}

// Calls the original function, kept as this closure's one free variable, with
// the same arguments (the receiver first) and returns its result.
SQInteger callOriginal(HSQUIRRELVM v) {
    const SQInteger top = sq_gettop(v);  // arguments 1..top-1, the original at top
    sq_push(v, top);
    for (SQInteger i = 1; i < top; ++i) {
        sq_push(v, i);
    }
    if (SQ_FAILED(sq_call(v, top - 1, SQTrue, SQFalse))) {
        return SQ_ERROR;  // its error stays the VM's last error
    }
    return 1;
}

// array(size[, fill])
SQInteger guardedArray(HSQUIRRELVM v) {
    SQInteger length = 0;
    if (sq_gettop(v) < 3) {
        return sq_throwerror(v, "wrong number of parameters");
    }
    if (!takeLength(v, 2, "array", &length)) {
        return SQ_ERROR;
    }
    return callOriginal(v);
}

// anArray.resize(size[, fill])
SQInteger guardedResize(HSQUIRRELVM v) {
    SQInteger length = 0;
    if (sq_gettop(v) < 3) {
        return sq_throwerror(v, "wrong number of parameters");
    }
    if (!takeLength(v, 2, "resize", &length)) {
        return SQ_ERROR;
    }
    return callOriginal(v);
}

// Replaces slot `name` of the table on top of the stack by `guard`, which
// calls the original after its check.
void wrapSlot(HSQUIRRELVM v, const char* name, SQFUNCTION guard) {
    sq_pushstring(v, name, -1);
    if (SQ_FAILED(sq_get(v, -2))) {
        return;
    }
    sq_pushstring(v, name, -1);
    sq_push(v, -2);  // the original, as the free variable
    sq_newclosure(v, guard, 1);
    sq_setnativeclosurename(v, -1, name);
    sq_newslot(v, -4, SQFalse);  // replaces the slot
    sq_pop(v, 1);                // the original
}

}  // namespace

void installScriptGuards(HSQUIRRELVM v, ScriptSession* session) {
    sq_setsharedforeignptr(v, session);
    // Line instructions are compiled in only with debug information on.
    sq_enabledebuginfo(v, SQTrue);
    sq_setnativedebughook(v, debugHook);
    const SQInteger top = sq_gettop(v);
    sq_pushroottable(v);
    wrapSlot(v, "array", guardedArray);
    sq_settop(v, top);
    sq_getdefaultdelegate(v, OT_ARRAY);
    wrapSlot(v, "resize", guardedResize);
    sq_settop(v, top);
}

ScriptSession* scriptSession(HSQUIRRELVM v) {
    return static_cast<ScriptSession*>(sq_getsharedforeignptr(v));
}

bool takeScriptOutputLine(HSQUIRRELVM v) {
    ScriptSession* session = scriptSession(v);
    if (!session) {
        return true;
    }
    if (session->outputLines < kMaxScriptOutputLines) {
        ++session->outputLines;
        return true;
    }
    if (session->outputLines == kMaxScriptOutputLines) {
        ++session->outputLines;
        if (session->log) {
            session->log(
                QObject::tr("The script printed more than %1 lines; the rest is not shown.")
                    .arg(kMaxScriptOutputLines));
        }
    }
    return false;
}
