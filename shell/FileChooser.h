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

// Asks with the chooser. A save answer whose file name has no suffix gets the
// filter's (see withFilterSuffix); when a file of that name already exists,
// which the operator never agreed to replace, the dialog opens again at that
// name so that replacing it is confirmed, or another name is chosen.
QString chooseFile(QWidget* parent, FileDialogKind kind, const QString& caption,
                   const QString& directory, const QString& filter);
