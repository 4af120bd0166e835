#include "operations/OperationLaunch.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "device/DeviceCommands.h"
#include "device/DumperLink.h"
#include "device/DumperProblemText.h"
#include "device/HostOutputHold.h"
#include "identification/Crc32.h"
#include "identification/UserDataFolder.h"
#include "operations/FamicomThread.h"
#include "operations/RomImage.h"

namespace {

constexpr uint32_t kTailAddress = 0xE000;
constexpr uint32_t kTailLength = 8192;

}  // namespace

QString mapperScriptPath(int mmcType) {
    return QCoreApplication::applicationDirPath() +
           QCoreApplication::translate("MainTab", "/mapper/") + QString::number(mmcType) +
           QCoreApplication::translate("MainTab", ".nut");
}

QString userMapperScriptPath(int mmcType) {
    const QString folder = userMapperFolder();
    return folder.isEmpty() ? QString() : folder + "/" + QString::number(mmcType) + ".nut";
}

bool prepareWorker(FamicomThread& worker, const CartridgeSettings& settings,
                   const QString& filePath, const LaunchOutput& output) {
    const QString userScript = userMapperScriptPath(settings.mmcType);
    const bool usersOwn = !userScript.isEmpty() && QFileInfo(userScript).isFile();
    const QString scriptPath = usersOwn ? userScript : mapperScriptPath(settings.mmcType);
    if (!usersOwn && !QFileInfo::exists(scriptPath)) {
        output.say(QCoreApplication::translate("MainTab", "Not exists script file :"));
        output.say(scriptPath);
        output.separator();
        return false;
    }
    if (filePath.isEmpty()) {
        return false;
    }
    if (usersOwn) {
        output.say(QCoreApplication::translate("MainTab",
                                               "Using your own mapper script instead of the "
                                               "shipped one:") +
                   "\n" + scriptPath);
    }
    worker.scriptPath = scriptPath;
    worker.filePath = filePath;
    worker.takeSettings(settings);

    DumperConversation conversation(dumperConversationMutex());
    if (!deviceOps()) {
        if (!findDumper(0)) {
            output.say(dumperNotFoundText(
                QCoreApplication::translate("MainTab", "Can not open FC Dumper.")));
            return false;
        }
        if (initDevice(settings.oldAdapter ? 1 : 0) == 0) {
            output.say(QCoreApplication::translate("MainTab", "Initialize device error."));
            return false;
        }
    }
    // The read's result is not examined: a dumper gone since the last
    // initialization leaves zeros, and the worker reports the missing dumper.
    std::vector<uint8_t> tail(kTailLength, 0);
    deviceOps()->cpuRead(kTailAddress, tail.data(), kTailLength);
    worker.prgCRC = calcCrc32(tail.data(), kTailLength);
    return true;
}

std::optional<uint32_t> currentTailCrc() {
    DumperConversation conversation(dumperConversationMutex());
    if (!deviceOps()) {
        return std::nullopt;
    }
    std::vector<uint8_t> tail(kTailLength, 0);
    if (deviceOps()->cpuRead(kTailAddress, tail.data(), kTailLength) != kTailLength) {
        return std::nullopt;
    }
    return calcCrc32(tail.data(), kTailLength);
}

bool checkRamSizeSet(int ramSize, const LaunchOutput& output) {
    if (ramSize != 0) {
        return true;
    }
    output.say(QCoreApplication::translate("MainTab", "Please set ram size."));
    output.separator();
    return false;
}

namespace {

std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

bool refuseOnDumperVolume(const QString& filePath, const LaunchOutput& output) {
    if (!isOnDumperVolume(localPath(filePath))) {
        return false;
    }
    output.say(QCoreApplication::translate("MainTab",
                                           "%1 is on the dumper's own volume: choose a file on "
                                           "the computer. Nothing was sent to the dumper.")
                   .arg(filePath));
    output.separator();
    return true;
}

}  // namespace

bool checkOperationFile(Operation operation, const QString& filePath, const LaunchOutput& output,
                        HostOutputHold& hold) {
    if (filePath.isEmpty()) {
        return true;  // no file chosen: prepareWorker says nothing either
    }
    if (refuseOnDumperVolume(filePath, output)) {
        return false;
    }
    const std::string path = localPath(filePath);
    const OperationFile use = operationRow(operation).file;
    if (use == OperationFile::ReadsSave) {
        if (QFileInfo::exists(filePath) && !isRegularHostFile(path)) {
            output.say(QCoreApplication::translate("MainTab",
                                                   "%1 is not a regular file, so it cannot be "
                                                   "loaded as a save file. Nothing was sent to "
                                                   "the dumper.")
                           .arg(filePath));
            output.separator();
            return false;
        }
        return true;
    }
    if (!operationRow(operation).writesFile()) {
        return true;  // an image to flash: flashImageMapper looks at it
    }
    const std::string target = resolvedHostPath(path);
    if (target.empty()) {
        output.say(QCoreApplication::translate("MainTab",
                                               "The folder of %1 does not exist. Nothing was "
                                               "sent to the dumper.")
                       .arg(filePath));
        output.separator();
        return false;
    }
    if (QFileInfo(QFile::decodeName(target.c_str())).isDir()) {
        output.say(QCoreApplication::translate("MainTab",
                                               "%1 is a folder, not a file. Nothing was sent to "
                                               "the dumper.")
                       .arg(filePath));
        output.separator();
        return false;
    }
    HostOutputHold held(target);
    if (!held.readerPresent()) {
        output.say(QCoreApplication::translate("MainTab",
                                               "Nothing reads from the FIFO %1: start the program "
                                               "that reads it first. Nothing was sent to the "
                                               "dumper.")
                       .arg(filePath));
        output.separator();
        return false;
    }
    hold = std::move(held);
    return true;
}

bool checkOtherOutput(const QString& filePath, const LaunchOutput& output) {
    return !refuseOnDumperVolume(filePath, output);
}

QString flashImageProblem(const uint8_t* header) {
    switch (checkFlashImage(header)) {
        case FlashImageStatus::MapperTooHigh:
            return QCoreApplication::translate("MainTab",
                                               "The ROM file's NES 2.0 header names mapper %1; "
                                               "mapper scripts go up to mapper 255, so it cannot "
                                               "be flashed.")
                .arg(imageMapper(header));
        case FlashImageStatus::Trainer:
            return QCoreApplication::translate(
                "MainTab",
                "The ROM file holds a 512-byte trainer before its PRG (bit 2 of header byte 6), "
                "which no cartridge board holds: remove it and clear that bit to flash the "
                "image.");
        case FlashImageStatus::NoPrg:
            return QCoreApplication::translate(
                "MainTab", "The ROM file holds no PRG (header byte 4 is 0): nothing to flash.");
        case FlashImageStatus::TooLarge:
            return QCoreApplication::translate(
                       "MainTab",
                       "The ROM file declares %1 bytes of PRG and %2 bytes of CHR, more than any "
                       "cartridge of the settings (%3 and %4).")
                .arg(imagePrgSize(header))
                .arg(imageChrSize(header))
                .arg(kLargestPrgSize)
                .arg(kLargestChrSize);
        case FlashImageStatus::Ok:
            break;
    }
    return QString();
}

int flashImageMapper(const QString& filePath, const LaunchOutput& output) {
    uint8_t header[kInesHeaderSize] = {};
    // A folder or a FIFO is no image: it would read as empty, or never end.
    const QFileInfo info(filePath);
    const uint32_t got =
        info.exists() && !info.isFile()
            ? 0
            : readHostFile(QFile::encodeName(filePath).toStdString(), header, sizeof header, 0);
    switch (checkImageHeader(header, got)) {
        case ImageHeaderStatus::TooShort:
            output.say(QCoreApplication::translate("MainTab", "ROM file length error."));
            return -1;
        case ImageHeaderStatus::BadMagic:
            output.say(QCoreApplication::translate("MainTab", "ROM File format not suppor."));
            return -1;
        case ImageHeaderStatus::Ok:
            break;
    }
    const QString problem = flashImageProblem(header);
    if (!problem.isEmpty()) {
        output.say(problem);
        return -1;
    }
    return imageMapper(header);
}

QString operationAnnouncement(Operation operation, const QString& filePath) {
    return launchText(operationRow(operation).announcement) + "\n" + filePath;
}
