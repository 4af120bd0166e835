// The catalogue files a user brings, beside the compiled-in catalogue: every
// file of <data home>/fcdumper/catalogue/ (%APPDATA%\fcdumper\catalogue\ on
// Windows) and, in fcdumper-cli, the files named by --catalogue. Read once per
// process, by the window in the background so that its start does not wait;
// whoever needs the entries waits for that read to end. A file that cannot be
// used is skipped with one line that names it and the line it failed on.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "identification/CatalogueFile.h"
#include "identification/UserDataFolder.h"

struct UserCatalogueSet {
    QStringList files;  // the files read, in order; UserCatalogueEntry::file indexes them
    std::vector<UserCatalogueEntry> entries;

    // The file name (without its folder) an entry came from.
    QString fileName(const UserCatalogueEntry& entry) const;
};

struct CatalogueLoad {
    std::shared_ptr<const UserCatalogueSet> set;
    // One line per file skipped, then one summary line when any file was read.
    // Translated in the context "MainTab".
    QStringList lines;
};

// The files of userCatalogueFolder() (UserDataFolder.h) (not hidden ones, not folders), in name
// order.
QStringList userCatalogueFiles();

// Reads the files now: those of the folder, which must be regular files, then
// those a user named (on the command line, where a pipe will do).
CatalogueLoad loadCatalogueFiles(const QStringList& folderFiles,
                                 const QStringList& namedFiles = QStringList());

// The process-wide set: what the last load made current.
std::shared_ptr<const UserCatalogueSet> userCatalogues();
void setUserCatalogues(std::shared_ptr<const UserCatalogueSet> set);
// Reads the files on a thread of its own and makes them current; `done` gets
// the load's lines on `context`'s thread. The context must live until the
// read has ended (waitForUserCatalogues).
void loadUserCataloguesInBackground(const QStringList& files, QObject* context,
                                    std::function<void(const QStringList&)> done);
void waitForUserCatalogues();

// The entries with this CRC-32 of PRG followed by CHR and this size, in
// the order the files were read.
std::vector<const UserCatalogueEntry*> findUserImages(const UserCatalogueSet& set, uint32_t romCrc,
                                                      uint64_t romSize);
