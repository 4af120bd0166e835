// Helpers shared by the shell's tests: waiting in the event loop, choosing a
// list entry the way the operator does, and reading the console back.
#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>
#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace shelltest {

// Runs the event loop until `done` holds or `timeoutMs` has passed.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

// Picks list position `index` with the keyboard, as the operator would; the
// list reports it through activated(int).
inline void chooseByHand(QComboBox* list, int index) {
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) {
        QTest::keyClick(list, Qt::Key_Down);
    }
}

// The console's visible lines, top to bottom: a horizontal rule reads "<hr>",
// and blank lines (around a rule, or an "\r\n" message) are left out.
inline QStringList consoleEntries(const QTextEdit* console) {
    QStringList entries;
    const QTextDocument* document = console->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            entries << QStringLiteral("<hr>");
        } else if (!block.text().trimmed().isEmpty()) {
            entries << block.text();
        }
    }
    return entries;
}

}  // namespace shelltest
