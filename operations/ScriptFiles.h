// The files a mapper script may load: dofile and loadfile read script files
// from the mapper script folders only (the running script's own, the shipped
// scripts' and the user's), and nothing in a script's reach writes a file or
// reads one elsewhere. Users share scripts: a script is outside input.
#pragma once

#include <squirrel.h>

#include <QString>
#include <QStringList>

// The folders, as canonical paths, whose files a run of the script at
// `scriptPath` may load: its own folder, <application directory>/mapper and
// the user's script folder, those that exist.
QStringList scriptFoldersFor(const QString& scriptPath);

// The file a script names for dofile or loadfile, as a canonical path inside
// one of `folders`, or empty. A relative name is taken from the folder of
// `scriptPath` first, then from the application directory (where a script
// found its files when the program was started from its own folder).
QString resolveScriptFile(const QString& name, const QString& scriptPath,
                          const QStringList& folders);

// Registers dofile(path[, printerror]) and loadfile(path[, printerror]) in
// the root table; they load what resolveScriptFile finds for the session's
// script, and refuse anything else.
void registerScriptFiles(HSQUIRRELVM v, const QString& scriptPath);
