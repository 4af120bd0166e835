// The copies of a cartridge's save that Write RAM keeps before it writes: in
// the user's data folder, named after the game and the time, each in a file
// of its own that nothing ever replaces.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

// Where they are kept: saveBackupFolder().
#include "identification/UserDataFolder.h"

// "<name> <yyyy-MM-dd HH-mm-ss>.sav", the name made safe for every file
// system; without a name, the tail CRC in hexadecimal stands for it.
// `counter` 2 and up is appended as " (N)" for a second backup in the same
// second.
QString saveBackupFileName(const QString& name, uint32_t tailCrc, const QDateTime& when,
                           int counter = 1);

struct SaveBackupResult {
    bool ok = false;
    QString path;   // the file written
    QString error;  // why not, in English (errno text is not shown)
};

// Writes `data` to a new file in `folder` (made when missing), under the
// first name of saveBackupFileName that does not exist yet. The file is
// created exclusively, so an older backup is never replaced, and flushed to
// the disk before this returns; a failed write leaves no partial file.
SaveBackupResult writeSaveBackup(const QString& folder, const QString& name, uint32_t tailCrc,
                                 const std::vector<uint8_t>& data,
                                 const QDateTime& when = QDateTime::currentDateTime());
