#include "shell/FileChooser.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace {

QString dialogChooser(QWidget* parent, FileDialogKind kind, const QString& caption,
                      const QString& directory, const QString& filter) {
    if (kind == FileDialogKind::Save) {
        return QFileDialog::getSaveFileName(parent, caption, directory, filter);
    }
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

FileChooser& currentChooser() {
    static FileChooser chooser = dialogChooser;
    return chooser;
}

}  // namespace

void setFileChooser(FileChooser chooser) {
    currentChooser() = chooser ? std::move(chooser) : FileChooser(dialogChooser);
}

QString chooseFile(QWidget* parent, FileDialogKind kind, const QString& caption,
                   const QString& directory, const QString& filter) {
    return currentChooser()(parent, kind, caption, directory, filter);
}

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
