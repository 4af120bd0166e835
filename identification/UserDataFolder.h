// Where a user keeps what the program may use or keep but does not ship:
// mapper scripts of their own, catalogue files, and the copies of cartridge
// saves that Write RAM keeps. Every such path is built here; only where the
// data home lies differs by system (platform/<system>UserDataFolder.cpp).
#pragma once

#include <QString>

// <data home>/fcdumper: data home is $XDG_DATA_HOME when it is an absolute
// path, else $HOME/.local/share; on Windows %APPDATA%. Empty without either.
QString userDataFolder();

// The folders in it; each empty when there is no user data folder.
QString userMapperFolder();     // <user data folder>/mapper: the user's own mapper scripts
QString userCatalogueFolder();  // <user data folder>/catalogue: catalogue files
QString saveBackupFolder();     // <user data folder>/backups: the saves Write RAM keeps
