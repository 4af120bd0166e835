// How the main tab asks the operator for a file. The production chooser shows
// the toolkit's save-file or open-file dialog; tests install their own.
#pragma once

#include <QString>

#include <functional>

class QWidget;

enum class FileDialogKind {
    Save,  // the file may not exist yet
    Open,  // the file must exist
};

// Returns the chosen path, or an empty string when the operator cancelled.
using FileChooser =
    std::function<QString(QWidget* parent, FileDialogKind kind, const QString& caption,
                          const QString& directory, const QString& filter)>;

// Replaces the chooser; an empty function restores the dialogs.
void setFileChooser(FileChooser chooser);

QString chooseFile(QWidget* parent, FileDialogKind kind, const QString& caption,
                   const QString& directory, const QString& filter);

// `name` as a file name that Windows, macOS and Linux file systems all accept:
// the characters < > : " / \ | ? * and control characters become '_', trailing
// dots and blanks go, and a reserved device name (CON, NUL, COM1, ...) gets a
// leading '_'. Empty when nothing is left.
QString safeFileName(const QString& name);
