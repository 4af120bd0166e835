#include "operations/SaveFileName.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr int kLongestTypedSuffix = 4;

}  // namespace

QString safeFileName(const QString& name) {
    QString out;
    for (const QChar c : name) {
        out += c.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(c) ? QChar('_') : c;
    }
    while (out.endsWith(QChar('.')) || out.endsWith(QChar(' '))) {
        out.chop(1);
    }
    out = out.trimmed();
    static const QRegularExpression reserved(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    if (reserved.match(out).hasMatch()) {
        out.prepend(QChar('_'));
    }
    return out;
}

QString filterSuffix(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    return pattern.match(filter).captured(1);
}

bool hasTypedSuffix(const QString& fileName) {
    const int dot = fileName.lastIndexOf(QChar('.'));
    if (dot < 1) {
        return false;  // none, or a name that only starts with a dot
    }
    const QString suffix = fileName.mid(dot + 1);
    if (suffix.isEmpty() || suffix.size() > kLongestTypedSuffix) {
        return false;
    }
    bool letter = false;
    for (const QChar c : suffix) {
        if (c.unicode() > 0x7F || !c.isLetterOrNumber()) {
            return false;
        }
        letter = letter || c.isLetter();
    }
    return letter;
}

QString withFilterSuffix(const QString& path, const QString& filter) {
    const QString suffix = filterSuffix(filter);
    const QString fileName = QFileInfo(path).fileName();
    if (suffix.isEmpty() || fileName.isEmpty() || hasTypedSuffix(fileName)) {
        return path;
    }
    return path.endsWith(QChar('.')) ? path + suffix : path + '.' + suffix;
}

QString proposedFileName(const IdentifiedCartridge& identified, std::optional<uint32_t> tailCrc,
                         const QString& suffix) {
    if (!tailCrc || *tailCrc != identified.tailCrc) {
        return QString();
    }
    const QString name = safeFileName(identified.name);
    return name.isEmpty() || suffix.isEmpty() ? name : name + '.' + suffix;
}
