// One firmware update attempt: find the dumper, classify it by its identity and
// bootloader, reboot it into its bootloader where it can, and rewrite its
// application area bank by bank with CRC checks. QtCore only; the Update tab's
// worker, the command line and the tests share it.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "firmware/FirmwarePackage.h"

// How a run reports and waits. log and progress must be set; sleep and clockMs
// default to real time (tests pass a simulated clock instead).
struct FirmwareUpdateHooks {
    std::function<void(const QString& text)> log;
    std::function<void(int ile, int max)> progress;
    std::function<void(int ms)> sleep;
    std::function<int64_t()> clockMs;  // a monotonic millisecond clock
};

// What the dumper runs and how it can be updated; the values are the ones the
// procedure has always used.
enum class BootKind : int {
    None = 0,                           // nothing this procedure knows how to reboot
    LegacyBootloader = 3,               // "BOOT0301..." on the known bootloader build
    Bootloader = 4,                     // "BOOT_NES_V2_400"
    ApplicationOnKnownBootloader = 13,  // can be rebooted into its bootloader from here
};

// The version in an application identity "NES_PCB02_FW<number>" (leading white
// space and a sign accepted, parsing stops at the first non-digit); 0 for any
// other identity or when no digits follow. `identity` is NUL-terminated.
int firmwareVersion(const uint8_t* identity);

// Versions from this one on need no update.
constexpr int kCurrentFirmwareVersion = 305;

class FirmwareUpdater {
    // The procedure's texts belong to the worker that shows them.
    Q_DECLARE_TR_FUNCTIONS(UpdateThread)

public:
    // `package` may be nullptr (a build without one): the run then refuses.
    FirmwareUpdater(const FirmwarePackage* package, FirmwareUpdateHooks hooks);

    // One attempt against the dumper at the current drive letter, holding the
    // dumper conversation throughout. Always ends with progress(1, 1); returns
    // 1 when the run ended normally (whether or not it wrote anything), 0 on
    // failure.
    int run();

private:
    // What the bank queries that classify the dumper found. A query that did
    // not get through is no mismatch: taken for one, a dumper whose cable was
    // pulled would look like one to reboot by hand, or to update.
    enum class Banks { Match, Differ, NoAnswer };
    struct BankCheck {
        uint32_t address;
        uint16_t expected;
    };

    int attempt();
    // False when a query went unanswered.
    bool classify(const uint8_t* identity, BootKind* kind);
    Banks checkBanks(const std::vector<BankCheck>& banks);
    Banks bootloaderBanks();
    Banks lastBanks();
    Banks allBanks();
    // The message and result of a run whose classification went unanswered.
    int noAnswer();
    int rebootIntoBootloader();
    int updateBanks(BootKind kind);
    // Sets the boot target that leaves this bootloader for the application,
    // and restarts the dumper. False when either command was not taken.
    bool bootApplication(BootKind kind);

    bool sent(uint32_t bytesWritten);
    void report(const QString& text);
    void sleep(int ms);
    // Polls the clock until `ms` have passed since `start`.
    void waitSince(int64_t start, int ms);

    const FirmwarePackage* package_;
    FirmwareUpdateHooks hooks_;
};
