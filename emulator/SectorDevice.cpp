#include "emulator/SectorDevice.h"

#include <chrono>
#include <cstring>

#include "device/CommandFrame.h"
#include "device/Crc16.h"

namespace emu {

namespace {

constexpr uint32_t kSector = FatVolume::kSectorSize;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool isFrame(const uint8_t* sector) {
    const uint16_t crc = calcCrc16(sector, frame::kCrcOffset);
    return sector[0] == frame::kMarker && sector[frame::kCrcOffset] == uint8_t(crc >> 8) &&
           sector[frame::kCrcOffset + 1] == uint8_t(crc);
}

}  // namespace

SectorDevice::SectorDevice() = default;

SectorDevice::~SectorDevice() {
    stop(nullptr);
}

bool SectorDevice::parsePolicy(const std::string& text, Policy* policy) {
    if (text == "any") {
        *policy = Policy::Any;
    } else if (text == "file") {
        *policy = Policy::File;
    } else {
        return false;
    }
    return true;
}

bool SectorDevice::start(const Options& options, std::string* error) {
    if (running_) {
        *error = "the sector device is already running";
        return false;
    }
    if (!FatVolume::validLabel(options.dumper.label)) {
        *error = "a FAT volume label has 1-11 characters, none of \"*+,./:;<=>?[\\]|";
        return false;
    }
    options_ = options;
    volume_ = std::make_unique<FatVolume>(options.dumper.label, options.serial);
    if (!dumper_.start(options.dumper, error)) {
        return false;
    }
    volume_->format(&storage_);
    if (!options.sectorTracePath.empty()) {
        trace_ = std::fopen(options.sectorTracePath.c_str(), "w");
        if (!trace_) {
            *error = "cannot write the sector trace " + options.sectorTracePath;
            dumper_.stop(nullptr);
            return false;
        }
        std::fprintf(trace_, "# sector trace: seconds, R/W, first sector+count, what\n");
    }
    counts_ = Counts();
    pulled_now_ = false;
    powerCycles_ = 0;
    startSeconds_ = nowSeconds();
    running_ = true;
    return true;
}

bool SectorDevice::stop(std::string* error) {
    if (!running_) {
        return true;
    }
    running_ = false;
    std::string why;
    const bool ok = dumper_.stop(&why);
    if (trace_) {
        std::fprintf(trace_,
                     "# requests %llu, sectors read %llu, written %llu, dumper transactions %llu, "
                     "frames run %llu, ignored %llu\n",
                     (unsigned long long)counts_.requests, (unsigned long long)counts_.sectorsRead,
                     (unsigned long long)counts_.sectorsWritten,
                     (unsigned long long)counts_.dumperTransactions,
                     (unsigned long long)counts_.framesRun,
                     (unsigned long long)counts_.framesIgnored);
        std::fclose(trace_);
        trace_ = nullptr;
    }
    if (!ok && error) {
        *error = why;
    }
    return ok;
}

bool SectorDevice::powerCycle(std::string* error) {
    if (!running_) {
        *error = "the sector device is not running";
        return false;
    }
    EmulatorOptions next = options_.dumper;
    next.state = dumper_.savedState();
    // The fault that pulled the cable is over once it is plugged in again.
    next.unplugAfter = -1;
    ++powerCycles_;
    if (!next.tracePath.empty()) {
        next.tracePath += ".replug" + std::to_string(powerCycles_);
    }
    std::string why;
    if (!dumper_.stop(&why) && !why.empty()) {
        trace('#', 0, 0, "power off: " + why);
    }
    if (!dumper_.start(next, error)) {
        return false;
    }
    options_.pullAt = 0;
    pulled_now_ = false;
    trace('#', 0, 0, "power on again (replug " + std::to_string(powerCycles_) + ")");
    return true;
}

bool SectorDevice::admit() {
    if (pulled_now_) {
        return false;
    }
    if (options_.pullAt != 0 && counts_.dumperTransactions >= options_.pullAt) {
        pulled_now_ = true;
        trace('#', 0, 0,
              "cable pulled before dumper transaction " +
                  std::to_string(counts_.dumperTransactions + 1));
        if (pulled_) {
            pulled_();
        }
        return false;
    }
    ++counts_.dumperTransactions;
    return true;
}

bool SectorDevice::read(uint64_t offset, uint8_t* buffer, uint32_t length) {
    ++counts_.requests;
    if (!running_ || pulled_now_ || offset + length > size()) {
        return false;
    }
    if (offset % kSector == 0 && length % kSector == 0) {
        return readSectors(offset / kSector, length / kSector, buffer);
    }
    const uint64_t first = offset / kSector;
    const uint64_t end = (offset + length + kSector - 1) / kSector;
    std::vector<uint8_t> covering((end - first) * kSector);
    if (!readSectors(first, static_cast<uint32_t>(end - first), covering.data())) {
        return false;
    }
    std::memcpy(buffer, covering.data() + offset % kSector, length);
    return true;
}

bool SectorDevice::write(uint64_t offset, const uint8_t* data, uint32_t length) {
    ++counts_.requests;
    if (!running_ || pulled_now_ || offset + length > size()) {
        return false;
    }
    if (offset % kSector == 0 && length % kSector == 0) {
        return writeSectors(offset / kSector, length / kSector, data);
    }
    // A partial sector: read, modify, write back whole sectors.
    const uint64_t first = offset / kSector;
    const uint64_t end = (offset + length + kSector - 1) / kSector;
    std::vector<uint8_t> covering((end - first) * kSector);
    if (!readSectors(first, static_cast<uint32_t>(end - first), covering.data())) {
        return false;
    }
    std::memcpy(covering.data() + offset % kSector, data, length);
    return writeSectors(first, static_cast<uint32_t>(end - first), covering.data());
}

bool SectorDevice::readSectors(uint64_t first, uint32_t count, uint8_t* buffer) {
    counts_.sectorsRead += count;
    uint32_t i = 0;
    while (i < count) {
        uint32_t offset = 0;
        const FatVolume::File* file = volume_->fileAt(first + i, &offset);
        const bool answered = file && file->name != EmulatedDumper::kCommandFile;
        // The run of sectors that the same source serves.
        uint32_t run = 1;
        while (i + run < count) {
            uint32_t nextOffset = 0;
            const FatVolume::File* next = volume_->fileAt(first + i + run, &nextOffset);
            const bool nextAnswered = next && next->name != EmulatedDumper::kCommandFile;
            if (nextAnswered != answered || (answered && next != file)) {
                break;
            }
            ++run;
        }
        uint8_t* into = buffer + uint64_t(i) * kSector;
        if (answered) {
            uint32_t delivered = 0;
            if (!admit() || dumper_.read(file->name, offset, into, run * kSector, &delivered) !=
                                EmulatedDumper::Result::Ok) {
                trace('R', first + i, run, volume_->describe(first + i) + ": I/O error");
                return false;
            }
            std::memset(into + delivered, 0, run * kSector - delivered);
            trace('R', first + i, run,
                  volume_->describe(first + i) + ": answered by the dumper, transaction " +
                      std::to_string(counts_.dumperTransactions));
        } else {
            std::memcpy(into, storage_.data() + (first + i) * kSector, uint64_t(run) * kSector);
            trace('R', first + i, run, volume_->describe(first + i));
        }
        i += run;
    }
    return true;
}

bool SectorDevice::watchesForFrames(uint64_t sector) const {
    uint32_t offset = 0;
    const FatVolume::File* file = volume_->fileAt(sector, &offset);
    if (options_.policy == Policy::File) {
        return file && file->name == EmulatedDumper::kCommandFile;
    }
    // Any data sector but the ones the dumper answers itself.
    return sector >= volume_->firstDataSector() &&
           (!file || file->name == EmulatedDumper::kCommandFile);
}

bool SectorDevice::writeSectors(uint64_t first, uint32_t count, const uint8_t* data) {
    counts_.sectorsWritten += count;
    std::vector<uint8_t> frames;
    uint64_t ignored = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* sector = data + uint64_t(i) * kSector;
        uint32_t offset = 0;
        const FatVolume::File* file = volume_->fileAt(first + i, &offset);
        if (file && file->name != EmulatedDumper::kCommandFile) {
            continue;  // the dumper's own files take no data
        }
        std::memcpy(storage_.data() + (first + i) * kSector, sector, kSector);
        // In the command file's own clusters anything with the marker goes to
        // the firmware, which rejects a bad frame; elsewhere only a whole frame
        // is taken for one.
        const bool frameHere = options_.policy == Policy::File && watchesForFrames(first + i)
                                   ? sector[0] == frame::kMarker
                                   : isFrame(sector);
        if (frameHere && watchesForFrames(first + i)) {
            frames.insert(frames.end(), sector, sector + kSector);
        } else if (frameHere) {
            ++ignored;
        }
    }
    counts_.framesIgnored += ignored;
    std::string text = volume_->describe(first);
    if (count > 1) {
        text += " .. " + volume_->describe(first + count - 1);
    }
    if (ignored != 0) {
        text += ", " + std::to_string(ignored) + " frame(s) where the device does not look";
    }
    if (frames.empty()) {
        trace('W', first, count, text);
        return true;
    }
    const bool ok = admit() && dumper_.writeCommandFile(frames.data(), uint32_t(frames.size())) ==
                                   EmulatedDumper::Result::Ok;
    counts_.framesRun += ok ? frames.size() / kSector : 0;
    trace('W', first, count,
          text + ", " + std::to_string(frames.size() / kSector) + " frame(s)" +
              (ok ? " run, transaction " + std::to_string(counts_.dumperTransactions)
                  : std::string(": I/O error")));
    return ok;
}

void SectorDevice::trace(char kind, uint64_t first, uint32_t count, const std::string& text) {
    if (!trace_) {
        return;
    }
    if (kind == '#') {
        std::fprintf(trace_, "%12.6f #  %s\n", nowSeconds() - startSeconds_, text.c_str());
    } else {
        std::fprintf(trace_, "%12.6f %c  %llu+%u %s\n", nowSeconds() - startSeconds_, kind,
                     (unsigned long long)first, count, text.c_str());
    }
    std::fflush(trace_);
}

}  // namespace emu
