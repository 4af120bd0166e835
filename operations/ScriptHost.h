// The script host: runs one operation's mapper script in a fresh Squirrel VM,
// calling its entry functions in a fixed order with the step lines around
// them, and for a flash waits for each erase to finish.
#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>

struct OperationRun;
struct ProbeSession;

// Runs the entries of the run's scriptOperation (the worker's operation, or
// the read around a write) with that operation's natives, in a fresh VM that
// carries the run. True when the script steps succeeded: every entry call
// whose result counts succeeded, the dumper took every transfer and no erase
// wait was cancelled.
bool runMapperScript(OperationRun& run);

// The largest save memory a script may declare.
constexpr int kLargestSaveSize = 1 << 20;

// The size of the board's save memory, as the script's optional entry
// ram_size(d, size, tail CRC) returns it (null, or no such entry: `size`, the
// size of the settings). Nothing reaches the cartridge unless the entry sends
// it. False, after saying why, when the script does not load or the entry
// fails or returns anything but a size from 1 to kLargestSaveSize.
bool mapperScriptSaveSize(OperationRun& run, int size, int* bytes);

// What an optional entry function that answers with a table of integers gave.
struct ScriptAnswer {
    enum Status {
        Answered,    // a table: its integer slots are in `integers`
        NoAnswer,    // null: the script could not tell
        NotDefined,  // the script defines no such entry
        Failed,      // the script did not load, the entry raised an error, or answered otherwise
    };
    Status status = Failed;
    std::map<std::string, int32_t> integers;
    // Failed: what the VM reported, or why the answer was refused; not logged.
    QString report;
};

// Loads the worker's script into a fresh VM with the query and probe natives
// (bound to `session`) and calls only `entry`, with d and the integers, for
// its answer. print and show_log reach the worker's log. With a time limit
// (ms), a script still running after it is stopped and the query fails.
ScriptAnswer runScriptQuery(OperationRun& run, const char* entry,
                            std::initializer_list<int32_t> integers, ProbeSession* session,
                            int timeLimitMs = 0);
