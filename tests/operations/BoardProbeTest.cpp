// Info's probe of a cartridge no catalogue knows. The probe natives against
// test scripts and against boards built for the fault; then every probed board
// at every size it supports, with distinct banks and with banks that repeat in
// the game's own data: the probe proposes what the cartridge holds (never
// less), tells CHR RAM from CHR ROM, leaves what Info reads as it was, and
// costs few transactions.
#include <QDir>
#include <QFile>
#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "device/DeviceCommands.h"
#include "device/DumperLink.h"
#include "emulator/Board.h"
#include "emulator/BoardRegistry.h"
#include "identification/Crc32.h"
#include "operations/BoardProbe.h"
#include "operations/FamicomThread.h"
#include "operations/ProbeNatives.h"
#include "operations/ScriptHost.h"
#include "tests/operations/OperationTestSupport.h"

namespace {

using optest::CartridgeBench;

constexpr uint32_t KiB = 1024;

struct QueryRun {
    ScriptAnswer answer;
    ProbeSession session;
    QStringList log;
};

// `entry` of a script through the query host, with a worker as the handle d.
QueryRun query(const QString& script, const char* entry = "probe", int timeLimitMs = 0) {
    FamicomThread context;
    context.scriptPath = script;
    QueryRun run;
    QObject::connect(&context, &FamicomThread::log, [&run](const QString& t) { run.log << t; });
    OperationRun state(context);
    run.answer = runScriptQuery(state, entry, {0x200000, 0x100000}, &run.session, timeLimitMs);
    return run;
}

class ProbeScriptTest : public ::testing::Test {
protected:
    QueryRun run(const std::string& text, int timeLimitMs = 0) {
        const QString path = dir_.filePath("probe.nut");
        optest::writeText(path, text);
        return query(path, "probe", timeLimitMs);
    }
    QTemporaryDir dir_;
};

// A script whose windows answer from a table: answers[i] for window i, and
// `last` for the board's fixed last window (none when 0).
std::string searchScript(const std::vector<int>& answers, int smallest, int largest, int last) {
    std::ostringstream s;
    s << "answers <- [";
    for (size_t i = 0; i < answers.size(); ++i) {
        s << (i ? ", " : "") << answers[i];
    }
    s << "];\nfunction probe(d, p, c) {\n    return { prg = mirror_size(d, " << smallest << ", "
      << largest << ", function(d, i) { return answers[i]; }";
    if (last != 0) {
        s << ", function(d) { return " << last << "; }";
    }
    s << "), chr = 0 };\n}\n";
    return s.str();
}

// The windows of a chip of `count` windows seen through `largest` indexes:
// distinct, or with the first window again at every power of two from 2 on
// and the last again below the middle, as games repeat banks of their own.
std::vector<int> chip(int count, int largest, bool repeats) {
    std::vector<int> own(static_cast<size_t>(count));
    for (int j = 0; j < count; ++j) {
        own[static_cast<size_t>(j)] = 100 + j;
    }
    if (repeats) {
        for (int j = 2; j < count; j *= 2) {
            own[static_cast<size_t>(j)] = own[0];
        }
        if (count >= 8) {
            own[static_cast<size_t>(count / 2 - 1)] = own[static_cast<size_t>(count - 1)];
        }
    }
    std::vector<int> seen(static_cast<size_t>(largest));
    for (int i = 0; i < largest; ++i) {
        seen[static_cast<size_t>(i)] = own[static_cast<size_t>(i % count)];
    }
    return seen;
}

TEST_F(ProbeScriptTest, MirrorSearchFindsEveryChipSizeWhateverItsBanksRepeat) {
    for (int count = 1; count <= 64; count *= 2) {
        for (bool repeats : {false, true}) {
            for (bool fixedLast : {false, true}) {
                SCOPED_TRACE(std::to_string(count) + (repeats ? " repeating" : "") +
                             (fixedLast ? " with a fixed last window" : ""));
                const std::vector<int> seen = chip(count, 64, repeats);
                const QueryRun r = run(searchScript(seen, 1, 64, fixedLast ? seen[count - 1] : 0));
                ASSERT_EQ(r.answer.status, ScriptAnswer::Answered) << r.answer.report.toStdString();
                EXPECT_EQ(r.answer.integers.at("prg"), count);
            }
        }
    }
}

// A board whose register reaches no address line shows one window at every
// index: with its fixed last window the search never answers less than the
// largest count, which is the most it can say.
TEST_F(ProbeScriptTest, MirrorSearchOfABoardThatDoesNotBankAnswersTheLargest) {
    const QueryRun r = run(searchScript(std::vector<int>(32, 7), 2, 32, 9));
    ASSERT_EQ(r.answer.status, ScriptAnswer::Answered) << r.answer.report.toStdString();
    EXPECT_EQ(r.answer.integers.at("prg"), 32);
}

// A chip of two windows whose window 3 (a mirror of window 1) misreads
// once: a noisy difference would make the board look larger, so the
// difference the answer rests on is read again, and the search fails.
TEST_F(ProbeScriptTest, MirrorSearchReadsTheDecidingDifferenceAgain) {
    const std::string script = R"(
reads <- {};
function probe(d, p, c) {
    return { prg = mirror_size(d, 1, 8, function(d, i) {
        reads[i] <- (i in reads) ? reads[i] + 1 : 1;
        return i == 3 && reads[i] == 1 ? 99 : i % 2;
    }), chr = 0 };
}
)";
    const QueryRun r = run(script);
    EXPECT_EQ(r.answer.status, ScriptAnswer::Failed);
    EXPECT_EQ(r.session.unstable, "mirror_size: window 3");
    EXPECT_TRUE(r.answer.report.contains("the cartridge read differently the second time"))
        << r.answer.report.toStdString();

    // A stable chip of 4 windows costs its samples and one more read of the
    // pair that ruled out 2.
    const QueryRun stable = run(R"(
reads <- 0;
function probe(d, p, c) {
    local n = mirror_size(d, 1, 16, function(d, i) { ::reads += 1; return i % 4; });
    return { prg = n, chr = reads };
}
)");
    ASSERT_EQ(stable.answer.status, ScriptAnswer::Answered) << stable.answer.report.toStdString();
    EXPECT_EQ(stable.answer.integers.at("prg"), 4);
    EXPECT_EQ(stable.answer.integers.at("chr"), 9);
}

TEST_F(ProbeScriptTest, MirrorSearchRefusesWhatItCannotSearch) {
    const struct {
        const char* call;
        const char* said;
    } cases[] = {
        {"mirror_size(d, 3, 8, function(d, i) { return i; })", "must be powers of two"},
        {"mirror_size(d, 8, 4, function(d, i) { return i; })", "the smallest first"},
        {"mirror_size(d, 1, 131072, function(d, i) { return i; })", "up to 65536"},
        {"mirror_size(d, 1, 8)", "the 4th argument must be the window function"},
        {"mirror_size(d, 1, 8, 5)", "the 4th argument must be the window function"},
        {"mirror_size(d, 1, 8, function(d, i) { return i; }, 5)", "the 5th argument"},
        {"mirror_size(d, 1, 8, function(d, i) { return \"bank\"; })", "must return an integer"},
        {"mirror_size(d, 1, 8, function(d, i) { throw \"no such bank\"; })", "no such bank"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const QueryRun r = run(std::string("function probe(d, p, c) { return { prg = ") + c.call +
                               ", chr = 0 }; }");
        EXPECT_EQ(r.answer.status, ScriptAnswer::Failed);
        EXPECT_TRUE(r.answer.report.contains(c.said)) << r.answer.report.toStdString();
        EXPECT_TRUE(r.session.unstable.isEmpty());
    }
}

// --- ppu_ram_test against boards -------------------------------------------

// Builds an NROM board from a generated image; `chr` 0 gives it CHR RAM.
std::unique_ptr<emu::Board> nromBoard(uint32_t chr) {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32 * KiB;
    spec.chrSize = chr;
    std::vector<uint8_t> image;
    std::string error;
    if (!emu::generateCartridge(spec, &image, &error)) {
        return nullptr;
    }
    emu::BoardConfig config;
    config.prg.assign(image.begin() + 16, image.begin() + 16 + 32 * KiB);
    config.chr.assign(image.begin() + 16 + 32 * KiB, image.end());
    return emu::createBoard(config, &error);
}

// A board whose CHR is RAM in which only the even addresses take writes (a
// dead data line, a cracked solder joint), or that has no CHR chip at all, so
// that a read sees what the bus last carried.
class FaultyChrBoard : public emu::Board {
public:
    enum Fault { EvenBytesOnly, NothingDrivesTheBus };
    FaultyChrBoard(std::unique_ptr<emu::Board> inner, Fault fault)
        : inner_(std::move(inner)), fault_(fault) {}
    std::string name() const override { return "faulty CHR"; }
    uint8_t cpuRead(uint16_t a) override { return inner_->cpuRead(a); }
    void cpuWrite(uint16_t a, uint8_t v) override { inner_->cpuWrite(a, v); }
    uint8_t ppuRead(uint16_t a) override {
        return fault_ == NothingDrivesTheBus && (a & 0x3FFF) < 0x2000 ? lastOnBus_
                                                                      : inner_->ppuRead(a);
    }
    void ppuWrite(uint16_t a, uint8_t v) override {
        lastOnBus_ = v;
        if (fault_ == EvenBytesOnly && (a & 1) == 0) {
            inner_->ppuWrite(a, v);
        }
    }
    void powerOn() override { inner_->powerOn(); }
    const std::vector<uint8_t>& prgContents() const override { return inner_->prgContents(); }
    const std::vector<uint8_t>& chrContents() const override { return inner_->chrContents(); }

private:
    std::unique_ptr<emu::Board> inner_;
    Fault fault_;
    uint8_t lastOnBus_ = 0xFF;
};

std::unique_ptr<emu::Board> halfWritableChr(const emu::Clock&) {
    return std::make_unique<FaultyChrBoard>(nromBoard(0), FaultyChrBoard::EvenBytesOnly);
}

std::unique_ptr<emu::Board> noChrChip(const emu::Clock&) {
    return std::make_unique<FaultyChrBoard>(nromBoard(0), FaultyChrBoard::NothingDrivesTheBus);
}

const char* const kRamTest =
    "function probe(d, p, c) { return { prg = 0x8000, chr = ppu_ram_test(d, 0x0123) ? 1 : 0 }; "
    "}";

int ppuWriteFrames(emu::EmulatedDumper& dumper) {
    int frames = 0;
    for (const emu::Transaction& t : dumper.transactions()) {
        frames += t.kind == emu::Transaction::Frame && t.text.rfind("ppuWriteBytes", 0) == 0;
    }
    return frames;
}

// Info's probe runs where no Cancel reaches it: a probe that never ends, also
// one that catches every error, is stopped at its time limit and fails with
// the reason.
TEST_F(ProbeScriptTest, AProbeThatNeverEndsIsStoppedAtItsTimeLimit) {
    for (const char* script : {
             "function probe(d, p, c) { while (true) {} }",
             "function probe(d, p, c) { while (true) { try { while (true) {} } catch (e) {} } }",
         }) {
        SCOPED_TRACE(script);
        const auto start = std::chrono::steady_clock::now();
        const QueryRun r = run(script, 200);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(r.answer.status, ScriptAnswer::Failed);
        EXPECT_EQ(r.answer.report.toStdString(),
                  "The mapper script was stopped: it ran longer than it may here.");
    }
}

TEST_F(ProbeScriptTest, RamTestTellsChrRamFromRomAndPutsTheBytesBack) {
    for (uint32_t chr : {0u, 8 * KiB}) {
        SCOPED_TRACE(chr == 0 ? "CHR RAM" : "CHR ROM");
        emu::CartridgeSpec spec;
        spec.mapper = 0;
        spec.prgSize = 32 * KiB;
        spec.chrSize = chr;
        CartridgeBench bench(spec);
        ASSERT_TRUE(bench.ok()) << bench.error();
        emu::Board& board = *bench.dumper().board();
        // RAM that a game left tiles in.
        for (uint16_t a = 0; a < 0x2000; ++a) {
            board.ppuWrite(a, static_cast<uint8_t>(a * 5 + 3));
        }
        const std::vector<uint8_t> before = board.chrContents();
        ASSERT_TRUE(findDumper(0));
        ASSERT_NE(initDevice(0), 0u);
        bench.dumper().clearTransactions();
        const QueryRun r = run(kRamTest);
        ASSERT_EQ(r.answer.status, ScriptAnswer::Answered) << r.answer.report.toStdString();
        EXPECT_EQ(r.answer.integers.at("chr"), chr == 0 ? 1 : 0);
        EXPECT_EQ(board.chrContents(), before);
        // ROM took nothing, so nothing is written back.
        EXPECT_EQ(ppuWriteFrames(bench.dumper()), chr == 0 ? 16 : 8);
    }
}

// Bytes of which only some took the pattern, or a bus that only repeats what
// was written last, are neither RAM nor ROM: the probe proposes nothing, and
// what took is put back.
TEST_F(ProbeScriptTest, RamTestOfUnreliableChrFailsAsUnstable) {
    const struct {
        std::unique_ptr<emu::Board> (*make)(const emu::Clock&);
        const char* unstable;
    } cases[] = {
        {halfWritableChr, "CHR at $0123 took 4 of 8 test bytes"},
        {noChrChip, "CHR at $0123 took 1 of 8 test bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unstable);
        emu::ScopedEmulator emulator(emu::EmulatorOptions(), c.make);
        ASSERT_TRUE(emulator.ok()) << emulator.error();
        const std::vector<uint8_t> before = emulator.dumper().board()->chrContents();
        ASSERT_TRUE(findDumper(0));
        ASSERT_NE(initDevice(0), 0u);
        const QueryRun r = run(kRamTest);
        EXPECT_EQ(r.answer.status, ScriptAnswer::Failed);
        EXPECT_EQ(r.session.unstable, c.unstable);
        EXPECT_EQ(emulator.dumper().board()->chrContents(), before);
    }
}

TEST_F(ProbeScriptTest, RamTestStaysInsideThePatternTables) {
    emu::CartridgeSpec spec;
    spec.chrSize = 0;
    CartridgeBench bench(spec);
    ASSERT_TRUE(bench.ok()) << bench.error();
    ASSERT_TRUE(findDumper(0));
    ASSERT_NE(initDevice(0), 0u);
    for (const char* address : {"0x1FF9", "0x2000", "-1"}) {
        const QueryRun r = run(std::string("function probe(d, p, c) { return { prg = 0, chr = "
                                           "ppu_ram_test(d, ") +
                               address + ") }; }");
        EXPECT_EQ(r.answer.status, ScriptAnswer::Failed) << address;
        EXPECT_TRUE(r.answer.report.contains("$0000-$1FF8")) << r.answer.report.toStdString();
    }
}

// --- Every probed board at every size ----------------------------------------

struct ProbeCase {
    int mapper;
    int submapper;
    uint32_t prg;
    uint32_t chr;  // 0: CHR RAM
    bool repeatedBanks;
};

std::string describe(const ProbeCase& c) {
    return "mapper " + std::to_string(c.mapper) +
           (c.submapper ? "." + std::to_string(c.submapper) : std::string()) + " PRG " +
           std::to_string(c.prg / KiB) + "K " +
           (c.chr ? "CHR " + std::to_string(c.chr / KiB) + "K" : std::string("CHR RAM")) +
           (c.repeatedBanks ? " repeated banks" : "");
}

void PrintTo(const ProbeCase& c, std::ostream* out) {
    *out << describe(c);
}

bool scriptHasProbe(int mapper) {
    QFile script(optest::shippedScript(mapper));
    return script.open(QIODevice::ReadOnly) && script.readAll().contains("\nfunction probe(");
}

// Every board of the registry whose script has a probe, with the sizes its
// row allows: every PRG size with the least CHR, every CHR size with one PRG
// size, and CHR RAM where the board can have it, each with distinct banks and
// with repeated ones. Submapper 0, and the other variants that the probe must
// see through.
std::vector<ProbeCase> probedBoards() {
    const std::map<int, uint32_t> prgWithChr = {
        {11, 64 * KiB}, {66, 64 * KiB}, {206, 64 * KiB}, {118, 256 * KiB}};
    const std::map<int, uint32_t> prgAtMost = {{2, 2048 * KiB}};  // 4 MiB takes long
    const std::multimap<int, int> moreVariants = {{32, 1}};       // G-101 without $9000
    const std::set<int> chrRamOnly = {2, 7};                      // as UxROM and AxROM boards are
    std::vector<ProbeCase> cases;
    for (bool repeated : {false, true}) {
        for (const emu::BoardTraits& row : emu::boardRegistry()) {
            if (!scriptHasProbe(row.mapper)) {
                continue;
            }
            const auto most = prgAtMost.find(row.mapper);
            const uint32_t prgMax = most != prgAtMost.end() ? most->second : row.prg.max;
            const auto with = prgWithChr.find(row.mapper);
            const uint32_t prgForChr =
                with != prgWithChr.end() ? with->second : std::min(prgMax, 128 * KiB);
            const uint32_t chrMin = row.chr.romMax && !chrRamOnly.count(row.mapper) ? 8 * KiB : 0;
            std::vector<int> submappers = {0};
            const auto more = moreVariants.equal_range(row.mapper);
            for (auto it = more.first; it != more.second; ++it) {
                submappers.push_back(it->second);
            }
            for (int sub : submappers) {
                for (uint32_t prg = row.prg.min; prg <= prgMax; prg *= 2) {
                    cases.push_back({row.mapper, sub, prg, chrMin, repeated});
                    if (row.hasChrRam() && chrMin != 0 && (prg == row.prg.min || prg == prgMax)) {
                        cases.push_back({row.mapper, sub, prg, 0, repeated});
                    }
                }
                for (uint32_t chr = chrMin * 2; chrMin && chr <= row.chr.romMax; chr *= 2) {
                    cases.push_back({row.mapper, sub, prgForChr, chr, repeated});
                }
            }
        }
    }
    return cases;
}

// Transactions as the dumper counts them: each read, and each write of the
// command file (its first frame).
int transactionsOf(emu::EmulatedDumper& dumper) {
    int count = 0;
    for (const emu::Transaction& t : dumper.transactions()) {
        count +=
            t.kind == emu::Transaction::Read ||
            ((t.kind == emu::Transaction::Frame || t.kind == emu::Transaction::RejectedFrame) &&
             t.offset == 0);
    }
    return count;
}

uint32_t tailCrc() {
    std::vector<uint8_t> tail(8 * KiB);
    return deviceOps()->cpuRead(0xE000, tail.data(), 8 * KiB) == 8 * KiB
               ? calcCrc32(tail.data(), 8 * KiB)
               : 0;
}

class EveryProbedBoard : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(EveryProbedBoard, ProposesWhatTheCartridgeHolds) {
    const ProbeCase c = GetParam();
    emu::CartridgeSpec spec;
    spec.mapper = c.mapper;
    spec.submapper = c.submapper;
    spec.prgSize = c.prg;
    spec.chrSize = c.chr;
    spec.seed = c.prg ^ (c.chr << 3) ^ static_cast<uint32_t>(c.mapper) ^ 0x9E37;
    spec.repeatedBanks = c.repeatedBanks;
    CartridgeBench bench(spec);
    ASSERT_TRUE(bench.ok()) << describe(c) << ": " << bench.error();
    ASSERT_TRUE(findDumper(0));
    ASSERT_NE(initDevice(0), 0u);
    const uint32_t tail = tailCrc();
    const std::vector<uint8_t> chrBefore = bench.dumper().board()->chrContents();
    bench.dumper().clearTransactions();

    QStringList said;
    const std::optional<ProbedSizes> sizes =
        probeCartridge(c.mapper, [&said](const QString& text) { said << text; });
    const int transactions = transactionsOf(bench.dumper());
    ASSERT_TRUE(sizes.has_value()) << describe(c) << "\n" << said.join('\n').toStdString();
    EXPECT_EQ(sizes->prgSize, static_cast<int>(c.prg)) << said.join('\n').toStdString();
    EXPECT_EQ(sizes->chrSize, static_cast<int>(c.chr)) << said.join('\n').toStdString();
    const QString chr = c.chr ? QString("CHR %1K").arg(c.chr / KiB) : QString("CHR RAM");
    EXPECT_EQ(said.last(), QString("Probed: PRG %1K, %2").arg(c.prg / KiB).arg(chr));
    EXPECT_EQ(tailCrc(), tail) << "Info reads another tail after the probe";
    EXPECT_EQ(bench.dumper().board()->chrContents(), chrBefore);
    // A few windows, not the cartridge: a few dozen transactions.
    EXPECT_LE(transactions, 80) << describe(c);
    RecordProperty("transactions", transactions);
    std::cout << "[ probe    ] " << describe(c) << ": " << transactions << " transactions\n";
}

std::string probeCaseName(const ::testing::TestParamInfo<ProbeCase>& info) {
    const ProbeCase& c = info.param;
    return "Mapper" + std::to_string(c.mapper) +
           (c.submapper ? "Sub" + std::to_string(c.submapper) : std::string()) + "Prg" +
           std::to_string(c.prg / KiB) + "K" +
           (c.chr ? "Chr" + std::to_string(c.chr / KiB) + "K" : std::string("ChrRam")) +
           (c.repeatedBanks ? "Repeated" : "");
}

INSTANTIATE_TEST_SUITE_P(ShippedScripts, EveryProbedBoard, ::testing::ValuesIn(probedBoards()),
                         probeCaseName);

// Every shipped script that has a probe is tried above, so that none goes
// untried at the sizes its board supports: a script without a board in the
// registry would be.
TEST(BoardProbe, EveryShippedProbeIsInTheTable) {
    std::set<int> tried;
    for (const ProbeCase& c : probedBoards()) {
        tried.insert(c.mapper);
    }
    QDir mapperDir(QString(FC_BIN_DIR) + "/mapper");
    const QStringList scripts = mapperDir.entryList({"*.nut"}, QDir::Files);
    ASSERT_FALSE(scripts.isEmpty());
    for (const QString& name : scripts) {
        const int mapper = name.section('.', 0, 0).toInt();
        EXPECT_EQ(scriptHasProbe(mapper), tried.count(mapper) == 1) << "mapper " << mapper;
    }
}

// --- What Info is told when nothing is proposed ------------------------------

TEST(BoardProbe, ProposesNothingWithoutAProbeOrAScript) {
    emu::CartridgeSpec spec;
    spec.mapper = 5;
    spec.prgSize = 128 * KiB;
    spec.chrSize = 128 * KiB;
    CartridgeBench bench(spec);
    ASSERT_TRUE(bench.ok()) << bench.error();
    ASSERT_TRUE(findDumper(0));
    ASSERT_NE(initDevice(0), 0u);
    QStringList said;
    auto say = [&said](const QString& text) { said << text; };
    EXPECT_FALSE(probeCartridge(5, say).has_value());
    EXPECT_EQ(said, QStringList{"The mapper script of mapper 5 has no probe: choose the PRG and "
                                "CHR sizes by hand."});
    said.clear();
    EXPECT_FALSE(probeCartridge(254, say).has_value());
    EXPECT_EQ(said,
              QStringList{"There is no mapper script for mapper 254, so nothing was probed."});
}

// The emulated cartridge whose top 8 KiB read differently each time: NROM's
// probe compares $C000-$FFFF with $8000-$BFFF, and reads the difference again.
TEST(BoardProbe, UnstableCartridgeGetsNoProposal) {
    emu::CartridgeSpec spec;
    spec.prgSize = 16 * KiB;
    emu::EmulatorOptions options;
    options.unstableCartridge = true;
    CartridgeBench bench(spec, false, options);
    ASSERT_TRUE(bench.ok()) << bench.error();
    ASSERT_TRUE(findDumper(0));
    ASSERT_NE(initDevice(0), 0u);
    QStringList said;
    EXPECT_FALSE(probeCartridge(0, [&said](const QString& text) { said << text; }).has_value());
    ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
    EXPECT_TRUE(
        said[0].startsWith("The cartridge read differently the second time (mirror_size: "
                           "window 1): nothing is proposed."))
        << said[0].toStdString();
}

// A probe that finds the board is not the script's (CNROM's CHR that takes
// writes) says why, and nothing is proposed.
TEST(BoardProbe, ScriptErrorProposesNothing) {
    emu::CartridgeSpec spec;
    spec.mapper = 2;
    spec.prgSize = 128 * KiB;
    spec.chrSize = 0;
    CartridgeBench bench(spec);
    ASSERT_TRUE(bench.ok()) << bench.error();
    ASSERT_TRUE(findDumper(0));
    ASSERT_NE(initDevice(0), 0u);
    QStringList said;
    EXPECT_FALSE(probeCartridge(3, [&said](const QString& text) { said << text; }).has_value());
    EXPECT_TRUE(said.join('\n').contains("the CHR takes writes, so it is RAM: this is no CNROM"))
        << said.join('\n').toStdString();
    EXPECT_EQ(said.last(), "The probe failed: nothing is proposed.");
}

}  // namespace
