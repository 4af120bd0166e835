// fcdumper-cli under faults, through a real FUSE mount of fcdumper-emu: the
// cable pulled after every transaction of each operation, a second program at
// the same dumper, Ctrl-C, and a crafted volume.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "emulator/CartridgeGenerator.h"
#include "tests/support/MountedDumper.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

using namespace testsupport;
using Clock = std::chrono::steady_clock;

std::string quoted(const fs::path& path) {
    return shellQuoted(path.string());
}

// Transactions in a trace: every read, and every write of the command file
// (its first frame is at offset 0; the frames after it belong to the same write).
int transactionsIn(const std::string& trace) {
    std::istringstream lines(trace);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" read ") != std::string::npos ||
            line.find("CMD.CMD@0x00000+") != std::string::npos) {
            ++count;
        }
    }
    return count;
}

// Leftovers of an interrupted save: temporary files beside the target.
std::vector<std::string> temporaries(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".part") {
            found.push_back(entry.path().filename().string());
        }
    }
    return found;
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

struct SweptOperation {
    const char* name;
    emu::CartridgeSpec spec;
    const char* mountOptions;
    // Prepares the files and returns the arguments after "fcdumper-cli".
    std::string (*prepare)(const MountedDumper& dumper);
    const char* watched;  // the file that must stay as it was
};

emu::CartridgeSpec nromSpec(bool battery) {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32768;
    spec.chrSize = 8192;
    spec.battery = battery;
    spec.saveRamSize = battery ? 8192 : 0;
    return spec;
}

const SweptOperation kSwept[] = {
    {"dump", nromSpec(false), "",
     [](const MountedDumper& d) {
         writeBytes(d.path("target"), {'k', 'e', 'e', 'p'});
         return "dump " + quoted(d.path("target")) + " --prg 32K --chr 8K";
     },
     "target"},
    {"read-ram", nromSpec(true), "",
     [](const MountedDumper& d) {
         writeBytes(d.path("target"), {'k', 'e', 'e', 'p'});
         return "read-ram " + quoted(d.path("target")) + " --ram 8K";
     },
     "target"},
    {"write-ram", nromSpec(true), "",
     [](const MountedDumper& d) {
         writeBytes(d.path("target"), std::vector<uint8_t>(8192, 0x42));
         return "write-ram " + quoted(d.path("target")) + " --ram 8K";
     },
     "target"},
    {"flash", nromSpec(false), "--flash",
     [](const MountedDumper& d) {
         emu::CartridgeSpec spec = nromSpec(false);
         spec.seed = 99;
         std::vector<uint8_t> image;
         std::string error;
         emu::generateCartridge(spec, &image, &error);
         writeBytes(d.path("target"), image);
         return "flash " + quoted(d.path("target"));
     },
     "target"},
};

void PrintTo(const SweptOperation& op, std::ostream* out) {
    *out << op.name;
}

class UnplugSweep : public ::testing::TestWithParam<SweptOperation> {};

// Unplugged after every transaction index of the operation, each run ends
// with a clear failure and a nonzero exit, in bounded time, and leaves no
// temporary or partial file; the file it would have replaced or read is intact.
TEST_P(UnplugSweep, EveryTransactionIndex) {
    const SweptOperation& op = GetParam();
    int total = 0;
    {
        // A trace of this process's own: the operations run side by side.
        const std::string trace =
            ::testing::TempDir() + "sweep-trace-" + std::to_string(::getpid()) + ".txt";
        MountedDumper healthy(op.spec, std::string(op.mountOptions) + " --trace '" + trace + "'");
        ASSERT_TRUE(healthy.ok());
        const ProgramResult r = cli(op.prepare(healthy));
        ASSERT_EQ(r.status, 0) << r.out;
        total = transactionsIn(readText(trace));
        fs::remove(trace);
    }
    ASSERT_GT(total, 3);
    for (int n = 0; n < total; ++n) {
        SCOPED_TRACE(std::string(op.name) + " unplugged after " + std::to_string(n) + " of " +
                     std::to_string(total) + " transactions");
        MountedDumper dumper(op.spec,
                             std::string(op.mountOptions) + " --unplug-after " + std::to_string(n));
        ASSERT_TRUE(dumper.ok());
        const std::string arguments = op.prepare(dumper);
        const std::vector<uint8_t> before = readBytes(dumper.path(op.watched));
        const auto start = Clock::now();
        const ProgramResult r = cli(arguments);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
        EXPECT_EQ(r.status, 1) << r.out;
        const bool reason = r.out.find("Can not open FC Dumper.") != std::string::npos ||
                            r.out.find("Initialize device error.") != std::string::npos ||
                            r.out.find("The dumper stopped answering") != std::string::npos ||
                            r.out.find("Can not read the link key") != std::string::npos;
        EXPECT_TRUE(reason) << r.out;
        EXPECT_LE(count(r.out, "stopped answering"), 1u) << r.out;
        EXPECT_EQ(r.out.find("AN ERROR HAS OCCURED"), std::string::npos) << r.out;
        EXPECT_EQ(readBytes(dumper.path(op.watched)), before);
        EXPECT_TRUE(temporaries(dumper.dir()).empty());
    }
    std::printf("[ sweep    ] %s: %d transaction indices swept\n", op.name, total);
}

INSTANTIATE_TEST_SUITE_P(CliFaults, UnplugSweep, ::testing::ValuesIn(kSwept),
                         [](const ::testing::TestParamInfo<SweptOperation>& info) {
                             std::string name = info.param.name;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// fcdumper-cli started in the background with its output in a file.
class Background : public BackgroundProgram {
public:
    Background(const std::string& arguments, const fs::path& output) {
        // exec: the signals a test sends reach the program itself.
        start({"/bin/sh", "-c",
               "ASAN_OPTIONS=detect_leaks=0 exec " + shellQuoted(kBin + "/fcdumper-cli") + " " +
                   arguments + " >" + quoted(output) + " 2>&1"});
    }
};

bool waitFor(const fs::path& file, const std::string& text, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (readText(file).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

emu::CartridgeSpec bigMmc3() {
    emu::CartridgeSpec spec;
    spec.mapper = 4;
    spec.prgSize = 512 * 1024;
    spec.chrSize = 256 * 1024;
    return spec;
}
const char* const kBigDump = " --mapper 4 --prg 512K --chr 256K";

TEST(CliFaults, ASecondProgramWaitsThenSaysTheDumperIsBusyAndSendsNothing) {
    MountedDumper dumper(nromSpec(false), "--trace '" + ::testing::TempDir() + "busy-trace.txt'");
    ASSERT_TRUE(dumper.ok());
    // Another program's conversation, as flock(1) holds it on the volume's root.
    ProgramResult held = run("flock -x " + quoted(dumper.volume()) + " sleep 6 & sleep 0.5; " +
                             kBin + "/fcdumper-cli info; echo status=$?");
    EXPECT_NE(held.out.find("busy with another program"), std::string::npos) << held.out;
    EXPECT_NE(held.out.find("status=1"), std::string::npos) << held.out;
    const std::string trace = readText(::testing::TempDir() + "busy-trace.txt");
    EXPECT_EQ(trace.find("frame"), std::string::npos) << trace;
    fs::remove(::testing::TempDir() + "busy-trace.txt");
}

TEST(CliFaults, TwoDumpsAtOnceNeverMixTheirConversations) {
    MountedDumper dumper(bigMmc3(), "--timing");
    ASSERT_TRUE(dumper.ok());
    Background first("dump " + quoted(dumper.path("a.nes")) + kBigDump, dumper.path("a.txt"));
    Background second("dump " + quoted(dumper.path("b.nes")) + kBigDump, dumper.path("b.txt"));
    int statuses[2] = {-1, -1};
    ASSERT_TRUE(first.wait(std::chrono::seconds(120), &statuses[0]));
    ASSERT_TRUE(second.wait(std::chrono::seconds(120), &statuses[1]));
    int succeeded = 0;
    for (const char* name : {"a", "b"}) {
        SCOPED_TRACE(name);
        const std::string out = readText(dumper.path(std::string(name) + ".txt"));
        const fs::path image = dumper.path(std::string(name) + ".nes");
        if (out.find(">Success!") != std::string::npos) {
            ++succeeded;
            // PRG and CHR as on the cartridge (the header's mirroring is the option's).
            const std::vector<uint8_t> got = readBytes(image);
            ASSERT_EQ(got.size(), dumper.image().size());
            EXPECT_TRUE(std::equal(got.begin() + 16, got.end(), dumper.image().begin() + 16));
        } else {
            // The loser waited its turn in vain and touched nothing.
            EXPECT_NE(out.find("busy with another program"), std::string::npos) << out;
            EXPECT_FALSE(fs::exists(image));
        }
    }
    EXPECT_GE(succeeded, 1);
    EXPECT_TRUE(WIFEXITED(statuses[0]) && WIFEXITED(statuses[1]));
}

TEST(CliFaults, CtrlCStopsAfterTheTransferInFlightAndWritesNothing) {
    MountedDumper dumper(bigMmc3(), "--timing");
    ASSERT_TRUE(dumper.ok());
    writeBytes(dumper.path("out.nes"), {'o', 'l', 'd'});
    Background dump("dump " + quoted(dumper.path("out.nes")) + kBigDump, dumper.path("log.txt"));
    ASSERT_TRUE(waitFor(dumper.path("log.txt"), "Start dump PRG...", std::chrono::seconds(30)));
    ASSERT_EQ(kill(dump.pid(), SIGINT), 0);
    int status = 0;
    ASSERT_TRUE(dump.wait(std::chrono::seconds(30), &status));
    const std::string out = readText(dumper.path("log.txt"));
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT) << out;
    EXPECT_NE(out.find("Interrupted: the transfer in flight was finished"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("Start dump CHR..."), std::string::npos) << out;
    EXPECT_EQ(readText(dumper.path("out.nes")), "old");
    EXPECT_TRUE(temporaries(dumper.dir()).empty());

    // A second Ctrl-C ends the program at once, by the signal.
    Background again("dump " + quoted(dumper.path("out.nes")) + kBigDump, dumper.path("log2.txt"));
    ASSERT_TRUE(waitFor(dumper.path("log2.txt"), "Start dump PRG...", std::chrono::seconds(30)));
    kill(again.pid(), SIGINT);
    ASSERT_TRUE(waitFor(dumper.path("log2.txt"), "Press Ctrl-C again", std::chrono::seconds(10)));
    kill(again.pid(), SIGINT);
    ASSERT_TRUE(again.wait(std::chrono::seconds(30), &status));
    EXPECT_TRUE(WIFSIGNALED(status) ? WTERMSIG(status) == SIGINT
                                    : WEXITSTATUS(status) == 128 + SIGINT);
    EXPECT_EQ(readText(dumper.path("out.nes")), "old");
}

// A stop signal during a save-RAM write lets the write finish whole: SIGTERM, a
// hang-up (the terminal closed) told twice, as the terminal and the shell
// both tell of it, and a hang-up after a Ctrl-C, which is not the second
// signal that ends the program at once.
TEST(CliFaults, StopSignalsDuringASaveRamWriteFinishTheWrite) {
    const struct {
        const char* name;
        std::vector<int> signals;
    } cases[] = {
        {"SIGTERM", {SIGTERM}},
        {"SIGHUP twice", {SIGHUP, SIGHUP}},
        {"Ctrl-C, then SIGHUP", {SIGINT, SIGHUP}},
    };
    std::vector<uint8_t> save(8192);
    for (size_t i = 0; i < save.size(); ++i) {
        save[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MountedDumper dumper(nromSpec(true), "--timing");
        ASSERT_TRUE(dumper.ok());
        writeBytes(dumper.path("in.sav"), save);
        Background write("write-ram " + quoted(dumper.path("in.sav")) + " --ram 8K",
                         dumper.path("log.txt"));
        ASSERT_TRUE(
            waitFor(dumper.path("log.txt"), "Start write SRAM...", std::chrono::seconds(30)));
        for (int signo : c.signals) {
            kill(write.pid(), signo);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        int status = 0;
        ASSERT_TRUE(write.wait(std::chrono::seconds(60), &status));
        // The read-back, which only reads, is what the stop skips; the run
        // says so and ends as stopped by the first signal.
        const std::string out = readText(dumper.path("log.txt"));
        EXPECT_NE(out.find("the save-RAM write is finished first"), std::string::npos) << out;
        EXPECT_NE(out.find("SRAM write finish.\nStopped on request: the save was written whole, "
                           "but not read back.\n>Operation failure."),
                  std::string::npos)
            << out;
        ASSERT_TRUE(WIFEXITED(status)) << out;
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signals.front());
        const ProgramResult back = cli("read-ram " + quoted(dumper.path("back.sav")) + " --ram 8K");
        ASSERT_EQ(back.status, 0) << back.out;
        EXPECT_EQ(readBytes(dumper.path("back.sav")), save);
    }
}

// The dumper's volume stops answering in the middle of a dump: the transfer
// in flight never ends and no signal can end the thread that waits for it.
// The second Ctrl-C still ends the program at once, says why, and the old
// file stays.
TEST(CliFaults, ASecondCtrlCEndsTheProgramAtOnceWhenTheDumperStopsAnswering) {
    const fs::path freeze =
        fs::path(::testing::TempDir()) / ("fc-freeze-" + std::to_string(::getpid()));
    fs::remove(freeze);
    MountedDumper dumper(bigMmc3(), "--timing --freeze-while " + quoted(freeze));
    ASSERT_TRUE(dumper.ok());
    writeBytes(dumper.path("out.nes"), {'o', 'l', 'd'});
    Background dump("dump " + quoted(dumper.path("out.nes")) + kBigDump, dumper.path("log.txt"));
    ASSERT_TRUE(waitFor(dumper.path("log.txt"), "Start dump PRG...", std::chrono::seconds(30)));
    writeBytes(freeze, {});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(dump.pid(), SIGINT);
    ASSERT_TRUE(waitFor(dumper.path("log.txt"), "Press Ctrl-C again", std::chrono::seconds(10)));
    const auto start = Clock::now();
    kill(dump.pid(), SIGINT);
    int status = 0;
    const bool ended = dump.wait(std::chrono::seconds(10), &status);
    const auto took = Clock::now() - start;
    fs::remove(freeze);  // the volume answers again, and the waiting run can end
    ASSERT_TRUE(ended);
    EXPECT_LT(took, std::chrono::seconds(2));
    const std::string out = readText(dumper.path("log.txt"));
    EXPECT_TRUE(WIFSIGNALED(status) ? WTERMSIG(status) == SIGINT
                                    : WEXITSTATUS(status) == 128 + SIGINT)
        << out;
    EXPECT_NE(out.find("The dumper's volume does not answer"), std::string::npos) << out;
    EXPECT_EQ(readText(dumper.path("out.nes")), "old");
    EXPECT_TRUE(temporaries(dumper.dir()).empty());
}

// A FIFO as the image to write, or as the save file to load, is refused at
// once when nothing is at its other end, before the dumper is taken: nothing
// is sent. A FIFO that is read receives the image.
TEST(CliFaults, FifosAreRefusedAtOnceUnlessSomethingIsAtTheOtherEnd) {
    const std::string trace = ::testing::TempDir() + "fifo-trace.txt";
    MountedDumper dumper(nromSpec(true), "--trace '" + trace + "'");
    ASSERT_TRUE(dumper.ok());
    ASSERT_EQ(::mkfifo(dumper.path("out.nes").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dumper.path("in.sav").c_str(), 0600), 0);
    const struct {
        std::string arguments;
        const char* said;
    } cases[] = {
        {"dump " + quoted(dumper.path("out.nes")) + " --prg 32K --chr 8K",
         "Nothing reads from the FIFO"},
        {"read-ram " + quoted(dumper.path("out.nes")) + " --ram 8K", "Nothing reads from the FIFO"},
        {"write-ram " + quoted(dumper.path("in.sav")) + " --ram 8K", "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        Background refused(c.arguments, dumper.path("log.txt"));
        int status = 0;
        ASSERT_TRUE(refused.wait(std::chrono::seconds(10), &status)) << "it waited";
        const std::string out = readText(dumper.path("log.txt"));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        EXPECT_NE(out.find("Nothing was sent to the dumper."), std::string::npos) << out;
    }
    EXPECT_EQ(readText(trace).find("frame"), std::string::npos) << readText(trace);

    const ProgramResult read =
        run("cat " + quoted(dumper.path("out.nes")) + " >" + quoted(dumper.path("got.nes")) +
            " & sleep 0.2; " + kBin + "/fcdumper-cli dump " + quoted(dumper.path("out.nes")) +
            " --prg 32K --chr 8K; wait");
    EXPECT_NE(read.out.find(">Success!"), std::string::npos) << read.out;
    const std::vector<uint8_t> got = readBytes(dumper.path("got.nes"));
    ASSERT_EQ(got.size(), dumper.image().size());
    EXPECT_TRUE(std::equal(got.begin() + 16, got.end(), dumper.image().begin() + 16));
    fs::remove(trace);
}

// No file of a run may lie on the dumper's own volume, whichever way its path
// leads there: refused before anything is sent, and nothing is made.
TEST(CliFaults, FilesOnTheDumpersOwnVolumeAreRefusedBeforeAnythingIsSent) {
    const std::string trace = ::testing::TempDir() + "own-volume-trace.txt";
    MountedDumper dumper(nromSpec(true), "--trace '" + trace + "'");
    ASSERT_TRUE(dumper.ok());
    fs::create_directory_symlink(dumper.volume(), dumper.path("into-volume"));
    const fs::path& volume = dumper.volume();
    const struct {
        std::string arguments;
        std::string named;  // the file the refusal names
    } cases[] = {
        {"dump " + quoted(volume / "CMD.CMD") + " --prg 32K --chr 8K",
         (volume / "CMD.CMD").string()},
        {"dump " + quoted(dumper.path("into-volume/new.nes")) + " --prg 32K --chr 8K",
         dumper.path("into-volume/new.nes").string()},
        {"read-ram " + quoted(volume / "game.sav") + " --ram 8K", (volume / "game.sav").string()},
        {"dump " + quoted(dumper.path("out.nes")) + " --prg 32K --chr 8K --report " +
             quoted(volume / "report.txt"),
         (volume / "report.txt").string()},
        {"flash " + quoted(volume / "DUMP.ROM"), (volume / "DUMP.ROM").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramResult r = cli(c.arguments);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find(c.named + " is on the dumper's own volume"), std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find(">Success!"), std::string::npos) << r.out;
    }
    EXPECT_EQ(readText(trace).find("frame"), std::string::npos) << readText(trace);
    EXPECT_FALSE(fs::exists(dumper.path("out.nes")));
    fs::remove(trace);
}

// The dump's file has a second hard link, so it is written in place, on a
// disk with no room left (a 64 KiB tmpfs in a mount namespace of a child's
// own): the dump fails with a clear message and both names keep the old file.
TEST(CliFaults, ADumpThatDoesNotFitLeavesAHardLinkedFileAsItWas) {
    MountedDumper dumper(nromSpec(false));
    ASSERT_TRUE(dumper.ok());
    const fs::path small = dumper.path("small");
    fs::create_directory(small);
    std::vector<uint8_t> old(30000);
    for (size_t i = 0; i < old.size(); ++i) {
        old[i] = static_cast<uint8_t>(i * 13 + 5);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("fctest", small.c_str(), "tmpfs", 0, "size=64k") != 0) {
            ::_exit(77);
        }
        writeBytes(small / "game.nes", old);
        fs::create_hard_link(small / "game.nes", small / "backup.nes");
        {
            std::ofstream filler(small / "filler", std::ios::binary);
            const std::vector<char> page(4096, 'f');
            while (filler.write(page.data(), static_cast<std::streamsize>(page.size()))) {
            }
        }
        const ProgramResult r = cli("dump " + quoted(small / "game.nes") + " --prg 32K --chr 8K");
        writeBytes(dumper.path("said.txt"), std::vector<uint8_t>(r.out.begin(), r.out.end()));
        const bool kept =
            readBytes(small / "game.nes") == old && readBytes(small / "backup.nes") == old;
        ::_exit(r.status != 1 ? 1 : !kept ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "no private mount namespace with a tmpfs here (needs root)";
    }
    const std::string said = readText(dumper.path("said.txt"));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the dump did not fail, 2: the old file changed\n"
                                      << said;
    EXPECT_NE(said.find("Save file error.\nThere is not enough free space for the file; the old "
                        "file was left as it was."),
              std::string::npos)
        << said;
}

// The reading of the backup, before anything is written, stops at the first
// Ctrl-C like a Read RAM (the EEPROM of a Bandai board takes thousands of
// transactions): the write never starts.
TEST(CliFaults, CtrlCWhileTheSaveIsKeptStopsAndWritesNothing) {
    emu::CartridgeSpec spec;
    spec.mapper = 16;
    spec.submapper = 5;
    spec.prgSize = 131072;
    spec.chrSize = 131072;
    spec.battery = true;
    spec.saveRamSize = 256;
    MountedDumper dumper(spec, "--timing");
    ASSERT_TRUE(dumper.ok());
    writeBytes(dumper.path("in.sav"), std::vector<uint8_t>(256, 0x3C));
    Background write("write-ram " + quoted(dumper.path("in.sav")) + " --mapper 16 --ram 8K",
                     dumper.path("log.txt"));
    ASSERT_TRUE(waitFor(dumper.path("log.txt"), "Start read SRAM...", std::chrono::seconds(30)));
    kill(write.pid(), SIGINT);
    int status = 0;
    ASSERT_TRUE(write.wait(std::chrono::seconds(60), &status));
    const std::string out = readText(dumper.path("log.txt"));
    EXPECT_NE(out.find("Interrupt: stopping after the transfer in flight."), std::string::npos)
        << out;
    EXPECT_NE(out.find("Nothing was written to the cartridge."), std::string::npos) << out;
    EXPECT_EQ(out.find("Start write SRAM..."), std::string::npos) << out;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
}

TEST(CliFaults, ACraftedVolumeCannotMakeTheProgramWriteElsewhere) {
    const fs::path victim = fs::path(::testing::TempDir()) / "fc-victim.txt";
    writeBytes(victim, {'m', 'i', 'n', 'e'});
    MountedDumper dumper(nromSpec(false), "--command-file-link " + quoted(victim));
    ASSERT_TRUE(dumper.ok());
    ASSERT_TRUE(fs::is_symlink(dumper.volume() / "CMD.CMD"));
    for (const std::string& arguments :
         {std::string("info"), "dump " + quoted(dumper.path("out.nes")) + " --prg 32K --chr 8K"}) {
        SCOPED_TRACE(arguments);
        const ProgramResult r = cli(arguments);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("Refused the volume at " + dumper.volume().string()),
                  std::string::npos)
            << r.out;
    }
    EXPECT_EQ(readText(victim), "mine");
    fs::remove(victim);
}

}  // namespace
