#include "identification/UserDataFolder.h"

namespace {

QString inUserDataFolder(const char* name) {
    const QString data = userDataFolder();
    return data.isEmpty() ? QString() : data + QLatin1Char('/') + QLatin1String(name);
}

}  // namespace

QString userMapperFolder() {
    return inUserDataFolder("mapper");
}

QString userCatalogueFolder() {
    return inUserDataFolder("catalogue");
}

QString saveBackupFolder() {
    return inUserDataFolder("backups");
}
