// The read-only log view of a working tab: every message becomes a paragraph
// at the end, and the view always follows the newest one.
#pragma once

#include <QString>
#include <QTextEdit>

class Console : public QTextEdit {
public:
    explicit Console(QWidget* parent = nullptr);

    void appendLine(const QString& text);
    void appendSeparator();
};

// Closes a group of messages; data, never translated.
inline const char* const kSeparator = "<hr><br>";
