// How the files that operations save are named: the name a save dialog
// proposes for the identified cartridge, made acceptable to every file
// system, and the suffix of the chosen file type when the operator typed none.
// QtCore only: the window, the CLI and the tests share it.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// What the last Info run identified: the cartridge's name and the tail CRC
// that named it. An empty name: nothing identified.
struct IdentifiedCartridge {
    QString name;
    uint32_t tailCrc = 0;
};

// `name` as a file name that Windows, macOS and Linux file systems all accept:
// the characters < > : " / \ | ? * and control characters become '_', trailing
// dots and blanks go, and a reserved device name (CON, NUL, COM1, ...) gets a
// leading '_'. Empty when nothing is left.
QString safeFileName(const QString& name);

// The suffix of the first pattern of a dialog filter, without its dot
// ("FC/NES Rom (*.nes)" gives "nes"); empty when the filter names none.
QString filterSuffix(const QString& filter);

// True when the file name ends in a suffix the operator typed: a dot after
// the first character, followed by one to four letters and digits with at
// least one letter ("game.bin", "save.SAV"). "Dr. Mario", "Bros. 3" and
// "v1.1" end in no suffix.
bool hasTypedSuffix(const QString& fileName);

// The chosen path with the filter's suffix added when its file name has none.
QString withFilterSuffix(const QString& path, const QString& filter);

// The name a save dialog proposes: the identified name made safe, with
// `suffix`. Only for the cartridge that Info identified: empty when the tail
// CRC read now (`tailCrc`; none when it could not be read) is another, since
// the cartridge has been swapped since.
QString proposedFileName(const IdentifiedCartridge& identified, std::optional<uint32_t> tailCrc,
                         const QString& suffix);
