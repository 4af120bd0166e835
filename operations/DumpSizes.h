// The PRG and CHR sizes of a dump found from the cartridge itself
// (`--prg auto`, `--chr auto`, the panel's "Sizes from the cartridge"): the
// dump reads the most the board can hold, as its script's dump_limits says,
// and keeps of each area the smallest power of two whose repetition makes up
// the rest (repeatingSize). A dump at fixed sizes that repeats that way is
// only warned about. Messages in the context "FamicomThread".
#pragma once

#include <QStringList>

struct OperationRun;

// Before an automatic dump: sets the run's worker's automatic sizes to the largest
// the board holds (within the settings), CHR to 0 when the board's CHR is
// RAM, and says so. False, with the reason logged, when the script cannot tell.
bool chooseLargestSizes(OperationRun& run);

// After the dump has read every byte: shortens each automatic area to what
// repeats, moving the CHR down behind the kept PRG, and says what it kept.
void keepRepeatedSizes(OperationRun& run);

// For each area read at a fixed size whose halves repeat: "PRG repeats every
// 128K: the cartridge likely holds 128K".
QStringList repetitionWarnings(const OperationRun& run);
