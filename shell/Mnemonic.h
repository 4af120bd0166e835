// Access keys (Alt+letter) for translated labels. The source texts and their
// translations carry none; the key is added to whatever text is shown, so a
// translation can never lose it or give two controls the same one.
#pragma once

#include <QChar>
#include <QString>

// `text` with the access key `key` marked for the toolkit's '&' convention.
// A text in Latin script gets the mark on its first `key` ("&Info",
// "C&HR SIZE:"); any other text, or one without that letter, gets "(&K)"
// before a trailing colon or ellipsis, as Japanese and Chinese interfaces
// write it ("情報(&I)", "マッパー(&M):"). An '&' of the text itself stays a
// plain '&'.
QString withMnemonic(const QString& text, QChar key);
