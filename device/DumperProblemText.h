// The operator's message for a dumper that was found but could not be used:
// held by another program, a volume whose files are refused, or one that
// cannot be read around the system's cache. For the Qt
// side of the program (the link itself is plain C++).
#pragma once

#include <QCoreApplication>
#include <QString>

#include "device/DumperLink.h"

// Empty when the last search or transfer failed for no reason the link knows
// (no dumper there): the caller then says its own "not found" text.
inline QString dumperProblemText() {
    const QString volume = QString::fromLocal8Bit(dumperProblemVolume().c_str());
    switch (dumperProblem()) {
        case DumperProblem::Busy:
            return QCoreApplication::translate(
                       "DumperLink",
                       "The dumper at %1 is busy with another program; nothing was sent. Try "
                       "again when that program has finished.")
                .arg(volume);
        case DumperProblem::Refused:
            return QCoreApplication::translate(
                       "DumperLink",
                       "Refused the volume at %1: its dumper files must be plain files of the "
                       "volume itself, not links or files of another place.")
                .arg(volume);
        case DumperProblem::NoDirectIo:
            return QCoreApplication::translate(
                       "DumperLink",
                       "The volume at %1 cannot be read around the system's cache; a cached "
                       "answer could be an old one, so nothing was read from the dumper.")
                .arg(volume);
        case DumperProblem::None:
            break;
    }
    return QString();
}

// The caller's "not found" text unless the link knows better.
inline QString dumperNotFoundText(const QString& notFound) {
    const QString problem = dumperProblemText();
    return problem.isEmpty() ? notFound : problem;
}
