#include "shell/Mnemonic.h"

namespace {

bool isLatinText(const QString& text) {
    for (const QChar c : text) {
        if (c.isLetter() && c.script() != QChar::Script_Latin) {
            return false;
        }
    }
    return true;
}

// The length of the colon or ellipsis that ends `text`, 0 for none.
int trailingPunctuation(const QString& text) {
    for (const QString& end : {QStringLiteral("..."), QStringLiteral("\u2026"), QStringLiteral(":"),
                               QStringLiteral("\uFF1A")}) {
        if (text.endsWith(end)) {
            return end.size();
        }
    }
    return 0;
}

}  // namespace

QString withMnemonic(const QString& text, QChar key) {
    QString escaped = text;
    escaped.replace(QChar('&'), QStringLiteral("&&"));
    if (isLatinText(text)) {
        const int at = escaped.indexOf(key, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            return escaped.insert(at, QChar('&'));
        }
    }
    const int end = escaped.size() - trailingPunctuation(escaped);
    return escaped.insert(end, QStringLiteral("(&") + key.toUpper() + QChar(')'));
}
