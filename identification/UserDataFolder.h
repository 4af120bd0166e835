// Where a user keeps what the program may use but does not ship: mapper
// scripts of their own and catalogue files.
#pragma once

#include <QString>

// <data home>/fcdumper: data home is $XDG_DATA_HOME when it is an absolute
// path, else $HOME/.local/share; on Windows %APPDATA%. Empty without either.
QString userDataFolder();
