#include "operations/Operation.h"

#include <QCoreApplication>

namespace {

using A = EntryArgument;

// Texts are marked for their translation contexts and translated where shown.
#define STEP(text) QT_TRANSLATE_NOOP("QObject", text)
#define TAB(text) QT_TRANSLATE_NOOP("MainTab", text)

// One group of fields per line, in the order OperationRow declares them.
// clang-format off
constexpr OperationRow kRows[] = {
    {kDumpRom, "dump ROM", "dump", OperationFile::WritesImage,
     /*writesCartridge=*/false, /*finishedWhole=*/false,
     TAB("Dump"), TAB("Read ROM to..."), TAB("FC/NES Rom (*.nes)"),
     TAB("Reading data from ROM to file:"),
     /*needsEveryEntry=*/false, /*checkEntry=*/nullptr,
     {{STEP("Start dump PRG..."), "cpu_dump", A::PrgSize, A::TailCrc, STEP("Dump PRG finish."),
       /*chrOnly=*/false, EraseWait::None},
      {STEP("Start dump CHR..."), "ppu_dump", A::ChrSize, A::TailCrc, STEP("Dump CHR finish."),
       /*chrOnly=*/true, EraseWait::None}},
     2},
    {kFlashRom, "flash ROM", "flash", OperationFile::ReadsImage,
     /*writesCartridge=*/true, /*finishedWhole=*/false,
     TAB("FLASH"), TAB("Get ROM File."), TAB("FC/NES ROM Files (*.nes)"),
     TAB("Writing rom to cartridge from file:"),
     /*needsEveryEntry=*/true, /*checkEntry=*/"flash_check",
     {{STEP("Start erase PRG..."), "cpu_erase", A::PrgSize, A::TailCrc, STEP("Erase PRG finish."),
       /*chrOnly=*/false, EraseWait::Cpu},
      {STEP("Start erase CHR..."), "ppu_erase", A::ChrSize, A::ChrSize, STEP("Erase CHR finish."),
       /*chrOnly=*/true, EraseWait::Ppu},
      {STEP("Start flash PRG..."), "cpu_flash", A::PrgSize, A::PrgSize, STEP("Flash PRG finish."),
       /*chrOnly=*/false, EraseWait::None},
      {STEP("Start flash CHR..."), "ppu_flash", A::ChrSize, A::ChrSize, STEP("Flash CHR finish."),
       /*chrOnly=*/true, EraseWait::None}},
     4},
    {kReadSave, "read save RAM", "read-ram", OperationFile::WritesSave,
     /*writesCartridge=*/false, /*finishedWhole=*/false,
     TAB("Read RAM"), TAB("Read SRAM to..."), TAB("FC/NES Save (*.sav)"),
     TAB("Reading save to file:"),
     /*needsEveryEntry=*/false, /*checkEntry=*/nullptr,
     {{STEP("Start read SRAM..."), "ram_dump", A::PrgSize, A::PrgSize, STEP("SRAM read finish."),
       /*chrOnly=*/false, EraseWait::None}},
     1},
    {kWriteSave, "write save RAM", "write-ram", OperationFile::ReadsSave,
     /*writesCartridge=*/true, /*finishedWhole=*/true,
     TAB("Write RAM"), TAB("Get Save File."), TAB("FC/NES Save Files (*.sav)"),
     TAB("Writing save to cartridge from file:"),
     /*needsEveryEntry=*/false, /*checkEntry=*/nullptr,
     {{STEP("Start write SRAM..."), "ram_dump", A::PrgSize, A::TailCrc, STEP("SRAM write finish."),
       /*chrOnly=*/false, EraseWait::None}},
     1},
};
// clang-format on

#undef STEP
#undef TAB

constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

}  // namespace

const OperationRow* findOperation(int code) {
    return code >= 0 && code < kRowCount ? &kRows[code] : nullptr;
}

const OperationRow& operationRow(Operation operation) {
    return kRows[operation];
}

const OperationRow* operationRows(size_t* count) {
    *count = static_cast<size_t>(kRowCount);
    return kRows;
}

QString stepText(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

QString launchText(const char* text) {
    return QCoreApplication::translate("MainTab", text);
}
