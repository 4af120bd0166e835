// The read-only log view of a working tab: every message becomes a paragraph
// at the end, and the view always follows the newest one. The keyboard can
// move through it and select (for screen readers, which read along the
// caret); while it has the focus a ring in the text colour shows so.
#pragma once

#include <QString>
#include <QTextEdit>

class Console : public QTextEdit {
public:
    explicit Console(QWidget* parent = nullptr);

    void appendLine(const QString& text);
    void appendSeparator();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// Closes a group of messages; data, never translated.
inline const char* const kSeparator = "<hr><br>";

// The width in pixels of the focus ring, inside the text area's edge.
constexpr int kConsoleFocusRingWidth = 2;
