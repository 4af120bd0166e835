// Layout of every 8 KiB PRG bank of a generated cartridge (so that it holds
// wherever a board maps the bank, and whatever bank a board powers up with):
//   $1E00-$1EFF  a bank table: byte n holds n, so a bank latch with bus
//                conflicts can be written at CPU $xE00 + value
//   $1F00-$1F08  a reset stub (SEI, CLD, LDX #$FF, TXS, JMP to itself) and RTI
//   $1FFA-$1FFF  NMI, RESET and IRQ vectors into the stub at $FF00-$FF08
// Everything else is pseudo-random from the seed, except, on request, the four
// bytes at $1FF6-$1FF9 of the bank a board shows at $E000 after power-on,
// which give that bank a chosen CRC-32 (the tail CRC the game database keys on),
// and the same four bytes of the first bank, which give PRG + CHR a chosen
// CRC-32 (the whole-ROM CRC a ROM catalogue keys on).
#include "emulator/CartridgeGenerator.h"

#include <zlib.h>

#include <algorithm>

#include "emulator/BoardRegistry.h"
#include "emulator/InesImage.h"

namespace emu {

namespace {

constexpr uint32_t KiB = 1024;

bool fail(std::string* error, const std::string& message) {
    if (error)
        *error = message;
    return false;
}

// splitmix64: small, fast and the same on every platform.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed) {}
    uint8_t next() {
        if (left_ == 0) {
            uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word_ = z ^ (z >> 31);
            left_ = 8;
        }
        --left_;
        const uint8_t byte = static_cast<uint8_t>(word_);
        word_ >>= 8;
        return byte;
    }

private:
    uint64_t state_;
    uint64_t word_ = 0;
    int left_ = 0;
};

void placeBankFurniture(std::vector<uint8_t>& prg) {
    static const uint8_t kStub[] = {
        0x78,              // $FF00 SEI
        0xD8,              // $FF01 CLD
        0xA2, 0xFF,        // $FF02 LDX #$FF
        0x9A,              // $FF04 TXS
        0x4C, 0x05, 0xFF,  // $FF05 JMP $FF05
        0x40,              // $FF08 RTI (NMI and IRQ)
    };
    static const uint8_t kVectors[] = {0x08, 0xFF, 0x00, 0xFF, 0x08, 0xFF};
    for (size_t bank = 0; bank + 0x2000 <= prg.size(); bank += 0x2000) {
        for (int n = 0; n < 256; ++n)
            prg[bank + 0x1E00 + n] = static_cast<uint8_t>(n);
        for (size_t i = 0; i < sizeof kStub; ++i)
            prg[bank + 0x1F00 + i] = kStub[i];
        for (size_t i = 0; i < sizeof kVectors; ++i)
            prg[bank + 0x1FFA + i] = kVectors[i];
    }
}

// n such that 64 << n == size, or -1.
int shiftCount(uint32_t size) {
    for (int n = 1; n < 16; ++n)
        if ((64u << n) == size)
            return n;
    return -1;
}

constexpr uint32_t kTailLength = 8 * KiB;
constexpr uint32_t kTailPatchAt = 0x1FF6;  // just before the vectors

// Where in PRG the 8 KiB lie that the board shows at CPU $E000-$FFFF right
// after power-on, as its registry row says.
uint32_t powerOnTailOffset(const BoardTraits& board, uint32_t prgSize) {
    const uint32_t window = board.tailWithin ? std::min(prgSize, board.tailWithin) : prgSize;
    return window - kTailLength;
}

// The copies of repeatedBanks in an area of `unit`-byte banks, leaving alone
// the `keep` bytes from `kept` (the tail bank).
void repeatBanks(uint8_t* area, uint32_t size, uint32_t unit, uint32_t kept, uint32_t keep) {
    const uint32_t count = size / unit;
    auto copy = [&](uint32_t from, uint32_t to) {
        const uint32_t at = to * unit;
        if (at < kept + keep && kept < at + unit)
            return;
        std::copy_n(area + from * unit, unit, area + at);
    };
    for (uint32_t bank = 2; bank < count; bank *= 2)
        copy(0, bank);
    if (count >= 8)
        copy(count - 1, count / 2 - 1);
}

uint32_t crcOf(const uint8_t* data, size_t length) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (length > 0) {
        const uInt piece = static_cast<uInt>(std::min<size_t>(length, 1u << 30));
        crc = crc32(crc, data, piece);
        data += piece;
        length -= piece;
    }
    return static_cast<uint32_t>(crc);
}

// A stand-in clock for the size check of flash boards.
class StoppedClock : public Clock {
public:
    uint64_t nowMicros() const override { return 0; }
};

}  // namespace

bool generateCartridge(const CartridgeSpec& spec, std::vector<uint8_t>* image, std::string* error) {
    if (spec.prgSize == 0 || spec.prgSize % (16 * KiB) != 0)
        return fail(error, "PRG of " + std::to_string(spec.prgSize) +
                               " bytes: a generated cartridge has PRG in 16 KiB steps.");
    if (spec.chrSize % (8 * KiB) != 0)
        return fail(error, "CHR of " + std::to_string(spec.chrSize) +
                               " bytes: a generated cartridge has CHR in 8 KiB steps.");
    const BoardTraits* board = findBoard(spec.mapper);
    const bool flashSave = board && board->save.kind == SaveKind::Flash;
    const bool battery = spec.battery || spec.saveRamSize != 0;
    const uint32_t saveRamSize =
        flashSave || !battery ? 0 : (spec.saveRamSize ? spec.saveRamSize : 8 * KiB);
    const uint32_t prgUnits = spec.prgSize / (16 * KiB);
    const uint32_t chrUnits = spec.chrSize / (8 * KiB);
    if (prgUnits > 0xEFF || chrUnits > 0xEFF)
        return fail(error, "PRG or CHR too large for an image.");
    const int saveShift = saveRamSize ? shiftCount(saveRamSize) : 0;
    if (saveShift < 0)
        return fail(error, "Save RAM of " + std::to_string(saveRamSize) +
                               " bytes: a header can only give powers of two from 128 bytes.");

    // iNES 1.0 whenever it can say everything; NES 2.0 for large areas and
    // save RAM other than 8 KiB.
    const bool nes2 = prgUnits > 255 || chrUnits > 255 || (saveRamSize && saveRamSize != 8 * KiB) ||
                      spec.mapper > 255 || spec.submapper != 0;
    std::vector<uint8_t> out(16, 0);
    out[0] = 'N';
    out[1] = 'E';
    out[2] = 'S';
    out[3] = 0x1A;
    out[4] = static_cast<uint8_t>(prgUnits);
    out[5] = static_cast<uint8_t>(chrUnits);
    uint8_t flags6 = static_cast<uint8_t>((spec.mapper & 0x0F) << 4);
    switch (spec.mirroring) {
        case Mirroring::Vertical:
            flags6 |= 0x01;
            break;
        case Mirroring::FourScreen:
            flags6 |= 0x08;
            break;
        case Mirroring::SingleScreenA:
        case Mirroring::SingleScreenB:
            if (board && board->oneScreenInHeader)  // elsewhere the board switches it
                flags6 |= 0x08;
            break;
        case Mirroring::Horizontal:
            break;
    }
    if (battery)
        flags6 |= 0x02;
    out[6] = flags6;
    out[7] = static_cast<uint8_t>(spec.mapper & 0xF0);
    if (nes2) {
        out[7] |= 0x08;
        out[8] = static_cast<uint8_t>(((spec.submapper & 0x0F) << 4) | ((spec.mapper >> 8) & 0x0F));
        out[9] = static_cast<uint8_t>(((chrUnits >> 8) << 4) | (prgUnits >> 8));
        out[10] = static_cast<uint8_t>(saveShift << 4);
        const int chrRamShift = board ? shiftCount(board->chr.ramMax) : -1;
        if (spec.chrSize == 0)
            out[11] = static_cast<uint8_t>(chrRamShift > 0 ? chrRamShift : 7);  // 8 KiB by default
    }

    Random random(spec.seed);
    std::vector<uint8_t> prg(spec.prgSize);
    for (uint8_t& byte : prg)
        byte = random.next();
    placeBankFurniture(prg);
    std::vector<uint8_t> chr(spec.chrSize);
    for (uint8_t& byte : chr)
        byte = random.next();
    out.insert(out.end(), prg.begin(), prg.end());
    out.insert(out.end(), chr.begin(), chr.end());

    // The board registry decides which boards and sizes exist.
    BoardConfig config;
    std::string why;
    StoppedClock clock;
    config.clock = &clock;
    if (!parseInesImage(out, &config, &why) || !createBoard(config, &why))
        return fail(error, why);

    // createBoard found the row.
    const uint32_t tail = powerOnTailOffset(*board, spec.prgSize);
    if (spec.forceTailCrc &&
        !forceCrc32(out.data() + 16 + tail, kTailLength, kTailPatchAt, spec.tailCrc))
        return fail(error, "The tail CRC could not be set.");
    if (spec.repeatedBanks) {
        repeatBanks(out.data() + 16, spec.prgSize, kTailLength, tail, kTailLength);
        repeatBanks(out.data() + 16 + spec.prgSize, spec.chrSize, KiB, 0, 0);
    }
    // The tail bank is never the first 8 KiB (PRG has at least 16 KiB and the
    // tail is the last bank of some window of it), so this leaves it alone.
    if (spec.forceRomCrc &&
        !forceCrc32(out.data() + 16, out.size() - 16, kTailPatchAt, spec.romCrc))
        return fail(error, "The ROM CRC could not be set.");
    *image = std::move(out);
    return true;
}

// The CRC is affine in the patched bits: crc(x) = crc(0) ^ M x over GF(2). The
// columns of M come from setting one bit at a time; elimination then solves
// M x = crc ^ crc(0). For four adjacent bytes M is always invertible.
bool forceCrc32(uint8_t* data, size_t length, size_t at, uint32_t crc) {
    if (length < 4 || at > length - 4)
        return false;
    uint8_t* const word = data + at;
    const uint8_t original[4] = {word[0], word[1], word[2], word[3]};
    auto crcWith = [&](uint32_t x) {
        for (int i = 0; i < 4; ++i)
            word[i] = static_cast<uint8_t>(x >> (8 * i));
        return crcOf(data, length);
    };
    const uint32_t base = crcWith(0);
    // Reduced rows, indexed by their highest set bit: the effect on the CRC
    // and the patch bits that cause it.
    uint32_t effect[32] = {};
    uint32_t cause[32] = {};
    for (int bit = 0; bit < 32; ++bit) {
        uint32_t e = crcWith(1u << bit) ^ base;
        uint32_t c = 1u << bit;
        for (int top = 31; top >= 0 && e != 0; --top) {
            if (!(e >> top & 1))
                continue;
            if (effect[top] == 0) {
                effect[top] = e;
                cause[top] = c;
                break;
            }
            e ^= effect[top];
            c ^= cause[top];
        }
    }
    uint32_t want = crc ^ base;
    uint32_t patch = 0;
    for (int top = 31; top >= 0; --top) {
        if ((want >> top & 1) && effect[top] != 0) {
            want ^= effect[top];
            patch ^= cause[top];
        }
    }
    if (want == 0 && crcWith(patch) == crc)
        return true;
    for (int i = 0; i < 4; ++i)
        word[i] = original[i];
    return false;
}

}  // namespace emu
