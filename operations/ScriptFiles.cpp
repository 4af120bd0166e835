#include "operations/ScriptFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqstdio.h>

#include "device/DumperLink.h"
#include "identification/UserDataFolder.h"
#include "operations/ScriptGuards.h"

namespace {

QString canonicalFolder(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

bool inside(const QString& file, const QStringList& folders) {
    // Names differ in case only where the file system does not tell them apart.
    const Qt::CaseSensitivity sensitivity =
        hostFileNamesIgnoreCase() ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const QString& folder : folders) {
        if (file.startsWith(folder + QLatin1Char('/'), sensitivity)) {
            return true;
        }
    }
    return false;
}

// The session's script path, kept as the one free variable of each closure.
QString scriptPathOf(HSQUIRRELVM v) {
    const SQChar* path = nullptr;
    sq_getstring(v, sq_gettop(v), &path);
    return path ? QString::fromUtf8(path) : QString();
}

// The file named by argument 2, encoded for the file system, or a script
// error.
bool takeScriptFile(HSQUIRRELVM v, const char* what, QByteArray* file) {
    const SQChar* name = nullptr;
    sq_getstring(v, 2, &name);
    const ScriptSession* session = scriptSession(v);
    const QString path = session ? resolveScriptFile(QString::fromUtf8(name ? name : ""),
                                                     scriptPathOf(v), session->scriptFolders)
                                 : QString();
    if (path.isEmpty()) {
        const QByteArray message = QByteArray(what) + ": " + (name ? name : "") +
                                   " is not a script file in the mapper script folders";
        sq_throwerror(v, message.constData());
        return false;
    }
    *file = QFile::encodeName(path);
    return true;
}

SQBool printErrors(HSQUIRRELVM v) {
    SQBool print = SQFalse;
    // Argument 3 when given; the free variable comes after the arguments.
    if (sq_gettop(v) >= 4) {
        sq_getbool(v, 3, &print);
    }
    return print;
}

SQInteger scriptDofile(HSQUIRRELVM v) {
    QByteArray file;
    if (!takeScriptFile(v, "dofile", &file)) {
        return SQ_ERROR;
    }
    const SQBool print = printErrors(v);
    sq_push(v, 1);  // the receiver runs the file's top level
    return SQ_SUCCEEDED(sqstd_dofile(v, file.constData(), SQTrue, print)) ? 1 : SQ_ERROR;
}

SQInteger scriptLoadfile(HSQUIRRELVM v) {
    QByteArray file;
    if (!takeScriptFile(v, "loadfile", &file)) {
        return SQ_ERROR;
    }
    return SQ_SUCCEEDED(sqstd_loadfile(v, file.constData(), printErrors(v))) ? 1 : SQ_ERROR;
}

void registerFunction(HSQUIRRELVM v, const char* name, SQFUNCTION function,
                      const QString& scriptPath) {
    sq_pushroottable(v);
    sq_pushstring(v, name, -1);
    const QByteArray path = scriptPath.toUtf8();
    sq_pushstring(v, path.constData(), path.size());
    sq_newclosure(v, function, 1);
    sq_setnativeclosurename(v, -1, name);
    // As the I/O library checks them: a path, then an optional bool.
    sq_setparamscheck(v, -2, ".sb");
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
}

}  // namespace

QStringList scriptFoldersFor(const QString& scriptPath) {
    QStringList folders;
    for (const QString& folder :
         {QFileInfo(scriptPath).absolutePath(),
          QCoreApplication::applicationDirPath() + QStringLiteral("/mapper"), userMapperFolder()}) {
        const QString canonical = folder.isEmpty() ? QString() : canonicalFolder(folder);
        if (!canonical.isEmpty() && !folders.contains(canonical)) {
            folders << canonical;
        }
    }
    return folders;
}

QString resolveScriptFile(const QString& name, const QString& scriptPath,
                          const QStringList& folders) {
    if (name.isEmpty() || name.contains(QChar(0))) {
        return QString();
    }
    QStringList candidates;
    if (QDir::isAbsolutePath(name)) {
        candidates << name;
    } else {
        candidates << QFileInfo(scriptPath).absoluteDir().filePath(name)
                   << QDir(QCoreApplication::applicationDirPath()).filePath(name);
    }
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        // A regular file: a folder cannot be read and a FIFO would block
        // the script where no Cancel reaches it.
        if (!info.isFile()) {
            continue;
        }
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty() && inside(canonical, folders) && QFileInfo(canonical).isFile()) {
            return canonical;
        }
    }
    return QString();
}

void registerScriptFiles(HSQUIRRELVM v, const QString& scriptPath) {
    registerFunction(v, "loadfile", scriptLoadfile, scriptPath);
    registerFunction(v, "dofile", scriptDofile, scriptPath);
}
