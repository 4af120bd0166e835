// This build's programs run from a test: a shell command with its exit status
// and its standard output and standard error apart, fcdumper-cli with the
// options every test runs it with, and a program left running in the
// background, stopped at the end of its test whatever happens.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

// The folder of this build's programs (fcdumper-cli, fcdumper-emu, ...).
extern const std::string kBin;

struct ProgramResult {
    int status = -1;  // the exit status; -1 when a signal ended the command
    std::string out;
    std::string err;
};

// `s` as one word of a shell command.
std::string shellQuoted(const std::string& s);

// Runs `command` with /bin/sh and waits for its end and for the end of its
// output: a program it leaves in the background keeps the run waiting as
// long as that program holds the output open.
ProgramResult run(const std::string& command);

// fcdumper-cli with `arguments` (shell words). `prefix` comes before the
// program: variable settings ("NAME='value' ") or a command that runs it
// ("timeout 2 "). Leak reports are off, as in `make test`: Qt keeps memory
// that it never gives back.
ProgramResult cli(const std::string& arguments, const std::string& prefix = "");

// A program started without waiting for it; killed and reaped at destruction
// when it is still running.
class BackgroundProgram {
public:
    BackgroundProgram() = default;
    ~BackgroundProgram() { kill(); }
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    // words[0] is the program's path. Its standard output and error are
    // appended to `output` when that is given, the test's own otherwise.
    bool start(const std::vector<std::string>& words, const std::string& output = "");
    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0; }
    // Waits up to `limit` for the program's end: true, with its raw wait
    // status in *status, when it ended.
    bool wait(std::chrono::milliseconds limit, int* status = nullptr);
    // SIGKILL, then reaped.
    void kill();

private:
    pid_t pid_ = -1;
};

}  // namespace testsupport
