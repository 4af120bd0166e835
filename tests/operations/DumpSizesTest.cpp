// The repetition rule and what a dump makes of it: the warning of a dump read
// at more than the cartridge holds, and the refusals of a dump that is to find
// its sizes. The sizes every shipped board keeps are in MapperScriptsTest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/FamicomThread.h"
#include "operations/RomImage.h"
#include "operations/RomRepetition.h"
#include "operations/RunReport.h"
#include "tests/operations/OperationTestSupport.h"

namespace {

using optest::CartridgeBench;
using optest::RunRecord;

constexpr uint32_t KiB = 1024;

// `unit`-byte blocks with the given labels: "ABAB" is A B A B.
std::vector<uint8_t> blocks(const std::string& labels, uint32_t unit) {
    std::vector<uint8_t> data;
    for (char label : labels) {
        for (uint32_t i = 0; i < unit; ++i) {
            data.push_back(static_cast<uint8_t>(label * 31 + i * 7 + (i >> 8)));
        }
    }
    return data;
}

TEST(RepetitionRule, KeepsTheSmallestPowerOfTwoWhoseRepetitionIsTheWhole) {
    const struct {
        const char* labels;  // 16 KiB blocks
        uint32_t minimum;
        uint32_t kept;  // in blocks
    } cases[] = {
        {"AAAA", 16 * KiB, 1},      // a 16 KiB chip read as 64 KiB
        {"ABAB", 16 * KiB, 2},      // 32 KiB read twice
        {"ABCDABCD", 16 * KiB, 4},  // 64 KiB in 128 KiB
        {"ABCD", 16 * KiB, 4},      // nothing repeats
        // Single blocks repeat in games; only whole halves count.
        {"AAAB", 16 * KiB, 4},
        {"ABAC", 16 * KiB, 4},
        {"ABCA", 16 * KiB, 4},
        {"AABB", 16 * KiB, 4},
        {"ABABABAC", 16 * KiB, 8},
        // Never below the minimum the header can hold.
        {"AAAA", 32 * KiB, 2},
        {"A", 16 * KiB, 1},
        // An area that is no power of two is kept whole.
        {"AAA", 16 * KiB, 3},
        {"ABABAB", 16 * KiB, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels);
        const std::vector<uint8_t> data = blocks(c.labels, 16 * KiB);
        EXPECT_EQ(repeatingSize(data.data(), static_cast<uint32_t>(data.size()), c.minimum),
                  c.kept * 16 * KiB);
    }
    EXPECT_EQ(repeatingSize(nullptr, 0, 8 * KiB), 0u);
    // A difference in the last byte keeps the whole.
    std::vector<uint8_t> nearly = blocks("ABAB", 16 * KiB);
    nearly.back() ^= 1;
    EXPECT_EQ(repeatingSize(nearly.data(), static_cast<uint32_t>(nearly.size()), 16 * KiB),
              64 * KiB);
}

emu::CartridgeSpec mmc3(uint32_t prg, uint32_t chr) {
    emu::CartridgeSpec spec;
    spec.mapper = 4;
    spec.prgSize = prg;
    spec.chrSize = chr;
    spec.seed = 41;
    return spec;
}

RunRecord dumpAt(CartridgeBench& bench, FamicomThread& worker, const QString& script, uint32_t prg,
                 uint32_t chr) {
    optest::setUpWorker(worker, 0, script, bench.path("dump.nes"), static_cast<int>(prg),
                        static_cast<int>(chr));
    worker.mmcType = 4;
    return optest::runWorker(worker);
}

// A 128 KiB + 128 KiB cartridge dumped as 512 KiB + 256 KiB reads the same
// twice and succeeds; the lines say what it likely holds, and the file is
// written as asked.
TEST(OversizedDump, SaysWhatRepeatsAndWritesTheFileAsAsked) {
    CartridgeBench bench(mmc3(128 * KiB, 128 * KiB));
    ASSERT_TRUE(bench.ok()) << bench.error();
    FamicomThread worker;
    RunRecord run = dumpAt(bench, worker, optest::shippedScript(4), 512 * KiB, 256 * KiB);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    const QStringList warnings = {"PRG repeats every 128K: the cartridge likely holds 128K",
                                  "CHR repeats every 128K: the cartridge likely holds 128K"};
    int after = 0;
    while (after < run.log.size() && !run.log[after].startsWith("ROM SHA-256: ")) {
        ++after;
    }
    ASSERT_LT(after, run.log.size());
    EXPECT_EQ(run.log.mid(after + 1, 2), warnings) << run.text().toStdString();
    EXPECT_TRUE(run.logged("Read twice: identical."));
    const std::vector<uint8_t> file = optest::readFile(bench.path("dump.nes"));
    ASSERT_EQ(file.size(), 16 + 768 * KiB);
    EXPECT_EQ(file[4], 32);
    EXPECT_EQ(file[5], 32);

    // At its own sizes nothing repeats, and a repeat that only one of the two
    // areas shows is the only warning.
    run = dumpAt(bench, worker, optest::shippedScript(4), 128 * KiB, 128 * KiB);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_FALSE(run.logContains("repeats every")) << run.text().toStdString();
    run = dumpAt(bench, worker, optest::shippedScript(4), 128 * KiB, 256 * KiB);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_FALSE(run.logContains("PRG repeats"));
    EXPECT_TRUE(run.logged("CHR repeats every 128K: the cartridge likely holds 128K"));
}

// A dump that is to find its sizes needs its script to say how much the board
// holds; without a usable answer nothing is read and nothing is written.
TEST(SizesFromTheCartridge, RefusedWhenTheScriptCannotTellTheBoardsSizes) {
    CartridgeBench bench(mmc3(128 * KiB, 128 * KiB));
    ASSERT_TRUE(bench.ok()) << bench.error();
    const std::string reads = R"(
function cpu_dump(d, size, crc) { cpu_read(d, 0x8000, size); }
function ppu_dump(d, size, crc) { ppu_read(d, 0x0000, size); }
)";
    const struct {
        std::string limits;
        const char* said;
    } cases[] = {
        {"", "The mapper script defines no dump_limits"},
        {"function dump_limits(d, p, c) { return null; }", "cannot tell the board's sizes"},
        {"function dump_limits(d, p, c) { return { prg = 0x8000 }; }",
         "must answer with the integers prg and chr"},
        {"function dump_limits(d, p, c) { return { prg = 0x6000, chr = 0x2000 }; }",
         "dump_limits answered PRG 24576 bytes and CHR 8192 bytes"},
        {"function dump_limits(d, p, c) { return [0x8000, 0x2000]; }",
         "dump_limits must answer with a table or null"},
        {"function dump_limits(d, p, c) { throw \"no idea\"; }", "no idea"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const QString script = bench.path("limits.nut");
        optest::writeText(script, reads + c.limits);
        FamicomThread worker;
        optest::setUpWorker(worker, 0, script, bench.path("dump.nes"), 16 * KiB, 0);
        worker.autoPrgSize = true;
        worker.autoChrSize = true;
        bench.dumper().clearTransactions();
        const RunRecord run = optest::runWorker(worker);
        EXPECT_FALSE(run.succeeded());
        EXPECT_TRUE(run.logContains(c.said)) << run.text().toStdString();
        EXPECT_FALSE(run.logContains("Start dump PRG..."));
        EXPECT_FALSE(QFile::exists(bench.path("dump.nes")));
    }
}

// Only the area asked for is found; the other keeps its size, and its
// repeat is still warned about.
TEST(SizesFromTheCartridge, FindsOnlyTheAreaAskedFor) {
    CartridgeBench bench(mmc3(64 * KiB, 32 * KiB));
    ASSERT_TRUE(bench.ok()) << bench.error();
    FamicomThread worker;
    optest::setUpWorker(worker, 0, optest::shippedScript(4), bench.path("dump.nes"), 16 * KiB,
                        64 * KiB);
    worker.mmcType = 4;
    worker.autoPrgSize = true;
    const RunRecord run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_TRUE(run.logged("PRG: read 512K, it repeats every 64K: kept 64K."));
    EXPECT_TRUE(run.logged("CHR repeats every 32K: the cartridge likely holds 32K"));
    EXPECT_EQ(worker.prgSize, static_cast<int>(64 * KiB));
    EXPECT_EQ(worker.chrSize, static_cast<int>(64 * KiB));
    EXPECT_EQ(optest::readFile(bench.path("dump.nes")).size(), 16 + 128 * KiB);
    // The report says which size was found.
    const QString report =
        runReportText(worker.runState().summary, run.log, QDateTime::currentDateTime());
    EXPECT_TRUE(report.contains("  PRG: 64 KiB (found from the cartridge)\n  CHR: 64 KiB\n"))
        << report.toStdString();
}

// A cartridge that reads differently each time never gets a file: the reads
// at the largest size do not repeat, and the second read does not agree.
TEST(SizesFromTheCartridge, UnstableCartridgeWritesNothing) {
    emu::EmulatorOptions options;
    options.unstableCartridge = true;
    CartridgeBench bench(mmc3(128 * KiB, 128 * KiB), false, options);
    ASSERT_TRUE(bench.ok()) << bench.error();
    FamicomThread worker;
    optest::setUpWorker(worker, 0, optest::shippedScript(4), bench.path("dump.nes"), 16 * KiB, 0);
    worker.mmcType = 4;
    worker.autoPrgSize = true;
    worker.autoChrSize = true;
    const RunRecord run = optest::runWorker(worker);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.logContains("Read twice: the reads differ")) << run.text().toStdString();
    EXPECT_FALSE(QFile::exists(bench.path("dump.nes")));
}

}  // namespace
