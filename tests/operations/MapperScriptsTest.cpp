// Every shipped mapper script against generated cartridges in the emulated
// dumper: dumps give back the source image byte for byte, save RAM survives a
// read and a write back, and flashing an image to the emulated flash boards
// and dumping it again returns the image.
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "identification/InfoFlow.h"
#include "operations/FamicomThread.h"
#include "operations/RomImage.h"
#include "tests/operations/OperationTestSupport.h"

namespace {

using optest::CartridgeBench;
using optest::RunRecord;

constexpr uint32_t KiB = 1024;

struct DumpCase {
    int mapper;
    uint32_t prg;
    uint32_t chr;
    int submapper;  // 0 unless a variant matters
};

std::string describe(const DumpCase& c) {
    return "mapper " + std::to_string(c.mapper) +
           (c.submapper ? "." + std::to_string(c.submapper) : std::string()) + " PRG " +
           std::to_string(c.prg / KiB) + "K CHR " + std::to_string(c.chr / KiB) + "K";
}

// Readable parameters in test output (gtest would print the bytes).
void PrintTo(const DumpCase& c, std::ostream* out) {
    *out << describe(c);
}

// Dumps with the shipped script of c.mapper and returns the file written.
std::vector<uint8_t> dump(CartridgeBench& bench, const DumpCase& c, int mirType, int ramSize,
                          RunRecord* record) {
    FamicomThread worker;
    const QString out = bench.path("dump.nes");
    QFile::remove(out);
    optest::setUpWorker(worker, 0, optest::shippedScript(c.mapper), out, c.prg, c.chr, ramSize);
    worker.mmcType = c.mapper;
    worker.mirType = mirType;
    *record = optest::runWorker(worker);
    return optest::readFile(out);
}

class DumpEveryScript : public ::testing::TestWithParam<DumpCase> {};

TEST_P(DumpEveryScript, GivesBackTheImage) {
    const DumpCase c = GetParam();
    emu::CartridgeSpec spec;
    spec.mapper = c.mapper;
    spec.prgSize = c.prg;
    spec.chrSize = c.chr;
    spec.mirroring = emu::Mirroring::Vertical;
    spec.seed = c.prg ^ c.chr ^ static_cast<uint32_t>(c.mapper);
    spec.submapper = c.submapper;
    CartridgeBench bench(spec);
    ASSERT_TRUE(bench.ok()) << describe(c) << ": " << bench.error();

    RunRecord run;
    const std::vector<uint8_t> file = dump(bench, c, kMirrorVertical, 0, &run);
    ASSERT_TRUE(run.succeeded()) << describe(c) << "\n" << run.text().toStdString();
    ASSERT_EQ(file.size(), 16 + c.prg + c.chr) << describe(c);
    uint8_t header[kInesHeaderSize];
    writeInesHeader(header, static_cast<int>(c.prg), static_cast<int>(c.chr), c.mapper,
                    kMirrorVertical, 0);
    EXPECT_TRUE(std::equal(header, header + kInesHeaderSize, file.begin())) << describe(c);
    EXPECT_EQ(file[6] & 0x01, 1);
    EXPECT_EQ((file[7] & 0xF0) | (file[6] >> 4), c.mapper);
    const std::vector<uint8_t> prg = bench.prg();
    const std::vector<uint8_t> chr = bench.chr();
    EXPECT_TRUE(std::equal(prg.begin(), prg.end(), file.begin() + 16)) << describe(c) << ": PRG";
    EXPECT_TRUE(std::equal(chr.begin(), chr.end(), file.begin() + 16 + c.prg))
        << describe(c) << ": CHR";
}

// Every PRG size each board supports (from the settings list) with one CHR
// size, and every CHR size with one PRG size.
std::vector<DumpCase> everySupportedSize() {
    struct Board {
        int mapper;
        uint32_t prgMin, prgMax, chrMin, chrMax;  // chrMax 0: CHR RAM
        uint32_t prgWithChr;                      // PRG size while the CHR sizes vary
    };
    const Board boards[] = {
        {0, 16 * KiB, 32 * KiB, 8 * KiB, 8 * KiB, 32 * KiB},
        {1, 32 * KiB, 512 * KiB, 8 * KiB, 128 * KiB, 128 * KiB},
        {2, 32 * KiB, 2048 * KiB, 0, 0, 0},
        {3, 16 * KiB, 32 * KiB, 8 * KiB, 128 * KiB, 32 * KiB},
        {4, 32 * KiB, 512 * KiB, 8 * KiB, 256 * KiB, 128 * KiB},
        {7, 32 * KiB, 512 * KiB, 0, 0, 0},
        {11, 32 * KiB, 128 * KiB, 8 * KiB, 128 * KiB, 64 * KiB},
        {30, 32 * KiB, 512 * KiB, 0, 0, 0},
        {66, 32 * KiB, 512 * KiB, 8 * KiB, 128 * KiB, 64 * KiB},
        {206, 32 * KiB, 128 * KiB, 8 * KiB, 64 * KiB, 64 * KiB},
    };
    std::vector<DumpCase> cases;
    for (const Board& b : boards) {
        for (uint32_t prg = b.prgMin; prg <= b.prgMax; prg *= 2) {
            cases.push_back({b.mapper, prg, b.chrMin, 0});
        }
        if (b.mapper == 1) {
            cases.push_back({1, 512 * KiB, 0, 0});  // SUROM: CHR RAM, PRG A18 from CHR0
        }
        for (uint32_t chr = b.chrMin * 2; b.chrMax && chr <= b.chrMax; chr *= 2) {
            cases.push_back({b.mapper, b.prgWithChr, chr, 0});
        }
    }

    // Nintendo ASIC and Namco boards, each wiring of a mapper number on its own.
    struct Wiring {
        int mapper, submapper;
        uint32_t prgMin, prgMax, chrMin, chrMax;  // chrMax 0: CHR RAM
        uint32_t prgWithChr;
    };
    const Wiring wirings[] = {
        {5, 0, 32 * KiB, 1024 * KiB, 8 * KiB, 1024 * KiB, 256 * KiB},
        {9, 0, 32 * KiB, 128 * KiB, 8 * KiB, 128 * KiB, 128 * KiB},
        {10, 0, 32 * KiB, 256 * KiB, 8 * KiB, 128 * KiB, 128 * KiB},
        {19, 0, 32 * KiB, 512 * KiB, 8 * KiB, 256 * KiB, 128 * KiB},
        {34, 2, 32 * KiB, 2048 * KiB, 0, 0, 0},                     // BNROM
        {34, 0, 128 * KiB, 128 * KiB, 0, 0, 0},                     // BNROM, told by its CHR RAM
        {34, 1, 32 * KiB, 64 * KiB, 8 * KiB, 64 * KiB, 64 * KiB},   // NINA-001
        {34, 0, 64 * KiB, 64 * KiB, 32 * KiB, 32 * KiB, 64 * KiB},  // NINA-001, by its CHR ROM
        {88, 0, 32 * KiB, 128 * KiB, 8 * KiB, 128 * KiB, 128 * KiB},
        {118, 0, 32 * KiB, 512 * KiB, 8 * KiB, 128 * KiB, 256 * KiB},
        {119, 0, 32 * KiB, 128 * KiB, 8 * KiB, 64 * KiB, 128 * KiB},
        {185, 4, 16 * KiB, 32 * KiB, 8 * KiB, 8 * KiB, 32 * KiB},
        {185, 5, 16 * KiB, 32 * KiB, 8 * KiB, 8 * KiB, 32 * KiB},
        {185, 6, 16 * KiB, 32 * KiB, 8 * KiB, 8 * KiB, 32 * KiB},
        {185, 7, 16 * KiB, 32 * KiB, 8 * KiB, 8 * KiB, 32 * KiB},
        {210, 1, 32 * KiB, 512 * KiB, 8 * KiB, 256 * KiB, 128 * KiB},     // Namco 175
        {210, 2, 128 * KiB, 256 * KiB, 128 * KiB, 256 * KiB, 256 * KiB},  // Namco 340
    };
    for (const Wiring& w : wirings) {
        for (uint32_t prg = w.prgMin; prg <= w.prgMax; prg *= 2) {
            cases.push_back({w.mapper, prg, w.chrMin, w.submapper});
        }
        for (uint32_t chr = w.chrMin * 2; w.chrMax && chr <= w.chrMax; chr *= 2) {
            cases.push_back({w.mapper, w.prgWithChr, chr, w.submapper});
        }
    }

    // Bandai, Sunsoft and Taito boards: the smallest and largest sizes, and
    // every wiring a mapper number covers (the submapper tells the emulated
    // board which one it is; the script must not need to know).
    const DumpCase bandaiSunsoftTaito[] = {
        {16, 128 * KiB, 128 * KiB, 0},  // FCG-1/2 or LZ93D50: answers at both places
        {16, 256 * KiB, 256 * KiB, 0},
        {16, 128 * KiB, 128 * KiB, 4},  // FCG-1/2: registers at $6000-$7FFF only
        {16, 256 * KiB, 256 * KiB, 4},
        {16, 128 * KiB, 128 * KiB, 5},  // LZ93D50: registers at $8000-$FFFF only
        {16, 256 * KiB, 256 * KiB, 5},
        {159, 128 * KiB, 128 * KiB, 0},
        {159, 256 * KiB, 256 * KiB, 0},
        {70, 32 * KiB, 8 * KiB, 0},
        {70, 256 * KiB, 128 * KiB, 0},
        {152, 32 * KiB, 8 * KiB, 0},
        {152, 128 * KiB, 128 * KiB, 0},
        {68, 32 * KiB, 8 * KiB, 0},
        {68, 256 * KiB, 256 * KiB, 0},
        {68, 128 * KiB, 128 * KiB, 1},  // option ROM slot: $F000 bit 3 picks the internal ROM
        {69, 16 * KiB, 8 * KiB, 0},     // less than one 32 KiB window
        {69, 512 * KiB, 256 * KiB, 0},
        {69, 128 * KiB, 0, 0},  // CHR RAM
        {184, 16 * KiB, 8 * KiB, 0},
        {184, 32 * KiB, 16 * KiB, 0},
        {184, 32 * KiB, 32 * KiB, 0},  // the $1000 window cannot reach banks 1-3
        {33, 32 * KiB, 8 * KiB, 0},
        {33, 512 * KiB, 256 * KiB, 0},
        {48, 32 * KiB, 8 * KiB, 0},
        {48, 512 * KiB, 256 * KiB, 0},
        {80, 16 * KiB, 8 * KiB, 0},  // less than one 24 KiB window
        {80, 128 * KiB, 128 * KiB, 0},
        {80, 256 * KiB, 256 * KiB, 0},
    };
    cases.insert(cases.end(), std::begin(bandaiSunsoftTaito), std::end(bandaiSunsoftTaito));
    return cases;
}

std::string dumpCaseName(const ::testing::TestParamInfo<DumpCase>& info) {
    const DumpCase& c = info.param;
    return "Mapper" + std::to_string(c.mapper) +
           (c.submapper ? "Sub" + std::to_string(c.submapper) : std::string()) + "Prg" +
           std::to_string(c.prg / KiB) + "KChr" + std::to_string(c.chr / KiB) + "K";
}

INSTANTIATE_TEST_SUITE_P(ShippedScripts, DumpEveryScript, ::testing::ValuesIn(everySupportedSize()),
                         dumpCaseName);

// Konami, Irem and Jaleco boards: the smallest and largest sizes of each, on
// every wiring a mapper number covers (submapper 0: a header that names none),
// and PRG sizes that leave the 24 KiB windows of VRC1 and SS 88006 a remainder.
std::vector<DumpCase> konamiIremJalecoCases() {
    struct Range {
        int mapper;
        std::vector<int> submappers;
        uint32_t prgMin, chrMin, prgMax, chrMax;
    };
    const Range ranges[] = {
        {18, {0}, 32 * KiB, 8 * KiB, 512 * KiB, 256 * KiB},
        {21, {0, 1, 2}, 32 * KiB, 8 * KiB, 256 * KiB, 512 * KiB},
        {22, {0}, 32 * KiB, 8 * KiB, 256 * KiB, 128 * KiB},
        {23, {0, 1, 2}, 32 * KiB, 8 * KiB, 256 * KiB, 512 * KiB},
        {23, {3}, 32 * KiB, 8 * KiB, 256 * KiB, 256 * KiB},  // VRC2b
        {24, {0}, 32 * KiB, 8 * KiB, 256 * KiB, 256 * KiB},
        {25, {0, 1, 2}, 32 * KiB, 8 * KiB, 256 * KiB, 512 * KiB},
        {25, {3}, 32 * KiB, 8 * KiB, 256 * KiB, 256 * KiB},  // VRC2c
        {26, {0}, 32 * KiB, 8 * KiB, 256 * KiB, 256 * KiB},
        {32, {0, 1}, 32 * KiB, 8 * KiB, 256 * KiB, 256 * KiB},
        {65, {0}, 32 * KiB, 8 * KiB, 512 * KiB, 256 * KiB},
        {75, {0}, 32 * KiB, 8 * KiB, 128 * KiB, 128 * KiB},
        {86, {0}, 32 * KiB, 8 * KiB, 128 * KiB, 64 * KiB},
        {87, {0}, 16 * KiB, 8 * KiB, 32 * KiB, 32 * KiB},
        {140, {0}, 32 * KiB, 8 * KiB, 128 * KiB, 128 * KiB},
    };
    std::vector<DumpCase> cases;
    for (const Range& r : ranges) {
        for (int sub : r.submappers) {
            cases.push_back({r.mapper, r.prgMin, r.chrMin, sub});
            cases.push_back({r.mapper, r.prgMax, r.chrMax, sub});
        }
    }
    cases.push_back({75, 64 * KiB, 16 * KiB, 0});   // 7 switchable banks: 3 + 3 + 1
    cases.push_back({18, 48 * KiB, 16 * KiB, 0});   // 5: 3 + 2
    cases.push_back({18, 256 * KiB, 64 * KiB, 0});  // 31: ten windows + 1
    return cases;
}

INSTANTIATE_TEST_SUITE_P(KonamiIremJaleco, DumpEveryScript,
                         ::testing::ValuesIn(konamiIremJalecoCases()), dumpCaseName);

// A board is left as found: after a dump and a save-RAM read, Info reads the
// same tail as before, and save RAM disabled at power-on is disabled again. On
// every board of the dump tables above, with its largest PRG (outer banks; the
// least CHR, so that no CHR step hides what the PRG step left) and its largest
// CHR (CHR latches shared with PRG).
std::vector<DumpCase> largestOfEachBoard() {
    // Per wiring (mapper, submapper): the case with most PRG, the one with most CHR.
    std::map<std::pair<int, int>, std::pair<DumpCase, DumpCase>> largest;
    std::vector<DumpCase> table = everySupportedSize();
    const std::vector<DumpCase> more = konamiIremJalecoCases();
    table.insert(table.end(), more.begin(), more.end());
    for (const DumpCase& c : table) {
        const std::pair<int, int> wiring(c.mapper, c.submapper);
        auto found = largest.find(wiring);
        if (found == largest.end()) {
            largest.emplace(wiring, std::make_pair(c, c));
            continue;
        }
        DumpCase& prg = found->second.first;
        DumpCase& chr = found->second.second;
        if (c.prg > prg.prg || (c.prg == prg.prg && c.chr < prg.chr)) {
            prg = c;
        }
        if (c.chr > chr.chr || (c.chr == chr.chr && c.prg > chr.prg)) {
            chr = c;
        }
    }
    std::vector<DumpCase> cases;
    for (const auto& entry : largest) {
        cases.push_back(entry.second.first);
        if (entry.second.second.prg != entry.second.first.prg ||
            entry.second.second.chr != entry.second.first.chr) {
            cases.push_back(entry.second.second);
        }
    }
    return cases;
}

// The tail CRC that Info reports for a cartridge it does not know.
QString infoTail() {
    QStringList said;
    CartridgeSettings settings;
    runInfoFlow({[&said](const QString& text) { said << text; }, [] {}, nullptr, nullptr},
                settings);
    const QString label = "Debug information: ";
    for (const QString& line : said) {
        if (line.startsWith(label)) {
            return line.mid(label.size());
        }
    }
    return "(no tail CRC: " + said.join(" | ") + ")";
}

// Whether a CPU write at $6000 reaches the board's save RAM; the RAM is left
// as it was.
bool saveRamTakesWrites(emu::Board* board) {
    std::vector<uint8_t>* ram = board->saveRam();
    if (ram == nullptr || ram->empty()) {
        return false;
    }
    const std::vector<uint8_t> kept = *ram;
    board->cpuWrite(0x6000, static_cast<uint8_t>(~board->cpuRead(0x6000)));
    const bool took = *ram != kept;
    *ram = kept;
    return took;
}

class BoardLeftAsFound : public ::testing::TestWithParam<DumpCase> {};

TEST_P(BoardLeftAsFound, InfoReadsTheSameTailAfterEachOperation) {
    const DumpCase c = GetParam();
    const QString script = optest::shippedScript(c.mapper);
    QFile scriptFile(script);
    ASSERT_TRUE(scriptFile.open(QIODevice::ReadOnly)) << script.toStdString();
    const bool scriptReadsRam = scriptFile.readAll().contains("function ram_dump");

    emu::CartridgeSpec spec;
    spec.mapper = c.mapper;
    spec.prgSize = c.prg;
    spec.chrSize = c.chr;
    spec.seed = c.prg ^ c.chr ^ 0x5A5A;
    spec.submapper = c.submapper;
    spec.battery = true;
    spec.saveRamSize = 8 * KiB;
    std::vector<uint8_t> image;
    std::string error;
    const bool hasRam = scriptReadsRam && emu::generateCartridge(spec, &image, &error);
    if (!hasRam) {
        spec.battery = false;
        spec.saveRamSize = 0;
    }
    CartridgeBench bench(spec);
    ASSERT_TRUE(bench.ok()) << describe(c) << ": " << bench.error();

    const std::string before = infoTail().toStdString();
    ASSERT_NE(before[0], '(') << before;

    FamicomThread worker;
    optest::setUpWorker(worker, 0, script, bench.path("dump.nes"), static_cast<int>(c.prg),
                        static_cast<int>(c.chr));
    worker.mmcType = c.mapper;
    worker.prgCRC = static_cast<uint32_t>(std::stoul(before, nullptr, 16));
    RunRecord run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << describe(c) << "\n" << run.text().toStdString();
    EXPECT_EQ(infoTail().toStdString(), before) << describe(c) << ": after Dump";

    // A script may refuse save RAM its board keeps elsewhere (a serial
    // EEPROM); refused or not, the board must be left as found.
    if (hasRam) {
        optest::setUpWorker(worker, 2, script, bench.path("save.sav"), 0, 0, 8 * KiB);
        run = optest::runWorker(worker);
        EXPECT_EQ(infoTail().toStdString(), before) << describe(c) << ": after Read RAM\n"
                                                    << run.text().toStdString();
        // Save RAM that the board keeps disabled or write-protected at power-on
        // is disabled again after the script, so that nothing on the bus while
        // the cartridge is pulled out reaches it.
        if (run.succeeded()) {
            emu::Board* board = bench.dumper().board();
            const bool afterScript = saveRamTakesWrites(board);
            board->powerOn();
            EXPECT_FALSE(afterScript && !saveRamTakesWrites(board))
                << describe(c) << ": the save RAM is left enabled after Read RAM";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedScripts, BoardLeftAsFound,
                         ::testing::ValuesIn(largestOfEachBoard()),
                         [](const ::testing::TestParamInfo<DumpCase>& info) {
                             return "Mapper" + std::to_string(info.param.mapper) +
                                    (info.param.submapper
                                         ? "Sub" + std::to_string(info.param.submapper)
                                         : std::string()) +
                                    "Prg" + std::to_string(info.param.prg / KiB) + "KChr" +
                                    std::to_string(info.param.chr / KiB) + "K";
                         });

TEST(MapperScripts, DumpWithTheWrongSizesFailsWithTheScriptsReason) {
    emu::CartridgeSpec spec;
    spec.mapper = 2;
    spec.prgSize = 128 * KiB;
    spec.chrSize = 0;
    CartridgeBench bench(spec);
    ASSERT_TRUE(bench.ok()) << bench.error();
    RunRecord run;
    dump(bench, DumpCase{2, 128 * KiB, 8 * KiB, 0}, kMirrorAuto, 0, &run);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.logContains("UxROM boards have CHR RAM")) << run.text().toStdString();

    dump(bench, DumpCase{0, 64 * KiB, 8 * KiB, 0}, kMirrorAuto, 0, &run);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.logContains("NROM boards hold 16 or 32 KiB of PRG, not 65536 bytes"));
}

// Mapper 185 tells its CHR key from the cartridge: CHR that reads exactly like
// the undriven bus under every latch value still dumps, with a note.
TEST(MapperScripts, DiodeCnromWhoseChrReadsLikeNoChrStillDumps) {
    emu::CartridgeSpec spec;
    spec.mapper = 185;
    spec.submapper = 6;
    spec.prgSize = 32 * KiB;
    spec.chrSize = 8 * KiB;
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(emu::generateCartridge(spec, &image, &error)) << error;
    std::fill(image.begin() + 16 + spec.prgSize, image.end(), 0xFF);
    CartridgeBench bench(image, spec.prgSize, spec.chrSize);
    ASSERT_TRUE(bench.ok()) << bench.error();

    RunRecord run;
    const std::vector<uint8_t> file =
        dump(bench, DumpCase{185, spec.prgSize, spec.chrSize, 6}, kMirrorVertical, 0, &run);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_TRUE(run.logContains("the CHR reads the same under every latch value"));
    ASSERT_EQ(file.size(), image.size());
    EXPECT_TRUE(std::equal(file.begin() + 16, file.end(), image.begin() + 16));
}

// Boards whose latch powers up undefined: whatever bank the board shows at
// $E000 before a dump (what Info identifies it by), it shows again after.
struct FoundCase {
    int mapper;
    uint32_t prg;
    uint32_t chr;
    uint8_t latch;  // written at $6000 before the dump
};

class LeftAsFound : public ::testing::TestWithParam<FoundCase> {};

std::vector<uint8_t> tailOf(emu::Board& board) {
    std::vector<uint8_t> bytes;
    for (uint32_t address = 0xE000; address < 0x10000; ++address) {
        bytes.push_back(board.cpuRead(static_cast<uint16_t>(address)));
    }
    return bytes;
}

TEST_P(LeftAsFound, DumpReturnsTheBankFoundAtE000) {
    const FoundCase c = GetParam();
    emu::CartridgeSpec spec;
    spec.mapper = c.mapper;
    spec.prgSize = c.prg;
    spec.chrSize = c.chr;
    CartridgeBench bench(spec);
    ASSERT_TRUE(bench.ok()) << bench.error();
    emu::Board& board = *bench.dumper().board();
    board.cpuWrite(0x6000, c.latch);
    const std::vector<uint8_t> found = tailOf(board);

    RunRecord run;
    const DumpCase dumpCase{c.mapper, c.prg, c.chr, 0};
    const std::vector<uint8_t> file = dump(bench, dumpCase, kMirrorVertical, 0, &run);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    ASSERT_EQ(file.size(), bench.image().size());
    EXPECT_TRUE(std::equal(file.begin() + 16, file.end(), bench.image().begin() + 16));
    EXPECT_EQ(tailOf(board), found);
}

INSTANTIATE_TEST_SUITE_P(KonamiIremJaleco, LeftAsFound,
                         ::testing::Values(FoundCase{86, 128 * KiB, 64 * KiB, 0x20},
                                           FoundCase{86, 128 * KiB, 64 * KiB, 0x35},
                                           FoundCase{140, 128 * KiB, 128 * KiB, 0x3F},
                                           FoundCase{140, 128 * KiB, 128 * KiB, 0x10},
                                           FoundCase{140, 64 * KiB, 32 * KiB, 0x30}),
                         [](const ::testing::TestParamInfo<FoundCase>& info) {
                             return "Mapper" + std::to_string(info.param.mapper) + "Prg" +
                                    std::to_string(info.param.prg / KiB) + "KLatch" +
                                    std::to_string(info.param.latch);
                         });

// When $E000 no longer shows what it showed before the dump, the bank cannot
// be put back and the reads are not to be trusted: the dump fails and says so.
TEST(MapperScripts, LatchBoardWhoseTailChangesFailsTheDump) {
    emu::CartridgeSpec spec;
    spec.mapper = 140;
    spec.prgSize = 128 * KiB;
    spec.chrSize = 32 * KiB;
    emu::EmulatorOptions options;
    options.unstableCartridge = true;
    CartridgeBench bench(spec, false, options);
    ASSERT_TRUE(bench.ok()) << bench.error();
    RunRecord run;
    dump(bench, DumpCase{140, 128 * KiB, 32 * KiB, 0}, kMirrorVertical, 0, &run);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.logContains("no PRG bank shows what $E000 showed before the dump"))
        << run.text().toStdString();
}

struct SaveCase {
    int mapper;
    uint32_t prg;
    uint32_t chr;
    uint32_t ram;
    int submapper = 0;
};

class SaveRamRoundTrip : public ::testing::TestWithParam<SaveCase> {};

std::string saveCaseName(const ::testing::TestParamInfo<SaveCase>& info) {
    const SaveCase& c = info.param;
    return "Mapper" + std::to_string(c.mapper) +
           (c.submapper ? "Sub" + std::to_string(c.submapper) : std::string()) + "Ram" +
           std::to_string(c.ram / KiB) + "K";
}

// Read the save RAM, write a changed save back, read it again.
TEST_P(SaveRamRoundTrip, ReadWriteRead) {
    const SaveCase c = GetParam();
    emu::CartridgeSpec spec;
    spec.mapper = c.mapper;
    spec.submapper = c.submapper;
    spec.prgSize = c.prg;
    spec.chrSize = c.chr;
    spec.battery = true;
    spec.saveRamSize = c.ram;
    CartridgeBench bench(spec);
    ASSERT_TRUE(bench.ok()) << bench.error();
    std::vector<uint8_t>* ram = bench.dumper().board()->saveRam();
    ASSERT_NE(ram, nullptr);
    ASSERT_EQ(ram->size(), c.ram);
    for (size_t i = 0; i < ram->size(); ++i) {
        (*ram)[i] = static_cast<uint8_t>(i * 13 + (i >> 13));  // differs between 8 KiB banks
    }
    const std::vector<uint8_t> original = *ram;

    FamicomThread worker;
    const QString script = optest::shippedScript(c.mapper);
    optest::setUpWorker(worker, 2, script, bench.path("read.sav"), 0, 0, static_cast<int>(c.ram));
    RunRecord run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_EQ(optest::readFile(bench.path("read.sav")), original);

    std::vector<uint8_t> changed = original;
    for (uint8_t& b : changed) {
        b ^= 0xA5;
    }
    optest::writeFile(bench.path("write.sav"), changed);
    optest::setUpWorker(worker, 3, script, bench.path("write.sav"), 0, 0, static_cast<int>(c.ram));
    run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_EQ(*ram, changed);

    optest::setUpWorker(worker, 2, script, bench.path("again.sav"), 0, 0, static_cast<int>(c.ram));
    run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_EQ(optest::readFile(bench.path("again.sav")), changed);
}

INSTANTIATE_TEST_SUITE_P(ShippedScripts, SaveRamRoundTrip,
                         ::testing::Values(SaveCase{0, 32 * KiB, 8 * KiB, 8 * KiB},
                                           SaveCase{1, 128 * KiB, 0, 8 * KiB},
                                           SaveCase{1, 256 * KiB, 0, 16 * KiB},
                                           SaveCase{1, 512 * KiB, 0, 32 * KiB},
                                           SaveCase{4, 128 * KiB, 128 * KiB, 8 * KiB},
                                           // Nintendo ASIC and Namco boards
                                           SaveCase{5, 256 * KiB, 128 * KiB, 8 * KiB},
                                           SaveCase{5, 512 * KiB, 256 * KiB, 16 * KiB},
                                           SaveCase{5, 256 * KiB, 256 * KiB, 32 * KiB},
                                           SaveCase{10, 256 * KiB, 128 * KiB, 8 * KiB},
                                           SaveCase{19, 256 * KiB, 256 * KiB, 8 * KiB},
                                           SaveCase{118, 256 * KiB, 128 * KiB, 8 * KiB},
                                           SaveCase{210, 256 * KiB, 256 * KiB, 8 * KiB}),
                         saveCaseName);

// Konami and Jaleco boards with battery RAM, on each wiring that has it.
INSTANTIATE_TEST_SUITE_P(KonamiIremJaleco, SaveRamRoundTrip,
                         ::testing::Values(SaveCase{18, 256 * KiB, 128 * KiB, 8 * KiB},
                                           SaveCase{21, 256 * KiB, 256 * KiB, 8 * KiB, 2},
                                           SaveCase{21, 256 * KiB, 128 * KiB, 8 * KiB, 1},
                                           SaveCase{23, 128 * KiB, 128 * KiB, 8 * KiB, 2},
                                           SaveCase{23, 128 * KiB, 128 * KiB, 8 * KiB, 0},
                                           SaveCase{25, 256 * KiB, 256 * KiB, 8 * KiB, 3},
                                           SaveCase{25, 128 * KiB, 128 * KiB, 8 * KiB, 1},
                                           SaveCase{25, 256 * KiB, 256 * KiB, 8 * KiB, 2},
                                           SaveCase{24, 256 * KiB, 128 * KiB, 8 * KiB},
                                           SaveCase{26, 256 * KiB, 256 * KiB, 8 * KiB}),
                         saveCaseName);

// Bandai, Sunsoft and Taito boards with save RAM at $6000-$7FFF.
INSTANTIATE_TEST_SUITE_P(BandaiSunsoftTaito, SaveRamRoundTrip,
                         ::testing::Values(SaveCase{68, 128 * KiB, 128 * KiB, 8 * KiB},
                                           SaveCase{69, 128 * KiB, 256 * KiB, 8 * KiB},
                                           SaveCase{69, 128 * KiB, 0, 32 * KiB}),
                         saveCaseName);

// What Info reads at $E000 (the tail CRC) must not change through a dump or
// a save-RAM transfer, or the cartridge stops being identified until it is
// replugged.
struct AsFoundCase {
    int mapper;
    int submapper;
    uint32_t prg;
    uint32_t chr;
    uint32_t ram;
};

class LeavesTheBoardAsFound : public ::testing::TestWithParam<AsFoundCase> {};

TEST_P(LeavesTheBoardAsFound, AfterDumpAndSaveRam) {
    const AsFoundCase c = GetParam();
    emu::CartridgeSpec spec;
    spec.mapper = c.mapper;
    spec.submapper = c.submapper;
    spec.prgSize = c.prg;
    spec.chrSize = c.chr;
    spec.battery = c.ram != 0;
    spec.saveRamSize = c.ram;
    CartridgeBench bench(spec);
    ASSERT_TRUE(bench.ok()) << bench.error();
    emu::Board& board = *bench.dumper().board();
    auto tail = [&board] {
        std::vector<uint8_t> bytes;
        for (uint32_t address = 0xE000; address <= 0xFFFF; ++address) {
            bytes.push_back(board.cpuRead(static_cast<uint16_t>(address)));
        }
        return bytes;
    };
    const std::vector<uint8_t> atPowerOn = tail();

    RunRecord run;
    dump(bench, DumpCase{c.mapper, c.prg, c.chr, c.submapper}, kMirrorVertical,
         static_cast<int>(c.ram), &run);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_TRUE(tail() == atPowerOn) << "after the dump";
    if (c.ram == 0) {
        return;
    }
    FamicomThread worker;
    const QString script = optest::shippedScript(c.mapper);
    optest::setUpWorker(worker, 2, script, bench.path("read.sav"), 0, 0, static_cast<int>(c.ram));
    run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_TRUE(tail() == atPowerOn) << "after reading the save RAM";
    optest::setUpWorker(worker, 3, script, bench.path("read.sav"), 0, 0, static_cast<int>(c.ram));
    run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_TRUE(tail() == atPowerOn) << "after writing the save RAM";
}

// Nintendo ASIC and Namco boards, each wiring at its largest size.
INSTANTIATE_TEST_SUITE_P(ShippedScripts, LeavesTheBoardAsFound,
                         ::testing::Values(AsFoundCase{5, 0, 1024 * KiB, 256 * KiB, 32 * KiB},
                                           AsFoundCase{9, 0, 128 * KiB, 128 * KiB, 0},
                                           AsFoundCase{10, 0, 256 * KiB, 128 * KiB, 8 * KiB},
                                           AsFoundCase{19, 0, 512 * KiB, 256 * KiB, 8 * KiB},
                                           AsFoundCase{34, 2, 512 * KiB, 0, 0},
                                           AsFoundCase{34, 1, 64 * KiB, 64 * KiB, 0},
                                           AsFoundCase{88, 0, 128 * KiB, 128 * KiB, 0},
                                           AsFoundCase{118, 0, 512 * KiB, 128 * KiB, 8 * KiB},
                                           AsFoundCase{119, 0, 128 * KiB, 64 * KiB, 0},
                                           AsFoundCase{185, 6, 32 * KiB, 8 * KiB, 0},
                                           AsFoundCase{210, 1, 512 * KiB, 256 * KiB, 8 * KiB},
                                           AsFoundCase{210, 2, 256 * KiB, 256 * KiB, 0}),
                         [](const ::testing::TestParamInfo<AsFoundCase>& info) {
                             return "Mapper" + std::to_string(info.param.mapper) + "Sub" +
                                    std::to_string(info.param.submapper);
                         });

// Konami, Irem and Jaleco boards, each wiring at its largest size.
INSTANTIATE_TEST_SUITE_P(KonamiIremJaleco, LeavesTheBoardAsFound,
                         ::testing::Values(AsFoundCase{18, 0, 512 * KiB, 256 * KiB, 8 * KiB},
                                           AsFoundCase{21, 1, 256 * KiB, 512 * KiB, 8 * KiB},
                                           AsFoundCase{21, 2, 256 * KiB, 512 * KiB, 8 * KiB},
                                           AsFoundCase{22, 0, 256 * KiB, 128 * KiB, 0},
                                           AsFoundCase{23, 1, 256 * KiB, 512 * KiB, 8 * KiB},
                                           AsFoundCase{23, 2, 256 * KiB, 512 * KiB, 8 * KiB},
                                           AsFoundCase{23, 3, 256 * KiB, 256 * KiB, 0},
                                           AsFoundCase{24, 0, 256 * KiB, 256 * KiB, 8 * KiB},
                                           AsFoundCase{25, 1, 256 * KiB, 512 * KiB, 8 * KiB},
                                           AsFoundCase{25, 2, 256 * KiB, 512 * KiB, 8 * KiB},
                                           AsFoundCase{25, 3, 256 * KiB, 256 * KiB, 8 * KiB},
                                           AsFoundCase{26, 0, 256 * KiB, 256 * KiB, 8 * KiB},
                                           AsFoundCase{32, 1, 256 * KiB, 256 * KiB, 0},
                                           AsFoundCase{65, 0, 512 * KiB, 256 * KiB, 0},
                                           AsFoundCase{75, 0, 128 * KiB, 128 * KiB, 0},
                                           AsFoundCase{86, 0, 128 * KiB, 64 * KiB, 0},
                                           AsFoundCase{87, 0, 32 * KiB, 32 * KiB, 0},
                                           AsFoundCase{140, 0, 128 * KiB, 128 * KiB, 0}),
                         [](const ::testing::TestParamInfo<AsFoundCase>& info) {
                             return "Mapper" + std::to_string(info.param.mapper) + "Sub" +
                                    std::to_string(info.param.submapper);
                         });

// Bandai, Sunsoft and Taito boards, one each at its largest size (the save of
// the LZ93D50 boards is their serial EEPROM).
INSTANTIATE_TEST_SUITE_P(BandaiSunsoftTaito, LeavesTheBoardAsFound,
                         ::testing::Values(AsFoundCase{16, 5, 256 * KiB, 256 * KiB, 256},
                                           AsFoundCase{159, 0, 256 * KiB, 256 * KiB, 128},
                                           AsFoundCase{70, 0, 256 * KiB, 128 * KiB, 0},
                                           AsFoundCase{152, 0, 128 * KiB, 128 * KiB, 0},
                                           AsFoundCase{68, 0, 256 * KiB, 256 * KiB, 8 * KiB},
                                           AsFoundCase{69, 0, 512 * KiB, 256 * KiB, 32 * KiB},
                                           AsFoundCase{184, 0, 32 * KiB, 32 * KiB, 0},
                                           AsFoundCase{33, 0, 512 * KiB, 256 * KiB, 0},
                                           AsFoundCase{48, 0, 512 * KiB, 256 * KiB, 0},
                                           AsFoundCase{80, 0, 256 * KiB, 256 * KiB, 8 * KiB}),
                         [](const ::testing::TestParamInfo<AsFoundCase>& info) {
                             return "Mapper" + std::to_string(info.param.mapper);
                         });

// The save file is the chip's 128 bytes, whatever the RAM size says; an 8 KiB
// file of earlier versions (the RAM first, then filler) still writes.
TEST(MapperScripts, TaitoX1005SaveIsTheChipsRam) {
    emu::CartridgeSpec spec;
    spec.mapper = 80;
    spec.prgSize = 128 * KiB;
    spec.chrSize = 128 * KiB;
    spec.battery = true;
    spec.saveRamSize = 128;
    CartridgeBench bench(spec);
    ASSERT_TRUE(bench.ok()) << bench.error();
    emu::Board& board = *bench.dumper().board();
    std::vector<uint8_t>* ram = board.saveRam();
    ASSERT_NE(ram, nullptr);
    ASSERT_EQ(ram->size(), 128u);
    for (size_t i = 0; i < ram->size(); ++i) {
        (*ram)[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    const std::vector<uint8_t> original = *ram;
    const QString script = optest::shippedScript(80);

    FamicomThread worker;
    optest::setUpWorker(worker, 2, script, bench.path("read.sav"), 0, 0, 8 * KiB);
    RunRecord run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_EQ(optest::readFile(bench.path("read.sav")), original);
    EXPECT_EQ(board.cpuRead(0x7F00), 0xFF) << "RAM left enabled";

    std::vector<uint8_t> older(8 * KiB, 0xEE);
    for (size_t i = 0; i < 128; ++i) {
        older[i] = static_cast<uint8_t>(original[i] ^ 0x5A);
    }
    optest::writeFile(bench.path("write.sav"), older);
    optest::setUpWorker(worker, 3, script, bench.path("write.sav"), 0, 0, 8 * KiB);
    run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_TRUE(run.logged("Save RAM verified.")) << run.text().toStdString();
    EXPECT_EQ(*ram, std::vector<uint8_t>(older.begin(), older.begin() + 128));
    EXPECT_EQ(board.cpuRead(0x7F00), 0xFF) << "RAM left enabled";
}

struct FlashCase {
    int mapper;
    uint32_t prg;
    uint32_t chr;
};

class FlashThenDump : public ::testing::TestWithParam<FlashCase> {};

// The cartridge starts with other contents; the flashed image must replace them.
TEST_P(FlashThenDump, ReturnsTheImage) {
    const FlashCase c = GetParam();
    emu::CartridgeSpec spec;
    spec.mapper = c.mapper;
    spec.prgSize = c.prg;
    spec.chrSize = c.chr;
    spec.seed = 7;
    CartridgeBench bench(spec, true);
    ASSERT_TRUE(bench.ok()) << bench.error();

    spec.seed = 99;
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(emu::generateCartridge(spec, &image, &error)) << error;
    ASSERT_NE(image, bench.image());
    const QString imagePath = bench.path("new.nes");
    optest::writeFile(imagePath, image);

    FamicomThread worker;
    optest::setUpWorker(worker, 1, optest::shippedScript(c.mapper), imagePath, 16 * KiB, 0);
    RunRecord run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    const QStringList steps =
        c.chr ? QStringList{"Start erase PRG...", "Erase PRG finish.",  "Start erase CHR...",
                            "Erase CHR finish.",  "Start flash PRG...", "Flash PRG finish.",
                            "Start flash CHR...", "Flash CHR finish."}
              : QStringList{"Start erase PRG...", "Erase PRG finish.", "Start flash PRG...",
                            "Flash PRG finish."};
    int at = -1;
    for (const QString& s : steps) {
        const int next = run.log.indexOf(s);
        EXPECT_GT(next, at) << s.toStdString() << "\n" << run.text().toStdString();
        at = next;
    }
    EXPECT_EQ(bench.dumper().rejectedFrames(), 0) << bench.dumper().lastRejection();

    const QString out = bench.path("dump.nes");
    optest::setUpWorker(worker, 0, optest::shippedScript(c.mapper), out, static_cast<int>(c.prg),
                        static_cast<int>(c.chr));
    run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    const std::vector<uint8_t> dumped = optest::readFile(out);
    ASSERT_EQ(dumped.size(), image.size());
    EXPECT_TRUE(std::equal(image.begin() + 16, image.end(), dumped.begin() + 16));
}

INSTANTIATE_TEST_SUITE_P(ShippedScripts, FlashThenDump,
                         ::testing::Values(FlashCase{0, 16 * KiB, 8 * KiB},
                                           FlashCase{0, 32 * KiB, 8 * KiB},
                                           FlashCase{0, 32 * KiB, 0}, FlashCase{30, 32 * KiB, 0},
                                           FlashCase{30, 512 * KiB, 0}),
                         [](const ::testing::TestParamInfo<FlashCase>& info) {
                             return "Mapper" + std::to_string(info.param.mapper) + "Prg" +
                                    std::to_string(info.param.prg / KiB) + "KChr" +
                                    std::to_string(info.param.chr / KiB) + "K";
                         });

}  // namespace

// Dumps that find their sizes from the cartridge (--prg auto --chr auto):
// read at the most each script says its board holds, they keep the
// cartridge's own sizes and give back its image, also when the cartridge's
// banks repeat in its own data (the largest of each board), and tell CHR RAM
// from CHR ROM.
struct AutoCase {
    DumpCase dump;
    bool repeatedBanks;
};

void PrintTo(const AutoCase& c, std::ostream* out) {
    *out << describe(c.dump) << (c.repeatedBanks ? " repeated banks" : "");
}

class AutoSizedDump : public ::testing::TestWithParam<AutoCase> {};

TEST_P(AutoSizedDump, KeepsTheCartridgesSizes) {
    const DumpCase c = GetParam().dump;
    emu::CartridgeSpec spec;
    spec.mapper = c.mapper;
    spec.prgSize = c.prg;
    spec.chrSize = c.chr;
    spec.mirroring = emu::Mirroring::Vertical;
    spec.seed = c.prg ^ c.chr ^ static_cast<uint32_t>(c.mapper) ^ 0xA070;
    spec.submapper = c.submapper;
    spec.repeatedBanks = GetParam().repeatedBanks;
    CartridgeBench bench(spec);
    ASSERT_TRUE(bench.ok()) << describe(c) << ": " << bench.error();

    FamicomThread worker;
    const QString out = bench.path("dump.nes");
    // The sizes of the settings play no part.
    optest::setUpWorker(worker, 0, optest::shippedScript(c.mapper), out, 16 * KiB, 8 * KiB);
    worker.mmcType = c.mapper;
    worker.mirType = kMirrorVertical;
    worker.autoPrgSize = true;
    worker.autoChrSize = true;
    const RunRecord run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << describe(c) << "\n" << run.text().toStdString();
    EXPECT_EQ(worker.prgSize, static_cast<int>(c.prg)) << run.text().toStdString();
    EXPECT_EQ(worker.chrSize, static_cast<int>(c.chr)) << run.text().toStdString();
    std::vector<uint8_t> expected = bench.image();
    writeInesHeader(expected.data(), static_cast<int>(c.prg), static_cast<int>(c.chr), c.mapper,
                    kMirrorVertical, 0);
    EXPECT_TRUE(optest::readFile(out) == expected) << describe(c);
    EXPECT_EQ(run.logContains("CHR: the board has CHR RAM"), c.chr == 0)
        << run.text().toStdString();
    EXPECT_TRUE(run.logged("Read twice: identical.")) << run.text().toStdString();
}

bool isPowerOfTwo(uint32_t size) {
    return (size & (size - 1)) == 0;
}

// Sizes that are no power of two (48 KiB) are left out: the settings list
// none, and what repeats of them is no whole half.
std::vector<AutoCase> autoCases(const std::vector<DumpCase>& dumps, bool repeated) {
    std::vector<AutoCase> cases;
    for (const DumpCase& d : dumps) {
        if (isPowerOfTwo(d.prg) && isPowerOfTwo(d.chr)) {
            cases.push_back({d, repeated});
        }
    }
    return cases;
}

std::string autoCaseName(const ::testing::TestParamInfo<AutoCase>& info) {
    return dumpCaseName({info.param.dump, info.index}) +
           (info.param.repeatedBanks ? "Repeated" : "");
}

INSTANTIATE_TEST_SUITE_P(ShippedScripts, AutoSizedDump,
                         ::testing::ValuesIn(autoCases(everySupportedSize(), false)), autoCaseName);
INSTANTIATE_TEST_SUITE_P(KonamiIremJaleco, AutoSizedDump,
                         ::testing::ValuesIn(autoCases(konamiIremJalecoCases(), false)),
                         autoCaseName);
INSTANTIATE_TEST_SUITE_P(RepeatedBanks, AutoSizedDump,
                         ::testing::ValuesIn(autoCases(largestOfEachBoard(), true)), autoCaseName);
