#include "shell/FileChooser.h"

#include <QFileDialog>
#include <QFileInfo>

#include "operations/SaveFileName.h"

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
    QString start = directory;
    for (;;) {
        const QString answer = currentChooser()(parent, kind, caption, start, filter);
        if (kind != FileDialogKind::Save || answer.isEmpty()) {
            return answer;
        }
        const QString path = withFilterSuffix(answer, filter);
        if (path == answer || !QFileInfo::exists(path)) {
            return path;
        }
        start = path;
    }
}
