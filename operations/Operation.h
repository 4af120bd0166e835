// The four cartridge operations by name, one row each: the file it reads or
// writes, what it does to the cartridge, the mapper script entries it calls
// with the lines logged around them, and its texts on the FC tab and in a
// report. The codes are the worker's `operation` values; code that needs to
// know an operation asks its row instead of testing codes.
#pragma once

#include <QString>

#include <cstddef>

enum Operation { kDumpRom = 0, kFlashRom = 1, kReadSave = 2, kWriteSave = 3 };

// The two integers after d of an entry call.
enum class EntryArgument {
    PrgSize,  // the PRG size in bytes (the save size for save RAM)
    ChrSize,  // the CHR size in bytes
    TailCrc,  // the tail CRC, its 32 bits as a signed script integer
};

// Where an erase step waits for the chip to read erased ($FF).
enum class EraseWait {
    None,  // not an erase: the call's result counts towards the verdict
    Cpu,   // CPU $E000
    Ppu,   // PPU $0000
};

// One entry call of an operation. Texts are translated in the context QObject.
struct ScriptStep {
    const char* before;  // logged before the call
    const char* entry;
    EntryArgument first;
    EntryArgument second;
    // Logged after the call; for an erase, once the chip reads erased.
    const char* after;
    bool chrOnly;  // made only when there is CHR (a CHR size other than 0)
    // An erase that fails or is cancelled ends the operation at once: nothing
    // would ever make the chip read erased.
    EraseWait erase;
};

// The file the user chose, as the operation uses it.
enum class OperationFile {
    WritesImage,  // an iNES image is written (dump)
    ReadsImage,   // an iNES image is read (flash)
    WritesSave,   // a save file is written (read save RAM)
    ReadsSave,    // a save file is read (write save RAM)
};

constexpr size_t kMaxScriptSteps = 4;

struct OperationRow {
    Operation operation;
    const char* name;     // in a run's report: "dump ROM"
    const char* command;  // fcdumper-cli's command: "dump"
    OperationFile file;
    // It writes the cartridge, which is read back afterwards; abandoning it
    // could leave the cartridge half written.
    bool writesCartridge;
    // A script of it that has begun to write runs to its end, interrupted or
    // not: half a save is worse than a late stop.
    bool finishedWhole;
    // Texts of the FC tab, in the context MainTab: the button, the file
    // dialog's caption and filter, and the announcement of a started run.
    const char* button;
    const char* caption;
    const char* filter;
    const char* announcement;
    // The script must define every entry of the steps it will make: a flash
    // without its erase would wait forever, one without its program would
    // leave the cartridge blank. Checked before anything reaches it.
    bool needsEveryEntry;
    // An optional entry called with d, the PRG size and the CHR size before
    // the steps; an error it raises ends the run before anything is erased.
    const char* checkEntry;
    ScriptStep steps[kMaxScriptSteps];
    size_t stepCount;

    // The buffer holds an iNES image (header, PRG, CHR), not save data.
    bool image() const {
        return file == OperationFile::WritesImage || file == OperationFile::ReadsImage;
    }
    bool saveRam() const { return !image(); }
    bool writesFile() const {
        return file == OperationFile::WritesImage || file == OperationFile::WritesSave;
    }
};

// The row of a code, null for a code that names no operation.
const OperationRow* findOperation(int code);
// The row of an operation.
const OperationRow& operationRow(Operation operation);
// Every row, in the order of the codes.
const OperationRow* operationRows(size_t* count);

// The texts of a row, translated.
QString stepText(const char* text);    // a step's line (context QObject)
QString launchText(const char* text);  // the FC tab's texts (context MainTab)
