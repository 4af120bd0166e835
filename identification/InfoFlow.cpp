#include "identification/InfoFlow.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <mutex>

#include "device/DeviceCommands.h"
#include "device/DeviceText.h"
#include "device/DumperLink.h"
#include "device/DumperProblemText.h"
#include "identification/CartridgeLookup.h"
#include "identification/Catalogue.h"
#include "identification/CatalogueCandidates.h"
#include "identification/Crc32.h"
#include "identification/UserCatalogues.h"

namespace {

constexpr uint32_t kTailAddress = 0xE000;
constexpr uint32_t kTailLength = 8192;
// The tail CRC of 8 KiB that all read 0xFF: nothing drives the bus.
constexpr uint32_t kBlankTailCrc = 0xB4293435;

QString fromDatabase(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Save memory of any kind but "-" is read and written as 8 KiB. Without a
// save text a known battery flag of the ROM entry tells; without either the
// cartridge counts as having none, so that a dump's battery bit never comes
// from whatever the panel showed before.
int ramSizeFor(const CartridgeInfo& info) {
    if (info.saveText != nullptr) {
        return info.saveText[0] == u'-' ? 0 : 8192;
    }
    return !(info.unknown & kUnknownBattery) && info.battery ? 8192 : 0;
}

QString tr(const char* text) {
    return QCoreApplication::translate("MainTab", text);
}

constexpr int kLastMapper = 255;

// A cartridge that neither the database nor the catalogue settles: its board's
// probe, for the mapper the candidates share, else the mapper of the
// settings, proposes the sizes.
void probeUnsettled(const CatalogueCandidates& candidates, const InfoFlowOutput& output,
                    const std::function<void(const QString&)>& say, CartridgeSettings& settings) {
    if (!output.probe || candidates.mapper > kLastMapper) {
        return;
    }
    const bool fromCandidates = candidates.mapper >= 0;
    const int mapper = fromCandidates ? candidates.mapper : settings.mmcType;
    if (mapper > kLastMapper) {
        return;
    }
    if (mapper < 0) {
        output.probe(-1);  // the caller says how to choose one
        return;
    }
    say((fromCandidates ? tr("Probing the sizes as mapper %1, the mapper of the catalogue's "
                             "candidates.")
                        : tr("Probing the sizes as mapper %1, the mapper in the settings."))
            .arg(mapper));
    const std::optional<ProbedSizes> sizes = output.probe(mapper);
    if (!sizes) {
        return;
    }
    if (fromCandidates) {
        settings.mmcType = mapper;
    }
    settings.prgSize = sizes->prgSize;
    settings.chrSize = sizes->chrSize;
}

}  // namespace

bool runInfoFlow(const InfoFlowOutput& output, CartridgeSettings& settings) {
    return runInfoFlow(output, settings, builtInGameDatabase());
}

bool runInfoFlow(const InfoFlowOutput& output, CartridgeSettings& settings,
                 const GameDatabase& database) {
    auto say = [&output](const QString& text) {
        if (output.say) {
            output.say(text);
        }
    };
    auto separator = [&output] {
        if (output.separator) {
            output.separator();
        }
    };

    std::array<uint8_t, kTailLength> buffer{};

    // A firmware update holds the dumper for its whole run; waiting for it here
    // would freeze the window, so Info is refused while it runs.
    std::unique_lock<std::recursive_mutex> inProcess(dumperConversationMutex(), std::try_to_lock);
    if (!inProcess.owns_lock()) {
        say(QCoreApplication::translate(
            "MainTab", "The dumper is busy, try again when the running operation has ended."));
        return false;
    }
    DumperConversation conversation(dumperConversationMutex());

    const DumperState& state = dumperState();
    if (!findDumper(state.driveLetter)) {
        say(dumperNotFoundText(QCoreApplication::translate("MainTab", "Can not open FC Dumper.")));
        return false;
    }
    say(QCoreApplication::translate("MainTab", "--Device information--"));
    say(QCoreApplication::translate("MainTab", "Driver label: ") +
        QString::fromUtf8(printableDeviceText(state.driverLabel).c_str()));
    say(QCoreApplication::translate("MainTab", "Device firmware: ") +
        QString::fromUtf8(
            printableDeviceText(reinterpret_cast<const char*>(state.deviceIdentity)).c_str()));
    say(QCoreApplication::translate("MainTab", "\r\n"));

    if (initDevice(settings.oldAdapter ? 1 : 0) == 0) {
        say(QCoreApplication::translate("MainTab", "Initialize device error."));
        return false;
    }
    const DeviceOps* ops = deviceOps();
    if (ops == nullptr || ops->cpuRead(kTailAddress, buffer.data(), kTailLength) != kTailLength) {
        say(QCoreApplication::translate("MainTab", "Read cartridge error."));
        return false;
    }
    const uint32_t tailCrc = calcCrc32(buffer.data(), kTailLength);
    if (ops->cpuRead(kTailAddress, buffer.data(), kTailLength) != kTailLength) {
        say(QCoreApplication::translate("MainTab", "Read cartridge error."));
        return false;
    }
    if (calcCrc32(buffer.data(), kTailLength) != tailCrc) {
        say(QCoreApplication::translate("MainTab", "The cassette is unstable, try to re-plug."));
        return false;
    }

    CartridgeInfo info{};
    bool identified = false;
    if (lookupCartridge(database, tailCrc, info) == 0) {
        if (tailCrc == kBlankTailCrc) {
            say(QCoreApplication::translate("MainTab", "Find black Cartridge."));
            say(QCoreApplication::translate("MainTab",
                                            "Also maybe it's broken or not insert a cartrigde."));
        } else {
            say(QCoreApplication::translate("MainTab",
                                            "Cartridge information is not in built-in database."));
            say(QCoreApplication::translate("MainTab", "Try manual-setting and dump."));
            say(QCoreApplication::translate("MainTab", "Debug information: ") +
                QString::number(tailCrc, 16));
            // The catalogue knows the tail CRC of thousands more images.
            const std::shared_ptr<const UserCatalogueSet> user = userCatalogues();
            const CatalogueCandidates candidates =
                consultCatalogue(builtInCatalogue(), tailCrc, say, settings, user.get());
            if (candidates.agree) {
                identified = true;
            }
            if (!candidates.name.isEmpty() && output.identified) {
                output.identified(candidates.name, tailCrc);
            }
            if (!candidates.agree) {
                probeUnsettled(candidates, output, say, settings);
            }
        }
        separator();
        return identified;
    }

    say(QCoreApplication::translate("MainTab", "\r\n--Cartridge information--"));
    if (info.title) {
        say(QCoreApplication::translate("MainTab", "Title: ") + fromDatabase(info.title));
    }
    if (info.localTitle) {
        say(QCoreApplication::translate("MainTab", "Description: ") +
            fromDatabase(info.localTitle));
    }
    if (info.publisher) {
        say(QCoreApplication::translate("MainTab", "Publisher: ") + fromDatabase(info.publisher));
    }
    if (info.date) {
        say(QCoreApplication::translate("MainTab", "Year: ") + fromDatabase(info.date));
    }
    say(QCoreApplication::translate("MainTab", "PRG Size: ") +
        QString::number(info.prgSize / 1024) + QCoreApplication::translate("MainTab", "KB"));
    say(tr("CHR Size: ") + ((info.unknown & kUnknownChrSize)
                                ? QStringLiteral("?")
                                : QString::number(info.chrSize / 1024) + tr("KB")));

    // Only what the database knows is set; the rest stays as the user left
    // it, and the user is told which settings to check.
    QStringList unknown;
    if (info.unknown & kUnknownMapper) {
        unknown << tr("mapper");
    } else {
        settings.mmcType = info.mapper;
    }
    settings.prgSize = static_cast<int>(info.prgSize);
    if (info.unknown & kUnknownChrSize) {
        unknown << tr("CHR size");
    } else {
        settings.chrSize = static_cast<int>(info.chrSize);
    }
    if (info.unknown & kUnknownMirroring) {
        unknown << tr("mirroring");
    } else {
        settings.mirType = info.mirroring;
    }
    if (!(info.unknown & kUnknownPrgCrc)) {
        settings.prgCRC = info.prgCrc;
    }
    settings.ramSize = ramSizeFor(info);
    if (!unknown.isEmpty()) {
        say(tr("Not in the database, check before dumping: %1").arg(unknown.join(tr(", "))));
    }
    if (info.title && output.identified) {
        output.identified(fromDatabase(info.title), tailCrc);
    }
    separator();
    return true;
}
