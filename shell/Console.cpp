#include "shell/Console.h"

#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QTextCursor>

Console::Console(QWidget* parent) : QTextEdit(parent) {
    setMinimumWidth(400);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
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

void Console::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    // The style draws no focus frame around a text view; the text colour
    // stands out against the console's blue.
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    const int w = kConsoleFocusRingWidth;
    painter.setClipRegion(QRegion(area).subtracted(QRegion(area.adjusted(w, w, -w, -w))));
    painter.fillRect(area, palette().color(QPalette::Text));
}

void Console::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    viewport()->update();
}

void Console::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    viewport()->update();
}
