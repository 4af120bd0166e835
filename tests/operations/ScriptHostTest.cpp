// The script host's contract, seen from test scripts: entry functions and
// their arguments, the natives' checks and transfers, the VM's lifetime and
// output, and the worker's refusals, all against the emulated dumper.
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>

#include "emulator/EmulatedVolumeLayer.h"
#include "operations/FamicomThread.h"
#include "tests/operations/OperationTestSupport.h"

namespace {

using optest::CartridgeBench;
using optest::RunRecord;

// An NROM cartridge (32 KiB PRG, 8 KiB CHR) with 8 KiB battery RAM on MMC3
// where a test needs save RAM.
emu::CartridgeSpec nrom() {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32768;
    spec.chrSize = 8192;
    return spec;
}

emu::CartridgeSpec mmc3WithSave() {
    emu::CartridgeSpec spec;
    spec.mapper = 4;
    spec.prgSize = 32768;
    spec.chrSize = 8192;
    spec.battery = true;
    spec.saveRamSize = 8192;
    return spec;
}

class ScriptHostTest : public ::testing::Test {
protected:
    // Writes a test script into the bench's folder and sets the worker up.
    void prepare(CartridgeBench& bench, int operation, const std::string& script,
                 const QString& file, int prgSize, int chrSize, int ramSize = 0) {
        const QString path = bench.path("test.nut");
        optest::writeText(path, script);
        optest::setUpWorker(worker, operation, path, file, prgSize, chrSize, ramSize);
    }

    std::vector<std::string> framesStartingWith(CartridgeBench& bench, const std::string& prefix) {
        std::vector<std::string> out;
        for (const emu::Transaction& t : bench.dumper().transactions()) {
            if (t.kind == emu::Transaction::Frame && t.text.rfind(prefix, 0) == 0) {
                out.push_back(t.text);
            }
        }
        return out;
    }

    FamicomThread worker;
};

const char* const kPlainDump = R"(
function cpu_dump(d, size, crc) { cpu_read(d, 0x8000, size); }
function ppu_dump(d, size, crc) { ppu_read(d, 0x0000, size); }
)";

TEST_F(ScriptHostTest, DumpWritesHeaderPrgChrAndCrcLines) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    const QString out = bench.path("out.nes");
    prepare(bench, 0, kPlainDump, out, 32768, 8192);
    worker.mmcType = 0;
    worker.mirType = 0;
    const RunRecord run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_EQ(optest::readFile(out), bench.image());
    const QStringList steps = {"Start dump PRG...", "Dump PRG finish.", "Start dump CHR...",
                               "Dump CHR finish."};
    for (const QString& s : steps) {
        EXPECT_TRUE(run.logged(s)) << s.toStdString();
    }
    EXPECT_TRUE(run.log.filter(QRegExp("^PRG CRC: 0x[0-9a-f]+$")).size() == 1);
    // Progress follows the positions: after the PRG read 16 + 32768 of the whole.
    EXPECT_EQ(run.progress.front(), std::make_pair(16 + 32768, 16 + 32768 + 8192));
}

TEST_F(ScriptHostTest, DumpWithoutChrSkipsPpuDump) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    const QString out = bench.path("out.nes");
    prepare(bench, 0, R"(
function cpu_dump(d, size, crc) { cpu_read(d, 0x8000, size); }
function ppu_dump(d, size, crc) { throw "ppu_dump must not run"; }
)",
            out, 32768, 0);
    const RunRecord run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    const std::vector<uint8_t> file = optest::readFile(out);
    ASSERT_EQ(file.size(), 16u + 32768);
    EXPECT_EQ(file[5], 0);
    EXPECT_TRUE(run.logged("CHR CRC: 0x0"));
    EXPECT_FALSE(run.logged("Start dump CHR..."));
}

TEST_F(ScriptHostTest, EntryFunctionsGetTheirArgumentsInContractOrder) {
    const std::string script = R"(
function report(name, d, a, b) { print(name + " " + typeof d + " " + a + " " + b); }
function cpu_dump(d, a, b) { report("cpu_dump", d, a, b); cpu_read(d, 0x8000, a); }
function ppu_dump(d, a, b) { report("ppu_dump", d, a, b); ppu_read(d, 0, a); }
function ram_dump(d, a, b) {
    report("ram_dump", d, a, b);
    cpu_write(d, 0xA001, 0x80);
    ram_read_write(d, 0x6000, a);
}
)";
    CartridgeBench bench(mmc3WithSave());
    ASSERT_TRUE(bench.ok()) << bench.error();
    struct Case {
        int operation;
        QStringList lines;
    } cases[] = {
        {0, {"cpu_dump userdata 32768 -559038737", "ppu_dump userdata 8192 -559038737"}},
        {2, {"ram_dump userdata 8192 8192"}},
        {3, {"ram_dump userdata 8192 -559038737"}},
    };
    optest::writeFile(bench.path("in.sav"), std::vector<uint8_t>(8192, 0x5A));
    for (const Case& c : cases) {
        const QString file = bench.path(c.operation == 3 ? "in.sav" : "out.bin");
        prepare(bench, c.operation, script, file, 32768, 8192, 8192);
        worker.prgCRC = 0xDEADBEEF;
        const RunRecord run = optest::runWorker(worker);
        EXPECT_TRUE(run.succeeded()) << run.text().toStdString();
        for (const QString& line : c.lines) {
            EXPECT_TRUE(run.logged(line)) << c.operation << ": " << line.toStdString() << "\n"
                                          << run.text().toStdString();
        }
    }
}

TEST_F(ScriptHostTest, TailCrcArrivesAsSigned32BitValue) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    const std::string script = R"(
function cpu_dump(d, size, crc) { print("crc " + crc); cpu_read(d, 0x8000, size); }
)";
    const struct {
        uint32_t crc;
        const char* seen;
    } cases[] = {
        {0x7FFFFFFF, "crc 2147483647"}, {0x80000000, "crc -2147483648"}, {0xFFFFFFFF, "crc -1"}};
    for (const auto& c : cases) {
        prepare(bench, 0, script, bench.path("out.nes"), 32768, 0);
        worker.prgCRC = c.crc;
        const RunRecord run = optest::runWorker(worker);
        EXPECT_TRUE(run.logged(c.seen)) << run.text().toStdString();
    }
}

TEST_F(ScriptHostTest, NativeArgumentErrorsFailTheCallWithTheirMessage) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"cpu_read(d, 0x8000)", "argument number error"},
        {"cpu_read(d, 0x8000, 1.5)", "argument type error"},
        {"cpu_read(d, \"8000\", 16)", "argument type error"},
        {"cpu_read(d, 0x8000, true)", "argument type error"},
        {"cpu_read(5, 0x8000, 16)", "1st argument must be d (userpointer)"},
        {"ppu_read(null, 0, 16)", "1st argument must be d (userpointer)"},
        {"show_log(d, 5)", "show_log:wrong parameter"},
        {"show_log(d)", "argument number error"},
        {"show_log(0, \"text\")", "1st argument must be d (userpointer)"},
        {"cpu_write(d, 0x8000)", "argument number error"},
        {"cpu_write(d, 0x8000, null)", "argument type error"},
        {"ppu_peek(d, 0)", "argument number error"},
        {"ppu_peek(d, 0, 1.0)", "argument type error"},
        {"ppu_peek(7, 0, 16)", "1st argument must be d (userpointer)"},
        {"cpu_write(d, 0x8000, 1, 0x8001, 2.0)", "argument type error"},
        // Transfers stay inside their area of the buffer.
        {"cpu_read(d, 0x8000, 0x8000); cpu_read(d, 0x8000, 1)",
         "cpu_read: bytes 32768-32768 of the PRG data requested, but it holds 32768 bytes"},
        {"cpu_read(d, 0x8000, 0x4000); cpu_read(d, 0xC000, 0x4001)",
         "cpu_read: bytes 16384-32768 of the PRG data requested, but it holds 32768 bytes"},
    };
    for (const auto& c : cases) {
        prepare(bench, 0,
                std::string("function cpu_dump(d, size, crc) { ") + c.call + "; }\n" +
                    "function ppu_dump(d, size, crc) { ppu_read(d, 0, size); }\n",
                bench.path("out.nes"), 32768, 8192);
        const RunRecord run = optest::runWorker(worker);
        EXPECT_FALSE(run.succeeded()) << c.call;
        EXPECT_TRUE(run.logContains(QString("[%1]").arg(c.message))) << c.call << "\n"
                                                                     << run.text().toStdString();
        EXPECT_TRUE(run.logged("Script function cpu_dump failed.")) << c.call;
        // The sequence goes on after the failed call.
        EXPECT_TRUE(run.logged("Dump PRG finish.")) << c.call;
        EXPECT_TRUE(run.logged("Dump CHR finish.")) << c.call;
        EXPECT_FALSE(QFileInfo::exists(bench.path("out.nes"))) << c.call;
    }
}

TEST_F(ScriptHostTest, BatchWritesTakeAtMostEightPairsAndIgnoreATrailingAddress) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    prepare(bench, 0, R"(
function cpu_dump(d, size, crc) {
    cpu_write(d, 0x6000, 1, 0x6001, 2, 0x6002, 3, 0x6003, 4, 0x6004, 5, 0x6005, 6,
              0x6006, 7, 0x6007, 8, 0x6008, 9);
    cpu_write(d, 0x6100, 0x1FF, 0x6101);
    cpu_write(d, 0x16200, 7, 0x6201, 8, 0x6202, 9.5);
    cpu_read(d, 0x8000, size);
}
)",
            bench.path("out.nes"), 32768, 0);
    const RunRecord run = optest::runWorker(worker);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.logContains("[argument type error]")) << run.text().toStdString();
    const std::vector<std::string> writes = framesStartingWith(bench, "cpuWriteBytes");
    const std::vector<std::string> expected = {
        "cpuWriteBytes $6000 <- $01", "cpuWriteBytes $6001 <- $02", "cpuWriteBytes $6002 <- $03",
        "cpuWriteBytes $6003 <- $04", "cpuWriteBytes $6004 <- $05", "cpuWriteBytes $6005 <- $06",
        "cpuWriteBytes $6006 <- $07", "cpuWriteBytes $6007 <- $08", "cpuWriteBytes $6100 <- $FF",
    };
    ASSERT_GE(writes.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(writes.begin(), writes.begin() + expected.size()), expected);
    // A type error in a pair that is taken fails the whole call: the third
    // batch never reached the dumper.
    EXPECT_EQ(writes.size(), expected.size());
}

TEST_F(ScriptHostTest, PpuReadAddressesAreReducedTo14Bits) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    prepare(bench, 0, R"(
function cpu_dump(d, size, crc) { cpu_read(d, 0x8000, size); }
function ppu_dump(d, size, crc) { ppu_read(d, 0x4000, 0x2000); ppu_read(d, 0x6000, 0x2000); }
)",
            bench.path("out.nes"), 32768, 16384);
    const RunRecord run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    const std::vector<uint8_t> file = optest::readFile(bench.path("out.nes"));
    const std::vector<uint8_t> chr = bench.chr();
    ASSERT_EQ(file.size(), 16u + 32768 + 16384);
    EXPECT_TRUE(std::equal(chr.begin(), chr.end(), file.begin() + 16 + 32768));
    bool readNametables = false;
    for (const emu::Transaction& t : bench.dumper().transactions()) {
        readNametables |=
            t.kind == emu::Transaction::Read && t.file == "DUMP.ROM" && t.offset == 0x2000;
    }
    EXPECT_TRUE(readNametables) << "ppu_read at 0x6000 reads PPU $2000";
}

// cpu_peek and ppu_peek let a script look at the cartridge (a latch value's
// byte, a gated CHR) without adding to the dump; ppu_peek reduces its address
// to 14 bits as ppu_read does.
TEST_F(ScriptHostTest, PeeksReturnBytesAndLeaveTheDumpAlone) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    prepare(bench, 0, R"(
function cpu_dump(d, size, crc) {
    local b = cpu_peek(d, 0x8001, 2);
    show_log(d, "cpu " + b[0] + " " + b[1]);
    cpu_read(d, 0x8000, size);
}
function ppu_dump(d, size, crc) {
    local a = ppu_peek(d, 0x4010, 3);
    show_log(d, "ppu " + a.len() + " " + a[0] + " " + a[1] + " " + a[2]);
    ppu_read(d, 0x0000, size);
}
)",
            bench.path("out.nes"), 32768, 8192);
    const RunRecord run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    const std::vector<uint8_t> prg = bench.prg();
    const std::vector<uint8_t> chr = bench.chr();
    EXPECT_TRUE(run.logged(QString("cpu %1 %2").arg(prg[1]).arg(prg[2])))
        << run.text().toStdString();
    EXPECT_TRUE(run.logged(QString("ppu 3 %1 %2 %3").arg(chr[0x10]).arg(chr[0x11]).arg(chr[0x12])))
        << run.text().toStdString();
    const std::vector<uint8_t> file = optest::readFile(bench.path("out.nes"));
    ASSERT_EQ(file.size(), bench.image().size());
    EXPECT_TRUE(std::equal(file.begin() + 16, file.end(), bench.image().begin() + 16));
}

TEST_F(ScriptHostTest, ScriptsThatCannotLoadEndBeforeAnyEntryFunction) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    const struct {
        const char* script;
        const char* report;  // from the standard handlers
    } cases[] = {
        {"function cpu_dump(d, size, crc) { cpu_read(d, 0x8000, size) ", "line = ("},
        {"throw \"top level fails\";\nfunction cpu_dump(d, size, crc) {}\n", "top level fails"},
    };
    for (const auto& c : cases) {
        prepare(bench, 0, c.script, bench.path("out.nes"), 32768, 0);
        const RunRecord run = optest::runWorker(worker);
        EXPECT_FALSE(run.succeeded());
        EXPECT_TRUE(run.logged("dump core script error\n")) << run.text().toStdString();
        EXPECT_TRUE(run.logContains(c.report)) << run.text().toStdString();
        EXPECT_FALSE(run.logged("Start dump PRG..."));
    }
    optest::setUpWorker(worker, 0, bench.path("missing.nut"), bench.path("out.nes"), 32768, 0);
    const RunRecord missing = optest::runWorker(worker);
    EXPECT_FALSE(missing.succeeded());
    EXPECT_TRUE(missing.logged("dump core script error\n"));
}

TEST_F(ScriptHostTest, MissingEntryFunctionsFailTheOperation) {
    CartridgeBench bench(mmc3WithSave());
    ASSERT_TRUE(bench.ok()) << bench.error();
    const std::string dumpOnly = "function cpu_dump(d, size, crc) { cpu_read(d, 0x8000, size); }";
    prepare(bench, 0, dumpOnly, bench.path("out.nes"), 32768, 8192);
    RunRecord run = optest::runWorker(worker);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.logged("Dump CHR finish."));
    EXPECT_TRUE(run.logged("Script function ppu_dump is not defined."));
    EXPECT_FALSE(QFileInfo::exists(bench.path("out.nes")));

    prepare(bench, 2, dumpOnly, bench.path("out.sav"), 8192, 0, 8192);
    run = optest::runWorker(worker);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.logged("SRAM read finish."));
    EXPECT_TRUE(run.logged("Script function ram_dump is not defined."));
    EXPECT_FALSE(QFileInfo::exists(bench.path("out.sav")));
}

TEST_F(ScriptHostTest, FailedPrgStepStillRunsTheChrStepButWritesNothing) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    const QString out = bench.path("out.nes");
    optest::writeText(out, "an older dump");
    prepare(bench, 0, R"(
function cpu_dump(d, size, crc) { cpu_read(d, 0x8000, size); throw "board not answering"; }
function ppu_dump(d, size, crc) { ppu_read(d, 0, size); }
)",
            out, 32768, 8192);
    const RunRecord run = optest::runWorker(worker);
    EXPECT_FALSE(run.succeeded());
    const int finish = run.log.indexOf("Dump PRG finish.");
    EXPECT_GT(finish, 0);
    EXPECT_GT(run.log.indexOf("Dump CHR finish."), finish);
    EXPECT_TRUE(run.logContains("board not answering"));
    EXPECT_EQ(optest::readFile(out), std::vector<uint8_t>({'a', 'n', ' ', 'o', 'l', 'd', 'e', 'r',
                                                           ' ', 'd', 'u', 'm', 'p'}));
}

TEST_F(ScriptHostTest, TransfersThatDoNotAddUpWriteNoFile) {
    CartridgeBench bench(mmc3WithSave());
    ASSERT_TRUE(bench.ok()) << bench.error();
    const struct {
        int operation;
        int chr;
        const char* script;
        const char* message;
    } cases[] = {
        {0, 8192,
         "function cpu_dump(d, s, c) { cpu_read(d, 0x8000, s / 2); }\n"
         "function ppu_dump(d, s, c) { ppu_read(d, 0, s); }",
         "PRG data incomplete: the script read 16384 of 32768 bytes."},
        {0, 8192,
         "function cpu_dump(d, s, c) { cpu_read(d, 0x8000, s); }\n"
         "function ppu_dump(d, s, c) { }",
         "CHR data incomplete: the script read 0 of 8192 bytes."},
        {2, 0,
         "function ram_dump(d, s, c) { cpu_write(d, 0xA001, 0x80); ram_read_write(d, 0x6000, "
         "1024); }",
         "Save data incomplete: the script read 1024 of 8192 bytes."},
    };
    for (const auto& c : cases) {
        const QString out = bench.path(c.operation == 0 ? "out.nes" : "out.sav");
        optest::writeText(out, "keep me");
        prepare(bench, c.operation, c.script, out, 32768, c.chr, 8192);
        const RunRecord run = optest::runWorker(worker);
        EXPECT_FALSE(run.succeeded());
        EXPECT_TRUE(run.logged(c.message)) << run.text().toStdString();
        EXPECT_EQ(optest::readFile(out).size(), 7u) << "the old file was replaced";
    }
}

TEST_F(ScriptHostTest, GlobalsDoNotSurviveBetweenRuns) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    prepare(bench, 0, R"(
if (!("runs" in getroottable())) ::runs <- 0;
::runs += 1;
function cpu_dump(d, size, crc) { print("run " + ::runs); cpu_read(d, 0x8000, size); }
)",
            bench.path("out.nes"), 32768, 0);
    for (int i = 0; i < 2; ++i) {
        const RunRecord run = optest::runWorker(worker);
        EXPECT_TRUE(run.logged("run 1")) << run.text().toStdString();
    }
}

TEST_F(ScriptHostTest, PrintedTextIsCutAt1023Bytes) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    prepare(bench, 0, R"(
function cpu_dump(d, size, crc) {
    local s = "";
    for (local i = 0; i < 2000; i++) s += "x";
    print(s);
    show_log(d, s + "y");
    cpu_read(d, 0x8000, size);
}
)",
            bench.path("out.nes"), 32768, 0);
    const RunRecord run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_TRUE(run.logged(QString(1023, 'x')));
    // show_log is not printf-formatted and passes its text whole.
    EXPECT_TRUE(run.logged(QString(2000, 'x') + "y"));
}

TEST_F(ScriptHostTest, SaveRamWriteUsesTheFirstBytesOfALongerFileAndRefusesAShorterOne) {
    CartridgeBench bench(mmc3WithSave());
    ASSERT_TRUE(bench.ok()) << bench.error();
    const std::string script = R"(
function ram_dump(d, size, crc) { cpu_write(d, 0xA001, 0x80); ram_read_write(d, 0x6000, size); }
)";
    std::vector<uint8_t> save(8192 + 100);
    for (size_t i = 0; i < save.size(); ++i) {
        save[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    optest::writeFile(bench.path("long.sav"), save);
    prepare(bench, 3, script, bench.path("long.sav"), 0, 0, 8192);
    RunRecord run = optest::runWorker(worker);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    ASSERT_NE(bench.dumper().board()->saveRam(), nullptr);
    EXPECT_EQ(*bench.dumper().board()->saveRam(),
              std::vector<uint8_t>(save.begin(), save.begin() + 8192));

    optest::writeFile(bench.path("short.sav"), std::vector<uint8_t>(8191, 1));
    prepare(bench, 3, script, bench.path("short.sav"), 0, 0, 8192);
    run = optest::runWorker(worker);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.logged("Load file failed."));
    EXPECT_FALSE(run.logged("Start write SRAM..."));
}

TEST_F(ScriptHostTest, SaveRamWriteChecksItsWholeLength) {
    CartridgeBench bench(mmc3WithSave());
    ASSERT_TRUE(bench.ok()) << bench.error();
    optest::writeFile(bench.path("in.sav"), std::vector<uint8_t>(8192, 1));
    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"ram_read_write(d, 0x6000, -1)", "ram_read_write: length -1 is not a byte count"},
        {"ram_read_write(d, 0x6000, 0x10000)",
         "ram_read_write: bytes 0-65535 of the save data requested, but it holds 8192 bytes"},
    };
    for (const auto& c : cases) {
        prepare(bench, 3, std::string("function ram_dump(d, s, c) { ") + c.call + "; }",
                bench.path("in.sav"), 0, 0, 8192);
        worker.backup = false;  // the write form, not the read before it
        const RunRecord run = optest::runWorker(worker);
        EXPECT_FALSE(run.succeeded());
        EXPECT_TRUE(run.logContains(c.message)) << run.text().toStdString();
    }
}

TEST_F(ScriptHostTest, WorkerRefusals) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    prepare(bench, 7, kPlainDump, bench.path("out.nes"), 32768, 0);
    RunRecord run = optest::runWorker(worker);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.logged("Unknow operate."));
    EXPECT_EQ(bench.dumper().identity().empty(), false);

    prepare(bench, 0, kPlainDump, bench.path("out.nes"), -16384, 0);
    run = optest::runWorker(worker);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.logged("Alloc memory failed."));

    // No dumper at all.
    emu::EmulatedVolumeLayer empty;
    platform::setVolumeLayer(&empty);
    prepare(bench, 0, kPlainDump, bench.path("out.nes"), 32768, 0);
    run = optest::runWorker(worker);
    platform::setVolumeLayer(&bench.emulator().layer());
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.logged("Can not open FC Dumper."));
}

TEST_F(ScriptHostTest, DumperUnpluggedMidDumpLeavesTheOldFile) {
    emu::EmulatorOptions options;
    options.unplugAfter = 8;
    emu::CartridgeSpec spec = nrom();
    CartridgeBench bench(spec, false, options);
    ASSERT_TRUE(bench.ok()) << bench.error();
    const QString out = bench.path("out.nes");
    optest::writeText(out, "keep me");
    prepare(bench, 0, R"(
function cpu_dump(d, size, crc) { for (local a = 0; a < size; a += 0x1000) cpu_read(d, 0x8000 + a, 0x1000); }
function ppu_dump(d, size, crc) { ppu_read(d, 0, size); }
)",
            out, 32768, 8192);
    const RunRecord run = optest::runWorker(worker);
    EXPECT_FALSE(run.succeeded());
    // Said once, and not as a script error with its call stack; the script
    // stopped at its next transfer and the CHR step never started.
    EXPECT_EQ(run.text().count("The dumper stopped answering (cpu_read of 4096 bytes"), 1)
        << run.text().toStdString();
    EXPECT_FALSE(run.logContains("AN ERROR HAS OCCURED")) << run.text().toStdString();
    EXPECT_FALSE(run.logged("Start dump CHR..."));
    EXPECT_EQ(optest::readFile(out).size(), 7u);
}

}  // namespace
