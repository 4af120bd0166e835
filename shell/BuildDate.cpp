#include "shell/BuildDate.h"

QString normalisedBuildDate(const char* compilerDate) {
    return QString::fromLatin1(compilerDate).simplified();
}

QString buildDate() {
    return normalisedBuildDate(__DATE__);
}
