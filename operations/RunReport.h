// A plain-text record of a cartridge operation, what a user attaches when
// asking for help or submitting a dump: the program and the system, the
// mapper script and the tail CRC, the settings, the dumper, the checksums and
// the catalogue files they were matched against, the transactions, duration
// and speed, the passes, and the lines the console showed. Its labels are English whatever the
// language of the console, so that whoever reads it can.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "identification/CartridgeSettings.h"
#include "identification/RomChecksums.h"

// What the worker records of its last run. Written by the worker while it
// runs; read once its thread has ended.
struct RunSummary {
    bool ran = false;  // the worker ran; else only the operation and settings are known
    bool succeeded = false;
    int operation = -1;  // -1: no operation was asked for
    QString filePath;
    // As the run used them: the sizes a flash took from the image, none for
    // save RAM, and the save's size the board has; autoPrgSize and
    // autoChrSize when a dump found the size from the cartridge (prgSize and
    // chrSize are what it kept). passes as asked: 0 decided by the catalogue.
    CartridgeSettings settings;
    QString scriptPath;      // the mapper script the run loaded
    bool ownScript = false;  // another than the shipped one (the user's own)
    uint32_t tailCrc = 0;    // CPU $E000-$FFFF as read at the launch

    QString driverLabel;  // empty when no dumper was found
    QString firmware;
    QDateTime started;
    qint64 durationMs = 0;
    uint64_t transactions = 0;    // reads and command writes on the dumper's files
    uint64_t cartridgeBytes = 0;  // moved between cartridge and buffer, all passes
    int passesRead = 0;           // times the mapper script ran over the cartridge
    QString backupPath;           // write save RAM: where the cartridge's save was kept
    int readBack = 0;  // write save RAM, flash: 1 read back identical, -1 not, 0 not read

    bool hasChecksums = false;  // a dump that read its PRG and CHR whole
    uint32_t prgCrc = 0;
    uint32_t chrCrc = 0;
    RomChecksums checksums;
    QStringList catalogueFiles;  // the user's catalogue files the dump was matched against
};

// An operation that was asked for but did not start (its preparation refused it).
RunSummary unstartedRun(int operation, const CartridgeSettings& settings, const QString& filePath);

// The whole report. `console` are the lines of the run (the CLI) or the whole
// console (the window); `written` is when the report is made.
QString runReportText(const RunSummary& run, const QStringList& console, const QDateTime& written);

// Writes the report as UTF-8 in one piece, replacing FILE only when the whole
// text was written. False when it could not be.
bool saveRunReport(const QString& path, const QString& text);
