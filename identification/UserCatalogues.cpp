#include "identification/UserCatalogues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <future>
#include <mutex>

#include "identification/UserDataFolder.h"

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("MainTab", text);
}

struct Current {
    std::mutex mutex;
    std::shared_ptr<const UserCatalogueSet> set;
    std::shared_future<std::shared_ptr<const UserCatalogueSet>> pending;
};

Current& current() {
    static Current state;
    return state;
}

// A file that cannot be opened has no line to name.
QString skipped(const QString& file, qint64 line, const QString& why) {
    if (line <= 0) {
        return tr("Catalogue file skipped: %1: %2").arg(QDir::toNativeSeparators(file), why);
    }
    return tr("Catalogue file skipped: %1, line %2: %3")
        .arg(QDir::toNativeSeparators(file))
        .arg(line)
        .arg(why);
}

}  // namespace

QString UserCatalogueSet::fileName(const UserCatalogueEntry& entry) const {
    return entry.file >= 0 && entry.file < files.size() ? QFileInfo(files[entry.file]).fileName()
                                                        : QString();
}

QStringList userCatalogueFiles() {
    const QString folder = userCatalogueFolder();
    if (folder.isEmpty()) {
        return {};
    }
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        files << dir.filePath(name);
    }
    return files;
}

CatalogueLoad loadCatalogueFiles(const QStringList& folderFiles, const QStringList& namedFiles) {
    auto set = std::make_shared<UserCatalogueSet>();
    CatalogueLoad load;
    const QStringList files = folderFiles + namedFiles;
    for (int i = 0; i < files.size(); ++i) {
        const QString& path = files[i];
        QFile file(path);
        // A FIFO or a device in the folder would block or never end.
        if (i < folderFiles.size() && !QFileInfo(path).isFile()) {
            load.lines << skipped(path, 0, tr("not a regular file"));
            continue;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            load.lines << skipped(path, 0, file.errorString());
            continue;
        }
        CatalogueFileReading reading = readCatalogueFile(file);
        if (!reading.ok) {
            load.lines << skipped(path, reading.line, reading.problem);
            continue;
        }
        const int index = set->files.size();
        set->files << path;
        for (UserCatalogueEntry& entry : reading.entries) {
            entry.file = index;
            set->entries.push_back(std::move(entry));
        }
    }
    if (!set->files.isEmpty()) {
        load.lines << tr("Catalogue files read: %1, with %2 entries.")
                          .arg(set->files.size())
                          .arg(QLocale().toString(static_cast<qulonglong>(set->entries.size())));
    }
    load.set = set;
    return load;
}

std::shared_ptr<const UserCatalogueSet> userCatalogues() {
    Current& state = current();
    std::shared_future<std::shared_ptr<const UserCatalogueSet>> pending;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.pending.valid()) {
            return state.set;
        }
        pending = state.pending;
    }
    std::shared_ptr<const UserCatalogueSet> loaded = pending.get();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.pending.valid()) {
        state.set = loaded;
        state.pending = {};
    }
    return state.set;
}

void setUserCatalogues(std::shared_ptr<const UserCatalogueSet> set) {
    waitForUserCatalogues();
    Current& state = current();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.set = std::move(set);
}

void loadUserCataloguesInBackground(const QStringList& files, QObject* context,
                                    std::function<void(const QStringList&)> done) {
    if (files.isEmpty()) {
        setUserCatalogues(std::make_shared<UserCatalogueSet>());
        return;  // nothing to read, nothing to say
    }
    waitForUserCatalogues();
    Current& state = current();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.pending = std::async(std::launch::async, [files, context, done] {
                        CatalogueLoad load = loadCatalogueFiles(files);
                        const QStringList lines = load.lines;
                        if (done && context != nullptr) {
                            QMetaObject::invokeMethod(
                                context, [done, lines] { done(lines); }, Qt::QueuedConnection);
                        }
                        return load.set;
                    }).share();
}

void waitForUserCatalogues() {
    userCatalogues();
}

std::vector<const UserCatalogueEntry*> findUserImages(const UserCatalogueSet& set, uint32_t romCrc,
                                                      uint64_t romSize) {
    std::vector<const UserCatalogueEntry*> found;
    for (const UserCatalogueEntry& entry : set.entries) {
        if (entry.romCrc == romCrc && entry.romSize == romSize) {
            found.push_back(&entry);
        }
    }
    return found;
}
