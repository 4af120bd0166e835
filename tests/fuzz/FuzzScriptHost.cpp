// The script host on any script text: compiled and run as a dump of an
// empty slot, with every native bound. The mapper script is outside input;
// what must hold is that the host reports, never crashes. (Scripts that loop
// forever are reported by libFuzzer as timeouts.)
#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>

#include "emulator/ScopedEmulator.h"
#include "operations/FamicomThread.h"
#include "operations/ScriptHost.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::string gImage;  // for a flash: 16 KiB of PRG and 8 KiB of CHR
std::string gSave;   // for a save-RAM write: 8 KiB

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // A save-RAM write keeps a backup in the user's data folder: this process's own.
    setenv("XDG_DATA_HOME", (fuzz::tempDir() + "/data").c_str(), 1);
    static QCoreApplication app(*argc, *argv);
    static emu::ScopedEmulator emulator{emu::EmulatorOptions()};
    std::vector<uint8_t> image(16 + 16384 + 8192, 0x11);
    const uint8_t header[] = {'N', 'E', 'S', 0x1A, 1, 1, 0, 0};
    std::memcpy(image.data(), header, sizeof header);
    std::fill(image.begin() + 8, image.begin() + 16, 0);
    gImage = fuzz::writeInput("image.nes", image.data(), image.size());
    const std::vector<uint8_t> save(8192, 0x22);
    gSave = fuzz::writeInput("save.sav", save.data(), save.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const int operation = input.byte() % 4;
    const std::vector<uint8_t> text = input.rest();
    const std::string path = fuzz::writeInput("script.nut", text.data(), text.size());
    FamicomThread worker;
    worker.operation = operation;
    worker.scriptPath = QString::fromStdString(path);
    worker.filePath = QString::fromStdString(operation == 1   ? gImage
                                             : operation == 3 ? gSave
                                                              : fuzz::tempDir() + "/out.bin");
    worker.prgSize = 16384;
    worker.chrSize = operation == 0 ? 8192 : 0;
    worker.ramSize = 8192;
    worker.eraseWaitMs = 0;
    worker.start();
    worker.wait();
    return 0;
}
