#include "operations/ScriptNatives.h"

#include <QString>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "device/DeviceCommands.h"
#include "operations/NativeCall.h"
#include "operations/Operation.h"
#include "operations/OperationRun.h"
#include "operations/RomImage.h"
#include "operations/ScriptGuards.h"

namespace {

using namespace nativecall;

constexpr uint32_t kMaxBatchPairs = 8;
// show_log shows at most this much of a text (a line of the console).
constexpr SQInteger kMaxShownBytes = 64 * 1024;

SQInteger throwHandleError(HSQUIRRELVM v) {
    return sq_throwerror(v, "1st argument must be d (userpointer)");
}

// A batch or configuration the dumper did not take: the dumper stopped answering.
SQInteger failedWrite(HSQUIRRELVM v, const char* name, uint32_t count) {
    if (OperationRun* run = runOf(v); run && run->transferFailure.isEmpty()) {
        run->transferFailure = QString::asprintf("%s of %u writes", name, count);
    }
    return sq_stopvm(v, SQ_STOP_HOST, kStopError);
}

// --- Transfers between the run's buffer and the cartridge ----------------

enum class Area { Prg, Chr };

struct TransferSpec {
    const char* name;
    Area area;
    uint32_t addressMask;  // 0 for the whole value
    bool wholeLength;      // the length is taken whole instead of its low 16 bits
};

struct TransferRequest {
    OperationRun* run;
    uint32_t address;
    uint32_t length;
    int* position;
};

// Checks the arguments and that the transfer stays inside its area of the
// buffer. On failure *error holds the native's result.
bool takeTransfer(HSQUIRRELVM v, const TransferSpec& spec, TransferRequest* request,
                  SQInteger* error) {
    if (sq_gettop(v) < 4) {
        *error = sq_throwerror(v, "argument number error");
        return false;
    }
    if (!isInteger(v, kFirstArgument) || !isInteger(v, kFirstArgument + 1)) {
        *error = sq_throwerror(v, "argument type error");
        return false;
    }
    if (!hasHandle(v)) {
        *error = throwHandleError(v);
        return false;
    }
    OperationRun* run = runOf(v);
    const SQInteger rawAddress = integerAt(v, kFirstArgument);
    const SQInteger rawLength = integerAt(v, kFirstArgument + 1);
    const uint32_t address =
        static_cast<uint32_t>(rawAddress) & (spec.addressMask ? spec.addressMask : 0xFFFFFFFFu);
    const int64_t length =
        spec.wholeLength ? static_cast<int64_t>(rawLength) : (rawLength & 0xFFFF);

    const bool chr = spec.area == Area::Chr;
    const bool image = operationRow(run->scriptOperation.load()).image();
    int* position = chr ? &run->chrPos : &run->prgPos;
    const int start = chr ? run->prgEnd : (image ? kInesHeaderSize : 0);
    const int end = chr ? run->chrEnd : run->prgEnd;
    const char* areaName = chr ? "CHR" : (image ? "PRG" : "save");
    char message[256];
    if (length < 0) {
        std::snprintf(message, sizeof message, "%s: length %" PRId64 " is not a byte count",
                      spec.name, length);
        *error = sq_throwerror(v, message);
        return false;
    }
    if (*position + length > end) {
        const int64_t first = *position - start;
        std::snprintf(message, sizeof message,
                      "%s: bytes %" PRId64 "-%" PRId64
                      " of the %s data requested, but it holds %d bytes",
                      spec.name, first, first + length - 1, areaName, end - start);
        *error = sq_throwerror(v, message);
        return false;
    }
    *request = {run, address, static_cast<uint32_t>(length), position};
    return true;
}

void noteFailure(const TransferRequest& r, const char* name) {
    if (r.run->transferFailure.isEmpty()) {
        r.run->transferFailure =
            QString::asprintf("%s of %u bytes at $%04X", name, r.length, r.address);
    }
}

void reportProgress(const TransferRequest& r) {
    r.run->progress(*r.position, r.run->bufferLength);
}

using ReadOperation = uint32_t (*)(uint32_t, uint8_t*, uint32_t);
using WriteOperation = uint32_t (*)(uint32_t, const uint8_t*, uint32_t);

// Reads advance by what the dumper delivered.
SQInteger readNative(HSQUIRRELVM v, const TransferSpec& spec, ReadOperation DeviceOps::*slot) {
    SQInteger error = 0;
    TransferRequest r{};
    const DeviceOps* ops = opsOrNull(v, &error);
    if (!ops || !takeTransfer(v, spec, &r, &error)) {
        return error;
    }
    uint8_t* at = r.run->buffer.data() + *r.position;
    const uint32_t got = std::min((ops->*slot)(r.address, at, r.length), r.length);
    if (r.length != 0 && got == 0) {
        noteFailure(r, spec.name);
    }
    *r.position += static_cast<int>(got);
    reportProgress(r);
    return 0;
}

// Writes advance by the length asked for.
SQInteger writeNative(HSQUIRRELVM v, const TransferSpec& spec, WriteOperation DeviceOps::*slot) {
    SQInteger error = 0;
    TransferRequest r{};
    const DeviceOps* ops = opsOrNull(v, &error);
    if (!ops || !takeTransfer(v, spec, &r, &error)) {
        return error;
    }
    const uint8_t* at = r.run->buffer.data() + *r.position;
    if ((ops->*slot)(r.address, at, r.length) == 0 && r.length != 0) {
        noteFailure(r, spec.name);
    }
    *r.position += static_cast<int>(r.length);
    reportProgress(r);
    return 0;
}

SQInteger cpuRead(HSQUIRRELVM v) {
    return readNative(v, {"cpu_read", Area::Prg, 0xFFFF, false}, &DeviceOps::cpuRead);
}

SQInteger ppuRead(HSQUIRRELVM v) {
    return readNative(v, {"ppu_read", Area::Chr, 0x3FFF, false}, &DeviceOps::ppuRead);
}

SQInteger ramRead(HSQUIRRELVM v) {
    return readNative(v, {"ram_read_write", Area::Prg, 0xFFFF, false}, &DeviceOps::cpuRead);
}

SQInteger prgFlash(HSQUIRRELVM v) {
    return writeNative(v, {"prg_flash", Area::Prg, 0xFFFF, false}, &DeviceOps::prgFlash);
}

SQInteger chrFlash(HSQUIRRELVM v) {
    return writeNative(v, {"chr_flash", Area::Chr, 0xFFFF, false}, &DeviceOps::chrFlash);
}

// The write form keeps address and length whole, as existing scripts expect;
// the frames themselves carry 16-bit addresses.
SQInteger ramWrite(HSQUIRRELVM v) {
    return writeNative(v, {"ram_read_write", Area::Prg, 0, true}, &DeviceOps::ramWrite);
}

// --- Save data that the script moves itself --------------------------------
//
// A save memory that is not RAM on the bus (a serial EEPROM) is read and
// written bit by bit by the script: ram_store appends the bytes it read to
// the save data, ram_fetch hands it the next bytes to write. Both advance the
// save position as ram_read_write does, and never touch the dumper.

// Checks that `length` more bytes fit in the save data; *error holds the
// native's result when they do not.
bool saveRoom(HSQUIRRELVM v, const char* name, const OperationRun* run, SQInteger length,
              SQInteger* error) {
    if (run->prgPos + static_cast<int64_t>(length) <= run->prgEnd) {
        return true;
    }
    char message[256];
    std::snprintf(message, sizeof message,
                  "%s: bytes %d-%" PRId64 " of the save data requested, but it holds %d bytes",
                  name, run->prgPos, run->prgPos + static_cast<int64_t>(length) - 1, run->prgEnd);
    *error = sq_throwerror(v, message);
    return false;
}

// ram_store(d, bytes): bytes is an array of integers 0-255.
SQInteger ramStore(HSQUIRRELVM v) {
    if (sq_gettop(v) < 3) {
        return sq_throwerror(v, "argument number error");
    }
    if (sq_gettype(v, kFirstArgument) != OT_ARRAY) {
        return sq_throwerror(v, "argument type error");
    }
    if (!hasHandle(v)) {
        return throwHandleError(v);
    }
    OperationRun* run = runOf(v);
    const SQInteger count = sq_getsize(v, kFirstArgument);
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(count));
    for (SQInteger i = 0; i < count; ++i) {
        sq_pushinteger(v, i);
        SQInteger value = -1;
        const bool got = SQ_SUCCEEDED(sq_get(v, kFirstArgument)) &&
                         sq_gettype(v, -1) == OT_INTEGER &&
                         SQ_SUCCEEDED(sq_getinteger(v, -1, &value));
        if (got) {
            sq_pop(v, 1);
        }
        if (!got || value < 0 || value > 0xFF) {
            return sq_throwerror(v, "ram_store: the array must hold byte values (0-255)");
        }
        bytes.push_back(static_cast<uint8_t>(value));
    }
    SQInteger error = 0;
    if (!saveRoom(v, "ram_store", run, count, &error)) {
        return error;
    }
    std::copy(bytes.begin(), bytes.end(), run->buffer.begin() + run->prgPos);
    run->prgPos += static_cast<int>(count);
    run->progress(run->prgPos, run->bufferLength);
    return 0;
}

// ram_fetch(d, length): the next length bytes of the save data, as an array.
SQInteger ramFetch(HSQUIRRELVM v) {
    if (sq_gettop(v) < 3) {
        return sq_throwerror(v, "argument number error");
    }
    if (!isInteger(v, kFirstArgument)) {
        return sq_throwerror(v, "argument type error");
    }
    if (!hasHandle(v)) {
        return throwHandleError(v);
    }
    OperationRun* run = runOf(v);
    const SQInteger length = integerAt(v, kFirstArgument);
    SQInteger error = 0;
    if (length < 0) {
        return sq_throwerror(v, "ram_fetch: the length must not be negative");
    }
    if (!saveRoom(v, "ram_fetch", run, length, &error)) {
        return error;
    }
    sq_newarray(v, 0);
    for (SQInteger i = 0; i < length; ++i) {
        sq_pushinteger(v, run->buffer[static_cast<size_t>(run->prgPos + i)]);
        sq_arrayappend(v, -2);
    }
    run->prgPos += static_cast<int>(length);
    run->progress(run->prgPos, run->bufferLength);
    return 1;
}

// Reads a bus for the script itself, leaving the buffer and its positions
// alone: boards with bus conflicts need to know which ROM byte they write
// their latch through (cpu_peek), and boards that gate their CHR need to see
// which latch value lets it answer (ppu_peek). Returns an array of byte values.
SQInteger peekNative(HSQUIRRELVM v, const char* name, uint32_t addressMask,
                     ReadOperation DeviceOps::*slot) {
    SQInteger error = 0;
    const DeviceOps* ops = opsOrNull(v, &error);
    if (!ops) {
        return error;
    }
    if (sq_gettop(v) < 4) {
        return sq_throwerror(v, "argument number error");
    }
    if (!isInteger(v, kFirstArgument) || !isInteger(v, kFirstArgument + 1)) {
        return sq_throwerror(v, "argument type error");
    }
    if (!hasHandle(v)) {
        return throwHandleError(v);
    }
    const uint32_t address = static_cast<uint32_t>(integerAt(v, kFirstArgument)) & addressMask;
    const uint32_t length = static_cast<uint32_t>(integerAt(v, kFirstArgument + 1)) & 0xFFFF;
    std::vector<uint8_t> bytes(length);
    const uint32_t got = length != 0 ? (ops->*slot)(address, bytes.data(), length) : 0;
    if (length != 0 && got == 0) {
        runOf(v)->transferFailure =
            QString::asprintf("%s of %u bytes at $%04X", name, length, address);
        return sq_stopvm(v, SQ_STOP_HOST, kStopError);
    }
    if (got < length) {
        char message[128];
        std::snprintf(message, sizeof message, "%s: the dumper did not deliver %u bytes at $%04X",
                      name, length, address);
        return sq_throwerror(v, message);
    }
    sq_newarray(v, 0);
    for (uint8_t byte : bytes) {
        sq_pushinteger(v, byte);
        sq_arrayappend(v, -2);
    }
    return 1;
}

SQInteger cpuPeek(HSQUIRRELVM v) {
    return peekNative(v, "cpu_peek", 0xFFFF, &DeviceOps::cpuRead);
}

SQInteger ppuPeek(HSQUIRRELVM v) {
    return peekNative(v, "ppu_peek", 0x3FFF, &DeviceOps::ppuRead);
}

// --- Batches of single bus writes -----------------------------------------

using BatchOperation = uint32_t (*)(const uint32_t*, const uint32_t*, uint32_t);

// Pairs (address, value) from argument 3 on, at most eight; a trailing address
// without a value and anything after the eighth pair are ignored. d is not
// examined.
SQInteger batchNative(HSQUIRRELVM v, const char* name, BatchOperation DeviceOps::*slot) {
    SQInteger error = 0;
    const DeviceOps* ops = opsOrNull(v, &error);
    if (!ops) {
        return error;
    }
    const SQInteger top = sq_gettop(v);
    if (top < 4) {
        return sq_throwerror(v, "argument number error");
    }
    uint32_t addresses[kMaxBatchPairs];
    uint32_t values[kMaxBatchPairs];
    uint32_t count = 0;
    for (SQInteger i = kFirstArgument; i < top && count < kMaxBatchPairs; i += 2) {
        if (!isInteger(v, i) || !isInteger(v, i + 1)) {
            return sq_throwerror(v, "argument type error");
        }
        addresses[count] = static_cast<uint32_t>(integerAt(v, i));
        values[count] = static_cast<uint32_t>(integerAt(v, i + 1));
        ++count;
    }
    return (ops->*slot)(addresses, values, count) != 0 ? 0 : failedWrite(v, name, count);
}

SQInteger cpuWrite(HSQUIRRELVM v) {
    return batchNative(v, "cpu_write", &DeviceOps::cpuWrite);
}

SQInteger cpuWriteFlash(HSQUIRRELVM v) {
    return batchNative(v, "cpu_write_flash", &DeviceOps::cpuWriteFlash);
}

SQInteger ppuWrite(HSQUIRRELVM v) {
    return batchNative(v, "ppu_write", &DeviceOps::ppuWrite);
}

// --- Flash configuration and log ------------------------------------------

SQInteger flashConfigureNative(HSQUIRRELVM v) {
    SQInteger error = 0;
    if (!opsOrNull(v, &error)) {
        return error;
    }
    if (sq_gettop(v) < 6) {
        return sq_throwerror(v, "argument number error");
    }
    uint32_t values[4];
    for (int i = 0; i < 4; ++i) {
        if (!isInteger(v, kFirstArgument + i)) {
            return sq_throwerror(v, "argument type error");
        }
        values[i] = static_cast<uint32_t>(integerAt(v, kFirstArgument + i));
    }
    return flashConfigure(values[0], values[1], values[2], values[3]) != 0
               ? 0
               : failedWrite(v, "flash_configure", 4);
}

SQInteger showLog(HSQUIRRELVM v) {
    if (sq_gettop(v) < 3) {
        return sq_throwerror(v, "argument number error");
    }
    const SQChar* text = nullptr;
    if (sq_gettype(v, kFirstArgument) != OT_STRING ||
        SQ_FAILED(sq_getstring(v, kFirstArgument, &text))) {
        return sq_throwerror(v, "show_log:wrong parameter");
    }
    if (!hasHandle(v)) {
        return throwHandleError(v);
    }
    if (takeScriptOutputLine(v)) {
        const SQInteger size = std::min<SQInteger>(sq_getsize(v, kFirstArgument), kMaxShownBytes);
        runOf(v)->log(QString::fromUtf8(text, static_cast<int>(size)));
    }
    return 0;
}

void registerNative(HSQUIRRELVM v, const char* name, SQFUNCTION function) {
    sq_pushroottable(v);
    sq_pushstring(v, name, -1);
    sq_newclosure(v, function, 0);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
}

struct Native {
    const char* name;
    SQFUNCTION function;
};

constexpr size_t kMostNatives = 8;

// What each operation's script may call, in the order of registration
// (every set ends at its first entry without a name). The one name
// ram_read_write reads in a save read and writes in a save write, so that a
// script's single ram_dump serves both.
struct NativeSet {
    Operation operation;
    Native natives[kMostNatives];
};

constexpr NativeSet kOperationNatives[] = {
    {kDumpRom,
     {{"cpu_write", cpuWrite},
      {"cpu_read", cpuRead},
      {"ppu_read", ppuRead},
      {"cpu_peek", cpuPeek},
      {"ppu_peek", ppuPeek},
      {"show_log", showLog}}},
    {kFlashRom,
     {{"cpu_write", cpuWrite},
      {"ppu_write", ppuWrite},
      {"flash_configure", flashConfigureNative},
      {"cpu_write_flash", cpuWriteFlash},
      {"prg_flash", prgFlash},
      {"chr_flash", chrFlash},
      {"show_log", showLog}}},
    {kReadSave,
     {{"cpu_write", cpuWrite},
      {"ram_read_write", ramRead},
      {"cpu_peek", cpuPeek},
      {"ram_store", ramStore},
      {"show_log", showLog}}},
    {kWriteSave,
     {{"cpu_write", cpuWrite},
      {"ram_read_write", ramWrite},
      {"cpu_peek", cpuPeek},
      {"ram_fetch", ramFetch},
      {"show_log", showLog}}},
};

// A board's probe and size queries: register writes and reads that leave
// the buffer alone.
constexpr Native kQueryNatives[kMostNatives] = {
    {"cpu_write", cpuWrite}, {"cpu_peek", cpuPeek}, {"ppu_peek", ppuPeek}, {"show_log", showLog}};

void registerNatives(HSQUIRRELVM v, const Native (&natives)[kMostNatives]) {
    for (const Native& native : natives) {
        if (native.name == nullptr) {
            break;
        }
        registerNative(v, native.name, native.function);
    }
}

}  // namespace

void registerOperationNatives(HSQUIRRELVM v, Operation operation) {
    for (const NativeSet& set : kOperationNatives) {
        if (set.operation == operation) {
            registerNatives(v, set.natives);
        }
    }
}

void registerQueryNatives(HSQUIRRELVM v) {
    registerNatives(v, kQueryNatives);
}
