// The Squirrel VM as scripts see it: 32-bit integer arithmetic, the error
// report in the log, and a VM that a hostile or broken script cannot take
// down (assertions, huge arrays, runaway memory, compiled code, endless
// loops), all through the worker against the emulated dumper.
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <ScriptMemory.h>

#include "operations/FamicomThread.h"
#include "operations/OperationLaunch.h"
#include "operations/ScriptGuards.h"
#include "tests/operations/OperationTestSupport.h"

namespace {

using optest::CartridgeBench;
using optest::RunRecord;

const QString kCanceled =
    "Canceled: the transfer in flight was finished and nothing more was sent.";

// What may come on top of the budget between two checks: objects a single
// step cannot make large (closures, small tables, the string table).
constexpr size_t kSmallAllocations = 2u * 1024u * 1024u;

emu::CartridgeSpec nrom() {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32768;
    spec.chrSize = 0;
    return spec;
}

// Runs `script` as a dump of the bench's 32 KiB NROM cartridge.
RunRecord dumpWith(CartridgeBench& bench, FamicomThread& worker, const std::string& script) {
    const QString path = bench.path("test.nut");
    optest::writeText(path, script);
    optest::setUpWorker(worker, 0, path, bench.path("out.nes"), 32768, 0);
    return optest::runWorker(worker);
}

TEST(ScriptVm, IntegersAre32BitSigned) {
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"0xDEADBEEF", "-559038737"},
        {"0xDEADBEEF == -559038737", "true"},
        {"0x7FFFFFFF + 1", "-2147483648"},
        {"-2147483647 - 2", "2147483647"},
        {"0x10000 * 0x10000", "0"},
        {"1 << 31", "-2147483648"},
        {"1 << 31 >> 31", "-1"},
        {"0xDEADBEEF >> 24", "-34"},
        {"0xDEADBEEF >>> 24", "222"},
        {"-1 >>> 28", "15"},
        {"0xFFFFFFFF", "-1"},
        {"0x80000000 / 2", "-1073741824"},
        {"(0xDEADBEEF & 0xFF000000) == 0xDE000000", "true"},
        {"(-2147483647 - 1) % -1", "0"},
    };
    std::string script = "function cpu_dump(d, size, crc) {\n";
    for (const auto& c : cases) {
        script += std::string("    print(\"") + c.expression + " = \" + (" + c.expression + "));\n";
    }
    script += "    cpu_read(d, 0x8000, size);\n}\n";

    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    FamicomThread worker;
    const RunRecord run = dumpWith(bench, worker, script);
    ASSERT_TRUE(run.succeeded()) << run.text().toStdString();
    for (const auto& c : cases) {
        const QString line = QString("%1 = %2").arg(c.expression, c.value);
        EXPECT_TRUE(run.logged(line)) << line.toStdString() << "\n" << run.text().toStdString();
    }
}

// The tail CRC reaches the script with its 32 bits, as the launch read it, so
// a script that tells boards apart by their tail takes the right branch.
TEST(ScriptVm, TailCrcComparesEqualToItsLiteral) {
    emu::CartridgeSpec spec = nrom();
    spec.forceTailCrc = true;
    spec.tailCrc = 0xDEADBEEF;
    CartridgeBench bench(spec);
    ASSERT_TRUE(bench.ok()) << bench.error();
    FamicomThread worker;
    CartridgeSettings settings;
    settings.mmcType = 0;
    settings.prgSize = 32768;
    QStringList said;
    const LaunchOutput output{[&said](const QString& text) { said << text; }, [] {}};
    ASSERT_TRUE(prepareWorker(worker, settings, bench.path("out.nes"), output))
        << said.join("\n").toStdString();
    ASSERT_EQ(worker.prgCRC, 0xDEADBEEFu);
    worker.operation = kDumpRom;
    worker.scriptPath = bench.path("branch.nut");
    optest::writeText(worker.scriptPath, R"(
function cpu_dump(d, size, crc) {
    if (crc == 0xDEADBEEF)
        cpu_read(d, 0x8000, size);
    else
        throw "took the other branch for " + crc;
}
)");
    const RunRecord run = optest::runWorker(worker);
    EXPECT_TRUE(run.succeeded()) << run.text().toStdString();
    EXPECT_EQ(optest::readFile(bench.path("out.nes")).size(), 16u + 32768u);
}

// The handlers' report is one log entry: its lines in order, none empty.
TEST(ScriptVm, ErrorReportIsOneBlockWithoutEmptyLines) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    FamicomThread worker;
    const RunRecord run = dumpWith(bench, worker, R"(
function cpu_dump(d, size, crc) {
    local count = 5;
    throw "board not answering";
}
)");
    EXPECT_FALSE(run.succeeded());
    const QStringList reports = run.log.filter("AN ERROR HAS OCCURED");
    ASSERT_EQ(reports.size(), 1) << run.text().toStdString();
    const QStringList lines = reports[0].split('\n');
    ASSERT_GE(lines.size(), 5) << reports[0].toStdString();
    EXPECT_EQ(lines[0], "AN ERROR HAS OCCURED [board not answering]");
    EXPECT_EQ(lines[1], "CALLSTACK");
    EXPECT_TRUE(lines[2].startsWith("*FUNCTION [cpu_dump()] ")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(" line [4]")) << lines[2].toStdString();
    EXPECT_TRUE(lines.contains("LOCALS"));
    EXPECT_TRUE(lines.contains("[count] 5"));
    for (const QString& line : lines) {
        EXPECT_FALSE(line.trimmed().isEmpty()) << reports[0].toStdString();
    }
    // The step lines around it stay as they are.
    const int at = run.log.indexOf(reports[0]);
    EXPECT_EQ(run.log.value(at - 1), "Start dump PRG...");
    EXPECT_EQ(run.log.value(at + 1), "Dump PRG finish.");

    // A compile error is one line of its own.
    const RunRecord broken = dumpWith(bench, worker, "function cpu_dump(d, size, crc) {\n");
    EXPECT_FALSE(broken.succeeded());
    const QStringList compile = broken.log.filter(" column = (");
    ASSERT_EQ(compile.size(), 1) << broken.text().toStdString();
    EXPECT_FALSE(compile[0].contains('\n'));
}

// Scripts that used to abort, crash or hang the program end the operation
// with a message; the process goes on (the next case runs in it). Scripts
// that must merely survive end with `throw "survived"`. No case makes the VMs
// hold more than the memory budget at any moment: the budget is kept before
// allocating, not found broken afterwards.
TEST(ScriptVm, HostileScriptsEndTheOperationWithAMessage) {
    const std::string mib32 = "local a = \"x\"; for (local i = 0; i < 25; i++) a += a; ";
    const std::string mib16array = "local a = array(1000000, 0); ";
    const struct {
        const char* name;
        std::string script;
        const char* message;
    } cases[] = {
        {"assignment to an expression", "x + 1 = 2;\n", "line = (1)"},
        {"an increment assigned to in an array literal", "local f = 0; local a = [f++ += 1];\n",
         "line = (1) column = (33) : error invalid expression"},
        {"huge array", "function cpu_dump(d, size, crc) { local a = array(0x7fffffff, 0); }\n",
         "array: 2147483647 elements are not allowed"},
        {"negative array", "function cpu_dump(d, size, crc) { local a = array(-1); }\n",
         "array: -1 elements are not allowed"},
        {"huge resize", "function cpu_dump(d, size, crc) { local a = []; a.resize(1e9); }\n",
         "resize: 1000000000 elements are not allowed"},
        {"runaway string",
         "function cpu_dump(d, size, crc) { local s = \"x\"; while (true) s += s; }\n",
         "it uses more than 64 MiB of memory"},
        {"runaway arrays",
         "function cpu_dump(d, size, crc) { local a = []; while (true) a.append(array(100000, 0)); "
         "}\n",
         "it uses more than 64 MiB of memory"},
        {"runaway table",
         "function cpu_dump(d, size, crc) { local t = {}; for (local i = 0; ; i++) t[i] <- i; }\n",
         "it uses more than 64 MiB of memory"},
        // One line copies far more than the budget: refused copy by copy.
        {"copies of a string on one line",
         "function cpu_dump(d, size, crc) { " + mib32 +
             "local l = [a.tolower(), a.toupper(), a.slice(1), a + \"y\"]; }\n",
         "The mapper script was stopped at line 1 of test.nut: it uses more than 64 MiB"},
        {"copies of an array on one line",
         "function cpu_dump(d, size, crc) { " + mib16array +
             "local l = [a.slice(0), clone a, a.map(@(x) x), a.filter(@(i, x) true)]; }\n",
         "it uses more than 64 MiB of memory"},
        {"an array extended by itself on one line",
         "function cpu_dump(d, size, crc) { local a = [1]; " +
             [] {
                 std::string s;
                 for (int i = 0; i < 30; ++i) {
                     s += "a.extend(a); ";
                 }
                 return s;
             }() +
             "}\n",
         "it uses more than 64 MiB of memory"},
        {"copies of a table on one line",
         "function cpu_dump(d, size, crc) { local t = {}; for (local i = 0; i < 300000; i++) "
         "t[i] <- i;\n local l = [clone t, clone t, clone t, clone t, clone t, clone t]; }\n",
         "it uses more than 64 MiB of memory"},
        {"instances of a large class on one line",
         "function cpu_dump(d, size, crc) { local C = class {}; for (local i = 0; i < 300000; "
         "i++) C[i] <- i;\n local l = [C(), C(), C(), C(), C(), C(), C(), C()]; }\n",
         "it uses more than 64 MiB of memory"},
        {"a call with a million arguments",
         "function f(...) { return vargv.len(); }\n"
         "function cpu_dump(d, size, crc) { " +
             mib16array + "local b = [this]; b.extend(a); b.extend(a); f.acall(b); }\n",
         "it uses more than 64 MiB of memory"},
        {"runaway recursion",
         "function f(n) { return f(n + 1) + 1; }\n"
         "function cpu_dump(d, size, crc) { f(0); }\n",
         "stack overflow: calls nest more than 10000 deep"},
        {"calls given back after errors, from threads and from a thread released while "
         "suspended",
         "function f(n) { ::m <- n; return f(n + 1) + 1; }\n"
         "function depth() { try { f(0); } catch (e) {} return ::m; }\n"
         "function cpu_dump(d, size, crc) { local a = depth();\n"
         "try { newthread(function() { f(0); }).call(); } catch (e) {}\n"
         "local t = newthread(function() { suspend(1); f(0); }); t.call(); t = null;\n"
         "local b = depth(); if (a == b && a > 9000) throw \"survived\"; throw a + \" \" + b; }\n",
         "survived"},
        {"runaway recursion through a metamethod",
         "class C { function _get(k) { return this[k + \"x\"]; } }\n"
         "function cpu_dump(d, size, crc) { local o = C(); print(o.a); }\n",
         "stack overflow"},
        {"runaway recursion across threads, each a few calls deep",
         "function r(n) { local t = newthread(function(n) { return r(n + 1); }); return "
         "t.call(n); }\nfunction cpu_dump(d, size, crc) { r(0); }\n",
         "stack overflow"},
        {"a long chain of delegates",
         "function cpu_dump(d, size, crc) { local head = {}; local last = head;\n"
         "for (local i = 0; i < 150000; i++) { local t = {}; last.setdelegate(t); last = t; }\n"
         "print(head.nothing); }\n",
         "stack overflow: the chain of delegates is too long"},
        {"a long chain of classes, released",
         "function cpu_dump(d, size, crc) { local k = class {}; for (local i = 0; i < 50000; "
         "i++) k = class extends k {}; k = null; throw \"survived\"; }\n",
         "survived"},
        {"a deep structure collected as garbage",
         "function cpu_dump(d, size, crc) { local h = []; for (local i = 0; i < 300000; i++) "
         "h = [h]; collectgarbage(); local c = []; c.append(c); c = null; "
         "print(resurrectunreachable().len()); throw \"survived\"; }\n",
         "survived"},
        {"an array extended by itself",
         "function cpu_dump(d, size, crc) { local a = [1, 2, 3]; a.extend(a); a.extend(a);\n"
         "if (a.len() == 12 && a[11] == 3) throw \"survived\"; }\n",
         "survived"},
        {"the stack of a level before the first",
         "function cpu_dump(d, size, crc) { print(getstackinfos(-5)); "
         "print(newthread(@() 1).getstackinfos(-1)); throw \"survived\"; }\n",
         "survived"},
        {"a thread calling itself",
         "function cpu_dump(d, size, crc) { local t; t = newthread(function() { t.call(); }); "
         "t.call(); }\n",
         "cannot call a thread that is running or suspended"},
        {"suspending the main VM", "function cpu_dump(d, size, crc) { suspend(1); }\n",
         "suspend: only a thread can be suspended"},
        {"replacing the debug hook",
         "function cpu_dump(d, size, crc) { setdebughook(function(e, s, l, f) {}); }\n",
         "setdebughook: the program's debug hook cannot be replaced"},
        {"a file written", "function cpu_dump(d, size, crc) { file(\"x\", \"w\"); }\n",
         "the index 'file' does not exist"},
        {"a compiled closure written",
         "function cpu_dump(d, size, crc) { writeclosuretofile(\"x\", cpu_dump); }\n",
         "the index 'writeclosuretofile' does not exist"},
        {"the standard output written",
         "function cpu_dump(d, size, crc) { stdout.writen(65, 'b'); }\n",
         "the index 'stdout' does not exist"},
        {"a flood of error output",
         "function cpu_dump(d, size, crc) { for (local i = 0; i < 100000; i++) error(\"x\\n\"); "
         "throw \"survived\"; }\n",
         "(The rest of the script's error output is not shown.)"},
        {"a flood of printed lines",
         "function cpu_dump(d, size, crc) { for (local i = 0; i < 20000; i++) { print(\"p\"); "
         "show_log(d, \"s\"); } }\n",
         "The script printed more than 10000 lines; the rest is not shown."},
        {"smallest integer over -1",
         "function cpu_dump(d, size, crc) { local m = -2147483647 - 1; print(m / -1); }\n",
         "integer overflow"},
    };
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    FamicomThread worker;
    for (const auto& c : cases) {
        scriptmemory::resetPeak();
        const RunRecord run = dumpWith(bench, worker, c.script);
        EXPECT_FALSE(run.succeeded()) << c.name;
        EXPECT_TRUE(run.logContains(c.message)) << c.name << "\n"
                                                << run.text().left(4000).toStdString();
        EXPECT_LE(scriptmemory::peakBytes(), scriptmemory::kBudgetBytes + kSmallAllocations)
            << c.name;
        EXPECT_LE(run.log.size(), kMaxScriptOutputLines + 20) << c.name;
    }
}

TEST(ScriptVm, CompiledScriptsAreRefused) {
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    // The bytecode marker, then what a damaged compiled file might hold.
    std::vector<uint8_t> compiled = {0xFA, 0xFA, 'R', 'I', 'Q', 'S', 0x01, 0x00, 0x00, 0x00};
    compiled.resize(256, 0xEE);
    const QString path = bench.path("compiled.cnut");
    optest::writeFile(path, compiled);
    FamicomThread worker;
    optest::setUpWorker(worker, 0, path, bench.path("out.nes"), 32768, 0);
    RunRecord run = optest::runWorker(worker);
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.logged("compiled scripts are not loaded, only source text"))
        << run.text().toStdString();
    EXPECT_TRUE(run.logged("dump core script error\n"));
    EXPECT_FALSE(run.logged("Start dump PRG..."));

    // Nor through the I/O library from a script.
    run = dumpWith(bench, worker,
                   "function cpu_dump(d, size, crc) { dofile(\"" + path.toStdString() + "\"); }\n");
    EXPECT_FALSE(run.succeeded());
    EXPECT_TRUE(run.logContains("AN ERROR HAS OCCURED [compiled scripts are not loaded"))
        << run.text().toStdString();
}

// Cancel stops a script that never calls a native, also a loop on one line,
// and the steps after it do not run. Nothing a script does keeps it from the
// stop: catching it, wrapping the loop in a native, a thread, a generator, an
// error handler or a metamethod, replacing the debug hook, turning off the
// line information, or a call in tail position without any line between. The
// run ends with one line that says so.
TEST(ScriptVm, CancelStopsARunningScript) {
    const char* const scripts[] = {
        "function cpu_dump(d, size, crc) { while (true) {} }\n",
        "function cpu_dump(d, size, crc) {\n    local n = 0;\n    while (true) {\n        n++;\n   "
        " }\n}\n",
        "while (true) {}\n",
        "function cpu_dump(d, size, crc) { while (true) { try { while (true) {} } catch (e) {} } "
        "}\n",
        "function cpu_dump(d, size, crc) { local a = array(100, 0);\n"
        "while (true) { try { a.sort(function(x, y) { while (true) {} }); } catch (e) {} } }\n",
        "function cpu_dump(d, size, crc) { try { setdebughook(null); } catch (e) {} while (true) "
        "{} "
        "}\n",
        "function cpu_dump(d, size, crc) { enabledebuginfo(false);\n"
        "compilestring(\"function f() { return f(); } f();\")(); }\n",
        "local f; f = @() f();\nfunction cpu_dump(d, size, crc) { f(); }\n",
        "function g() { while (true) yield 1; }\nfunction cpu_dump(d, size, crc) { foreach (v in "
        "g()) "
        "{} }\n",
        "function cpu_dump(d, size, crc) { newthread(function() { while (true) {} }).call(); }\n",
        "function cpu_dump(d, size, crc) { local t = newthread(function() { while (true) "
        "suspend(1); });\nt.call(); while (true) { try { t.wakeup(); } catch (e) {} } }\n",
        "function cpu_dump(d, size, crc) { seterrorhandler(function(e) { while (true) {} }); throw "
        "\"x\"; }\n",
        "class C { function _tostring() { while (true) {} } }\n"
        "function cpu_dump(d, size, crc) { print(C().tostring()); }\n",
    };
    CartridgeBench bench(nrom());
    ASSERT_TRUE(bench.ok()) << bench.error();
    for (const char* script : scripts) {
        FamicomThread worker;
        std::atomic<bool> loaded{false};
        QObject::connect(
            &worker, &FamicomThread::log, &worker, [&loaded](const QString&) { loaded = true; },
            Qt::DirectConnection);
        std::thread canceller([&] {
            // The script is running once the worker has logged anything or
            // after a moment (a loop at the top level logs nothing first).
            for (int i = 0; i < 50 && !loaded; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            worker.canceled();
        });
        const auto start = std::chrono::steady_clock::now();
        const RunRecord run = dumpWith(bench, worker, script);
        canceller.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_FALSE(run.succeeded()) << script;
        EXPECT_EQ(run.log.count(kCanceled), 1) << script << "\n" << run.text().toStdString();
        EXPECT_EQ(run.log.last(), kCanceled) << script << "\n" << run.text().toStdString();
        EXPECT_FALSE(run.logContains("AN ERROR HAS OCCURED")) << script;
    }
}

}  // namespace

// A cancel never leaves a save-RAM write half done: before the first byte it
// stops the script, once the write has begun the script runs to its end and
// the read-back is left out (the operation reports the cancel). During the
// read of the backup, before the write, it stops at once and nothing is
// written.
TEST(ScriptVm, CancelDoesNotStopASaveWriteHalfway) {
    const char* const script = R"(
function ram_dump(d, size, crc) {
    print("start");
    for (local n = 0; n < 20000; n++) {}
    ram_read_write(d, 0x6000, size / 2);
    print("half written");
    for (local n = 0; n < 20000; n++) {}
    ram_read_write(d, 0x6000 + size / 2, size / 2);
}
)";
    const struct {
        const char* cancelAt;
        bool backup;   // the save is read and kept first: the script runs as a read
        bool written;  // the whole save, else none of it
    } cases[] = {
        {"start", false, false}, {"half written", false, true}, {"half written", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cancelAt) + (c.backup ? ", reading the backup" : ""));
        emu::CartridgeSpec spec = nrom();
        spec.battery = true;
        spec.saveRamSize = 8192;
        CartridgeBench bench(spec);
        ASSERT_TRUE(bench.ok()) << bench.error();
        std::vector<uint8_t>* ram = bench.dumper().board()->saveRam();
        ASSERT_NE(ram, nullptr);
        const std::vector<uint8_t> before = *ram;
        std::vector<uint8_t> save(8192);
        for (size_t i = 0; i < save.size(); ++i) {
            save[i] = static_cast<uint8_t>(~before[i]);
        }
        optest::writeFile(bench.path("in.sav"), save);
        optest::writeText(bench.path("write.nut"), script);

        FamicomThread worker;
        optest::setUpWorker(worker, 3, bench.path("write.nut"), bench.path("in.sav"), 0, 0, 8192);
        worker.backup = c.backup;
        // The log reaches this handler on the worker's thread, before the
        // script's next line runs.
        QObject::connect(
            &worker, &FamicomThread::log, &worker,
            [&worker, &c](const QString& text) {
                if (text == c.cancelAt) {
                    worker.canceled();
                }
            },
            Qt::DirectConnection);
        const RunRecord run = optest::runWorker(worker);
        EXPECT_FALSE(run.succeeded());
        EXPECT_TRUE(c.written ? run.logContains("Stopped on request: the save was written whole, "
                                                "but not read back.")
                              : run.logged(kCanceled))
            << run.text().toStdString();
        EXPECT_EQ(*ram, c.written ? save : before);
    }
}
