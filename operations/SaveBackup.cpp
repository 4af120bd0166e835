#include "operations/SaveBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "device/DumperLink.h"
#include "identification/UserDataFolder.h"
#include "operations/SaveFileName.h"

namespace {

// Names tried for one second before giving up.
constexpr int kMostCounters = 1000;

enum class Created { Ok, Exists, Failed };

// The reasons end a sentence of the worker's, in its translation context.
QString why(const char* text) {
    return QCoreApplication::translate("FamicomThread", text);
}

Created createAndWrite(const QString& path, const std::vector<uint8_t>& data, QString* error) {
    switch (createHostFile(QFile::encodeName(path).toStdString(), data.data(),
                           static_cast<uint32_t>(data.size()))) {
        case HostCreateStatus::Created:
            return Created::Ok;
        case HostCreateStatus::Exists:
            return Created::Exists;
        case HostCreateStatus::NoNewFile:
            *error = why("no new file can be made in the folder");
            break;
        case HostCreateStatus::NotWhole:
            *error = why("the disk did not take the whole file");
            break;
        case HostCreateStatus::NotFlushed:
            *error = why("the data could not be flushed to the disk");
            break;
    }
    return Created::Failed;
}

}  // namespace

QString saveBackupFileName(const QString& name, uint32_t tailCrc, const QDateTime& when,
                           int counter) {
    QString stem = safeFileName(name);
    if (stem.isEmpty()) {
        stem = QString::number(tailCrc, 16);
    }
    stem += QLatin1Char(' ') + when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    if (counter > 1) {
        stem += QStringLiteral(" (%1)").arg(counter);
    }
    return stem + QStringLiteral(".sav");
}

SaveBackupResult writeSaveBackup(const QString& folder, const QString& name, uint32_t tailCrc,
                                 const std::vector<uint8_t>& data, const QDateTime& when) {
    SaveBackupResult result;
    if (folder.isEmpty()) {
        result.error = why("there is no user data folder");
        return result;
    }
    if (!QDir().mkpath(folder)) {
        result.error = why("the folder cannot be made");
        return result;
    }
    for (int counter = 1; counter <= kMostCounters; ++counter) {
        const QString path =
            QDir(folder).filePath(saveBackupFileName(name, tailCrc, when, counter));
        switch (createAndWrite(path, data, &result.error)) {
            case Created::Ok:
                result.ok = true;
                result.path = QDir::toNativeSeparators(path);
                return result;
            case Created::Exists:
                continue;
            case Created::Failed:
                return result;
        }
    }
    result.error = why("every name for this second is taken");
    return result;
}
