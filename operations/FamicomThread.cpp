#include "operations/FamicomThread.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include <limits>
#include <new>

#include "device/DeviceCommands.h"
#include "device/DumperLink.h"
#include "device/DumperProblemText.h"
#include "identification/Crc32.h"
#include "operations/OperationLaunch.h"
#include "operations/RomImage.h"
#include "operations/ScriptHost.h"

namespace {

std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString hex(uint32_t value) {
    return QString::number(value, 16);
}

}  // namespace

FamicomThread::FamicomThread(QObject* parent) : QThread(parent) {}

void FamicomThread::canceled() {
    cancelFlag.store(1);
}

void FamicomThread::interrupt() {
    stopFlag.store(1);
    cancelFlag.store(1);
}

void FamicomThread::run() {
    cancelFlag.store(0);
    stopFlag.store(0);
    prgPos = 0;
    chrPos = 0;
    prgEnd = 0;
    chrEnd = 0;
    bufferLength = 0;
    transferFailure.clear();
    const bool ok = runOperation();
    std::vector<uint8_t>().swap(buffer);
    emit set_progress(1, 1);
    emit error(ok ? 1 : 0);
}

bool FamicomThread::runOperation() {
    // No other thread may talk to the dumper, or rescan for it, during the run.
    DumperConversation conversation(dumperConversationMutex());
    if (!findDumper(0)) {
        emit log(dumperNotFoundText(tr("Can not open FC Dumper.")));
        return false;
    }
    if (initDevice(oldAdapter ? 1 : 0) == 0) {
        emit log(tr("Initialize device error."));
        return false;
    }
    switch (operation) {
        case 0:
            prgPos = kInesHeaderSize;
            chrPos = kInesHeaderSize + prgSize;
            prgEnd = chrPos;
            chrEnd = chrPos + chrSize;
            if (!allocate(prgSize < 0 || chrSize < 0
                              ? -1
                              : static_cast<int64_t>(kInesHeaderSize) + prgSize + chrSize)) {
                return false;
            }
            break;
        case 1:
            if (!prepareFlash()) {
                return false;
            }
            break;
        case 2:
        case 3:
            prgSize = ramSize;
            prgEnd = ramSize;
            if (!allocate(ramSize)) {
                return false;
            }
            if (operation == 3 &&
                readHostFile(localPath(filePath), buffer.data(), static_cast<uint32_t>(ramSize),
                             0) < static_cast<uint32_t>(ramSize)) {
                emit log(tr("Load file failed."));
                return false;
            }
            break;
        default:
            emit log(tr("Unknow operate."));
            return false;
    }
    if (!runMapperScript(this)) {
        return false;
    }
    switch (operation) {
        case 0:
            return finishDump();
        case 2:
            return finishSaveRead();
        default:
            return true;
    }
}

// The buffer starts zeroed, so nothing of an earlier run or of the heap can
// reach a file.
bool FamicomThread::allocate(int64_t length) {
    if (length < 0 || length > std::numeric_limits<int>::max()) {
        emit log(tr("Alloc memory failed."));
        return false;
    }
    try {
        buffer.assign(static_cast<size_t>(length), 0);
    } catch (const std::bad_alloc&) {
        emit log(tr("Alloc memory failed."));
        return false;
    }
    bufferLength = static_cast<int>(length);
    return true;
}

// Loads the header and what it declares (never the rest of the file, which
// may be anything), checks that the file holds it, and keys the flash cipher
// with the dumper's link key.
bool FamicomThread::prepareFlash() {
    const std::string path = localPath(filePath);
    const QFileInfo info(filePath);
    uint8_t header[kInesHeaderSize] = {};
    if (!info.isFile() || readHostFile(path, header, sizeof header, 0) < sizeof header) {
        emit log(tr("Load file failed."));
        return false;
    }
    const QString sizeProblem = flashSizeProblem(header);
    if (!sizeProblem.isEmpty()) {
        emit log(sizeProblem);
        return false;
    }
    prgSize = static_cast<int>(imagePrgSize(header));
    chrSize = static_cast<int>(imageChrSize(header));
    const uint32_t declared = kInesHeaderSize + static_cast<uint32_t>(prgSize + chrSize);
    if (!allocate(declared)) {
        return false;
    }
    const int64_t held = std::max<int64_t>(info.size() - kInesHeaderSize, 0);
    if (static_cast<int64_t>(prgSize) + chrSize > held ||
        readHostFile(path, buffer.data(), declared, 0) < declared) {
        emit log(tr("The ROM file is shorter than its header says: %1 bytes of PRG and %2 bytes "
                    "of CHR declared, %3 bytes held.")
                     .arg(prgSize)
                     .arg(chrSize)
                     .arg(held));
        return false;
    }
    prgPos = kInesHeaderSize;
    chrPos = kInesHeaderSize + prgSize;
    prgEnd = chrPos;
    chrEnd = chrPos + chrSize;

    uint8_t keyBlock[16] = {};
    if (!readLinkKey(keyBlock, sizeof keyBlock)) {
        emit log(tr("Can not read the link key from the dumper."));
        return false;
    }
    if (!keyFlashCipher(keyBlock)) {
        emit log(
            tr("The flash cipher could not be set up (libgcrypt refused it); nothing was "
               "written to the cartridge."));
        return false;
    }
    return true;
}

bool FamicomThread::finishDump() {
    const int prgRead = prgPos - kInesHeaderSize;
    const int chrRead = chrPos - prgEnd;
    if (prgRead != prgSize) {
        emit log(
            tr("PRG data incomplete: the script read %1 of %2 bytes.").arg(prgRead).arg(prgSize));
    }
    if (chrRead != chrSize) {
        emit log(
            tr("CHR data incomplete: the script read %1 of %2 bytes.").arg(chrRead).arg(chrSize));
    }
    if (prgRead != prgSize || chrRead != chrSize) {
        return false;
    }
    writeInesHeader(buffer.data(), prgSize, chrSize, mmcType, mirType, ramSize);
    const uint8_t* data = buffer.data();
    emit log(tr("PRG CRC: 0x") + hex(calcCrc32(data + kInesHeaderSize, prgSize)));
    emit log(tr("CHR CRC: 0x") + hex(calcCrc32(data + prgEnd, chrSize)));
    const uint32_t length = static_cast<uint32_t>(bufferLength);
    if (writeHostFile(localPath(filePath), data, length) < length) {
        emit log(tr("Save file error."));
        return false;
    }
    return true;
}

bool FamicomThread::finishSaveRead() {
    if (prgPos != ramSize) {
        emit log(
            tr("Save data incomplete: the script read %1 of %2 bytes.").arg(prgPos).arg(ramSize));
        return false;
    }
    const uint32_t length = static_cast<uint32_t>(bufferLength);
    if (writeHostFile(localPath(filePath), buffer.data(), length) < length) {
        emit log(tr("Save file error."));
        return false;
    }
    return true;
}
