// The dumper's own side: its program flash (bootloader and application area),
// which of the two is running, the boot target, the link key, and the system
// commands (class 0xF0) that act on them. The answer area is what offset 0 of
// the identity file shows: the answer of the last system command that gave one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace emu {

struct EmulatorOptions;

class DumperFirmware {
public:
    explicit DumperFirmware(const EmulatorOptions& options);

    enum class Outcome {
        Done,      // executed
        Ignored,   // a valid command this mode does not honour (a bank write outside an update)
        Rejected,  // malformed: unknown opcode, bad parameter
    };
    // One system frame whose marker and CRC were already checked. `text`
    // receives a readable description (or the reason for a rejection).
    Outcome execute(const uint8_t* frame, std::string* text);

    bool inBootloader() const { return bootloaderRunning_; }
    // What the identity file shows at 0x8000 (at most 16 characters).
    std::string identity() const;
    // How many times the dumper restarted (the cartridge side resets with it).
    uint64_t restarts() const { return restarts_; }

    static constexpr uint32_t kAnswerSize = 512;
    const uint8_t* answer() const { return answer_; }
    // True while the answer area cannot be read (the failing-link-key fault);
    // the next command clears it.
    bool answerFails() const { return answerFails_; }
    void commandArrived() { answerFails_ = false; }

    const uint8_t* linkKey() const { return linkKey_; }
    // The state a replug resumes from: the program flash, the link key, the
    // bootloader build and whether the next power-on starts the bootloader.
    // saveState() gives the bytes of a state file; restoreState() takes them
    // (false with a reason when they are not a state file).
    std::vector<uint8_t> saveState() const;
    bool restoreState(const std::vector<uint8_t>& state, std::string* error);
    // The bootloader runs at the next power-on: it runs now and no boot target
    // was set since, or one was set for it, or the application area is not intact.
    bool startsInBootloader() const;
    const std::vector<uint8_t>& programFlash() const { return flash_; }
    // Version of the image in the application area, 0 when it holds none.
    int applicationVersion() const;

private:
    Outcome readLinkKey(std::string* text);
    Outcome setBootTarget(const uint8_t* frame, std::string* text);
    Outcome beginUpdate(std::string* text);
    Outcome eraseBank(uint32_t address, std::string* text);
    Outcome readBankCrc(uint32_t address, std::string* text);
    Outcome writeBank(const uint8_t* frame, std::string* text);
    Outcome restart(std::string* text);
    // The application bank (0-19) that holds `address`, or -1.
    static int applicationBank(uint32_t address);
    bool updateAllowed(std::string* text, const char* what) const;
    void setAnswer(const uint8_t* data, uint32_t length);

    std::vector<uint8_t> flash_;  // 64 KiB from 0x08000000
    uint8_t linkKey_[8] = {};
    uint8_t answer_[kAnswerSize] = {};
    bool answerFails_ = false;
    bool bootloaderRunning_ = false;
    bool legacyBootloader_ = false;
    bool bootToBootloader_ = false;  // boot target for the next restart
    bool bootTargetSet_ = false;     // a boot target was set since the last restart
    bool updating_ = false;          // beginUpdate seen by the running bootloader
    int failingBank_ = -1;
    bool failLinkKey_ = false;
    uint64_t restarts_ = 0;
};

}  // namespace emu
