// The human-editable source of the game database (GameDatabase.txt beside this
// folder): reading it with line-exact error messages, writing one ROM row in
// its syntax (for `fcdumper-cli db-entry`), and turning it into the C++ tables
// that are compiled into the program. Plain C++, no Qt: it runs at build time.
//
// Syntax, one row per line, '#' starts a comment outside quotes:
//   [rom head]     rows scanned before all others, in the order written
//   [rom]          the other ROM rows, in case-insensitive order of title + ".nes"
//   [release]      release rows, oldest first
// ROM row:     title mirroring battery prg-crc prg-size chr-crc chr-size tail-crc mapper
// release row: title date publisher local-title mirroring prg-crc prg-size-kb
//              chr-crc chr-size-kb mapper save-text
// Texts are quoted UTF-8 ("\"" and "\\" escape), CRCs are 8 hexadecimal digits,
// sizes and mappers decimal, mirroring one of VERTICAL HORIZONTAL AUTO 4-SCREEN,
// battery 0 or 1. A field we do not know is written `?`, and a row with such a
// field ends with the word `incomplete` (and only such a row does).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gamedb {

using Text = std::optional<std::string>;  // UTF-8; empty optional: unknown
using Word = std::optional<uint32_t>;     // empty optional: unknown

struct RomRow {
    int line = 0;
    bool head = false;  // from the [rom head] section
    Text title;
    Word mirroring;  // code: 0 vertical, 1 horizontal, 3 auto, 4 four-screen
    Word battery;
    Word prgCrc;
    Word prgSize;  // bytes
    Word chrCrc;
    Word chrSize;  // bytes
    Word tailCrc;
    Word mapper;
};

struct ReleaseRow {
    int line = 0;
    Text title;
    Text date;
    Text publisher;
    Text localTitle;
    Word mirroring;
    Word prgCrc;
    Word prgSizeKb;
    Word chrCrc;
    Word chrSizeKb;
    Word mapper;
    Text saveText;
};

struct DatabaseSource {
    std::vector<RomRow> romRows;  // head rows first, as the lookup scans them
    std::vector<ReleaseRow> releaseRows;
};

struct SourceError {
    int line = 0;  // 1-based
    std::string message;
};

// Reads the whole source. On failure returns false with the first error.
bool parseDatabaseSource(const std::string& text, DatabaseSource* source, SourceError* error);

// A ROM row can only be looked up by its tail CRC and a release row only be
// joined by its PRG CRC; rows that lack them stay in the source and are left
// out of the tables.
bool isEmitted(const RomRow& row);
bool isEmitted(const ReleaseRow& row);

// The C++ source of the tables: defines builtInGameDatabase() of
// identification/GameDatabase.h. An unknown number is emitted as 0 with its
// bit in the entry's `unknown` word, an unknown text as an absent one.
std::string generateTablesSource(const DatabaseSource& source, const std::string& sourceName);

// One ROM row in the source syntax, without a line break.
std::string formatRomRow(const RomRow& row);

}  // namespace gamedb
