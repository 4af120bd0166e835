// fcdumper-cli db-entry's reader on any file: the header checks, the sizes it
// declares and the row written from them.
#include <cstdio>

#include "cli/DbEntryCommand.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The rows go to a file of our own that is started afresh now and then.
    static int runs = 0;
    if (runs++ % 512 == 0) {
        if (!std::freopen((fuzz::tempDir() + "/stdout").c_str(), "w", stdout) ||
            !std::freopen((fuzz::tempDir() + "/stderr").c_str(), "w", stderr)) {
            std::abort();
        }
    }
    const std::string path = fuzz::writeInput("image.nes", data, size);
    runDbEntryCommand({path});
    runDbEntryCommand({path, "--title", "Fuzz"});
    return 0;
}
