// fcdumper-cli: the dumper's operations from the command line, sharing the
// program's own libraries (no widgets).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ProgramVersion.h"
#include "cli/CliCommand.h"
#include "cli/SupervisedRun.h"

namespace {

void printHelp(std::FILE* out) {
    std::fprintf(out,
                 "usage: fcdumper-cli COMMAND [ARGUMENTS]\n"
                 "       fcdumper-cli --help | COMMAND --help | --version\n\nCommands:\n");
    for (const CliCommand& c : cliCommands()) {
        std::fprintf(out, "\n  fcdumper-cli %s\n", c.synopsis);
        std::string help = c.help;
        size_t start = 0;
        while (start < help.size()) {
            size_t end = help.find('\n', start);
            if (end == std::string::npos) {
                end = help.size();
            }
            std::fprintf(out, "      %s\n", help.substr(start, end - start).c_str());
            start = end + 1;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printHelp(stderr);
        return kExitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp(stdout);
        return kExitSuccess;
    }
    if (name == "--version") {
        std::printf("fcdumper-cli " FC_VERSION "\n" FC_LICENSE_NOTICE);
        return kExitSuccess;
    }
    for (const CliCommand& c : cliCommands()) {
        if (name == c.name) {
            std::vector<std::string> args(argv + 2, argv + argc);
            if (!args.empty() && (args.front() == "--help" || args.front() == "-h")) {
                std::printf("usage: fcdumper-cli %s\n\n%s\n", c.synopsis, c.help);
                return kExitSuccess;
            }
            return c.talksToDumper ? runSupervised(c.run, args) : c.run(args);
        }
    }
    std::fprintf(stderr, "fcdumper-cli: unknown command '%s' (see fcdumper-cli --help)\n",
                 name.c_str());
    return kExitUsage;
}
