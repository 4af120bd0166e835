#include "operations/DumpSizes.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <cstring>

#include "operations/FamicomThread.h"
#include "operations/ProbeNatives.h"
#include "operations/RomImage.h"
#include "operations/RomRepetition.h"
#include "operations/ScriptHost.h"

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("FamicomThread", text);
}

QString kib(uint32_t bytes) {
    return QString::number(bytes / 1024) + QLatin1Char('K');
}

bool isPowerOfTwo(int64_t value) {
    return value > 0 && (value & (value - 1)) == 0;
}

// Why the script's limits cannot be used, or an empty text.
QString limitsProblem(const ScriptAnswer& answer) {
    const auto prg = answer.integers.find("prg");
    const auto chr = answer.integers.find("chr");
    if (prg == answer.integers.end() || chr == answer.integers.end()) {
        return tr("dump_limits must answer with the integers prg and chr.");
    }
    if (!isPowerOfTwo(prg->second) || prg->second < static_cast<int64_t>(kSmallestPrgUnit) ||
        (chr->second != 0 &&
         (!isPowerOfTwo(chr->second) || chr->second < static_cast<int64_t>(kSmallestChrUnit)))) {
        return tr("dump_limits answered PRG %1 bytes and CHR %2 bytes, which are no sizes of the "
                  "settings.")
            .arg(prg->second)
            .arg(chr->second);
    }
    return QString();
}

void say(const OperationRun& run, const QString& text) {
    run.log(text);
}

}  // namespace

bool chooseLargestSizes(OperationRun& run) {
    FamicomThread& worker = run.worker;
    ProbeSession session;
    const ScriptAnswer answer = runScriptQuery(
        run, "dump_limits",
        {static_cast<int32_t>(kLargestPrgSize), static_cast<int32_t>(kLargestChrSize)}, &session);
    switch (answer.status) {
        case ScriptAnswer::NotDefined:
            say(run, tr("The mapper script defines no dump_limits, so the sizes cannot be found "
                        "from the cartridge: choose them by hand."));
            return false;
        case ScriptAnswer::NoAnswer:
            say(run, tr("The mapper script's dump_limits cannot tell the board's sizes: "
                        "choose them by hand."));
            return false;
        case ScriptAnswer::Failed:
            if (!run.transferFailure.isEmpty()) {
                say(run,
                    QObject::tr("The dumper stopped answering (%1).").arg(run.transferFailure));
            } else if (run.haltRequested()) {
                say(run, QObject::tr("Interrupted: the transfer in flight was finished and "
                                     "nothing more was sent."));
            } else if (!session.unstable.isEmpty()) {
                say(run, tr("The cartridge read differently the second time (%1): clean its "
                            "contacts, plug it in firmly and try again.")
                             .arg(session.unstable));
            } else {
                if (!answer.report.isEmpty()) {
                    say(run, answer.report);
                }
                say(run, QObject::tr("Script function %1 failed.").arg("dump_limits"));
            }
            return false;
        case ScriptAnswer::Answered:
            break;
    }
    const QString problem = limitsProblem(answer);
    if (!problem.isEmpty()) {
        say(run, problem);
        return false;
    }
    const uint32_t prg = static_cast<uint32_t>(answer.integers.at("prg"));
    const uint32_t chr = static_cast<uint32_t>(answer.integers.at("chr"));
    if (worker.autoPrgSize) {
        worker.prgSize = static_cast<int>(std::min(prg, kLargestPrgSize));
        say(run, prg > kLargestPrgSize
                     ? tr("PRG: the board holds up to %1, the settings %2: reading %2.")
                           .arg(kib(prg), kib(kLargestPrgSize))
                     : tr("PRG: reading %1, the most the board holds.").arg(kib(prg)));
    }
    if (worker.autoChrSize) {
        worker.chrSize = static_cast<int>(std::min(chr, kLargestChrSize));
        if (chr == 0) {
            say(run, tr("CHR: the board has CHR RAM, so there is no CHR to dump."));
        } else if (chr > kLargestChrSize) {
            say(run, tr("CHR: the board holds up to %1, the settings %2: reading %2.")
                         .arg(kib(chr), kib(kLargestChrSize)));
        } else {
            say(run, tr("CHR: reading %1, the most the board holds.").arg(kib(chr)));
        }
    }
    return true;
}

void keepRepeatedSizes(OperationRun& run) {
    FamicomThread& worker = run.worker;
    uint8_t* prg = run.buffer.data() + kInesHeaderSize;
    uint8_t* chr = prg + worker.prgSize;
    const uint32_t prgRead = static_cast<uint32_t>(worker.prgSize);
    const uint32_t chrRead = static_cast<uint32_t>(worker.chrSize);
    const uint32_t prgKept =
        worker.autoPrgSize ? repeatingSize(prg, prgRead, kSmallestPrgUnit) : prgRead;
    const uint32_t chrKept =
        worker.autoChrSize ? repeatingSize(chr, chrRead, kSmallestChrUnit) : chrRead;
    auto report = [&run](const char* area, uint32_t read, uint32_t kept) {
        say(run, kept < read ? tr("%1: read %2, it repeats every %3: kept %3.")
                                   .arg(QLatin1String(area), kib(read), kib(kept))
                             : tr("%1: read %2, no half repeats the other: kept %2.")
                                   .arg(QLatin1String(area), kib(read)));
    };
    if (worker.autoPrgSize) {
        report("PRG", prgRead, prgKept);
    }
    if (worker.autoChrSize && chrRead != 0) {
        report("CHR", chrRead, chrKept);
    }
    run.summary.settings.autoPrgSize = worker.autoPrgSize;
    run.summary.settings.autoChrSize = worker.autoChrSize;
    // The kept CHR follows the kept PRG; both are the first bytes of their areas.
    std::memmove(prg + prgKept, chr, chrKept);
    worker.prgSize = static_cast<int>(prgKept);
    worker.chrSize = static_cast<int>(chrKept);
    run.prgEnd = kInesHeaderSize + worker.prgSize;
    run.chrEnd = run.prgEnd + worker.chrSize;
    run.prgPos = run.prgEnd;
    run.chrPos = run.chrEnd;
    run.bufferLength = run.chrEnd;
    run.buffer.resize(static_cast<size_t>(run.bufferLength));
}

QStringList repetitionWarnings(const OperationRun& run) {
    const FamicomThread& worker = run.worker;
    QStringList lines;
    const uint8_t* prg = run.buffer.data() + kInesHeaderSize;
    const uint8_t* chr = prg + worker.prgSize;
    auto check = [&lines](const char* area, const uint8_t* data, int size, uint32_t unit) {
        const uint32_t bytes = static_cast<uint32_t>(size);
        const uint32_t kept = repeatingSize(data, bytes, unit);
        if (kept < bytes) {
            lines << tr("%1 repeats every %2: the cartridge likely holds %2")
                         .arg(QLatin1String(area), kib(kept));
        }
    };
    if (!worker.autoPrgSize) {
        check("PRG", prg, worker.prgSize, kSmallestPrgUnit);
    }
    if (!worker.autoChrSize) {
        check("CHR", chr, worker.chrSize, kSmallestChrUnit);
    }
    return lines;
}
