// The emulated dumper: the device's side of the file protocol (identity file,
// command file, data file), its firmware and bootloader with a program flash,
// and the cartridge board in its slot. Reached in-process through
// EmulatedVolumeLayer or mounted as a volume by fcdumper-emu.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/Board.h"

namespace emu {

enum class BootMode { Application, BootloaderV2, BootloaderLegacy };

struct EmulatorOptions {
    std::string imagePath;            // .nes image in the slot; empty: no cartridge (bus reads 0xFF)
    int mapperOverride = -1;          // board to build instead of the header's mapper
    bool flash = false;               // PRG (and CHR when it has CHR ROM) as NOR flash
    std::string savePath;             // .sav loaded at start and saved on stop; default beside the image
    std::string label = "RA Zavizo";  // volume label
    int firmwareVersion = 305;        // application version reported as "NES_PCB02_FW<version>"
    BootMode bootMode = BootMode::Application;
    bool knownBootloader = true;      // the bootloader banks hold the known build
    uint8_t linkKey[8] = {0x3A, 0x91, 0x5C, 0x07, 0xE4, 0x28, 0xB6, 0x6D};
    std::string tracePath;            // transaction log file; empty for none
    bool timing = false;              // add USB full-speed latency and throughput

    // Faults, for tests.
    int unplugAfter = -1;             // every transaction after the Nth fails
    bool unstableCartridge = false;   // the top 8 KiB of the CPU bus differ between reads
    int failingBank = -1;             // writes to this application bank do not take
    bool failLinkKey = false;         // readLinkKey gets no answer
    bool eraseNeverFinishes = false;  // flash erase stays busy forever
};

// One decoded transaction, for tests and for the --trace log.
struct Transaction {
    enum Kind { Read, Frame, RejectedFrame, Failed } kind;
    std::string file;     // file name on the volume
    uint32_t offset = 0;  // reads
    uint32_t length = 0;
    std::string text;     // decoded description
};

class EmulatedDumper {
public:
    // False (with a message) when the options cannot be used, e.g. a bad image.
    bool start(const EmulatorOptions& options, std::string* error);
    // Saves the save RAM beside the image (or to savePath). Called on unmount.
    bool stop(std::string* error);

    // The three files. Reads and writes take file names ("O-DRIVER.DMP",
    // "CMD.CMD", "DUMP.ROM"). Uncached reads must be sector-aligned (512).
    enum class Result { Ok, NoSuchFile, Misaligned, Unplugged };
    Result read(const std::string& file, uint32_t offset, uint8_t* buffer, uint32_t length,
                uint32_t* delivered);
    // One write of the command file: replaces its contents and runs every frame.
    Result writeCommandFile(const uint8_t* data, uint32_t length);
    uint32_t fileSize(const std::string& file) const;

    // For tests and scripts authors.
    std::vector<Transaction> transactions() const;
    int rejectedFrames() const;
    std::string lastRejection() const;
    Board* board();
    std::string identity() const;
    bool oldAdapter() const;

    // (Members and the rest of the API belong to the implementation.)
};

}  // namespace emu
