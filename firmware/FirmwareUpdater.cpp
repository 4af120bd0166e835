#include "firmware/FirmwareUpdater.h"

#include <QThread>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "device/CommandFrame.h"
#include "device/DeviceCommands.h"
#include "device/DeviceText.h"
#include "device/DumperLink.h"
#include "device/DumperProblemText.h"
#include "device/platform/VolumeLayer.h"

namespace {

constexpr const char* kApplicationPrefix = "NES_PCB02_FW";
constexpr const char* kBootloaderIdentity = "BOOT_NES_V2_400";
constexpr const char* kLegacyBootloaderPrefix = "BOOT0301";

// Banks 13-15 tell whether the application area already holds this firmware.
constexpr int kLastBanks[] = {13, 14, 15};

constexpr int kEraseWaitMs = 100;
constexpr int kRebootWaitMs = 1000;
constexpr int kClockPollMs = 10;
constexpr int kBankSteps = kFirmwareBankCount + 1;  // the bar never reaches 100 % on banks

uint32_t applicationBank(int j) {
    return frame::kApplicationBase + static_cast<uint32_t>(j) * frame::kBankSize;
}

bool startsWith(const uint8_t* identity, const char* prefix) {
    return std::strncmp(reinterpret_cast<const char*>(identity), prefix, std::strlen(prefix)) == 0;
}

int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int firmwareVersion(const uint8_t* identity) {
    if (!startsWith(identity, kApplicationPrefix)) {
        return 0;
    }
    const char* p = reinterpret_cast<const char*>(identity) + std::strlen(kApplicationPrefix);
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int version = 0;
    // The identity is at most 16 bytes, so at most 4 digits follow: no overflow.
    while (*p >= '0' && *p <= '9') {
        version = version * 10 + (*p - '0');
        ++p;
    }
    return negative ? -version : version;
}

FirmwareUpdater::FirmwareUpdater(const FirmwarePackage* package, FirmwareUpdateHooks hooks)
    : package_(package), hooks_(std::move(hooks)) {
    if (!hooks_.sleep) {
        hooks_.sleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    }
    if (!hooks_.clockMs) {
        hooks_.clockMs = steadyMs;
    }
}

int FirmwareUpdater::run() {
    const int err = attempt();
    hooks_.progress(1, 1);
    return err;
}

int FirmwareUpdater::attempt() {
    if (!package_) {
        report(tr("This build carries no firmware package."));
        return 0;
    }
    DumperConversation conversation(dumperConversationMutex());
    const DumperState& state = dumperState();
    if (!findDumper(state.driveLetter)) {
        report(dumperNotFoundText(tr("Can not found RA Zavizo.")));
        return 0;
    }
    const uint8_t* identity = state.deviceIdentity;
    report(tr("--Device information--"));
    report(tr("Driver label: ") +
           QString::fromUtf8(printableDeviceText(state.driverLabel).c_str()));
    report(tr("Device firmware: ") +
           QString::fromUtf8(printableDeviceText(reinterpret_cast<const char*>(identity)).c_str()));
    report(QStringLiteral("\r\n"));
    // The emulated dumper's package is made-up bytes: a real dumper in its
    // bootloader would take them and be left without a working application.
    if ((package_->flags & kPackageForEmulatedDumper) &&
        !platform::volumeLayer().isEmulatedDumper(state.driveLetter)) {
        report(
            tr("This build carries the emulated dumper's firmware package; it is never "
               "written to a real dumper. Nothing was sent."));
        return 0;
    }

    const int version = firmwareVersion(identity);
    BootKind kind = BootKind::None;
    if (!classify(identity, &kind)) {
        return noAnswer();
    }
    if (version == 0 && kind == BootKind::None) {
        report(tr("Not support this device."));
        return 0;
    }
    if (version >= kCurrentFirmwareVersion) {
        report(tr("Not need update firmware."));
        return 1;
    }
    // A bootloader runs because the application area is incomplete or was
    // asked for: it may hold any mix of banks after an interrupted update, so
    // only the whole area counts there. An application already runs, and its
    // last banks tell its build.
    const bool bootloader = kind == BootKind::Bootloader || kind == BootKind::LegacyBootloader;
    const Banks banks = bootloader ? allBanks() : lastBanks();
    if (banks == Banks::NoAnswer) {
        return noAnswer();
    }
    if (banks == Banks::Match) {
        report(tr("Firmware is the last one."));
        // A bootloader over a complete area is where an update cut off just
        // before its restart leaves the dumper: it is sent to the application
        // as the update would have, or it would stay in its bootloader.
        if (bootloader) {
            return bootApplication(kind) ? 1 : 0;
        }
        report(tr("Reinsert the USB data cable and enter the normal mode."));
        return 1;
    }
    switch (kind) {
        case BootKind::None:
            report(tr("Please hold bootloader button on the dumper."));
            report(tr("Then reinsert the USB data cable."));
            report(tr("When reboot device finished,please update again."));
            return 1;
        case BootKind::ApplicationOnKnownBootloader:
            return rebootIntoBootloader();
        case BootKind::LegacyBootloader:
        case BootKind::Bootloader:
            return updateBanks(kind);
    }
    return 0;
}

bool FirmwareUpdater::classify(const uint8_t* identity, BootKind* kind) {
    *kind = std::memcmp(identity, kBootloaderIdentity, std::strlen(kBootloaderIdentity)) == 0
                ? BootKind::Bootloader
                : BootKind::None;
    if (startsWith(identity, kLegacyBootloaderPrefix)) {
        const Banks known = bootloaderBanks();
        if (known == Banks::NoAnswer) {
            return false;
        }
        if (known == Banks::Match) {
            *kind = BootKind::LegacyBootloader;
        }
    }
    // Every dumper is asked, also one already classified above.
    const Banks known = bootloaderBanks();
    if (known == Banks::NoAnswer) {
        return false;
    }
    if (known == Banks::Match && *kind == BootKind::None) {
        *kind = BootKind::ApplicationOnKnownBootloader;
    }
    return true;
}

FirmwareUpdater::Banks FirmwareUpdater::checkBanks(const std::vector<BankCheck>& banks) {
    Banks result = Banks::Match;
    for (const BankCheck& bank : banks) {
        uint16_t crc = 0;
        if (!queryBankCrc(bank.address, &crc)) {
            return Banks::NoAnswer;
        }
        if (crc != bank.expected) {
            result = Banks::Differ;
        }
    }
    return result;
}

FirmwareUpdater::Banks FirmwareUpdater::bootloaderBanks() {
    std::vector<BankCheck> banks;
    for (int n = 0; n < kBootloaderBankCount; ++n) {
        banks.push_back({frame::kFlashBase + n * frame::kBankSize, package_->bootloaderCrcs[n]});
    }
    return checkBanks(banks);
}

FirmwareUpdater::Banks FirmwareUpdater::lastBanks() {
    std::vector<BankCheck> banks;
    for (int j : kLastBanks) {
        banks.push_back({applicationBank(j), package_->bankCrcs[j]});
    }
    return checkBanks(banks);
}

FirmwareUpdater::Banks FirmwareUpdater::allBanks() {
    std::vector<BankCheck> banks;
    for (int j = 0; j < kFirmwareBankCount; ++j) {
        banks.push_back({applicationBank(j), package_->bankCrcs[j]});
    }
    return checkBanks(banks);
}

int FirmwareUpdater::noAnswer() {
    report(
        tr("The dumper stopped answering before the update could begin: reinsert the USB data "
           "cable and update again."));
    return 0;
}

int FirmwareUpdater::rebootIntoBootloader() {
    report(tr("Auto reboot device , please wait..."));
    report(tr("When reboot device finished,please update again."));
    if (!sent(setBootTarget(frame::kBootToBootloader))) {
        return 0;
    }
    sleep(kRebootWaitMs);
    if (!sent(restartDevice())) {
        return 0;
    }
    waitSince(hooks_.clockMs(), kRebootWaitMs);
    report(tr("Reboot success. please update again."));
    return 1;
}

int FirmwareUpdater::updateBanks(BootKind kind) {
    report(tr("Start update firmware."));
    beginUpdate();
    uint8_t key[8] = {};
    if (!readLinkKey(key, sizeof key)) {
        // Without the key the mask would be garbage: touch no bank.
        report(tr("Upgrade firmware failed!"));
        return 0;
    }
    // The dumper expects the image masked with the link key; the package stays as it is.
    std::vector<uint8_t> masked(package_->image, package_->image + kFirmwareImageSize);
    for (size_t i = 0; i < masked.size(); ++i) {
        masked[i] ^= key[i % sizeof key];
    }

    // Bank 0 is what makes the application area bootable: it is erased before
    // anything else is touched and written last, so an interrupted update
    // leaves the dumper in its bootloader.
    bool ok = true;
    eraseBank(applicationBank(0));
    sleep(kEraseWaitMs);
    int step = 1;
    for (int j = kFirmwareBankCount - 1; j >= 0; --j, ++step) {
        const uint32_t address = applicationBank(j);
        const uint16_t expected = package_->bankCrcs[j];
        const uint16_t before = readBankCrc(address);
        if (before != expected) {
            // A failed read gives 0, which is never taken for an erased bank.
            if (before != frame::kErasedBankCrc) {
                eraseBank(address);
            }
            sleep(kEraseWaitMs);
            // After the first failure the remaining banks are only erased and checked.
            if (ok) {
                writeBank(address, masked.data() + j * kFirmwareBankSize, kFirmwareBankSize);
            }
            if (readBankCrc(address) == expected) {
                report(tr("Write Firmware success...bank:") + QString::number(j));
            } else {
                ok = false;
                report(tr("Write Firmware Error...bank:") + QString::number(j));
            }
        }
        hooks_.progress(step, kBankSteps);
    }
    if (!ok) {
        report(tr("Upgrade firmware failed!"));
        return 0;
    }
    if (!bootApplication(kind)) {
        return 0;
    }
    waitSince(hooks_.clockMs(), kRebootWaitMs);
    report(tr("Update firmware successful."));
    return 1;
}

bool FirmwareUpdater::bootApplication(BootKind kind) {
    const uint32_t target =
        kind == BootKind::Bootloader ? frame::kBootV2Application : frame::kBootToApplication;
    return sent(setBootTarget(target)) && sent(restartDevice());
}

// A boot target or restart that never reached the dumper must not be taken
// for a restarted dumper.
bool FirmwareUpdater::sent(uint32_t bytesWritten) {
    if (bytesWritten == 0) {
        report(tr("The dumper did not take the command to restart: reinsert the USB data cable."));
        return false;
    }
    return true;
}

void FirmwareUpdater::report(const QString& text) {
    hooks_.log(text);
}

void FirmwareUpdater::sleep(int ms) {
    hooks_.sleep(ms);
}

void FirmwareUpdater::waitSince(int64_t start, int ms) {
    while (hooks_.clockMs() - start < ms) {
        hooks_.sleep(kClockPollMs);
    }
}
