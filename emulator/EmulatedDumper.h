// The emulated dumper: the device's side of the file protocol (identity file,
// command file, data file), its firmware and bootloader with a program flash,
// and the cartridge board in its slot. Reached in-process through
// EmulatedVolumeLayer (see ScopedEmulator.h) or mounted as a volume by
// fcdumper-emu. Thread-safe: every public call takes the dumper's lock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/Board.h"
#include "emulator/EmulatorClock.h"

class FlashCipher;

namespace emu {

class DumperFirmware;
class FaultInjector;

enum class BootMode { Application, BootloaderV2, BootloaderLegacy };

struct EmulatorOptions {
    std::string imagePath;    // .nes image in the slot; empty: no cartridge (bus reads 0xFF)
    int mapperOverride = -1;  // board to build instead of the header's mapper
    bool flash = false;       // PRG (and CHR when it has CHR ROM) as NOR flash
    std::string savePath;     // .sav loaded at start and saved on stop; default beside the image
    std::string label = "RA Zavizo";  // volume label
    bool wineDriveFiles = false;      // the mount also serves .windows-label and .windows-serial,
                                      // the files Wine reads a mapped drive's label and serial from
    int firmwareVersion = 305;        // application version reported as "NES_PCB02_FW<version>";
                                      // 0 leaves the application area blank
    BootMode bootMode = BootMode::Application;
    bool legacyBootloader = false;  // the bootloader is the legacy build even when starting in
                                    // the application (BootloaderLegacy implies it)
    bool knownBootloader = true;    // the bootloader banks hold the known build
    uint8_t linkKey[8] = {0x3A, 0x91, 0x5C, 0x07, 0xE4, 0x28, 0xB6, 0x6D};
    std::string tracePath;  // transaction log file; empty for none
    // The dumper's own state (program flash, link key, boot side) across runs:
    // loaded at start when the file exists, in place of the firmware options
    // above, and written on stop. Empty for none.
    std::string statePath;
    // The same state in memory (as savedState() gives it), for in-process
    // replugs; when set, statePath is not read at start.
    std::vector<uint8_t> state;
    bool timing = false;  // add USB full-speed latency and throughput

    // Faults, for tests.
    int unplugAfter = -1;             // every transaction after the Nth fails
    bool unstableCartridge = false;   // the top 8 KiB of the CPU bus differ between reads
    int failingBank = -1;             // writes to this application bank (0-19) do not take
    bool failLinkKey = false;         // readLinkKey gets no answer
    bool eraseNeverFinishes = false;  // a cartridge flash erase stays busy forever
    // Bit `stuckRamBit` of save-RAM byte `stuckRamByte` (the board's save
    // memory: battery RAM or serial EEPROM) keeps the value it had at start,
    // whatever is written; -1 for none.
    int stuckRamByte = -1;
    int stuckRamBit = 0;
    // The 4 KiB flash sector holding this PRG (or, with flashStuckChr, CHR)
    // offset keeps its contents: erases and byte programs there do not take.
    // -1 for none.
    int flashStuckOffset = -1;
    bool flashStuckChr = false;
    // A crafted volume (the mount only): the command file is served as a
    // symbolic link to this path, which the program must never write through.
    std::string commandFileLink;
    // A dumper whose volume stops answering (the mount only): while this file
    // exists, every request to the volume waits, unanswered, until it is gone
    // or the emulator stops.
    std::string freezeWhile;
};

// One decoded transaction, for tests and for the --trace log.
struct Transaction {
    enum Kind { Read, Frame, RejectedFrame, Failed } kind = Read;
    std::string file;     // file name on the volume
    uint32_t offset = 0;  // reads: file offset; frames: offset of the frame in the command file
    uint32_t length = 0;
    std::string text;  // decoded description
};

// The dumper's flash programming settings (flashConfigure).
struct FlashSettings {
    bool configured = false;    // false: the defaults (PRG $D555/$AAAA, CHR $1555/$0AAA)
    uint16_t unlock1 = 0;       // bus address of the 1st and 3rd unlock cycles
    uint16_t unlock2 = 0;       // bus address of the 2nd
    uint16_t bankRegister = 0;  // CPU address written before each unlock cycle, 0 for none
    uint16_t bankValues = 0;    // bits 7-0 before the unlock1 cycles, 15-8 before unlock2
};

class EmulatedDumper {
public:
    static constexpr const char* kIdentityFile = "O-DRIVER.DMP";
    static constexpr const char* kCommandFile = "CMD.CMD";
    static constexpr const char* kDataFile = "DUMP.ROM";
    static constexpr uint32_t kIdentityFileSize = 0x10000;
    static constexpr uint32_t kDataFileSize = 0x10000;
    static constexpr uint32_t kSectorSize = 512;

    EmulatedDumper();
    ~EmulatedDumper();  // stops (and saves) when still running
    EmulatedDumper(const EmulatedDumper&) = delete;
    EmulatedDumper& operator=(const EmulatedDumper&) = delete;

    // False (with a message) when the options cannot be used, e.g. a bad image.
    bool start(const EmulatorOptions& options, std::string* error);
    // Starts with a board built by the caller instead of options.imagePath (tests,
    // custom boards). The board is given the dumper's clock only through its own
    // construction: use clock() when building a flash board.
    bool start(const EmulatorOptions& options, std::unique_ptr<Board> board, std::string* error);
    // Saves the save RAM beside the image (or to savePath). Called on unmount.
    bool stop(std::string* error);

    // The three files. Reads and writes take file names ("O-DRIVER.DMP",
    // "CMD.CMD", "DUMP.ROM"). Reads must be sector-aligned (512) in offset and length.
    enum class Result { Ok, NoSuchFile, Misaligned, Unplugged, DeviceError };
    Result read(const std::string& file, uint32_t offset, uint8_t* buffer, uint32_t length,
                uint32_t* delivered);
    // One write of the command file: replaces its contents and runs every frame.
    Result writeCommandFile(const uint8_t* data, uint32_t length);
    // The same in pieces, as a mounted volume receives it: a piece at offset 0
    // starts a new command file (one transaction), later pieces must follow on;
    // each frame runs as soon as it is complete. endCommandWrite() refuses a
    // trailing partial frame; truncateCommandFile() empties the file.
    Result writeCommandData(uint32_t offset, const uint8_t* data, uint32_t length);
    void endCommandWrite();
    void truncateCommandFile();
    uint32_t fileSize(const std::string& file) const;
    static bool isDumperFile(const std::string& file);
    // False once the unplug fault has struck: every open, read and write fails.
    bool pluggedIn() const;

    // For tests and scripts authors.
    std::vector<Transaction> transactions() const;
    void clearTransactions();
    int rejectedFrames() const;
    std::string lastRejection() const;
    Board* board();
    std::string identity() const;
    bool oldAdapter() const;
    bool inBootloader() const;
    FlashSettings flashSettings() const;
    std::vector<uint8_t> programFlash() const;
    // What a state file would hold now (see EmulatorOptions::statePath).
    std::vector<uint8_t> savedState() const;
    const uint8_t* linkKey() const;
    const EmulatorOptions& options() const { return options_; }
    EmulatorClock& clock() { return clock_; }
    // The .sav file the save RAM goes to on stop (empty when none).
    std::string savePath() const;

private:
    bool startLocked(const EmulatorOptions& options, std::unique_ptr<Board> board,
                     std::string* error);
    bool stopLocked(std::string* error);
    // Counts a host transaction; false (logged) once the dumper is unplugged.
    bool admitTransaction(const std::string& file, uint32_t offset, uint32_t length);
    void runFrame(const uint8_t* frame, uint32_t offset);
    void reject(uint32_t offset, const std::string& reason);
    bool runCartridgeFrame(const uint8_t* frame, std::string* text);
    bool hostBusWrite(uint8_t opcode, const uint8_t* frame, std::string* text);
    bool programFlashChunk(bool chr, const uint8_t* frame, std::string* text);
    bool programByte(bool chr, uint16_t address, uint8_t value);
    void writeUnlockCycle(bool chr, uint16_t address, uint8_t value, uint8_t bankValue);
    uint8_t busRead(bool chr, uint16_t address);
    void readDataFile(uint32_t offset, uint8_t* buffer, uint32_t length);
    void readIdentityFile(uint32_t offset, uint8_t* buffer, uint32_t length) const;
    void afterRestart();
    void log(Transaction::Kind kind, const std::string& file, uint32_t offset, uint32_t length,
             const std::string& text);
    void simulateTransfer(uint32_t bytes) const;

    mutable std::mutex mutex_;
    EmulatorOptions options_;
    EmulatorClock clock_;
    std::unique_ptr<Board> board_;
    std::unique_ptr<DumperFirmware> firmware_;
    std::unique_ptr<FaultInjector> faults_;
    std::unique_ptr<FlashCipher> cipher_;  // keyed with the link key
    bool running_ = false;
    std::string savePath_;

    bool oldAdapter_ = false;
    FlashSettings flash_;
    std::vector<int16_t> lastCpuWrite_;  // per CPU address, -1 when never written by the host
    uint64_t restartsSeen_ = 0;

    std::vector<uint8_t> commandFile_;
    uint32_t commandExecuted_ = 0;  // bytes of commandFile_ already run as frames

    std::deque<Transaction> log_;
    int rejected_ = 0;
    std::string lastRejection_;
    std::FILE* trace_ = nullptr;
};

}  // namespace emu
