#include "operations/RunReport.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include "ProgramVersion.h"
#include "device/DumperLink.h"
#include "operations/Operation.h"
#include "operations/OperationLaunch.h"
#include "operations/RomImage.h"

namespace {

QString operationName(int operation) {
    const OperationRow* row = findOperation(operation);
    return row ? QString::fromLatin1(row->name) : QStringLiteral("operation %1").arg(operation);
}

QString mirroringName(int code) {
    switch (code) {
        case kMirrorVertical:
            return QStringLiteral("VERTICAL");
        case kMirrorHorizontal:
            return QStringLiteral("HORIZONTAL");
        case kMirrorAuto:
            return QStringLiteral("AUTO");
        case kMirrorFourScreen:
            return QStringLiteral("4-SCREEN");
    }
    return QString::number(code);
}

QString size(int bytes) {
    if (bytes == 0) {
        return QStringLiteral("none");
    }
    return bytes % 1024 == 0 ? QStringLiteral("%1 KiB").arg(bytes / 1024)
                             : QStringLiteral("%1 bytes").arg(bytes);
}

QString crc(uint32_t value) {
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
}

QString hash(const QByteArray& value) {
    return value.isEmpty() ? QStringLiteral("not available") : QString::fromLatin1(value.toHex());
}

// Local time with its offset from UTC, so that a reader elsewhere knows when.
QString stamp(const QDateTime& when) {
    return when.toOffsetFromUtc(when.offsetFromUtc()).toString(Qt::ISODate);
}

QString passesAsked(int passes) {
    return passes == 1   ? QStringLiteral("1")
           : passes == 2 ? QStringLiteral("2")
                         : QStringLiteral("2 unless the catalogue knows the dump");
}

QString foundFromCartridge(bool found) {
    return found ? QStringLiteral(" (found from the cartridge)") : QString();
}

void settingsSection(const RunSummary& run, QStringList* out) {
    const CartridgeSettings& s = run.settings;
    *out << QStringLiteral("Settings") << QStringLiteral("  mapper: %1").arg(s.mmcType)
         << QStringLiteral("  mirroring: ") + mirroringName(s.mirType)
         << QStringLiteral("  PRG: ") + size(s.prgSize) + foundFromCartridge(s.autoPrgSize)
         << QStringLiteral("  CHR: ") + size(s.chrSize) + foundFromCartridge(s.autoChrSize)
         << QStringLiteral("  save RAM: ") + size(s.ramSize)
         << QStringLiteral("  old NES adapter: ") +
                (s.oldAdapter ? QStringLiteral("yes") : QStringLiteral("no"));
    if (run.operation == kDumpRom) {
        *out << QStringLiteral("  passes: ") + passesAsked(s.passes)
             << QStringLiteral("  header: ") + (s.nes2Header
                                                    ? QStringLiteral("NES 2.0 when verified")
                                                    : QStringLiteral("iNES"));
    }
    *out << QString();
}

void runSection(const RunSummary& run, QStringList* out) {
    *out << QStringLiteral("Operation: ") + operationName(run.operation)
         << QStringLiteral("File: ") + run.filePath;
    if (!run.ran) {
        *out << QStringLiteral("Result: not started") << QString();
        settingsSection(run, out);
        return;
    }
    *out << QStringLiteral("Result: ") +
                (run.succeeded ? QStringLiteral("success") : QStringLiteral("failure"))
         << QStringLiteral("Started: ") + stamp(run.started)
         << QStringLiteral("Duration: %1 s").arg(run.durationMs / 1000.0, 0, 'f', 3);
    QString data = QStringLiteral("Cartridge data: %1 bytes in %2 pass%3")
                       .arg(run.cartridgeBytes)
                       .arg(run.passesRead)
                       .arg(run.passesRead == 1 ? "" : "es");
    if (run.durationMs > 0) {
        data += QStringLiteral(", %1 KiB/s")
                    .arg(run.cartridgeBytes * 1000.0 / 1024.0 / run.durationMs, 0, 'f', 1);
    }
    *out << data << QStringLiteral("Dumper transactions: %1").arg(run.transactions)
         << QStringLiteral("Tail CRC at the launch (CPU $E000-$FFFF): ") + crc(run.tailCrc)
         << QStringLiteral("Mapper script: ") + QDir::toNativeSeparators(run.scriptPath) +
                (run.ownScript ? QStringLiteral(" (your own)") : QStringLiteral(" (shipped)"));
    if (run.operation == kWriteSave) {
        *out << QStringLiteral("Backup of the cartridge's save: ") +
                    (run.backupPath.isEmpty() ? QStringLiteral("none") : run.backupPath);
    }
    const OperationRow* row = findOperation(run.operation);
    if (row && row->writesCartridge) {
        *out << QStringLiteral("Read back: ") + (run.readBack > 0   ? QStringLiteral("identical")
                                                 : run.readBack < 0 ? QStringLiteral("differs")
                                                                    : QStringLiteral("not done"));
    }
    *out << QString();
    settingsSection(run, out);

    *out << QStringLiteral("Dumper");
    if (run.driverLabel.isEmpty() && run.firmware.isEmpty()) {
        *out << QStringLiteral("  not found");
    } else {
        *out << QStringLiteral("  label: ") + run.driverLabel
             << QStringLiteral("  firmware: ") + run.firmware;
    }
    *out << QString();

    if (run.hasChecksums) {
        *out << QStringLiteral("Checksums (ROM without header: PRG, then CHR)")
             << QStringLiteral("  PRG CRC-32: ") + crc(run.prgCrc)
             << QStringLiteral("  CHR CRC-32: ") + crc(run.chrCrc)
             << QStringLiteral("  ROM size: %1 bytes").arg(run.checksums.size)
             << QStringLiteral("  ROM CRC-32: ") + crc(run.checksums.crc32)
             << QStringLiteral("  ROM SHA-1: ") + hash(run.checksums.sha1)
             << QStringLiteral("  ROM SHA-256: ") + hash(run.checksums.sha256);
        QStringList files;
        for (const QString& file : run.catalogueFiles) {
            files << QDir::toNativeSeparators(file);
        }
        *out << QStringLiteral("  user catalogue files: ") +
                    (files.isEmpty() ? QStringLiteral("none") : files.join(QStringLiteral(", ")))
             << QString();
    }
}

}  // namespace

RunSummary unstartedRun(int operation, const CartridgeSettings& settings, const QString& filePath) {
    RunSummary run;
    run.operation = operation;
    run.filePath = filePath;
    run.settings = settings;
    run.settings.autoPrgSize = false;  // said only of a dump that found its sizes
    run.settings.autoChrSize = false;
    return run;
}

QString runReportText(const RunSummary& run, const QStringList& console, const QDateTime& written) {
    QStringList out;
    out << QStringLiteral("fcdumper " FC_VERSION " report")
        << QStringLiteral("Written: ") + stamp(written)
        << QStringLiteral("System: %1, Qt %2").arg(QSysInfo::prettyProductName(), qVersion())
        << QString();
    if (run.operation >= 0) {
        runSection(run, &out);
    } else {
        out << QStringLiteral("No cartridge operation has run.") << QString();
    }
    out << QStringLiteral("Console");
    for (const QString& entry : console) {
        // One entry may hold several lines; none may pass for a heading.
        QString text = entry;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            out << QStringLiteral("  ") + line;
        }
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool saveRunReport(const QString& path, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    return writeHostFile(QFile::encodeName(path).toStdString(),
                         reinterpret_cast<const uint8_t*>(bytes.constData()), length) == length;
}
