#include "identification/UserDataFolder.h"

#include <QDir>

QString userDataFolder() {
#ifdef Q_OS_WIN
    // The user's roaming application data, where Windows programs keep what
    // the user made: %APPDATA%\fcdumper.
    const QString dataHome = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    if (!QDir::isAbsolutePath(dataHome)) {
        return QString();
    }
#else
    // Relative paths in XDG variables are to be ignored, as if unset.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(dataHome)) {
        const QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home)) {
            return QString();
        }
        dataHome = home + "/.local/share";
    }
#endif
    return QDir::cleanPath(dataHome) + "/fcdumper";
}
