// The worker's message for a file it could not save, with the reason the
// host-file layer knows, in the context "FamicomThread".
#pragma once

#include <QCoreApplication>
#include <QString>

#include "device/DumperLink.h"

inline QString saveFailureText(HostWriteProblem problem) {
    const QString failed = QCoreApplication::translate("FamicomThread", "Save file error.");
    QString reason;
    switch (problem) {
        case HostWriteProblem::NoSpace:
            reason = QCoreApplication::translate(
                "FamicomThread",
                "There is not enough free space for the file; the old file was left as it was.");
            break;
        case HostWriteProblem::NoReader:
            reason = QCoreApplication::translate("FamicomThread",
                                                 "Nothing reads from the FIFO any more; nothing "
                                                 "was written to it.");
            break;
        case HostWriteProblem::PartlyWritten:
            reason = QCoreApplication::translate(
                "FamicomThread",
                "The file could only be written over in place, and the write failed part way: "
                "it now holds only part of the new contents.");
            break;
        case HostWriteProblem::None:
        case HostWriteProblem::Failed:
            break;
    }
    return reason.isEmpty() ? failed : failed + "\n" + reason;
}
