// The user's roaming application data, where Windows programs keep what the
// user made: %APPDATA%\fcdumper.
#include "identification/UserDataFolder.h"

#include <QDir>

QString userDataFolder() {
    const QString dataHome = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    if (!QDir::isAbsolutePath(dataHome)) {
        return QString();
    }
    return QDir::cleanPath(dataHome) + "/fcdumper";
}
