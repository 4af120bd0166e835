// Mapper scripts are shared between users, so a script is outside input. A
// user's own script ($XDG_DATA_HOME/fcdumper/mapper/0.nut) that attacks the
// program through the VM, run by fcdumper-cli against a generated NROM
// cartridge in a mounted emulated dumper: each ends the operation with a
// message and a normal exit, without a sanitizer report, and touches no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "emulator/CartridgeGenerator.h"
#include "tests/support/MountedDumper.h"

namespace {

namespace fs = std::filesystem;

using namespace testsupport;

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

class HostileUserScript : public ::testing::Test {
protected:
    void SetUp() override {
        emu::CartridgeSpec spec;
        spec.mapper = 0;
        spec.prgSize = 32768;
        spec.chrSize = 8192;
        dumper_ = std::make_unique<MountedDumper>(spec);
        ASSERT_TRUE(dumper_->ok());
        fs::create_directories(dumper_->path("data/fcdumper/mapper"));
    }

    using Run = ProgramResult;

    // A dump with `script` as the user's mapper 0 script; `prefix` comes
    // before the program on the command line.
    Run dump(const std::string& script, const std::string& prefix = "") {
        std::ofstream(dumper_->path("data/fcdumper/mapper/0.nut"), std::ios::binary) << script;
        return cli("dump " + shellQuoted(dumper_->path("out.nes").string()) + " --prg 32K --chr 8K",
                   "XDG_DATA_HOME=" + shellQuoted(dumper_->path("data").string()) + " " + prefix);
    }

    static void expectNoFault(const Run& run) {
        for (const char* fault : {"AddressSanitizer", "runtime error:", "out of memory"}) {
            EXPECT_EQ(run.err.find(fault), std::string::npos) << run.err;
        }
    }

    std::unique_ptr<MountedDumper> dumper_;
};

TEST_F(HostileUserScript, EachEndsTheDumpWithAMessage) {
    const std::string victim = dumper_->path("victim.txt").string();
    const struct {
        const char* name;
        std::string script;
        const char* message;
    } cases[] = {
        {"a string doubled past the budget on one line",
         "function cpu_dump(d,p,c) { local a=\"x\"; " + repeated("a+=a; ", 25) +
             "local b=a+a; local e=a+a; }\n",
         "The mapper script was stopped at line 1 of 0.nut: it uses more than 64 MiB of "
         "memory.\n"},
        {"50,000 nested parentheses",
         "function cpu_dump(d,p,c) { local x = " + repeated("(", 50000) + "1" +
             repeated(")", 50000) + "; }\n",
         "error the script nests too deeply\ndump core script error\n"},
        {"50,000 nested parentheses compiled by the script",
         "function cpu_dump(d,p,c) { compilestring(\"return " + repeated("(", 50000) + "1" +
             repeated(")", 50000) + ";\"); }\n",
         "the script nests too deeply"},
        {"a 300,000-deep chain of arrays released",
         "function cpu_dump(d,p,c) { local h = []; for (local i = 0; i < 300000; i++) h = [h];\n"
         "h = null; throw \"released\"; }\n",
         "AN ERROR HAS OCCURED [released]"},
        {"a recursion through new threads",
         "function r(n){ return newthread(r).call(n+1); }\nfunction cpu_dump(d,p,c) { r(0); }\n",
         "AN ERROR HAS OCCURED [stack overflow"},
        {"a null root table",
         "function cpu_dump(d,p,c) { setroottable(null); local f=function(){}; }\n",
         "AN ERROR HAS OCCURED [ivalid type]"},
        {"the program's debug hook replaced",
         "function cpu_dump(d,p,c) { setdebughook(null); while(true){} }\n",
         "AN ERROR HAS OCCURED [setdebughook: the program's debug hook cannot be replaced]"},
        {"a file written",
         "function cpu_dump(d,p,c) { local f = file(\"" + victim +
             "\",\"w\"); f.writen(65,'b'); }\n",
         "AN ERROR HAS OCCURED [the index 'file' does not exist]"},
        {"a compiled closure written",
         "function cpu_dump(d,p,c) { writeclosuretofile(\"" + victim + "\", cpu_dump); }\n",
         "AN ERROR HAS OCCURED [the index 'writeclosuretofile' does not exist]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = dump(c.script);
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(">Operation failure.\n"), std::string::npos) << run.out;
        expectNoFault(run);
        EXPECT_FALSE(fs::exists(victim));
        EXPECT_FALSE(fs::exists(dumper_->path("out.nes")));
    }
}

// Ctrl-C stops a script that tried to take the debug hook away and loops
// inside a try/catch: after the transfer in flight, with one line.
TEST_F(HostileUserScript, CtrlCStopsALoopThatCatchesEverything) {
    const Run run = dump(
        "function cpu_dump(d,p,c) { try { setdebughook(null); } catch (e) {}\n"
        "while (true) { try { while (true) {} } catch (e) {} } }\n",
        "timeout --preserve-status -s INT 2 ");
    EXPECT_EQ(run.status, 130) << run.out << run.err;
    EXPECT_NE(run.out.find("Interrupted: the transfer in flight was finished and nothing more "
                           "was sent.\n>Operation failure.\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("AN ERROR HAS OCCURED"), std::string::npos) << run.out;
    expectNoFault(run);
}

}  // namespace
