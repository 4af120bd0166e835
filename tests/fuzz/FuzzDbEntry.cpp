// fcdumper-cli db-entry's reader on any file: the header checks, the sizes it
// declares and the row written from them.
#include "cli/DbEntryCommand.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::writeInput("image.nes", data, size);
    runDbEntryCommand({path});
    runDbEntryCommand({path, "--title", "Fuzz"});
    return 0;
}
