#include "emulator/EmulatedDumper.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "device/CommandFrame.h"
#include "device/Crc16.h"
#include "device/DumperLink.h"
#include "device/FlashCipher.h"
#include "emulator/DumperFirmware.h"
#include "emulator/FaultInjector.h"
#include "emulator/FirmwareImages.h"

#include "emulator/InesImage.h"

namespace emu {

namespace {

constexpr size_t kLogCapacity = 50000;   // oldest entries go first; --trace keeps everything
constexpr uint32_t kPpuWindow = 0x4000;  // data file offsets below this read the PPU bus
constexpr uint16_t kDefaultPrgUnlock1 = 0xD555;
constexpr uint16_t kDefaultPrgUnlock2 = 0xAAAA;
constexpr uint16_t kDefaultChrUnlock1 = 0x1555;
constexpr uint16_t kDefaultChrUnlock2 = 0x0AAA;
constexpr uint64_t kPollStepMicros = 1;  // one status read of the emulated firmware
constexpr uint64_t kProgramTimeoutMicros = 10000;
// USB full-speed mass storage, as measured on devices of this class.
constexpr uint64_t kTransactionMicros = 1000;
constexpr uint64_t kBytesPerSecond = 800 * 1000;

std::string hex(uint32_t v, int digits, const char* prefix = "$") {
    char text[24];
    std::snprintf(text, sizeof text, "%s%0*X", prefix, digits, v);
    return text;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>* data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

const char* cartridgeOpcodeName(uint8_t opcode) {
    switch (opcode) {
        case frame::kInitDevice:
            return "initDevice";
        case frame::kCpuWriteBytes:
            return "cpuWriteBytes";
        case frame::kCpuWriteFlashBytes:
            return "cpuWriteFlashBytes";
        case frame::kPpuWriteBytes:
            return "ppuWriteBytes";
        case frame::kPrgFlashData:
            return "prgFlashData";
        case frame::kChrFlashData:
            return "chrFlashData";
        case frame::kFlashConfigure:
            return "flashConfigure";
        default:
            return nullptr;
    }
}

}  // namespace

EmulatedDumper::EmulatedDumper() : lastCpuWrite_(0x10000, -1) {}

EmulatedDumper::~EmulatedDumper() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) {
        stopLocked(nullptr);
    }
}

bool EmulatedDumper::start(const EmulatorOptions& options, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    return startLocked(options, nullptr, error);
}

bool EmulatedDumper::start(const EmulatorOptions& options, std::unique_ptr<Board> board,
                           std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!board) {
        *error = "no board given";
        return false;
    }
    return startLocked(options, std::move(board), error);
}

bool EmulatedDumper::startLocked(const EmulatorOptions& options, std::unique_ptr<Board> board,
                                 std::string* error) {
    if (running_) {
        *error = "the emulated dumper is already running";
        return false;
    }
    if (options.firmwareVersion < 0 || options.firmwareVersion > kMaxFirmwareVersion) {
        *error = "firmware version must be 0-" + std::to_string(kMaxFirmwareVersion);
        return false;
    }
    if (options.failingBank < -1 || options.failingBank >= int(frame::kApplicationBanks)) {
        *error = "the failing bank must be an application bank, 0-19";
        return false;
    }
    if (!board && !options.imagePath.empty()) {
        std::vector<uint8_t> file;
        if (!readWholeFile(options.imagePath, &file)) {
            *error = "cannot read " + options.imagePath;
            return false;
        }
        BoardConfig config;
        std::string why;
        if (!parseInesImage(file, &config, &why)) {
            *error = options.imagePath + ": " + why;
            return false;
        }
        if (options.mapperOverride >= 0) {
            config.mapper = options.mapperOverride;
            config.submapper = 0;
        }
        config.prgFlash = options.flash;
        config.chrFlash = options.flash && !config.chr.empty();
        config.clock = &clock_;
        config.eraseNeverFinishes = options.eraseNeverFinishes;
        (options.flashStuckChr ? config.chrFlashStuckOffset : config.prgFlashStuckOffset) =
            options.flashStuckOffset;
        board = createBoard(config, &why);
        if (!board) {
            *error = options.imagePath + ": " + why;
            return false;
        }
    }

    auto firmware = std::make_unique<DumperFirmware>(options);
    std::vector<uint8_t> state = options.state;
    const bool fromFile =
        state.empty() && !options.statePath.empty() && std::filesystem::exists(options.statePath);
    if (!state.empty() || fromFile) {
        std::string why;
        if ((fromFile && !readWholeFile(options.statePath, &state)) ||
            !firmware->restoreState(state, &why)) {
            const std::string where = fromFile ? options.statePath : std::string("the state");
            *error = where + ": " + (why.empty() ? "cannot read the state" : why);
            return false;
        }
    }

    options_ = options;
    // The state's link key is the one the dumper answers with and enciphers with.
    std::copy_n(firmware->linkKey(), sizeof options_.linkKey, options_.linkKey);
    board_ = std::move(board);
    firmware_ = std::move(firmware);
    faults_ = std::make_unique<FaultInjector>(options_);
    cipher_ = std::make_unique<FlashCipher>();
    cipher_->setKey(options_.linkKey);
    oldAdapter_ = false;
    flash_ = FlashSettings();
    std::fill(lastCpuWrite_.begin(), lastCpuWrite_.end(), -1);
    restartsSeen_ = 0;
    commandFile_.clear();
    commandExecuted_ = 0;
    log_.clear();
    rejected_ = 0;
    lastRejection_.clear();

    savePath_ = options_.savePath;
    if (savePath_.empty() && !options_.imagePath.empty()) {
        savePath_ = std::filesystem::path(options_.imagePath).replace_extension(".sav").string();
    }
    if (board_) {
        board_->powerOn();
        std::vector<uint8_t>* ram = board_->saveRam();
        std::vector<uint8_t> saved;
        if (ram && !savePath_.empty() && readWholeFile(savePath_, &saved)) {
            std::copy_n(saved.begin(), std::min(saved.size(), ram->size()), ram->begin());
        }
        std::string why;
        if (!faults_->keepSaveRamBit(board_.get(), &why)) {
            *error = why;
            board_.reset();
            return false;
        }
    }
    if (!options_.tracePath.empty()) {
        trace_ = std::fopen(options_.tracePath.c_str(), "w");
        if (!trace_) {
            *error = "cannot write the trace file " + options_.tracePath;
            board_.reset();
            return false;
        }
        std::fprintf(trace_, "# fcdumper-emu transaction log: seconds, kind, file, what\n");
        std::fflush(trace_);
    }
    running_ = true;
    return true;
}

bool EmulatedDumper::stop(std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopLocked(error);
}

bool EmulatedDumper::stopLocked(std::string* error) {
    if (!running_) {
        return true;
    }
    running_ = false;
    if (trace_) {
        std::fclose(trace_);
        trace_ = nullptr;
    }
    bool saved = true;
    if (!options_.statePath.empty()) {
        const std::vector<uint8_t> state = firmware_->saveState();
        if (writeHostFile(options_.statePath, state.data(), static_cast<uint32_t>(state.size())) !=
            state.size()) {
            if (error) {
                *error = "cannot write the state to " + options_.statePath;
            }
            saved = false;
        }
    }
    std::vector<uint8_t>* ram = board_ ? board_->saveRam() : nullptr;
    if (ram && !ram->empty() && !savePath_.empty() &&
        writeHostFile(savePath_, ram->data(), static_cast<uint32_t>(ram->size())) != ram->size()) {
        if (error) {
            *error = "cannot write the save RAM to " + savePath_;
        }
        saved = false;
    }
    return saved;
}

bool EmulatedDumper::isDumperFile(const std::string& file) {
    return file == kIdentityFile || file == kCommandFile || file == kDataFile;
}

uint32_t EmulatedDumper::fileSize(const std::string& file) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file == kIdentityFile) {
        return kIdentityFileSize;
    }
    if (file == kDataFile) {
        return kDataFileSize;
    }
    if (file == kCommandFile) {
        return static_cast<uint32_t>(commandFile_.size());
    }
    return 0;
}

bool EmulatedDumper::pluggedIn() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_ && !faults_->unplugged();
}

void EmulatedDumper::simulateTransfer(uint32_t bytes) const {
    if (options_.timing) {
        std::this_thread::sleep_for(std::chrono::microseconds(
            kTransactionMicros + uint64_t(bytes) * 1000000 / kBytesPerSecond));
    }
}

bool EmulatedDumper::admitTransaction(const std::string& file, uint32_t offset, uint32_t length) {
    if (running_ && faults_->admit()) {
        return true;
    }
    log(Transaction::Failed, file, offset, length,
        running_ ? "unplugged (fault): transaction refused" : "the dumper is not running");
    return false;
}

EmulatedDumper::Result EmulatedDumper::read(const std::string& file, uint32_t offset,
                                            uint8_t* buffer, uint32_t length, uint32_t* delivered) {
    std::lock_guard<std::mutex> lock(mutex_);
    *delivered = 0;
    if (!isDumperFile(file)) {
        return Result::NoSuchFile;
    }
    if (!admitTransaction(file, offset, length)) {
        return Result::Unplugged;
    }
    if (offset % kSectorSize != 0 || length % kSectorSize != 0) {
        log(Transaction::Failed, file, offset, length,
            "read refused: offset and length must be multiples of 512");
        return Result::Misaligned;
    }
    simulateTransfer(length);
    const uint32_t size = file == kCommandFile    ? static_cast<uint32_t>(commandFile_.size())
                          : file == kIdentityFile ? kIdentityFileSize
                                                  : kDataFileSize;
    const uint32_t count = offset >= size ? 0 : std::min(length, size - offset);
    std::string text;
    if (file == kIdentityFile) {
        if (firmware_->answerFails() && offset < DumperFirmware::kAnswerSize) {
            log(Transaction::Failed, file, offset, length,
                "read of the answer area failed (fault)");
            return Result::DeviceError;
        }
        readIdentityFile(offset, buffer, count);
        text = offset < DumperFirmware::kAnswerSize          ? "answer area"
               : offset <= 0x8000 && offset + count > 0x8000 ? "identity " + firmware_->identity()
                                                             : "";
    } else if (file == kDataFile) {
        readDataFile(offset, buffer, count);
        if (count > 0) {
            const uint32_t last = offset + count - 1;
            text = offset < kPpuWindow
                       ? "PPU " + hex(offset, 4) + "-" + hex(std::min(last, kPpuWindow - 1), 4)
                       : "CPU " + hex(offset, 4) + "-" + hex(last, 4);
            if (offset < kPpuWindow && last >= kPpuWindow) {
                text += ", CPU " + hex(kPpuWindow, 4) + "-" + hex(last, 4);
            }
        }
    } else {
        std::copy_n(commandFile_.begin() + offset, count, buffer);
    }
    *delivered = count;
    if (count < length) {
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " bytes delivered";
    }
    log(Transaction::Read, file, offset, length, text.empty() ? "plain data" : text);
    return Result::Ok;
}

void EmulatedDumper::readIdentityFile(uint32_t offset, uint8_t* buffer, uint32_t length) const {
    std::memset(buffer, 0, length);
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t at = offset + i;
        if (at < DumperFirmware::kAnswerSize) {
            buffer[i] = firmware_->answer()[at];
        }
    }
    const std::string identity = firmware_->identity();
    for (size_t k = 0; k < identity.size() && k < kIdentityLength; ++k) {
        const uint32_t at = kIdentityOffset + static_cast<uint32_t>(k);
        if (at >= offset && at < offset + length) {
            buffer[at - offset] = static_cast<uint8_t>(identity[k]);
        }
    }
}

void EmulatedDumper::readDataFile(uint32_t offset, uint8_t* buffer, uint32_t length) {
    if (!board_ || firmware_->inBootloader()) {
        // Nothing drives the bus: no cartridge, or a bootloader that does no cartridge work.
        std::memset(buffer, 0xFF, length);
        return;
    }
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t at = offset + i;
        buffer[i] = at < kPpuWindow ? board_->ppuRead(static_cast<uint16_t>(at))
                                    : board_->cpuRead(static_cast<uint16_t>(at));
    }
    faults_->distortRead(offset, buffer, length);
}

EmulatedDumper::Result EmulatedDumper::writeCommandFile(const uint8_t* data, uint32_t length) {
    const Result result = writeCommandData(0, data, length);
    endCommandWrite();
    return result;
}

EmulatedDumper::Result EmulatedDumper::writeCommandData(uint32_t offset, const uint8_t* data,
                                                        uint32_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (offset == 0) {
        if (commandExecuted_ < commandFile_.size()) {
            reject(commandExecuted_, "incomplete frame of " +
                                         std::to_string(commandFile_.size() - commandExecuted_) +
                                         " bytes");
        }
        commandFile_.clear();
        commandExecuted_ = 0;
        if (!admitTransaction(kCommandFile, 0, length)) {
            return Result::Unplugged;
        }
    } else if (!running_ || faults_->unplugged()) {
        return Result::Unplugged;
    } else if (offset != commandFile_.size()) {
        log(Transaction::Failed, kCommandFile, offset, length,
            "write refused: the command file is written from its start, in order");
        return Result::Misaligned;
    }
    simulateTransfer(length);
    commandFile_.insert(commandFile_.end(), data, data + length);
    while (commandExecuted_ + frame::kSize <= commandFile_.size()) {
        runFrame(commandFile_.data() + commandExecuted_, commandExecuted_);
        commandExecuted_ += frame::kSize;
    }
    return Result::Ok;
}

void EmulatedDumper::endCommandWrite() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (commandExecuted_ < commandFile_.size()) {
        reject(commandExecuted_, "incomplete frame of " +
                                     std::to_string(commandFile_.size() - commandExecuted_) +
                                     " bytes");
        commandExecuted_ = static_cast<uint32_t>(commandFile_.size());
    }
}

void EmulatedDumper::truncateCommandFile() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (commandExecuted_ < commandFile_.size()) {
        reject(commandExecuted_, "incomplete frame of " +
                                     std::to_string(commandFile_.size() - commandExecuted_) +
                                     " bytes");
    }
    commandFile_.clear();
    commandExecuted_ = 0;
}

void EmulatedDumper::reject(uint32_t offset, const std::string& reason) {
    ++rejected_;
    lastRejection_ = reason;
    log(Transaction::RejectedFrame, kCommandFile, offset, frame::kSize, reason);
}

void EmulatedDumper::runFrame(const uint8_t* frame, uint32_t offset) {
    firmware_->commandArrived();
    if (frame[0] != frame::kMarker) {
        reject(offset, "bad marker " + hex(frame[0], 2, "0x"));
        return;
    }
    const uint16_t computed = calcCrc16(frame, frame::kCrcOffset);
    const uint16_t carried =
        static_cast<uint16_t>((frame[frame::kCrcOffset] << 8) | frame[frame::kCrcOffset + 1]);
    if (computed != carried) {
        reject(offset, "bad CRC: the frame carries " + hex(carried, 4, "0x") + ", its bytes give " +
                           hex(computed, 4, "0x"));
        return;
    }
    std::string text;
    if (frame[1] == frame::kCartridgeClass) {
        if (!runCartridgeFrame(frame, &text)) {
            reject(offset, text);
            return;
        }
    } else if (frame[1] == frame::kSystemClass) {
        const DumperFirmware::Outcome outcome = firmware_->execute(frame, &text);
        if (outcome == DumperFirmware::Outcome::Rejected) {
            reject(offset, text);
            return;
        }
        if (firmware_->restarts() != restartsSeen_) {
            afterRestart();
        }
    } else {
        reject(offset, "unknown command class " + hex(frame[1], 2, "0x"));
        return;
    }
    log(Transaction::Frame, kCommandFile, offset, frame::kSize, text);
}

void EmulatedDumper::afterRestart() {
    restartsSeen_ = firmware_->restarts();
    oldAdapter_ = false;
    flash_ = FlashSettings();
    std::fill(lastCpuWrite_.begin(), lastCpuWrite_.end(), -1);
    if (board_) {
        board_->powerOn();
    }
}

bool EmulatedDumper::runCartridgeFrame(const uint8_t* frame, std::string* text) {
    const uint8_t opcode = frame[2];
    const char* name = cartridgeOpcodeName(opcode);
    if (!name) {
        *text = "unknown cartridge opcode " + hex(opcode, 2, "0x");
        return false;
    }
    const uint32_t address = frame::getLe32(frame + frame::kAddressOffset);
    const uint32_t length = frame::getLe32(frame + frame::kLengthOffset);
    if (address > 0xFFFF) {
        *text = std::string(name) + ": address " + hex(address, 8, "0x") + " beyond 16 bits";
        return false;
    }
    if (firmware_->inBootloader()) {
        *text = std::string(name) + " ignored: the bootloader does no cartridge work";
        return true;
    }
    switch (opcode) {
        case frame::kInitDevice:
            oldAdapter_ = frame[frame::kFlagOffset] != 0;
            flash_ = FlashSettings();
            *text = std::string("initDevice oldAdapter=") + (oldAdapter_ ? "1" : "0");
            return true;
        case frame::kCpuWriteBytes:
        case frame::kCpuWriteFlashBytes:
        case frame::kPpuWriteBytes:
            if (length != 1) {
                *text = std::string(name) + ": length " + std::to_string(length) + ", expected 1";
                return false;
            }
            return hostBusWrite(opcode, frame, text);
        case frame::kPrgFlashData:
        case frame::kChrFlashData:
            if (length == 0 || length > frame::kMaxFlashChunk) {
                *text = std::string(name) + ": bad length " + std::to_string(length);
                return false;
            }
            return programFlashChunk(opcode == frame::kChrFlashData, frame, text);
        case frame::kFlashConfigure: {
            const uint8_t* d = frame + frame::kDataOffset;
            flash_.configured = true;
            flash_.unlock1 = frame::getLe16(d);
            flash_.unlock2 = frame::getLe16(d + 4);
            flash_.bankRegister = frame::getLe16(d + 8);
            flash_.bankValues = frame::getLe16(d + 12);
            *text = "flashConfigure " + hex(flash_.unlock1, 4) + " " + hex(flash_.unlock2, 4) +
                    " " + hex(flash_.bankRegister, 4) + " " + hex(flash_.bankValues, 4);
            return true;
        }
    }
    return false;
}

bool EmulatedDumper::hostBusWrite(uint8_t opcode, const uint8_t* frame, std::string* text) {
    const uint16_t address = static_cast<uint16_t>(frame::getLe32(frame + frame::kAddressOffset));
    const uint8_t value = frame[frame::kDataOffset];
    *text =
        std::string(cartridgeOpcodeName(opcode)) + " " + hex(address, 4) + " <- " + hex(value, 2);
    if (board_) {
        if (opcode == frame::kCpuWriteBytes) {
            board_->cpuWrite(address, value);
            lastCpuWrite_[address] = value;
            faults_->afterCpuWrite(board_.get());
        } else if (opcode == frame::kCpuWriteFlashBytes) {
            board_->cpuWriteFlash(address, value);
            faults_->afterCpuWrite(board_.get());
        } else {
            board_->ppuWrite(address & 0x3FFF, value);
        }
    }
    return true;
}

bool EmulatedDumper::programFlashChunk(bool chr, const uint8_t* frame, std::string* text) {
    const uint16_t address = static_cast<uint16_t>(frame::getLe32(frame + frame::kAddressOffset));
    const uint32_t length = frame::getLe32(frame + frame::kLengthOffset);
    // The first 8 bytes travel enciphered; a shorter chunk carries a whole block.
    uint8_t data[frame::kMaxFlashChunk + 8];
    std::memcpy(data, frame + frame::kDataOffset, std::max<uint32_t>(length, 8));
    cipher_->decipher(data);
    *text = std::string(chr ? "chrFlashData " : "prgFlashData ") + hex(address, 4) + "+" +
            std::to_string(length);
    if (!board_) {
        *text += " (no cartridge)";
        return true;
    }
    uint32_t failed = 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (!programByte(chr, static_cast<uint16_t>(address + i), data[i])) {
            ++failed;
        }
    }
    if (failed) {
        *text += ": " + std::to_string(failed) + " byte(s) still busy after 10 ms";
    }
    return true;
}

void EmulatedDumper::writeUnlockCycle(bool chr, uint16_t address, uint8_t value,
                                      uint8_t bankValue) {
    if (flash_.bankRegister) {
        board_->cpuWrite(flash_.bankRegister, bankValue);
    }
    if (chr) {
        board_->ppuWrite(address & 0x3FFF, value);
    } else {
        board_->cpuWriteFlash(address, value);
    }
}

uint8_t EmulatedDumper::busRead(bool chr, uint16_t address) {
    return chr ? board_->ppuRead(address & 0x3FFF) : board_->cpuRead(address);
}

bool EmulatedDumper::programByte(bool chr, uint16_t address, uint8_t value) {
    const uint16_t unlock1 = flash_.configured ? flash_.unlock1
                             : chr             ? kDefaultChrUnlock1
                                               : kDefaultPrgUnlock1;
    const uint16_t unlock2 = flash_.configured ? flash_.unlock2
                             : chr             ? kDefaultChrUnlock2
                                               : kDefaultPrgUnlock2;
    const uint8_t bankLow = static_cast<uint8_t>(flash_.bankValues);
    const uint8_t bankHigh = static_cast<uint8_t>(flash_.bankValues >> 8);
    writeUnlockCycle(chr, unlock1, 0xAA, bankLow);
    writeUnlockCycle(chr, unlock2, 0x55, bankHigh);
    writeUnlockCycle(chr, unlock1, 0xA0, bankLow);
    if (flash_.bankRegister && lastCpuWrite_[flash_.bankRegister] >= 0) {
        board_->cpuWrite(flash_.bankRegister,
                         static_cast<uint8_t>(lastCpuWrite_[flash_.bankRegister]));
    }
    if (chr) {
        board_->ppuWrite(address & 0x3FFF, value);
    } else {
        board_->cpuWriteFlash(address, value);
    }
    // Toggle-bit polling: the chip is done when two reads in a row agree. The
    // emulated time jumps by one read cycle per poll instead of passing for real.
    uint8_t previous = busRead(chr, address);
    for (uint64_t waited = 0; waited < kProgramTimeoutMicros; waited += kPollStepMicros) {
        clock_.advance(kPollStepMicros);
        const uint8_t current = busRead(chr, address);
        if (current == previous) {
            return true;
        }
        previous = current;
    }
    return false;
}

void EmulatedDumper::log(Transaction::Kind kind, const std::string& file, uint32_t offset,
                         uint32_t length, const std::string& text) {
    Transaction t;
    t.kind = kind;
    t.file = file;
    t.offset = offset;
    t.length = length;
    t.text = text;
    if (trace_) {
        static const char* const kKinds[] = {"read", "frame", "REJECTED", "FAILED"};
        const double seconds = static_cast<double>(clock_.nowMicros()) / 1e6;
        std::fprintf(trace_, "%12.6f %-8s %s@0x%05X+%u: %s\n", seconds, kKinds[kind], file.c_str(),
                     offset, length, text.c_str());
        std::fflush(trace_);
    }
    if (log_.size() >= kLogCapacity) {
        log_.pop_front();
    }
    log_.push_back(std::move(t));
}

std::vector<Transaction> EmulatedDumper::transactions() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<Transaction>(log_.begin(), log_.end());
}

void EmulatedDumper::clearTransactions() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
}

int EmulatedDumper::rejectedFrames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rejected_;
}

std::string EmulatedDumper::lastRejection() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastRejection_;
}

Board* EmulatedDumper::board() {
    std::lock_guard<std::mutex> lock(mutex_);
    return board_.get();
}

std::string EmulatedDumper::identity() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return firmware_ ? firmware_->identity() : std::string();
}

bool EmulatedDumper::oldAdapter() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return oldAdapter_;
}

bool EmulatedDumper::inBootloader() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return firmware_ && firmware_->inBootloader();
}

FlashSettings EmulatedDumper::flashSettings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return flash_;
}

std::vector<uint8_t> EmulatedDumper::programFlash() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return firmware_ ? firmware_->programFlash() : std::vector<uint8_t>();
}

std::vector<uint8_t> EmulatedDumper::savedState() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return firmware_ ? firmware_->saveState() : std::vector<uint8_t>();
}

const uint8_t* EmulatedDumper::linkKey() const {
    return options_.linkKey;
}

std::string EmulatedDumper::savePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return savePath_;
}

}  // namespace emu
