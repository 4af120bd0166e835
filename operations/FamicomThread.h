// The cartridge worker: one operation (dump ROM, flash ROM, read or write save
// RAM) per start, on a thread of its own. QtCore only: the window, the CLI and
// the tests share it.
#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <vector>

#include "operations/RunReport.h"

struct CatalogueVerdict;
struct ReadComparison;

class FamicomThread : public QThread {
    Q_OBJECT

public:
    explicit FamicomThread(QObject* parent = nullptr);

    // Parameter block, written before start() and only read by run() (which
    // replaces prgSize and chrSize as the operation requires).
    int operation = 0;  // 0 dump ROM, 1 flash ROM, 2 read save RAM, 3 write save RAM
    QString filePath;
    QString scriptPath;
    int mmcType = 0;
    int prgSize = 0;
    int chrSize = 0;
    int ramSize = 0;
    int mirType = 0;
    bool oldAdapter = false;
    uint32_t prgCRC = 0;
    // Dump only. A dump the catalogue does not know is read a second time and
    // compared; `passes` 1 never reads twice, 2 always does, 0 decides by the
    // catalogue.
    int passes = 0;
    // Dump only: a verified dump gets the catalogue's (NES 2.0) header instead
    // of the iNES header made from the settings.
    bool nes2Header = false;
    // Write save RAM: the cartridge's save is read and kept in the user's data
    // folder before anything is written (nothing is written when that fails).
    bool backup = true;
    // Write save RAM and flash: the cartridge is read back afterwards and
    // compared with what was written.
    bool verify = true;
    // Dump only: the PRG or CHR size is found from the cartridge (DumpSizes.h);
    // run() replaces prgSize or chrSize with the size kept.
    bool autoPrgSize = false;
    bool autoChrSize = false;

    // Working fields, meaningful while run() executes.
    std::atomic<int> cancelFlag{0};
    // The operation whose entries and natives the script runs now: `operation`
    // itself, or the reads around a write (2 for the save before and after
    // Write RAM, 0 for the read-back after a flash).
    std::atomic<int> scriptOperation{0};
    // True while the run waits for a flash erase: nothing is written to the
    // cartridge then, and a cancel ends the wait.
    std::atomic<bool> waitingForErase{false};
    std::vector<uint8_t> buffer;
    int bufferLength = 0;
    int prgPos = 0;
    int chrPos = 0;
    // Where the PRG (or save data) area and the CHR area end in `buffer`. The
    // natives refuse a transfer that would cross them.
    int prgEnd = 0;
    int chrEnd = 0;
    // Set by interrupt(): the script stops before its next transfer, the
    // transfer in flight being finished; a save-RAM write is never left half
    // done, so it is finished whole.
    std::atomic<int> stopFlag{0};
    // The first transfer the dumper did not take or answer, as text. The run
    // fails when it is set: the dumper stopped answering.
    QString transferFailure;

    // True when the script must not start another transfer: interrupted, or
    // the dumper stopped answering. Either is reported once by the host.
    bool stopping() const {
        return (stopFlag.load() == 1 && scriptOperation.load() != 3) || !transferFailure.isEmpty();
    }

    // Pause between two polls of a flash erase; shortened by tests only.
    int eraseWaitMs = 1000;

    // What the last run did, for its report; read once the thread has ended.
    RunSummary summary;

signals:
    void log(QString text);
    void set_progress(int ile, int max);
    void error(int err);

public slots:
    void canceled();
    // Ctrl-C or SIGTERM in fcdumper-cli: ends an erase wait like canceled()
    // and also stops a running transfer sequence at its next transfer.
    void interrupt();

protected:
    void run() override;

private:
    bool runOperation();
    bool allocate(int64_t length);
    bool prepareFlash();
    bool finishDump();
    bool dumpComplete();
    bool readSecondPass(bool* differed);
    void reportCatalogueEntry(const CatalogueVerdict& verdict);
    void writeDumpHeader(const CatalogueVerdict& verdict);
    bool runScript();
    bool runScriptAs(int operation);
    bool prepareSave();
    bool finishSaveRead();
    bool writeSave();
    bool readSave(std::vector<uint8_t>* save);
    bool backUpSave();
    bool verifySave(const std::vector<uint8_t>& written);
    bool verifyFlash();
    void reportDifferences(const ReadComparison& comparison, bool save);
};
