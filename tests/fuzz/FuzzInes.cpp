// The iNES checks and the whole flash preparation on any file: the launch's
// header checks, then the worker's load of the image and its script run
// against an emulated flash cartridge, with a script that programs what the
// header declares.
#include <QCoreApplication>
#include <QFile>

#include "emulator/CartridgeGenerator.h"
#include "emulator/ScopedEmulator.h"
#include "operations/FamicomThread.h"
#include "operations/OperationLaunch.h"
#include "operations/RomImage.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const char* const kScript = R"(
function cpu_erase(d, size, crc) {}
function ppu_erase(d, size, unused) {}
function cpu_flash(d, size, unused) {
    for (local at = 0; at < size; at += 0x4000) prg_flash(d, 0x8000, size - at < 0x4000 ? size - at : 0x4000);
}
function ppu_flash(d, size, unused) {
    for (local at = 0; at < size; at += 0x2000) chr_flash(d, 0x0000, size - at < 0x2000 ? size - at : 0x2000);
}
)";

emu::ScopedEmulator* gEmulator = nullptr;
QString gScript;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    gScript = QString::fromStdString(fuzz::writeInput(
        "flash.nut", reinterpret_cast<const uint8_t*>(kScript), std::strlen(kScript)));
    // An empty slot reads 0xFF, so every erase wait ends at its first poll.
    static emu::ScopedEmulator emulator{emu::EmulatorOptions()};
    gEmulator = &emulator;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkImageHeader(data, static_cast<uint32_t>(size));
    if (size >= static_cast<size_t>(kInesHeaderSize)) {
        imageMapper(data);
        checkFlashImage(data);
        flashImageProblem(data);
    }
    const QString path = QString::fromStdString(fuzz::writeInput("image.nes", data, size));
    const LaunchOutput quiet{[](const QString&) {}, [] {}};
    if (flashImageMapper(path, quiet) < 0) {
        return 0;
    }
    FamicomThread worker;
    worker.operation = 1;
    worker.filePath = path;
    worker.scriptPath = gScript;
    worker.eraseWaitMs = 0;
    worker.start();
    worker.wait();
    return 0;
}
