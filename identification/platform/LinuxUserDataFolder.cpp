// The data home of the XDG base directories.
#include "identification/UserDataFolder.h"

#include <QDir>

QString userDataFolder() {
    // Relative paths in XDG variables are to be ignored, as if unset.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(dataHome)) {
        const QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home)) {
            return QString();
        }
        dataHome = home + "/.local/share";
    }
    return QDir::cleanPath(dataHome) + "/fcdumper";
}
