#include "operations/SaveBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "identification/UserDataFolder.h"
#include "operations/SaveFileName.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// Names tried for one second before giving up.
constexpr int kMostCounters = 1000;

enum class Created { Ok, Exists, Failed };

// The reasons end a sentence of the worker's, in its translation context.
QString why(const char* text) {
    return QCoreApplication::translate("FamicomThread", text);
}

#ifdef _WIN32

Created createAndWrite(const QString& path, const std::vector<uint8_t>& data, QString* error) {
    const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) {
            return Created::Exists;
        }
        *error = why("no new file can be made in the folder");
        return Created::Failed;
    }
    DWORD written = 0;
    const bool wrote =
        data.empty() ||
        (WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) &&
         written == data.size());
    const bool flushed = wrote && FlushFileBuffers(file);
    CloseHandle(file);
    if (!flushed) {
        DeleteFileW(wide.c_str());
        *error = wrote ? why("the data could not be flushed to the disk")
                       : why("the disk did not take the whole file");
        return Created::Failed;
    }
    return Created::Ok;
}

#else

bool writeAll(int fd, const std::vector<uint8_t>& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

Created createAndWrite(const QString& path, const std::vector<uint8_t>& data, QString* error) {
    const QByteArray local = QFile::encodeName(path);
    const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) {
            return Created::Exists;
        }
        *error = why("no new file can be made in the folder");
        return Created::Failed;
    }
    const bool wrote = writeAll(fd, data);
    const bool flushed = wrote && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!flushed || !closed) {
        ::unlink(local.constData());
        *error = wrote ? why("the data could not be flushed to the disk")
                       : why("the disk did not take the whole file");
        return Created::Failed;
    }
    // The new name itself reaches the disk with its folder.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return Created::Ok;
}

#endif

}  // namespace

QString saveBackupFolder() {
    const QString data = userDataFolder();
    return data.isEmpty() ? QString() : data + QStringLiteral("/backups");
}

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
