// The subcommands of fcdumper-cli. Each lives in its own file and is listed in
// CommandTable.cpp; main() only dispatches and prints help.
#pragma once

#include <string>
#include <vector>

// Exit statuses shared by every subcommand.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct CliCommand {
    const char* name;
    const char* synopsis;  // one line: arguments and options
    const char* help;      // what it does, its options and exit statuses
    int (*run)(const std::vector<std::string>& args);  // args after the command name
    // Talks to the dumper: runs watched (SupervisedRun.h), so that a dumper
    // that stops answering cannot keep the program from ending.
    bool talksToDumper;
};

const std::vector<CliCommand>& cliCommands();

// Prints "fcdumper-cli: <message>" and the command's synopsis to stderr; returns kExitUsage.
int usageError(const CliCommand& command, const std::string& message);
