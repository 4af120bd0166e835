#include "operations/FamicomThread.h"

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <limits>
#include <new>

#include "device/DeviceCommands.h"
#include "device/DeviceText.h"
#include "device/DumperLink.h"
#include "device/DumperProblemText.h"
#include "identification/CartridgeName.h"
#include "identification/CatalogueMatch.h"
#include "identification/Crc32.h"
#include "identification/HeaderFields.h"
#include "identification/RomChecksums.h"
#include "operations/DumpSizes.h"
#include "operations/DumpVerification.h"
#include "operations/OperationLaunch.h"
#include "operations/RomImage.h"
#include "operations/SaveBackup.h"
#include "operations/SaveFailureText.h"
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

void FamicomThread::takeSettings(const CartridgeSettings& settings) {
    mmcType = settings.mmcType;
    prgSize = settings.prgSize;
    chrSize = settings.chrSize;
    mirType = settings.mirType;
    oldAdapter = settings.oldAdapter;
    ramSize = settings.ramSize;
    passes = settings.passes;
    nes2Header = settings.nes2Header;
    backup = settings.backup;
    verify = settings.verify;
    autoPrgSize = settings.autoPrgSize;
    autoChrSize = settings.autoChrSize;
}

CartridgeSettings FamicomThread::settings() const {
    CartridgeSettings settings;
    settings.mmcType = mmcType;
    settings.mirType = mirType;
    settings.prgSize = prgSize;
    settings.chrSize = chrSize;
    settings.ramSize = ramSize;
    settings.oldAdapter = oldAdapter;
    settings.prgCRC = prgCRC;
    settings.passes = passes;
    settings.nes2Header = nes2Header;
    settings.backup = backup;
    settings.verify = verify;
    settings.autoPrgSize = autoPrgSize;
    settings.autoChrSize = autoChrSize;
    return settings;
}

void FamicomThread::canceled() {
    cancelFlag.store(1);
}

void FamicomThread::interrupt() {
    state_.stopFlag.store(1);
    // A save-RAM write is finished whole: the first interrupt stops nothing
    // while it runs (the reads before and after it stop).
    if (!operationRow(state_.scriptOperation.load()).finishedWhole) {
        cancelFlag.store(1);
    }
}

void FamicomThread::run() {
    cancelFlag.store(0);
    state_.clear();
    const OperationRow* row = findOperation(operation);
    if (row) {
        state_.scriptOperation.store(row->operation);
    }
    RunSummary& summary = state_.summary;
    summary.ran = true;
    summary.operation = operation;
    summary.filePath = filePath;
    summary.settings = settings();
    summary.settings.autoPrgSize = false;  // said only of a dump that found its sizes
    summary.settings.autoChrSize = false;
    summary.scriptPath = scriptPath;
    summary.ownScript = scriptPath != mapperScriptPath(mmcType);
    summary.tailCrc = prgCRC;
    summary.started = QDateTime::currentDateTime();
    const uint64_t transactionsBefore = dumperTransactionCount();
    QElapsedTimer clock;
    clock.start();
    const bool ok = runOperation();
    summary.succeeded = ok;
    summary.durationMs = clock.elapsed();
    summary.transactions = dumperTransactionCount() - transactionsBefore;
    // As the run used them: flashing takes the sizes from the image, save RAM has none.
    const bool saveRam = row && row->saveRam();
    summary.settings.prgSize = saveRam ? 0 : prgSize;
    summary.settings.chrSize = saveRam ? 0 : chrSize;
    std::vector<uint8_t>().swap(state_.buffer);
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
    const DumperState& state = dumperState();
    state_.summary.driverLabel = QString::fromUtf8(printableDeviceText(state.driverLabel).c_str());
    state_.summary.firmware = QString::fromUtf8(
        printableDeviceText(reinterpret_cast<const char*>(state.deviceIdentity)).c_str());
    if (initDevice(oldAdapter ? 1 : 0) == 0) {
        emit log(tr("Initialize device error."));
        return false;
    }
    // The dumper is found and initialized before the code is looked at.
    const OperationRow* row = findOperation(operation);
    if (!row) {
        emit log(tr("Unknow operate."));
        return false;
    }
    switch (row->operation) {
        case kDumpRom:
            return dumpRom();
        case kFlashRom:
            return flashRom();
        case kReadSave:
            return readSaveRam();
        case kWriteSave:
            return writeSaveRam();
    }
    return false;
}

bool FamicomThread::dumpRom() {
    if ((autoPrgSize || autoChrSize) && !chooseLargestSizes(state_)) {
        return false;
    }
    state_.prgPos = kInesHeaderSize;
    state_.chrPos = kInesHeaderSize + prgSize;
    state_.prgEnd = state_.chrPos;
    state_.chrEnd = state_.chrPos + chrSize;
    const int64_t length =
        prgSize < 0 || chrSize < 0 ? -1 : static_cast<int64_t>(kInesHeaderSize) + prgSize + chrSize;
    return allocate(length) && runScript() && finishDump();
}

bool FamicomThread::flashRom() {
    return prepareFlash() && runScript() && verifyFlash();
}

bool FamicomThread::readSaveRam() {
    return prepareSave() && runScript() && finishSaveRead();
}

bool FamicomThread::writeSaveRam() {
    return prepareSave() && writeSave();
}

// The save's size is the board's (a serial EEPROM holds what it holds), which
// the script may say; for a write the file must hold that many bytes.
bool FamicomThread::prepareSave() {
    int size = ramSize;
    if (!mapperScriptSaveSize(state_, ramSize, &size)) {
        return false;
    }
    if (size != ramSize) {
        emit log(tr("This board's save memory holds %1 bytes: the save file holds them, whatever "
                    "the RAM size setting says.")
                     .arg(size));
    }
    state_.summary.settings.ramSize = size;
    prgSize = size;
    state_.prgEnd = size;
    if (!allocate(size)) {
        return false;
    }
    const bool readsFile =
        operationRow(state_.scriptOperation.load()).file == OperationFile::ReadsSave;
    if (readsFile && readHostFile(localPath(filePath), state_.buffer.data(),
                                  static_cast<uint32_t>(size), 0) < static_cast<uint32_t>(size)) {
        emit log(tr("Load file failed."));
        return false;
    }
    return true;
}

// Runs the script as another operation than the worker's (a read around a
// write), then goes back to the worker's own.
bool FamicomThread::runScriptAs(Operation as) {
    const Operation own = state_.scriptOperation.exchange(as);
    const bool ok = runScript();
    state_.scriptOperation.store(own);
    return ok;
}

// Reads the whole save into *save through the script's read entry, the
// buffer (the save to be written) left as it was.
bool FamicomThread::readSave(std::vector<uint8_t>* save) {
    std::vector<uint8_t> kept;
    kept.swap(state_.buffer);
    const bool allocated = allocate(static_cast<int64_t>(kept.size()));
    state_.prgPos = 0;
    const bool ok = allocated && runScriptAs(kReadSave) && state_.prgPos == prgSize;
    // A stop or a cancel has said why already.
    const bool halted = state_.haltRequested() || !state_.transferFailure.isEmpty();
    if (allocated && !ok && state_.prgPos != prgSize && !halted) {
        emit log(tr("Save data incomplete: the script read %1 of %2 bytes.")
                     .arg(state_.prgPos)
                     .arg(prgSize));
    }
    save->swap(state_.buffer);
    state_.buffer.swap(kept);
    state_.bufferLength = static_cast<int>(state_.buffer.size());
    state_.prgPos = 0;
    return ok;
}

// Keeps the cartridge's save before it is overwritten, or refuses the write.
bool FamicomThread::backUpSave() {
    if (!backup) {
        emit log(tr("The cartridge's save was not kept before writing (no backup asked for)."));
        return true;
    }
    const QString folder = saveBackupFolder();
    if (folder.isEmpty()) {
        emit log(
            tr("The cartridge's save cannot be kept: there is no user data folder (HOME or "
               "XDG_DATA_HOME, APPDATA on Windows). Nothing was written to the cartridge."));
        return false;
    }
    emit log(tr("Reading the cartridge's save first, to keep a copy of it."));
    std::vector<uint8_t> current;
    if (!readSave(&current)) {
        emit log(
            tr("The cartridge's save could not be read. Nothing was written to the "
               "cartridge."));
        return false;
    }
    const SaveBackupResult kept =
        writeSaveBackup(folder, cartridgeNameForTail(prgCRC), prgCRC, current);
    if (!kept.ok) {
        emit log(tr("The cartridge's save could not be kept in %1: %2. Nothing was written to "
                    "the cartridge.")
                     .arg(QDir::toNativeSeparators(folder), kept.error));
        return false;
    }
    state_.summary.backupPath = kept.path;
    emit log(tr("The cartridge's save before this write is kept in:") + "\n" + kept.path);
    return true;
}

// Write RAM: the save as it is kept, the new one written, and read back.
bool FamicomThread::writeSave() {
    if (!backUpSave()) {
        return false;
    }
    state_.prgPos = 0;
    if (!runScript()) {
        return false;
    }
    if (state_.prgPos != prgSize) {
        emit log(tr("Save data incomplete: the script wrote %1 of %2 bytes.")
                     .arg(state_.prgPos)
                     .arg(prgSize));
        return false;
    }
    return verifySave(state_.buffer);
}

bool FamicomThread::verifySave(const std::vector<uint8_t>& written) {
    if (!verify) {
        emit log(tr("The save was not read back (no read-back asked for)."));
        return true;
    }
    // Cancel and Ctrl-C wait for a write that has begun, not for the read.
    if (state_.haltRequested()) {
        emit log(tr("Stopped on request: the save was written whole, but not read back."));
        return false;
    }
    emit log(tr("Reading the save back to compare it with the file."));
    std::vector<uint8_t> readBack;
    if (!readSave(&readBack)) {
        emit log(
            tr("The save could not be read back: whether the cartridge holds it is not "
               "known."));
        return false;
    }
    const ReadComparison comparison =
        compareReads(written.data(), readBack.data(), static_cast<uint32_t>(written.size()), 0);
    state_.summary.readBack = comparison.ranges.empty() ? 1 : -1;
    if (comparison.ranges.empty()) {
        emit log(tr("Save RAM verified."));
        return true;
    }
    emit log(tr("The save RAM does not hold what was written: %1 bytes differ.")
                 .arg(comparison.differingBytes));
    reportDifferences(comparison, true);
    return false;
}

// FLASH: the cartridge read back through the script's dump entries and
// compared with the image.
bool FamicomThread::verifyFlash() {
    if (!verify) {
        emit log(tr("The cartridge was not read back (no read-back asked for)."));
        return true;
    }
    emit log(tr("Reading the cartridge back to compare it with the image."));
    std::vector<uint8_t> image;
    image.swap(state_.buffer);
    bool ok = allocate(static_cast<int64_t>(image.size()));
    state_.prgPos = kInesHeaderSize;
    state_.chrPos = state_.prgEnd;
    ok = ok && runScriptAs(kDumpRom) && dumpComplete();
    ReadComparison comparison;
    if (ok) {
        comparison =
            compareReads(image.data() + kInesHeaderSize, state_.buffer.data() + kInesHeaderSize,
                         static_cast<uint32_t>(prgSize), static_cast<uint32_t>(chrSize));
    }
    state_.buffer.swap(image);
    state_.bufferLength = static_cast<int>(state_.buffer.size());
    if (!ok) {
        emit log(
            tr("The cartridge could not be read back: whether it holds the image is not "
               "known."));
        return false;
    }
    state_.summary.readBack = comparison.ranges.empty() ? 1 : -1;
    if (comparison.ranges.empty()) {
        emit log(tr("Flash verified."));
        return true;
    }
    emit log(tr("The cartridge does not hold the image: %1 bytes differ.")
                 .arg(comparison.differingBytes));
    reportDifferences(comparison, false);
    return false;
}

// The differing ranges, as offsets in their area and in the file (the save
// file, or the image with its header).
void FamicomThread::reportDifferences(const ReadComparison& comparison, bool save) {
    constexpr size_t kShownRanges = 16;
    for (size_t i = 0; i < comparison.ranges.size() && i < kShownRanges; ++i) {
        const DifferingRange& r = comparison.ranges[i];
        const uint32_t base =
            save ? 0 : kInesHeaderSize + (r.chr ? static_cast<uint32_t>(prgSize) : 0);
        const QString area = save    ? QStringLiteral("SAVE")
                             : r.chr ? QStringLiteral("CHR")
                                     : QStringLiteral("PRG");
        emit log(
            tr("%1 0x%2-0x%3 (file offsets 0x%4-0x%5)")
                .arg(area, hex(r.first), hex(r.last), hex(base + r.first), hex(base + r.last)));
    }
    if (comparison.ranges.size() > kShownRanges) {
        emit log(tr("... and %1 more ranges.").arg(comparison.ranges.size() - kShownRanges));
    }
}

// Runs the mapper script over the cartridge once and counts what it moved.
bool FamicomThread::runScript() {
    const int prgStart = state_.prgPos;
    const int chrStart = state_.chrPos;
    const bool ok = runMapperScript(state_);
    ++state_.summary.passesRead;
    state_.summary.cartridgeBytes += static_cast<uint64_t>(std::max(state_.prgPos - prgStart, 0)) +
                                     static_cast<uint64_t>(std::max(state_.chrPos - chrStart, 0));
    return ok;
}

// The buffer starts zeroed, so nothing of an earlier run or of the heap can
// reach a file.
bool FamicomThread::allocate(int64_t length) {
    if (length < 0 || length > std::numeric_limits<int>::max()) {
        emit log(tr("Alloc memory failed."));
        return false;
    }
    try {
        state_.buffer.assign(static_cast<size_t>(length), 0);
    } catch (const std::bad_alloc&) {
        emit log(tr("Alloc memory failed."));
        return false;
    }
    state_.bufferLength = static_cast<int>(length);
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
    // Checked again here: the file may have changed since the launch looked at it.
    const QString imageProblem = flashImageProblem(header);
    if (!imageProblem.isEmpty()) {
        emit log(imageProblem);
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
        readHostFile(path, state_.buffer.data(), declared, 0) < declared) {
        emit log(tr("The ROM file is shorter than its header says: %1 bytes of PRG and %2 bytes "
                    "of CHR declared, %3 bytes held.")
                     .arg(prgSize)
                     .arg(chrSize)
                     .arg(held));
        return false;
    }
    state_.prgPos = kInesHeaderSize;
    state_.chrPos = kInesHeaderSize + prgSize;
    state_.prgEnd = state_.chrPos;
    state_.chrEnd = state_.chrPos + chrSize;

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

bool FamicomThread::dumpComplete() {
    const int prgRead = state_.prgPos - kInesHeaderSize;
    const int chrRead = state_.chrPos - state_.prgEnd;
    if (prgRead != prgSize) {
        emit log(
            tr("PRG data incomplete: the script read %1 of %2 bytes.").arg(prgRead).arg(prgSize));
    }
    if (chrRead != chrSize) {
        emit log(
            tr("CHR data incomplete: the script read %1 of %2 bytes.").arg(chrRead).arg(chrSize));
    }
    return prgRead == prgSize && chrRead == chrSize;
}

// Every dump is checked before its file is written: a dump the catalogue
// knows is good as read; any other is read a second time and must read the
// same, or nothing is written.
bool FamicomThread::finishDump() {
    if (!dumpComplete()) {
        return false;
    }
    if (autoPrgSize || autoChrSize) {
        keepRepeatedSizes(state_);
    }
    writeInesHeader(state_.buffer.data(), prgSize, chrSize, mmcType, mirType, ramSize);
    const uint8_t* data = state_.buffer.data();
    RunSummary& summary = state_.summary;
    summary.prgCrc = calcCrc32(data + kInesHeaderSize, prgSize);
    summary.chrCrc = calcCrc32(data + state_.prgEnd, chrSize);
    emit log(tr("PRG CRC: 0x") + hex(summary.prgCrc));
    emit log(tr("CHR CRC: 0x") + hex(summary.chrCrc));

    const uint8_t* rom = data + kInesHeaderSize;
    summary.checksums = computeRomChecksums(rom, static_cast<uint64_t>(prgSize) + chrSize);
    summary.hasChecksums = true;
    for (const QString& line : romChecksumLines(summary.checksums)) {
        emit log(line);
    }
    const CatalogueVerdict verdict = matchCatalogues(rom, summary.checksums);
    summary.catalogueFiles = verdict.set ? verdict.set->files : QStringList();
    // The catalogue lists a verified dump at these sizes, repeated or not.
    if (!verdict.verified()) {
        for (const QString& line : repetitionWarnings(state_)) {
            emit log(line);
        }
    }
    const bool twice = passes == 2 || (passes != 1 && !verdict.verified());
    bool differed = false;
    if (twice && !readSecondPass(&differed)) {
        if (differed) {
            // What the catalogue says of the first read helps tell a bad
            // contact from an unlisted version.
            reportCatalogueEntry(verdict);
            emit log(tr("No file was written."));
        }
        return false;
    }
    reportCatalogueEntry(verdict);
    if (twice) {
        emit log(tr("Read twice: identical."));
    } else if (!verdict.verified()) {
        emit log(tr("Read once: not compared with a second read."));
    }
    writeDumpHeader(verdict);

    const uint32_t length = static_cast<uint32_t>(state_.bufferLength);
    HostWriteProblem problem = HostWriteProblem::None;
    if (writeHostFile(localPath(filePath), state_.buffer.data(), length, &problem) < length) {
        emit log(saveFailureText(problem));
        return false;
    }
    return true;
}

// Runs the script once more into a second buffer of the same size and
// compares. The first read stays in `buffer`. *differed: both reads were
// made and they differ.
bool FamicomThread::readSecondPass(bool* differed) {
    emit log(tr("Reading the whole cartridge a second time to compare."));
    std::vector<uint8_t> first;
    first.swap(state_.buffer);
    if (!allocate(static_cast<int64_t>(first.size()))) {
        return false;
    }
    state_.prgPos = kInesHeaderSize;
    state_.chrPos = state_.prgEnd;
    state_.transferFailure.clear();
    if (!runScript() || !dumpComplete()) {
        return false;
    }
    const ReadComparison comparison =
        compareReads(first.data() + kInesHeaderSize, state_.buffer.data() + kInesHeaderSize,
                     static_cast<uint32_t>(prgSize), static_cast<uint32_t>(chrSize));
    state_.buffer.swap(first);
    if (comparison.ranges.empty()) {
        return true;
    }
    *differed = true;
    emit log(tr("Read twice: the reads differ in %1 bytes. The cartridge does not read "
                "reliably: clean its contacts, plug it in firmly and dump it again.")
                 .arg(comparison.differingBytes));
    reportDifferences(comparison, false);
    return false;
}

void FamicomThread::reportCatalogueEntry(const CatalogueVerdict& verdict) {
    const QStringList lines = verdictLines(verdict);
    for (const QString& line : lines) {
        emit log(line);
    }
    if (!verdict.verified()) {
        if (lines.isEmpty()) {
            emit log(tr("Not in the catalogue: a bad dump or an unlisted version."));
        }
        return;
    }
    // A DAT lists checksums only; the settings are compared with a header.
    if (verdict.listedHeader() == nullptr) {
        return;
    }
    const HeaderFields listed = decodeHeader(verdict.listedHeader());
    if (!settingsDifferFromHeader(settings(), listed)) {
        return;
    }
    const char* mirroring = listed.mirroring == kMirrorVertical     ? "VERTICAL"
                            : listed.mirroring == kMirrorFourScreen ? "4-SCREEN"
                                                                    : "HORIZONTAL";
    emit log(tr("The catalogue lists other settings: mapper %1, PRG %2 KiB, CHR %3 KiB, "
                "mirroring %4, %5.")
                 .arg(listed.mapper)
                 .arg(listed.prgSize / 1024)
                 .arg(listed.chrSize / 1024)
                 .arg(QString::fromLatin1(mirroring))
                 .arg(listed.battery ? tr("battery") : tr("no battery")));
}

// The iNES header from the settings is in place; a verified dump may take the
// catalogue's instead, when that header describes exactly these bytes: an NES
// 2.0 database's that verifies the dump, else the compiled-in catalogue's.
void FamicomThread::writeDumpHeader(const CatalogueVerdict& verdict) {
    if (!nes2Header) {
        return;
    }
    if (!verdict.verified()) {
        emit log(
            tr("No NES 2.0 header: only a verified dump gets the catalogue's header; "
               "the header was made from the settings."));
        return;
    }
    const uint8_t* header = verdict.listedHeader();
    if (header == nullptr) {
        emit log(
            tr("No NES 2.0 header: no catalogue that knows this dump lists its header; "
               "the header was made from the settings."));
        return;
    }
    const HeaderFields listed = decodeHeader(header);
    if (listed.trainer ||
        listed.prgSize + listed.chrSize != static_cast<uint64_t>(prgSize) + chrSize) {
        emit log(tr("No NES 2.0 header: the catalogue's header does not describe these %1 "
                    "bytes; the header was made from the settings.")
                     .arg(prgSize + chrSize));
        return;
    }
    std::memcpy(state_.buffer.data(), header, kInesHeaderSize);
    const QString source = verdict.headerSource();
    emit log(source.isEmpty() ? tr("NES 2.0 header from the catalogue.")
                              : tr("NES 2.0 header from %1.").arg(source));
}

bool FamicomThread::finishSaveRead() {
    if (state_.prgPos != prgSize) {
        emit log(tr("Save data incomplete: the script read %1 of %2 bytes.")
                     .arg(state_.prgPos)
                     .arg(prgSize));
        return false;
    }
    const uint32_t length = static_cast<uint32_t>(state_.bufferLength);
    HostWriteProblem problem = HostWriteProblem::None;
    if (writeHostFile(localPath(filePath), state_.buffer.data(), length, &problem) < length) {
        emit log(saveFailureText(problem));
        return false;
    }
    return true;
}
