// An emulated dumper at a drive letter for the lifetime of one test.
//
//     emu::EmulatorOptions options;
//     options.imagePath = cartridgePath;       // a .nes (see CartridgeGenerator.h)
//     emu::ScopedEmulator emulator(options);   // starts it at E: and installs the layer
//     ASSERT_TRUE(emulator.ok()) << emulator.error();
//     ASSERT_TRUE(findDumper(0));              // the real link code finds it at E:
//     ... initDevice(0), readData(0xE000, ...), a whole worker run ...
//     emulator.dumper().transactions();        // what reached the "device"
//
// The constructor resets the process-wide dumper state and DeviceOps, starts
// the dumper (from options.imagePath, or from a board the test built itself),
// attaches it at the letter and installs the emulated volume layer; the
// destructor stops the dumper (saving its save RAM), puts the system's layer
// back and resets the process-wide state again. More volumes (another dumper,
// a USB stick) can be attached through layer().
#pragma once

#include <memory>
#include <string>

#include "emulator/EmulatedDumper.h"
#include "emulator/EmulatedVolumeLayer.h"

namespace emu {

class ScopedEmulator {
public:
    explicit ScopedEmulator(const EmulatorOptions& options = EmulatorOptions(), char letter = 'E');
    // With a board built by the test; `makeBoard` receives the dumper's clock
    // (flash boards need it) and may return nullptr for an empty slot.
    ScopedEmulator(const EmulatorOptions& options,
                   std::unique_ptr<Board> (*makeBoard)(const Clock& clock), char letter = 'E');
    ~ScopedEmulator();
    ScopedEmulator(const ScopedEmulator&) = delete;
    ScopedEmulator& operator=(const ScopedEmulator&) = delete;

    // False when the dumper did not start; error() says why.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    char letter() const { return letter_; }

    EmulatedDumper& dumper() { return dumper_; }
    EmulatedVolumeLayer& layer() { return layer_; }
    // Stops the dumper now (saving the save RAM); false with error() on failure.
    bool stop();

private:
    void install();

    char letter_;
    bool ok_ = false;
    std::string error_;
    EmulatedDumper dumper_;
    EmulatedVolumeLayer layer_;
};

}  // namespace emu
