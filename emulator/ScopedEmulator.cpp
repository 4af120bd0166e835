#include "emulator/ScopedEmulator.h"

#include "device/DumperLink.h"

namespace emu {

ScopedEmulator::ScopedEmulator(const EmulatorOptions& options, char letter) : letter_(letter) {
    ok_ = dumper_.start(options, &error_);
    install();
}

ScopedEmulator::ScopedEmulator(const EmulatorOptions& options,
                               std::unique_ptr<Board> (*makeBoard)(const Clock& clock), char letter)
    : letter_(letter) {
    std::unique_ptr<Board> board = makeBoard ? makeBoard(dumper_.clock()) : nullptr;
    ok_ =
        board ? dumper_.start(options, std::move(board), &error_) : dumper_.start(options, &error_);
    install();
}

void ScopedEmulator::install() {
    resetDumperProcess();
    if (ok_) {
        layer_.attach(letter_, &dumper_);
    }
    platform::setVolumeLayer(&layer_);
}

ScopedEmulator::~ScopedEmulator() {
    platform::setVolumeLayer(nullptr);
    dumper_.stop(nullptr);
    resetDumperProcess();
}

bool ScopedEmulator::stop() {
    return dumper_.stop(&error_);
}

}  // namespace emu
