#include "shell/Console.h"

#include <QFont>
#include <QPalette>
#include <QTextCursor>

Console::Console(QWidget* parent) : QTextEdit(parent) {
    setMinimumWidth(400);
    setReadOnly(true);
    QPalette p = palette();
    p.setColor(QPalette::All, QPalette::Base, QColor(112, 146, 190));
    setPalette(p);
    setFont(QFont("Courier", 9));
}

void Console::appendLine(const QString& text) {
    append(text);
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End, QTextCursor::MoveAnchor);
    setTextCursor(cursor);
}

void Console::appendSeparator() {
    appendLine(QString::fromLatin1(kSeparator));
}
