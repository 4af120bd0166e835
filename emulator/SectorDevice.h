// The emulated dumper as a USB mass-storage device sees it: a disk of 512-byte
// sectors carrying a FAT16 volume (FatVolume), served by an NBD server
// (NbdPlugin.cpp) to a virtual machine whose kernel mounts it as a USB stick.
// Reads of the dumper files' sectors are answered by the dumper (answer area,
// identity, cartridge bus); every other sector is plain storage, so the host's
// FAT and directory updates land and read back. A command is a 512-byte frame
// with the marker and a valid CRC written to a data sector; which data sectors
// count is the device's policy:
//   Any  - a frame written to any data sector, in the order written;
//   File - only frames written to the clusters CMD.CMD had at the start.
// Not thread-safe: the server serialises requests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "emulator/EmulatedDumper.h"
#include "emulator/FatVolume.h"

namespace emu {

class SectorDevice {
public:
    enum class Policy { Any, File };

    struct Options {
        EmulatorOptions dumper;
        Policy policy = Policy::Any;
        std::string sectorTracePath;  // one line per request; empty for none
        uint32_t serial = 0;          // the volume serial in the boot sector
        // A cable pull: before the dumper's transaction number pullAt + 1 the
        // device calls `pulled` (once) and fails every request from then on,
        // until powerCycle(). 0: never.
        uint64_t pullAt = 0;
    };

    // Counters since the start, for figures and tests.
    struct Counts {
        uint64_t requests = 0;
        uint64_t sectorsRead = 0;
        uint64_t sectorsWritten = 0;
        uint64_t dumperTransactions = 0;  // reads of a dumper file, writes of frames
        uint64_t framesRun = 0;           // frames handed to the dumper
        uint64_t framesIgnored = 0;       // frames outside the sectors the policy watches
    };

    SectorDevice();
    ~SectorDevice();
    SectorDevice(const SectorDevice&) = delete;
    SectorDevice& operator=(const SectorDevice&) = delete;

    bool start(const Options& options, std::string* error);
    bool stop(std::string* error);
    // Power off and on again, as a replugged stick is: the dumper keeps its own
    // state (program flash, link key, boot side) and the cartridge its save
    // RAM, the disk keeps its sectors; a pull that struck is over.
    bool powerCycle(std::string* error);
    // Called (once per pull) when the pull strikes; the NBD plugin asks the
    // virtual machine's monitor to remove the stick from here.
    void onPull(std::function<void()> pulled) { pulled_ = std::move(pulled); }

    uint64_t size() const { return uint64_t(FatVolume::kTotalSectors) * FatVolume::kSectorSize; }
    // Byte ranges of the disk; false for a failed transfer (an I/O error to
    // the host). Partial sectors are allowed.
    bool read(uint64_t offset, uint8_t* buffer, uint32_t length);
    bool write(uint64_t offset, const uint8_t* data, uint32_t length);

    const Counts& counts() const { return counts_; }
    const FatVolume& volume() const { return *volume_; }
    EmulatedDumper& dumper() { return dumper_; }
    bool pulled() const { return pulled_now_; }
    // The disk as plain storage holds it (dumper files' sectors as last written,
    // which is what an image tool sees of the layout).
    const std::vector<uint8_t>& storage() const { return storage_; }

    static bool parsePolicy(const std::string& text, Policy* policy);

private:
    bool admit();  // counts one dumper transaction; false once pulled
    bool readSectors(uint64_t first, uint32_t count, uint8_t* buffer);
    bool writeSectors(uint64_t first, uint32_t count, const uint8_t* data);
    bool watchesForFrames(uint64_t sector) const;
    void trace(char kind, uint64_t first, uint32_t count, const std::string& text);

    Options options_;
    EmulatedDumper dumper_;
    std::unique_ptr<FatVolume> volume_;
    std::vector<uint8_t> storage_;
    Counts counts_;
    std::function<void()> pulled_;
    bool pulled_now_ = false;
    bool running_ = false;
    int powerCycles_ = 0;
    std::FILE* trace_ = nullptr;
    double startSeconds_ = 0;
};

}  // namespace emu
