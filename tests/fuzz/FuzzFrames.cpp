// The emulated dumper's frame parser: any bytes written to its command file,
// in one or several writes, followed by reads of its files, against a flash
// cartridge so that flash commands reach a chip.
#include "emulator/CartridgeGenerator.h"
#include "emulator/EmulatedDumper.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::string gImage;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    emu::CartridgeSpec spec;
    spec.mapper = 0;
    spec.prgSize = 32768;
    spec.chrSize = 8192;
    std::vector<uint8_t> image;
    std::string error;
    if (!emu::generateCartridge(spec, &image, &error)) {
        std::abort();
    }
    gImage = fuzz::writeInput("cart.nes", image.data(), image.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    emu::EmulatorOptions options;
    options.imagePath = gImage;
    options.flash = true;
    options.savePath = fuzz::tempDir() + "/cart.sav";
    const uint8_t mode = input.byte();
    options.bootMode = (mode & 3) == 1   ? emu::BootMode::BootloaderV2
                       : (mode & 3) == 2 ? emu::BootMode::BootloaderLegacy
                                         : emu::BootMode::Application;
    emu::EmulatedDumper dumper;
    std::string error;
    if (!dumper.start(options, &error)) {
        std::abort();
    }
    const std::vector<uint8_t> frames = input.rest();
    // Split into writes at the points the first byte names.
    const size_t pieces = 1 + (mode >> 4);
    size_t at = 0;
    for (size_t i = 0; i < pieces && at < frames.size(); ++i) {
        const size_t length = i + 1 == pieces ? frames.size() - at : (frames.size() - at) / 2;
        dumper.writeCommandFile(frames.data() + at, static_cast<uint32_t>(length));
        at += length;
    }
    uint8_t buffer[2048];
    uint32_t delivered = 0;
    dumper.read(emu::EmulatedDumper::kIdentityFile, 0, buffer, sizeof buffer, &delivered);
    dumper.read(emu::EmulatedDumper::kDataFile, 0x8000, buffer, sizeof buffer, &delivered);
    dumper.read(emu::EmulatedDumper::kDataFile, 0x0000, buffer, sizeof buffer, &delivered);
    dumper.stop(&error);
    return 0;
}
