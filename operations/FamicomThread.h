// The cartridge worker: one operation (dump ROM, flash ROM, read or write save
// RAM) per start, on a thread of its own. QtCore only: the window, the CLI and
// the tests share it.
#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <vector>

#include "identification/CartridgeSettings.h"
#include "operations/OperationRun.h"

struct CatalogueVerdict;
struct ReadComparison;

class FamicomThread : public QThread {
    Q_OBJECT

public:
    explicit FamicomThread(QObject* parent = nullptr);

    // Parameter block, written before start() and only read by run() (which
    // replaces prgSize and chrSize as the operation requires).
    int operation = kDumpRom;  // an Operation (Operation.h); any other code fails the run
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

    // Writes the settings into the parameter block, all but prgCRC: the
    // worker's is the tail CRC read at the launch.
    void takeSettings(const CartridgeSettings& settings);
    // The parameter block as settings; prgCRC is the tail CRC.
    CartridgeSettings settings() const;

    // Pause between two polls of a flash erase; shortened by tests only.
    int eraseWaitMs = 1000;

    // 1 once canceled() was called; cleared at the start of every run. Ends
    // an erase wait, and a running script at its next line.
    std::atomic<int> cancelFlag{0};

    // The current or last run: its buffer, positions and stop state while it
    // runs, and what it did (summary) once the thread has ended.
    const OperationRun& runState() const { return state_; }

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
    bool dumpRom();
    bool flashRom();
    bool readSaveRam();
    bool writeSaveRam();
    bool allocate(int64_t length);
    bool prepareFlash();
    bool finishDump();
    bool dumpComplete();
    bool readSecondPass(bool* differed);
    void reportCatalogueEntry(const CatalogueVerdict& verdict);
    void writeDumpHeader(const CatalogueVerdict& verdict);
    bool runScript();
    bool runScriptAs(Operation operation);
    bool prepareSave();
    bool finishSaveRead();
    bool writeSave();
    bool readSave(std::vector<uint8_t>* save);
    bool backUpSave();
    bool verifySave(const std::vector<uint8_t>& written);
    bool verifyFlash();
    void reportDifferences(const ReadComparison& comparison, bool save);

    OperationRun state_{*this};
};
