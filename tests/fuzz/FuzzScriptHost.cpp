// The script host on any script text: compiled and run as the mapper script
// of an operation, with every native bound. The mapper script is outside
// input; what must hold is that the host reports, never crashes, and that
// Cancel ends any script (FuzzScriptRun.h).
#include "tests/fuzz/FuzzScriptRun.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::startScriptTarget(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const int operation = input.byte() % 4;
    const std::vector<uint8_t> text = input.rest();
    fuzz::runScript(operation, std::string(text.begin(), text.end()));
    return 0;
}
