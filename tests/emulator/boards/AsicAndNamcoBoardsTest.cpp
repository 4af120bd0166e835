// Register decodes of the MMC2, MMC4, MMC5, TxSROM, TQROM, Namco 118, 163,
// 175/340, the diode-protected CNROM and mapper 34's two boards that a dump
// in the usual order does not reach: CHR latches flipped by PPU reads, RAM
// write enables and chip selects, CHR RAM beside CHR ROM, nametable RAM in
// the pattern tables, and which wiring answers where.
#include <zlib.h>

#include "BoardTestSupport.h"

using namespace boardtest;

namespace {

// The accesses a case can make before its final read. PpuTouch is a PPU read whose value is thrown
// away; it exists because some boards change state when the PPU reads an address, as the MMC2 and
// MMC4 rows show with their CHR latches.
enum class Op { CpuWrite, PpuWrite, PpuTouch };

// One access of a case's setup. The helpers below fill it by position, so the order of these
// fields has to match theirs.
struct Step {
    Op op;
    uint16_t address;
    uint8_t value;
};

Step cpu(uint16_t address, uint8_t value) {
    return {Op::CpuWrite, address, value};
}
Step ppu(uint16_t address, uint8_t value) {
    return {Op::PpuWrite, address, value};
}
// The 0 only fills the value field: RegisterDecodes passes nothing but the address to ppuRead for
// a PpuTouch.
Step touch(uint16_t address) {
    return {Op::PpuTouch, address, 0};
}

// The bus of the single read that decides a case, independent of the buses its steps use. The
// "MMC4 $A000" row writes and reads through the CPU, while the latch rows write through the CPU
// and read through the PPU.
enum class Bus { Cpu, Ppu };
enum class Want { Prg, Chr, Value };  // the byte at an offset of PRG or CHR, or a value

// One row of the table: the cartridge to build, the accesses to make, then one read and what it
// must return. Rows are initialised by position, and mapper/submapper as well as prg/chr/ram are
// neighbours of the same type, so swapping two of them still compiles and builds a different
// cartridge.
struct DecodeCase {
    const char* what;
    int mapper;
    int submapper;
    // Sizes in bytes. A chr of 0 asks for a cartridge without CHR ROM, as in the BNROM rows. A ram
    // other than 0 also sets the battery flag of the spec.
    uint32_t prg, chr, ram;
    // Run in order on a freshly built board, and the order matters: the second-chip MMC5 row sets
    // both write enables, selects bank 4, writes $77, and only then returns to bank 0 to see that
    // its byte is still $00.
    std::vector<Step> steps;
    Bus bus;
    uint16_t address;
    Want want;
    // An offset must lie inside the PRG or CHR of its row, because it is looked up with at(),
    // which throws beyond the end. A Value is cut to its low 8 bits.
    uint32_t expected;  // offset for Prg/Chr, the byte for Value
};

// Builds the table anew on each call. Rows do not depend on one another, since each gets its own
// cartridge. An expected offset is the bank number times the bank size plus the position of the
// address in its window: CHR bank 5 of 4 KiB read at $0010 gives 5 * 4 KiB + $10 = $5010. Where a
// RAM row expects $00, the write must have been ignored and the RAM still holds its initial zero;
// $FF means that no chip answered.
std::vector<DecodeCase> decodeCases() {
    // Some offsets need the register bits worked out. MMC5 mode 0 with $5117 = $0B keeps bits 6-2,
    // which is 8, so the 32 KiB start at 8 * 8 KiB = 64 KiB and $A000 lies 8 KiB further. $5130 =
    // 1 with $5120 = 2 makes bank $102 = 258 of 1 KiB, which is why that row has 1024 KiB of CHR.
    // On mapper 88, R0 = $42 loses bit 6 and selects bank 2, so $0400 shows the KiB at 3 KiB. The
    // CNROM row that writes 1 at $FE00 meets a ROM byte of 0, and 1 AND 0 misses the key.
    return {
        // MMC2 / MMC4 CHR latches: $B000/$C000 for $0000, $D000/$E000 for $1000.
        {"MMC2 latch 0 starts at $FE",
         9,
         0,
         128 * KiB,
         128 * KiB,
         0,
         {cpu(0xB000, 3), cpu(0xC000, 5)},
         Bus::Ppu,
         0x0010,
         Want::Chr,
         5 * 4 * KiB + 0x10},
        {"MMC2 reading $0FD8 selects $B000",
         9,
         0,
         128 * KiB,
         128 * KiB,
         0,
         {cpu(0xB000, 3), cpu(0xC000, 5), touch(0x0FD8)},
         Bus::Ppu,
         0x0010,
         Want::Chr,
         3 * 4 * KiB + 0x10},
        {"MMC2 latch 0 ignores $0FD9",
         9,
         0,
         128 * KiB,
         128 * KiB,
         0,
         {cpu(0xB000, 3), cpu(0xC000, 5), touch(0x0FD9)},
         Bus::Ppu,
         0x0010,
         Want::Chr,
         5 * 4 * KiB + 0x10},
        {"MMC2 reading $0FE8 flips latch 0 back",
         9,
         0,
         128 * KiB,
         128 * KiB,
         0,
         {cpu(0xB000, 3), cpu(0xC000, 5), touch(0x0FD8), touch(0x0FE8)},
         Bus::Ppu,
         0x0010,
         Want::Chr,
         5 * 4 * KiB + 0x10},
        {"MMC2 latch 1 answers $1FDF",
         9,
         0,
         128 * KiB,
         128 * KiB,
         0,
         {cpu(0xD000, 7), cpu(0xE000, 9), touch(0x1FDF)},
         Bus::Ppu,
         0x1010,
         Want::Chr,
         7 * 4 * KiB + 0x10},
        {"MMC4 latch 0 answers $0FD9",
         10,
         0,
         128 * KiB,
         128 * KiB,
         0,
         {cpu(0xB000, 3), cpu(0xC000, 5), touch(0x0FD9)},
         Bus::Ppu,
         0x0010,
         Want::Chr,
         3 * 4 * KiB + 0x10},
        {"MMC2 $A000-$BFFF is the third-last 8 KiB",
         9,
         0,
         128 * KiB,
         128 * KiB,
         0,
         {cpu(0xA000, 2)},
         Bus::Cpu,
         0xA000,
         Want::Prg,
         104 * KiB},
        {"MMC4 $A000 selects 16 KiB",
         10,
         0,
         128 * KiB,
         128 * KiB,
         0,
         {cpu(0xA000, 3)},
         Bus::Cpu,
         0x8000,
         Want::Prg,
         3 * 16 * KiB},

        // MMC5: RAM write enables and chip selects, PRG mode 0, CHR sets.
        {"MMC5 RAM ignores writes with only $5102 = 2",
         5,
         0,
         256 * KiB,
         256 * KiB,
         16 * KiB,
         {cpu(0x5102, 2), cpu(0x6000, 0x5A)},
         Bus::Cpu,
         0x6000,
         Want::Value,
         0x00},
        {"MMC5 RAM takes writes with $5102 = 2 and $5103 = 1",
         5,
         0,
         256 * KiB,
         256 * KiB,
         16 * KiB,
         {cpu(0x5102, 2), cpu(0x5103, 1), cpu(0x6000, 0x5A)},
         Bus::Cpu,
         0x6000,
         Want::Value,
         0x5A},
        {"MMC5 with two 8 KiB chips: bank 4 is the second chip",
         5,
         0,
         256 * KiB,
         256 * KiB,
         16 * KiB,
         {cpu(0x5102, 2), cpu(0x5103, 1), cpu(0x5113, 4), cpu(0x6000, 0x77), cpu(0x5113, 0)},
         Bus::Cpu,
         0x6000,
         Want::Value,
         0x00},
        {"MMC5 with one 32 KiB chip: bank 4 has no chip",
         5,
         0,
         256 * KiB,
         256 * KiB,
         32 * KiB,
         {cpu(0x5113, 4)},
         Bus::Cpu,
         0x6000,
         Want::Value,
         0xFF},
        {"MMC5 PRG mode 0 takes $5117 bits 6-2",
         5,
         0,
         256 * KiB,
         256 * KiB,
         0,
         {cpu(0x5100, 0), cpu(0x5117, 0x0B)},
         Bus::Cpu,
         0xA000,
         Want::Prg,
         64 * KiB + 8 * KiB},
        {"MMC5 with 8x8 sprites reads set A",
         5,
         0,
         256 * KiB,
         256 * KiB,
         0,
         {cpu(0x5101, 0), cpu(0x5127, 1), cpu(0x512B, 2)},
         Bus::Ppu,
         0x1000,
         Want::Chr,
         8 * KiB + 0x1000},
        {"MMC5 with 8x16 sprites reads the set written last",
         5,
         0,
         256 * KiB,
         256 * KiB,
         0,
         {cpu(0x2000, 0x20), cpu(0x5101, 0), cpu(0x5127, 1), cpu(0x512B, 2)},
         Bus::Ppu,
         0x0000,
         Want::Chr,
         2 * 8 * KiB},
        {"MMC5 $5130 gives the high bank bits",
         5,
         0,
         256 * KiB,
         1024 * KiB,
         0,
         {cpu(0x5101, 3), cpu(0x5130, 1), cpu(0x5120, 2)},
         Bus::Ppu,
         0x0000,
         Want::Chr,
         258 * KiB},

        // Namco 163: nametable RAM in the pattern tables, RAM write protection.
        {"N163 CHR value $E0 reads nametable RAM",
         19,
         0,
         256 * KiB,
         256 * KiB,
         0,
         {ppu(0x2000, 0x42), cpu(0x8000, 0xE0)},
         Bus::Ppu,
         0x0000,
         Want::Value,
         0x42},
        {"N163 $E800 bit 6 keeps CHR ROM at $0000",
         19,
         0,
         256 * KiB,
         256 * KiB,
         0,
         {ppu(0x2000, 0x42), cpu(0xE800, 0x40), cpu(0x8000, 0xE0)},
         Bus::Ppu,
         0x0000,
         Want::Chr,
         0xE0 * KiB},
        {"N163 $E800 bit 6 leaves $1000-$1FFF to nametable RAM",
         19,
         0,
         256 * KiB,
         256 * KiB,
         0,
         {ppu(0x2400, 0x24), cpu(0xE800, 0x40), cpu(0xA000, 0xE1)},
         Bus::Ppu,
         0x1000,
         Want::Value,
         0x24},
        {"N163 $F800 = $40 allows RAM writes",
         19,
         0,
         256 * KiB,
         256 * KiB,
         8 * KiB,
         {cpu(0xF800, 0x40), cpu(0x6000, 0x99)},
         Bus::Cpu,
         0x6000,
         Want::Value,
         0x99},
        {"N163 $F800 bit 0 protects $6000-$67FF",
         19,
         0,
         256 * KiB,
         256 * KiB,
         8 * KiB,
         {cpu(0xF800, 0x41), cpu(0x6000, 0x99)},
         Bus::Cpu,
         0x6000,
         Want::Value,
         0x00},
        {"N163 $F800 bit 0 leaves $6800",
         19,
         0,
         256 * KiB,
         256 * KiB,
         8 * KiB,
         {cpu(0xF800, 0x41), cpu(0x6800, 0x99)},
         Bus::Cpu,
         0x6800,
         Want::Value,
         0x99},
        {"N163 RAM needs $F800 bits 7-4 = 0100",
         19,
         0,
         256 * KiB,
         256 * KiB,
         8 * KiB,
         {cpu(0xF800, 0x00), cpu(0x6000, 0x99)},
         Bus::Cpu,
         0x6000,
         Want::Value,
         0x00},

        // Namco 175: the RAM answers only while $C000 bit 0 is set.
        {"N175 RAM is off at power-on",
         210,
         1,
         256 * KiB,
         256 * KiB,
         8 * KiB,
         {cpu(0x6000, 0x33)},
         Bus::Cpu,
         0x6000,
         Want::Value,
         0xFF},
        {"N175 RAM with $C000 = 1",
         210,
         1,
         256 * KiB,
         256 * KiB,
         8 * KiB,
         {cpu(0xC000, 1), cpu(0x6000, 0x33)},
         Bus::Cpu,
         0x6000,
         Want::Value,
         0x33},
        {"N175 $E800 selects $A000",
         210,
         2,
         256 * KiB,
         256 * KiB,
         0,
         {cpu(0xE800, 0x05)},
         Bus::Cpu,
         0xA000,
         Want::Prg,
         5 * 8 * KiB},

        // TQROM: CHR bank bit 6 picks the CHR RAM.
        {"TQROM bank $40 reads CHR RAM",
         119,
         0,
         128 * KiB,
         64 * KiB,
         0,
         {cpu(0x8000, 0), cpu(0x8001, 0x40), ppu(0x0000, 0x5C)},
         Bus::Ppu,
         0x0000,
         Want::Value,
         0x5C},
        {"TQROM bank 2 reads CHR ROM",
         119,
         0,
         128 * KiB,
         64 * KiB,
         0,
         {cpu(0x8000, 0), cpu(0x8001, 0x02), ppu(0x0000, 0x5C)},
         Bus::Ppu,
         0x0000,
         Want::Chr,
         2 * KiB},

        // TxSROM: CHR bank bit 7 is the nametable page, not CHR A17.
        {"TxSROM R0 bit 7 pages $2000 away from R0 bit 7 clear",
         118,
         0,
         128 * KiB,
         128 * KiB,
         0,
         {cpu(0x8000, 0), cpu(0x8001, 0x80), ppu(0x2000, 0x11), cpu(0x8001, 0x00)},
         Bus::Ppu,
         0x2000,
         Want::Value,
         0x00},
        {"TxSROM R1 bit 7 and R0 bit 7 share page 1",
         118,
         0,
         128 * KiB,
         128 * KiB,
         0,
         {cpu(0x8000, 1), cpu(0x8001, 0x80), ppu(0x2800, 0x22), cpu(0x8000, 0), cpu(0x8001, 0x80)},
         Bus::Ppu,
         0x2000,
         Want::Value,
         0x22},
        {"TxSROM CHR bank $83 reads bank 3",
         118,
         0,
         128 * KiB,
         128 * KiB,
         0,
         {cpu(0x8000, 2), cpu(0x8001, 0x83)},
         Bus::Ppu,
         0x1000,
         Want::Chr,
         3 * KiB},

        // Namco 118 on mapper 88: CHR A16 = PPU A12.
        {"Namco 118 R2 reads the second 64 KiB",
         88,
         0,
         128 * KiB,
         128 * KiB,
         0,
         {cpu(0x8000, 2), cpu(0x8001, 3)},
         Bus::Ppu,
         0x1000,
         Want::Chr,
         64 * KiB + 3 * KiB},
        {"Namco 118 R0 reads the first 64 KiB",
         88,
         0,
         128 * KiB,
         128 * KiB,
         0,
         {cpu(0x8000, 0), cpu(0x8001, 0x42)},
         Bus::Ppu,
         0x0400,
         Want::Chr,
         3 * KiB},

        // Diode-protected CNROM: the CHR answers only under the key (submapper 5: key 1).
        {"CNROM diodes: CHR under the key",
         185,
         5,
         32 * KiB,
         8 * KiB,
         0,
         {cpu(0xFE01, 1)},
         Bus::Ppu,
         0x0123,
         Want::Chr,
         0x0123},
        {"CNROM diodes: no CHR under another value",
         185,
         5,
         32 * KiB,
         8 * KiB,
         0,
         {cpu(0xFE02, 2)},
         Bus::Ppu,
         0x0123,
         Want::Value,
         0xFF},
        {"CNROM diodes: the latch has bus conflicts",
         185,
         5,
         32 * KiB,
         8 * KiB,
         0,
         {cpu(0xFE00, 1)},
         Bus::Ppu,
         0x0123,
         Want::Value,
         0xFF},

        // Mapper 34: each board answers at its own addresses only.
        {"BNROM latch selects 32 KiB",
         34,
         2,
         128 * KiB,
         0,
         0,
         {cpu(0xFE02, 2)},
         Bus::Cpu,
         0x8000,
         Want::Prg,
         64 * KiB},
        {"BNROM ignores $7FFD",
         34,
         2,
         128 * KiB,
         0,
         0,
         {cpu(0x7FFD, 1)},
         Bus::Cpu,
         0x8000,
         Want::Prg,
         0},
        {"NINA-001 $7FFD selects 32 KiB",
         34,
         1,
         64 * KiB,
         64 * KiB,
         0,
         {cpu(0x7FFD, 1)},
         Bus::Cpu,
         0x8000,
         Want::Prg,
         32 * KiB},
        {"NINA-001 ignores the BNROM latch",
         34,
         1,
         64 * KiB,
         64 * KiB,
         0,
         {cpu(0xFE01, 1)},
         Bus::Cpu,
         0x8000,
         Want::Prg,
         0},
        {"NINA-001 $7FFF selects 4 KiB at $1000",
         34,
         0,
         64 * KiB,
         64 * KiB,
         0,
         {cpu(0x7FFF, 5)},
         Bus::Ppu,
         0x1000,
         Want::Chr,
         5 * 4 * KiB},
    };
}

// Builds a cartridge for each row, replays its steps and compares one read with the expected byte.
// A mismatch is reported and the loop goes on, but a cartridge that cannot be built ends the whole
// test, so later rows are then not run.
TEST(AsicAndNamcoBoards, RegisterDecodes) {
    for (const DecodeCase& c : decodeCases()) {
        // All rows share the same EXPECT_EQ, so this label is what tells which row failed.
        SCOPED_TRACE(c.what);
        emu::CartridgeSpec s = spec(c.mapper, c.prg, c.chr);
        // Set in the spec, before generation, so that the generator already knows which wiring it
        // builds for. Mapper 185 depends on this: the generator refuses it with submapper 0.
        s.submapper = c.submapper;
        s.battery = c.ram != 0;
        s.saveRamSize = c.ram;
        // A new board for each row keeps bank registers, latches and RAM contents from leaking
        // into the next one.
        auto cart = makeCartridge(s);
        ASSERT_TRUE(cart);
        // Refers into cart, which therefore has to live until the last read of this iteration.
        emu::Board& board = *cart->board;
        for (const Step& step : c.steps) {
            switch (step.op) {
                case Op::CpuWrite:
                    board.cpuWrite(step.address, step.value);
                    break;
                case Op::PpuWrite:
                    board.ppuWrite(step.address, step.value);
                    break;
                case Op::PpuTouch:
                    // The result is dropped on purpose; the read is made for its effect on the
                    // board. After touch(0x0FD8) an MMC2 shows the bank of $B000 at $0000 instead
                    // of the one of $C000.
                    board.ppuRead(step.address);
                    break;
            }
        }
        // One read only, after all steps. A PPU read can itself flip a CHR latch, so an additional
        // read put in front of this one could change what it returns.
        const uint8_t got = c.bus == Bus::Cpu ? board.cpuRead(c.address) : board.ppuRead(c.address);
        // Final only for Want::Value. For an offset the cast keeps just the low byte, $5010
        // becoming $10, and the branches below replace it.
        uint8_t want = static_cast<uint8_t>(c.expected);
        // The expected byte comes from the ROM parsed out of the generated image, so the table
        // holds offsets and does not depend on the bytes the generator puts there.
        if (c.want == Want::Prg)
            want = cart->config.prg.at(c.expected);
        else if (c.want == Want::Chr)
            want = cart->config.chr.at(c.expected);
        EXPECT_EQ(got, want);
    }
}

// The diode-protected CNROM needs its submapper, which the table of the
// generator's test does not carry.
TEST(AsicAndNamcoBoards, DiodeCnromTakesAForcedTailCrc) {
    // Both PRG sizes are checked in the same window: whether the PRG is 16 or 32 KiB, the CRC has
    // to hold for the 8 KiB the CPU sees at $E000-$FFFF.
    for (uint32_t prg : {16 * KiB, 32 * KiB}) {
        emu::CartridgeSpec s = spec(185, prg, 8 * KiB);
        // One of the submappers 4-7 is required, because the generator refuses mapper 185 without
        // its key.
        s.submapper = 7;
        s.forceTailCrc = true;
        s.tailCrc = 0x80000001;
        auto cart = makeCartridge(s);
        ASSERT_TRUE(cart);
        // Read through the board with no register written before, so this covers what the CPU sees
        // right after power-on, not just the bytes in the image.
        const std::vector<uint8_t> tail = readCpu(*cart->board, 0xE000, 8 * KiB);
        // The CRC starts from 0 and runs over exactly 8 KiB; a shorter or longer stretch would
        // give another value.
        EXPECT_EQ(crc32(0L, tail.data(), static_cast<uInt>(tail.size())), 0x80000001u);
    }
}

// Each wiring has to be turned down by generateCartridge itself, so makeCartridge is not used
// here: it would record the expected refusal as a test failure.
TEST(AsicAndNamcoBoards, FactoryRefusesWiringsThatDoNotExist) {
    struct Case {
        const char* what;
        int mapper;
        int submapper;
        uint32_t prg, chr, ram;
        // A part of the error text, so the wording around it can change without touching the
        // table.
        const char* message;
    };
    // Several rows are near misses of cartridges that RegisterDecodes builds. NINA-001 works there
    // with 64 KiB of PRG and is refused here with 128 KiB; BNROM works there with a CHR size of 0
    // and is refused here with 8 KiB of CHR ROM.
    const Case cases[] = {
        {"diode CNROM without its key", 185, 0, 32 * KiB, 8 * KiB, 0, "submapper 4-7"},
        {"NINA-001 with 128 KiB PRG", 34, 1, 128 * KiB, 8 * KiB, 0, "at most 64 KiB"},
        {"NINA-001 without CHR ROM", 34, 1, 64 * KiB, 0, 0, "has CHR ROM"},
        {"BNROM with CHR ROM", 34, 2, 64 * KiB, 8 * KiB, 0, "has CHR RAM"},
        {"Namco 340 with save RAM", 210, 2, 128 * KiB, 128 * KiB, 8 * KiB, "no save RAM"},
        {"MMC2 with save RAM", 9, 0, 128 * KiB, 128 * KiB, 8 * KiB, "no save RAM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emu::CartridgeSpec s = spec(c.mapper, c.prg, c.chr);
        s.submapper = c.submapper;
        s.saveRamSize = c.ram;
        std::vector<uint8_t> image;
        // Declared inside the loop, so the message of an earlier row cannot satisfy the check of a
        // later one.
        std::string error;
        EXPECT_FALSE(emu::generateCartridge(s, &image, &error));
        // Checking the text as well as the result makes sure the row was refused for the reason it
        // names and not for some other limit. The full error is printed when the part is missing.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
