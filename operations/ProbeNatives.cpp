#include "operations/ProbeNatives.h"

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "device/DeviceCommands.h"
#include "identification/Crc32.h"
#include "operations/NativeCall.h"
#include "operations/OperationRun.h"

namespace {

using namespace nativecall;

constexpr const char* kSessionKey = "fcdumper.probe-session";

// Eight test bytes, none of them a command byte of the common flash chips
// (a CHR flash chip sees these writes too), in complementary pairs: whatever
// a byte is swapped for where the cartridge already holds it, the eight never
// come out all alike, so an undriven bus that repeats the last byte it saw
// (or reads $FF) cannot pass for RAM.
constexpr uint8_t kTestPattern[8] = {0x5A, 0xA5, 0x3C, 0xC3, 0x96, 0x69, 0x36, 0xC9};
constexpr uint32_t kTestLength = sizeof kTestPattern;

// The largest count of windows a mirror search takes.
constexpr SQInteger kMaxWindows = 65536;

ProbeSession* sessionOf(HSQUIRRELVM v) {
    const SQInteger top = sq_gettop(v);
    sq_pushregistrytable(v);
    sq_pushstring(v, kSessionKey, -1);
    SQUserPointer session = nullptr;
    if (SQ_SUCCEEDED(sq_get(v, -2))) {
        sq_getuserpointer(v, -1, &session);
    }
    sq_settop(v, top);
    return static_cast<ProbeSession*>(session);
}

// Checks d and `count` integer arguments after it; on failure *error holds
// the native's result.
bool takeArguments(HSQUIRRELVM v, int count, SQInteger* error) {
    if (sq_gettop(v) < kFirstArgument + count - 1) {
        *error = sq_throwerror(v, "argument number error");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!isInteger(v, kFirstArgument + i)) {
            *error = sq_throwerror(v, "argument type error");
            return false;
        }
    }
    if (!hasHandle(v)) {
        *error = sq_throwerror(v, "1st argument must be d (userpointer)");
        return false;
    }
    return true;
}

// A transfer the dumper did not answer: the dumper is gone, the host says so
// once; no try/catch of the script goes on past it.
SQInteger dumperGone(HSQUIRRELVM v, const QString& what) {
    if (OperationRun* run = runOf(v); run && run->transferFailure.isEmpty()) {
        run->transferFailure = what;
    }
    return sq_stopvm(v, SQ_STOP_HOST, kStopError);
}

// A read that must deliver every byte; false with *error set otherwise.
bool readWhole(HSQUIRRELVM v, const DeviceOps* ops, bool ppu, uint32_t address, uint8_t* into,
               uint32_t length, const char* name, SQInteger* error) {
    const uint32_t got =
        ppu ? ops->ppuRead(address, into, length) : ops->cpuRead(address, into, length);
    if (got == 0) {
        *error = dumperGone(v, QString::asprintf("%s of %u bytes at $%04X", name, length, address));
        return false;
    }
    if (got < length) {
        char message[128];
        std::snprintf(message, sizeof message, "%s: the dumper delivered %u of %u bytes at $%04X",
                      name, got, length, address);
        *error = sq_throwerror(v, message);
        return false;
    }
    return true;
}

bool writePpu(const DeviceOps* ops, uint32_t address, const uint8_t* values) {
    uint32_t addresses[kTestLength];
    uint32_t data[kTestLength];
    for (uint32_t i = 0; i < kTestLength; ++i) {
        addresses[i] = address + i;
        data[i] = values[i];
    }
    return ops->ppuWrite(addresses, data, kTestLength) != 0;
}

SQInteger unstable(HSQUIRRELVM v, const QString& what) {
    if (ProbeSession* session = sessionOf(v); session && session->unstable.isEmpty()) {
        session->unstable = what;
    }
    return sq_throwerror(v, "the cartridge read differently the second time");
}

// ppu_ram_test(d, address): whether the eight PPU bytes from `address`
// ($0000-$1FF8) are RAM. They are read, the test pattern is written over
// them with PPU writes (which reach the CHR chip only, never a mapper
// register), read back, and where they took it the old bytes are written
// back and read again. CHR ROM ignores the writes; bytes of which only some
// took count as an unstable read.
SQInteger ppuRamTest(HSQUIRRELVM v) {
    SQInteger error = 0;
    const DeviceOps* ops = opsOrNull(v, &error);
    if (!ops || !takeArguments(v, 1, &error)) {
        return error;
    }
    const SQInteger raw = integerAt(v, kFirstArgument);
    if (raw < 0 || raw > 0x2000 - static_cast<SQInteger>(kTestLength)) {
        return sq_throwerror(v, "ppu_ram_test: the address must lie in $0000-$1FF8");
    }
    const uint32_t address = static_cast<uint32_t>(raw);
    uint8_t original[kTestLength];
    uint8_t pattern[kTestLength];
    uint8_t back[kTestLength];
    if (!readWhole(v, ops, true, address, original, kTestLength, "ppu_ram_test", &error)) {
        return error;
    }
    for (uint32_t i = 0; i < kTestLength; ++i) {
        pattern[i] = kTestPattern[i] != original[i] ? kTestPattern[i]
                                                    : static_cast<uint8_t>(~kTestPattern[i]);
    }
    if (!writePpu(ops, address, pattern)) {
        return dumperGone(v, QString::asprintf("ppu_ram_test writes at $%04X", address));
    }
    if (!readWhole(v, ops, true, address, back, kTestLength, "ppu_ram_test", &error)) {
        return error;
    }
    uint32_t took = 0;
    for (uint32_t i = 0; i < kTestLength; ++i) {
        took += back[i] == pattern[i] ? 1 : 0;
    }
    if (took == 0) {
        sq_pushbool(v, SQFalse);
        return 1;
    }
    // Something took the pattern: the old bytes go back before anything else.
    if (!writePpu(ops, address, original)) {
        return dumperGone(v, QString::asprintf("ppu_ram_test writes at $%04X", address));
    }
    if (took < kTestLength) {
        return unstable(v, QString::asprintf("CHR at $%04X took %u of %u test bytes", address, took,
                                             kTestLength));
    }
    if (!readWhole(v, ops, true, address, back, kTestLength, "ppu_ram_test", &error)) {
        return error;
    }
    for (uint32_t i = 0; i < kTestLength; ++i) {
        if (back[i] != original[i]) {
            char message[128];
            std::snprintf(message, sizeof message,
                          "ppu_ram_test: the CHR RAM at $%04X did not take its bytes back",
                          address);
            return sq_throwerror(v, message);
        }
    }
    sq_pushbool(v, SQTrue);
    return 1;
}

// cpu_crc(d, address, length) and ppu_crc: the CRC-32 of `length` bytes of
// the bus from `address` (PPU addresses modulo $4000), read in one
// transaction; the range must stay inside the bus.
SQInteger crcNative(HSQUIRRELVM v, bool ppu) {
    const char* name = ppu ? "ppu_crc" : "cpu_crc";
    SQInteger error = 0;
    const DeviceOps* ops = opsOrNull(v, &error);
    if (!ops || !takeArguments(v, 2, &error)) {
        return error;
    }
    const uint32_t busSize = ppu ? 0x4000 : 0x10000;
    const uint32_t address = static_cast<uint32_t>(integerAt(v, kFirstArgument)) & (busSize - 1);
    const SQInteger length = integerAt(v, kFirstArgument + 1);
    if (length < 1 || length > static_cast<SQInteger>(busSize - address)) {
        char message[128];
        std::snprintf(message, sizeof message, "%s: %d bytes from $%04X do not fit the bus", name,
                      static_cast<int>(length), address);
        return sq_throwerror(v, message);
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (!readWhole(v, ops, ppu, address, bytes.data(), static_cast<uint32_t>(length), name,
                   &error)) {
        return error;
    }
    sq_pushinteger(v, static_cast<SQInteger>(static_cast<int32_t>(
                          calcCrc32(bytes.data(), static_cast<uint32_t>(length)))));
    return 1;
}

SQInteger cpuCrc(HSQUIRRELVM v) {
    return crcNative(v, false);
}

SQInteger ppuCrc(HSQUIRRELVM v) {
    return crcNative(v, true);
}

bool isPowerOfTwo(SQInteger value) {
    return value > 0 && (value & (value - 1)) == 0;
}

// One mirror search: the script's window function, and what it answered.
class MirrorSearch {
public:
    static constexpr SQInteger kWindowIndex = kFirstArgument + 2;
    static constexpr SQInteger kLastIndex = kFirstArgument + 3;
    // The cache index of the fixed last window's answer.
    static constexpr SQInteger kLast = -1;

    MirrorSearch(HSQUIRRELVM v, bool hasLast) : v_(v), hasLast_(hasLast) {}

    // The smallest count n from `smallest` up (doubling) whose windows j + n
    // answer as windows j do at the samples, and whose window n - 1 answers
    // as the board's fixed last window where it has one; else `largest`.
    SQInteger run(SQInteger smallest, SQInteger largest, SQInteger* error) {
        SQInteger found = largest;
        for (SQInteger n = smallest; n < largest; n *= 2) {
            bool mirrored = true;
            for (SQInteger j : samples(n)) {
                if (!same(j, j + n, &mirrored, error)) {
                    return -1;
                }
                if (!mirrored) {
                    break;
                }
            }
            // A board that does not bank as the script thinks (the register
            // reaches no address line) shows one window for every index:
            // its last window tells.
            if (mirrored && hasLast_ && !same(n - 1, kLast, &mirrored, error)) {
                return -1;
            }
            if (mirrored) {
                found = n;
                break;
            }
        }
        // The answer rests on the difference that ruled out half of it (a
        // false one lower down would have been followed by a mirror that
        // ends the search there): both its reads are taken again and must
        // agree with the first.
        if (decisive_ &&
            (!confirm(decisive_->first, error) || !confirm(decisive_->second, error))) {
            return -1;
        }
        return found;
    }

private:
    // The first, the middle and the last window of the n that would repeat:
    // games repeat single banks of their own, so a repeat at one of them
    // alone says nothing.
    static std::vector<SQInteger> samples(SQInteger n) {
        std::set<SQInteger> at = {0, n / 2, n - 1};
        return std::vector<SQInteger>(at.begin(), at.end());
    }

    // Whether windows a and b answer alike; a difference is noted as the
    // last that decided the board holds more.
    bool same(SQInteger a, SQInteger b, bool* alike, SQInteger* error) {
        SQInteger first = 0;
        SQInteger second = 0;
        if (!answer(a, &first, error) || !answer(b, &second, error)) {
            return false;
        }
        *alike = first == second;
        if (!*alike) {
            decisive_ = std::make_pair(a, b);
        }
        return true;
    }

    bool answer(SQInteger index, SQInteger* value, SQInteger* error) {
        const auto found = answers_.find(index);
        if (found != answers_.end()) {
            *value = found->second;
            return true;
        }
        if (!call(index, value, error)) {
            return false;
        }
        answers_[index] = *value;
        return true;
    }

    // Reads a window again; another answer than the first is an unstable read.
    bool confirm(SQInteger index, SQInteger* error) {
        if (confirmed_.count(index) != 0) {
            return true;
        }
        SQInteger again = 0;
        if (!call(index, &again, error)) {
            return false;
        }
        if (again != answers_[index]) {
            *error = unstable(
                v_, index == kLast
                        ? QStringLiteral("mirror_size: the fixed last window")
                        : QString::asprintf("mirror_size: window %d", static_cast<int>(index)));
            return false;
        }
        confirmed_.insert(index);
        return true;
    }

    // window(d, index) in the script, or last(d) for kLast.
    bool call(SQInteger index, SQInteger* value, SQInteger* error) {
        const SQInteger top = sq_gettop(v_);
        sq_push(v_, index == kLast ? kLastIndex : kWindowIndex);
        sq_pushroottable(v_);
        sq_push(v_, kHandleIndex);
        if (index != kLast) {
            sq_pushinteger(v_, index);
        }
        // Its error, if any, stays the VM's last error and is raised where
        // mirror_size was called.
        if (SQ_FAILED(sq_call(v_, index == kLast ? 2 : 3, SQTrue, SQFalse))) {
            sq_settop(v_, top);
            *error = SQ_ERROR;
            return false;
        }
        const bool integer = sq_gettype(v_, -1) == OT_INTEGER;
        *value = integer ? integerAt(v_, -1) : 0;
        sq_settop(v_, top);
        if (!integer) {
            *error = sq_throwerror(v_, "mirror_size: the window function must return an integer");
            return false;
        }
        return true;
    }

    HSQUIRRELVM v_;
    bool hasLast_;
    std::map<SQInteger, SQInteger> answers_;
    std::set<SQInteger> confirmed_;
    std::optional<std::pair<SQInteger, SQInteger>> decisive_;
};

bool isFunction(HSQUIRRELVM v, SQInteger index) {
    const SQObjectType type = sq_gettype(v, index);
    return type == OT_CLOSURE || type == OT_NATIVECLOSURE;
}

// mirror_size(d, smallest, largest, window[, last]): how many windows the
// board holds, found by mirrors. `window(d, index)` selects window `index`
// and returns a digest of it (cpu_crc, ppu_crc); a board that holds n windows
// shows window j again at j + n. `last(d)` returns the digest of the window
// the board fixes to its last bank, where it has one. Counts are powers of two.
SQInteger mirrorSize(HSQUIRRELVM v) {
    SQInteger error = 0;
    if (!takeArguments(v, 2, &error)) {
        return error;
    }
    if (sq_gettop(v) < MirrorSearch::kWindowIndex || !isFunction(v, MirrorSearch::kWindowIndex)) {
        return sq_throwerror(v, "mirror_size: the 4th argument must be the window function");
    }
    const bool hasLast = sq_gettop(v) >= MirrorSearch::kLastIndex &&
                         sq_gettype(v, MirrorSearch::kLastIndex) != OT_NULL;
    if (hasLast && !isFunction(v, MirrorSearch::kLastIndex)) {
        return sq_throwerror(v,
                             "mirror_size: the 5th argument must be the fixed last window's "
                             "function");
    }
    const SQInteger smallest = integerAt(v, kFirstArgument);
    const SQInteger largest = integerAt(v, kFirstArgument + 1);
    if (!isPowerOfTwo(smallest) || !isPowerOfTwo(largest) || smallest > largest ||
        largest > kMaxWindows) {
        return sq_throwerror(v,
                             "mirror_size: the counts must be powers of two, the smallest first, "
                             "up to 65536");
    }
    MirrorSearch search(v, hasLast);
    const SQInteger found = search.run(smallest, largest, &error);
    if (found < 0) {
        return error;
    }
    sq_pushinteger(v, found);
    return 1;
}

void registerNative(HSQUIRRELVM v, const char* name, SQFUNCTION function) {
    sq_pushroottable(v);
    sq_pushstring(v, name, -1);
    sq_newclosure(v, function, 0);
    sq_setnativeclosurename(v, -1, name);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
}

}  // namespace

void registerProbeNatives(HSQUIRRELVM v, ProbeSession* session) {
    sq_pushregistrytable(v);
    sq_pushstring(v, kSessionKey, -1);
    sq_pushuserpointer(v, session);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
    registerNative(v, "ppu_ram_test", ppuRamTest);
    registerNative(v, "cpu_crc", cpuCrc);
    registerNative(v, "ppu_crc", ppuCrc);
    registerNative(v, "mirror_size", mirrorSize);
}
