// Every shipped mapper script against generated cartridges in the emulated
// dumper: dumps give back the source image byte for byte, save RAM survives a
// read and a write back, and flashing an image to the emulated flash boards
// and dumping it again returns the image.
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "emulator/BoardRegistry.h"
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

// What a board can hold, as its registry row says, or less where a variant
// or the test's time asks for less.
struct Limits {
    uint32_t prgMin, prgMax;
    uint32_t chrMin, chrMax;  // chrMax 0: CHR RAM
};

Limits registryLimits(int mapper) {
    const emu::BoardTraits* board = emu::findBoard(mapper);
    if (board == nullptr) {
        ADD_FAILURE() << "no board for mapper " << mapper;
        return {};
    }
    const uint32_t chr = board->chr.romMax;
    return {board->prg.min, board->prg.max, chr ? 8 * KiB : 0, chr};
}

// Every PRG size with the least CHR, and every CHR size with prgWithChr.
struct EverySize {
    int mapper;
    int submapper;
    uint32_t prgWithChr;  // PRG size while the CHR sizes vary
    std::optional<Limits> narrower = std::nullopt;
};

std::vector<DumpCase> walk(const EverySize& w) {
    const Limits l = w.narrower ? *w.narrower : registryLimits(w.mapper);
    std::vector<DumpCase> cases;
    for (uint32_t prg = l.prgMin; prg <= l.prgMax; prg *= 2) {
        cases.push_back({w.mapper, prg, l.chrMin, w.submapper});
    }
    for (uint32_t chr = l.chrMin * 2; l.chrMax && chr <= l.chrMax; chr *= 2) {
        cases.push_back({w.mapper, w.prgWithChr, chr, w.submapper});
    }
    return cases;
}

// The boards walked at every size (and the boards of mapper 34 each on its
// own), and the Bandai, Sunsoft and Taito boards at sizes picked for them:
// the smallest and largest, and every wiring a mapper number covers (the
// submapper tells the emulated board which one it is; the script must not
// need to know).
const EverySize kEverySize[] = {
    {0, 0, 32 * KiB},
    {1, 0, 128 * KiB},
    {2, 0, 0, Limits{32 * KiB, 2048 * KiB, 0, 0}},  // 4 MiB dumps take long through the worker
    {3, 0, 32 * KiB},
    {4, 0, 128 * KiB},
    {7, 0, 0, Limits{32 * KiB, 512 * KiB, 0, 0}},  // CHR RAM, as AxROM boards have
    {11, 0, 64 * KiB},
    {30, 0, 0},
    {66, 0, 64 * KiB},
    {206, 0, 64 * KiB},
    // Nintendo ASIC and Namco boards, each wiring of a mapper number on its own.
    {5, 0, 256 * KiB},
    {9, 0, 128 * KiB},
    {10, 0, 128 * KiB},
    {19, 0, 128 * KiB},
    {34, 2, 0, Limits{32 * KiB, 2048 * KiB, 0, 0}},                    // BNROM
    {34, 0, 0, Limits{128 * KiB, 128 * KiB, 0, 0}},                    // BNROM, told by its CHR RAM
    {34, 1, 64 * KiB, Limits{32 * KiB, 64 * KiB, 8 * KiB, 64 * KiB}},  // NINA-001
    {34, 0, 64 * KiB, Limits{64 * KiB, 64 * KiB, 32 * KiB, 32 * KiB}},  // NINA-001, by its CHR ROM
    {88, 0, 128 * KiB},
    {118, 0, 256 * KiB},
    {119, 0, 128 * KiB},
    {185, 4, 32 * KiB},
    {185, 5, 32 * KiB},
    {185, 6, 32 * KiB},
    {185, 7, 32 * KiB},
    {210, 1, 128 * KiB},                                                      // Namco 175
    {210, 2, 256 * KiB, Limits{128 * KiB, 256 * KiB, 128 * KiB, 256 * KiB}},  // Namco 340
};

const DumpCase kPicked[] = {
    {1, 512 * KiB, 0, 0},           // SUROM: CHR RAM, PRG A18 from CHR0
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

std::vector<DumpCase> everySupportedSize() {
    std::vector<DumpCase> cases;
    for (const EverySize& w : kEverySize) {
        const std::vector<DumpCase> more = walk(w);
        cases.insert(cases.end(), more.begin(), more.end());
    }
    cases.insert(cases.end(), std::begin(kPicked), std::end(kPicked));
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

// Every other board of the registry, a new one too: the smallest and the
// largest sizes of its row, on each variant the row names (submapper 0: a
// header that names none); less CHR where a variant addresses less; and PRG
// sizes that leave the 24 KiB windows of VRC1 and SS 88006 a remainder.
std::vector<DumpCase> smallestAndLargest() {
    std::set<int> walked;
    for (const EverySize& w : kEverySize) {
        walked.insert(w.mapper);
    }
    for (const DumpCase& c : kPicked) {
        walked.insert(c.mapper);
    }
    const std::map<std::pair<int, int>, uint32_t> chrAtMost = {
        {{23, 3}, 256 * KiB},  // VRC2b
        {{25, 3}, 256 * KiB},  // VRC2c
    };
    std::vector<const emu::BoardTraits*> rows;
    for (const emu::BoardTraits& row : emu::boardRegistry()) {
        if (walked.count(row.mapper) == 0) {
            rows.push_back(&row);
        }
    }
    std::vector<DumpCase> cases;
    for (const emu::BoardTraits* row : rows) {
        for (int sub : row->variants()) {
            const auto narrower = chrAtMost.find({row->mapper, sub});
            const uint32_t chr = narrower != chrAtMost.end() ? narrower->second : row->chr.romMax;
            cases.push_back({row->mapper, row->prg.min, chr ? 8 * KiB : 0, sub});
            cases.push_back({row->mapper, row->prg.max, chr, sub});
        }
    }
    cases.push_back({75, 64 * KiB, 16 * KiB, 0});   // 7 switchable banks: 3 + 3 + 1
    cases.push_back({18, 48 * KiB, 16 * KiB, 0});   // 5: 3 + 2
    cases.push_back({18, 256 * KiB, 64 * KiB, 0});  // 31: ten windows + 1
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SmallestAndLargest, DumpEveryScript,
                         ::testing::ValuesIn(smallestAndLargest()), dumpCaseName);

// A board is left as found: what Info reads at $E000 (the tail CRC) does not
// change through a dump or a save-RAM transfer, or the cartridge stops being
// identified until it is replugged, and save RAM disabled at power-on is
// disabled again, so that nothing on the bus while the cartridge is pulled out
// reaches it. On every board of the dump tables above, with its largest PRG
// (outer banks; the least CHR, so that no CHR step hides what the PRG step
// left) and its largest CHR (CHR latches shared with PRG), each with 8 KiB of
// save RAM where its script reads save RAM and the board takes it; and on
// each wiring at its largest size with its own save memory, which must then
// read and write back.
std::vector<DumpCase> largestOfEachBoard() {
    // Per wiring (mapper, submapper): the case with most PRG, the one with most CHR.
    std::map<std::pair<int, int>, std::pair<DumpCase, DumpCase>> largest;
    std::vector<DumpCase> table = everySupportedSize();
    const std::vector<DumpCase> more = smallestAndLargest();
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

struct AsFoundCase {
    int mapper;
    int submapper;
    uint32_t prg;
    uint32_t chr;
    uint32_t ram;  // save RAM of the header; 0 for none
    bool ifTaken;  // the save only where the script reads one and the board takes it
};

void PrintTo(const AsFoundCase& c, std::ostream* out) {
    *out << describe({c.mapper, c.prg, c.chr, c.submapper}) << " save " << c.ram
         << (c.ifTaken ? " if taken" : "");
}

std::vector<uint8_t> tailOf(emu::Board& board) {
    std::vector<uint8_t> bytes;
    for (uint32_t address = 0xE000; address < 0x10000; ++address) {
        bytes.push_back(board.cpuRead(static_cast<uint16_t>(address)));
    }
    return bytes;
}

class BoardLeftAsFound : public ::testing::TestWithParam<AsFoundCase> {};

TEST_P(BoardLeftAsFound, InfoReadsTheSameTailAfterEachOperation) {
    const AsFoundCase c = GetParam();
    const std::string what = describe({c.mapper, c.prg, c.chr, c.submapper});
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
    spec.battery = c.ram != 0;
    spec.saveRamSize = c.ram;
    std::vector<uint8_t> image;
    std::string error;
    const bool hasRam =
        c.ram != 0 &&
        (!c.ifTaken || (scriptReadsRam && emu::generateCartridge(spec, &image, &error)));
    if (!hasRam) {
        spec.battery = false;
        spec.saveRamSize = 0;
    }
    CartridgeBench bench(spec);
    ASSERT_TRUE(bench.ok()) << what << ": " << bench.error();
    emu::Board* board = bench.dumper().board();

    const std::string before = infoTail().toStdString();
    ASSERT_NE(before[0], '(') << before;
    const std::vector<uint8_t> atPowerOn = tailOf(*board);
    const auto leftAsFound = [&](const char* after, const RunRecord& run) {
        EXPECT_EQ(infoTail().toStdString(), before) << what << ": after " << after << "\n"
                                                    << run.text().toStdString();
        EXPECT_TRUE(tailOf(*board) == atPowerOn) << what << ": after " << after;
    };

    FamicomThread worker;
    optest::setUpWorker(worker, 0, script, bench.path("dump.nes"), static_cast<int>(c.prg),
                        static_cast<int>(c.chr));
    worker.mmcType = c.mapper;
    worker.prgCRC = static_cast<uint32_t>(std::stoul(before, nullptr, 16));
    RunRecord run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << what << "\n" << run.text().toStdString();
    leftAsFound("Dump", run);
    if (!hasRam) {
        return;
    }

    // A script may refuse save RAM its board keeps elsewhere (a serial
    // EEPROM) when the row only offers it; refused or not, the board must be
    // left as found. Save RAM that the board keeps disabled or write-protected
    // at power-on is disabled again after the script.
    const auto ramLeftDisabled = [&](const char* after) {
        const bool afterScript = saveRamTakesWrites(board);
        board->powerOn();
        EXPECT_FALSE(afterScript && !saveRamTakesWrites(board))
            << what << ": the save RAM is left enabled after " << after;
    };
    optest::setUpWorker(worker, 2, script, bench.path("save.sav"), 0, 0, static_cast<int>(c.ram));
    run = optest::runWorker(worker);
    leftAsFound("Read RAM", run);
    if (!c.ifTaken) {
        ASSERT_TRUE(run.succeeded()) << what << "\n" << run.text().toStdString();
    }
    if (!run.succeeded()) {
        return;
    }
    ramLeftDisabled("Read RAM");
    optest::setUpWorker(worker, 3, script, bench.path("save.sav"), 0, 0, static_cast<int>(c.ram));
    run = optest::runWorker(worker);
    EXPECT_TRUE(run.succeeded()) << what << "\n" << run.text().toStdString();
    leftAsFound("Write RAM", run);
    ramLeftDisabled("Write RAM");
}

// Each wiring at its largest size with its largest save memory (the save of
// the LZ93D50 boards is their serial EEPROM).
const AsFoundCase kWithTheirSaves[] = {
    // Nintendo ASIC and Namco boards
    {5, 0, 1024 * KiB, 256 * KiB, 32 * KiB, false},
    {9, 0, 128 * KiB, 128 * KiB, 0, false},
    {10, 0, 256 * KiB, 128 * KiB, 8 * KiB, false},
    {19, 0, 512 * KiB, 256 * KiB, 8 * KiB, false},
    {34, 2, 512 * KiB, 0, 0, false},
    {34, 1, 64 * KiB, 64 * KiB, 0, false},
    {88, 0, 128 * KiB, 128 * KiB, 0, false},
    {118, 0, 512 * KiB, 128 * KiB, 8 * KiB, false},
    {119, 0, 128 * KiB, 64 * KiB, 0, false},
    {185, 6, 32 * KiB, 8 * KiB, 0, false},
    {210, 1, 512 * KiB, 256 * KiB, 8 * KiB, false},
    {210, 2, 256 * KiB, 256 * KiB, 0, false},
    // Konami, Irem and Jaleco boards
    {18, 0, 512 * KiB, 256 * KiB, 8 * KiB, false},
    {21, 1, 256 * KiB, 512 * KiB, 8 * KiB, false},
    {21, 2, 256 * KiB, 512 * KiB, 8 * KiB, false},
    {22, 0, 256 * KiB, 128 * KiB, 0, false},
    {23, 1, 256 * KiB, 512 * KiB, 8 * KiB, false},
    {23, 2, 256 * KiB, 512 * KiB, 8 * KiB, false},
    {23, 3, 256 * KiB, 256 * KiB, 0, false},
    {24, 0, 256 * KiB, 256 * KiB, 8 * KiB, false},
    {25, 1, 256 * KiB, 512 * KiB, 8 * KiB, false},
    {25, 2, 256 * KiB, 512 * KiB, 8 * KiB, false},
    {25, 3, 256 * KiB, 256 * KiB, 8 * KiB, false},
    {26, 0, 256 * KiB, 256 * KiB, 8 * KiB, false},
    {32, 1, 256 * KiB, 256 * KiB, 0, false},
    {65, 0, 512 * KiB, 256 * KiB, 0, false},
    {75, 0, 128 * KiB, 128 * KiB, 0, false},
    {86, 0, 128 * KiB, 64 * KiB, 0, false},
    {87, 0, 32 * KiB, 32 * KiB, 0, false},
    {140, 0, 128 * KiB, 128 * KiB, 0, false},
    // Bandai, Sunsoft and Taito boards
    {16, 5, 256 * KiB, 256 * KiB, 256, false},
    {159, 0, 256 * KiB, 256 * KiB, 128, false},
    {70, 0, 256 * KiB, 128 * KiB, 0, false},
    {152, 0, 128 * KiB, 128 * KiB, 0, false},
    {68, 0, 256 * KiB, 256 * KiB, 8 * KiB, false},
    {69, 0, 512 * KiB, 256 * KiB, 32 * KiB, false},
    {184, 0, 32 * KiB, 32 * KiB, 0, false},
    {33, 0, 512 * KiB, 256 * KiB, 0, false},
    {48, 0, 512 * KiB, 256 * KiB, 0, false},
    {80, 0, 256 * KiB, 256 * KiB, 8 * KiB, false},
};

std::vector<AsFoundCase> asFoundCases() {
    std::vector<AsFoundCase> cases;
    for (const DumpCase& c : largestOfEachBoard()) {
        cases.push_back({c.mapper, c.submapper, c.prg, c.chr, 8 * KiB, true});
    }
    cases.insert(cases.end(), std::begin(kWithTheirSaves), std::end(kWithTheirSaves));
    return cases;
}

std::string asFoundName(const ::testing::TestParamInfo<AsFoundCase>& info) {
    const AsFoundCase& c = info.param;
    const std::string save = c.ifTaken     ? std::string()
                             : c.ram == 0  ? std::string("NoSave")
                             : c.ram % KiB ? "Save" + std::to_string(c.ram)
                                           : "Save" + std::to_string(c.ram / KiB) + "K";
    return dumpCaseName({{c.mapper, c.prg, c.chr, c.submapper}, info.index}) + save;
}

INSTANTIATE_TEST_SUITE_P(ShippedScripts, BoardLeftAsFound, ::testing::ValuesIn(asFoundCases()),
                         asFoundName);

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

const SaveCase kShippedSaves[] = {
    {0, 32 * KiB, 8 * KiB, 8 * KiB},
    {1, 128 * KiB, 0, 8 * KiB},
    {1, 256 * KiB, 0, 16 * KiB},
    {1, 512 * KiB, 0, 32 * KiB},
    {4, 128 * KiB, 128 * KiB, 8 * KiB},
    // Nintendo ASIC and Namco boards
    {5, 256 * KiB, 128 * KiB, 8 * KiB},
    {5, 512 * KiB, 256 * KiB, 16 * KiB},
    {5, 256 * KiB, 256 * KiB, 32 * KiB},
    {10, 256 * KiB, 128 * KiB, 8 * KiB},
    {19, 256 * KiB, 256 * KiB, 8 * KiB},
    {118, 256 * KiB, 128 * KiB, 8 * KiB},
    {210, 256 * KiB, 256 * KiB, 8 * KiB},
};

// Konami and Jaleco boards with battery RAM, on each wiring that has it.
const SaveCase kKonamiJalecoSaves[] = {
    {18, 256 * KiB, 128 * KiB, 8 * KiB},    {21, 256 * KiB, 256 * KiB, 8 * KiB, 2},
    {21, 256 * KiB, 128 * KiB, 8 * KiB, 1}, {23, 128 * KiB, 128 * KiB, 8 * KiB, 2},
    {23, 128 * KiB, 128 * KiB, 8 * KiB, 0}, {25, 256 * KiB, 256 * KiB, 8 * KiB, 3},
    {25, 128 * KiB, 128 * KiB, 8 * KiB, 1}, {25, 256 * KiB, 256 * KiB, 8 * KiB, 2},
    {24, 256 * KiB, 128 * KiB, 8 * KiB},    {26, 256 * KiB, 256 * KiB, 8 * KiB},
};

// Bandai, Sunsoft and Taito boards with save RAM at $6000-$7FFF.
const SaveCase kBandaiSunsoftTaitoSaves[] = {
    {68, 128 * KiB, 128 * KiB, 8 * KiB},
    {69, 128 * KiB, 256 * KiB, 8 * KiB},
    {69, 128 * KiB, 0, 32 * KiB},
};

// The tables above, and every other board of the registry with battery RAM
// whose script reads it: its largest RAM with the least PRG and CHR.
std::vector<SaveCase> shippedSaves() {
    std::vector<SaveCase> cases(std::begin(kShippedSaves), std::end(kShippedSaves));
    std::set<int> listed;
    const auto list = [&listed](const auto& table) {
        for (const SaveCase& c : table) {
            listed.insert(c.mapper);
        }
    };
    list(kShippedSaves);
    list(kKonamiJalecoSaves);
    list(kBandaiSunsoftTaitoSaves);
    for (const emu::BoardTraits& row : emu::boardRegistry()) {
        QFile script(optest::shippedScript(row.mapper));
        if (row.save.kind != emu::SaveKind::Ram || listed.count(row.mapper) != 0 ||
            !script.open(QIODevice::ReadOnly) || !script.readAll().contains("function ram_dump")) {
            continue;
        }
        cases.push_back({row.mapper, row.prg.min, row.chr.romMax ? 8 * KiB : 0, row.save.max,
                         row.variants().front()});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ShippedScripts, SaveRamRoundTrip, ::testing::ValuesIn(shippedSaves()),
                         saveCaseName);
INSTANTIATE_TEST_SUITE_P(KonamiIremJaleco, SaveRamRoundTrip,
                         ::testing::ValuesIn(kKonamiJalecoSaves), saveCaseName);
INSTANTIATE_TEST_SUITE_P(BandaiSunsoftTaito, SaveRamRoundTrip,
                         ::testing::ValuesIn(kBandaiSunsoftTaitoSaves), saveCaseName);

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

// Every flash board of the registry at its smallest and largest PRG, and
// with CHR RAM too where it can have CHR ROM as well.
std::vector<FlashCase> flashBoards() {
    std::vector<FlashCase> cases;
    for (const emu::BoardTraits& row : emu::boardRegistry()) {
        if (row.flash == emu::FlashKind::None) {
            continue;
        }
        const uint32_t chr = row.chr.romMax ? 8 * KiB : 0;
        cases.push_back({row.mapper, row.prg.min, chr});
        cases.push_back({row.mapper, row.prg.max, chr});
        if (chr && row.hasChrRam()) {
            cases.push_back({row.mapper, row.prg.max, 0});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ShippedScripts, FlashThenDump, ::testing::ValuesIn(flashBoards()),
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
INSTANTIATE_TEST_SUITE_P(SmallestAndLargest, AutoSizedDump,
                         ::testing::ValuesIn(autoCases(smallestAndLargest(), false)), autoCaseName);
INSTANTIATE_TEST_SUITE_P(RepeatedBanks, AutoSizedDump,
                         ::testing::ValuesIn(autoCases(largestOfEachBoard(), true)), autoCaseName);
