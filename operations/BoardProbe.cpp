#include "operations/BoardProbe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>

#include "operations/FamicomThread.h"
#include "operations/OperationLaunch.h"
#include "operations/ProbeNatives.h"
#include "operations/RomImage.h"
#include "operations/RomRepetition.h"
#include "operations/ScriptHost.h"

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("MainTab", text);
}

bool isPowerOfTwo(int64_t value) {
    return value > 0 && (value & (value - 1)) == 0;
}

// A PRG or CHR ROM size the settings list.
bool listedPrg(int64_t bytes) {
    return isPowerOfTwo(bytes) && bytes >= kSmallestPrgUnit && bytes <= kLargestPrgSize;
}

bool listedChr(int64_t bytes) {
    return bytes == 0 ||
           (isPowerOfTwo(bytes) && bytes >= kSmallestChrUnit && bytes <= kLargestChrSize);
}

QString kib(int bytes) {
    return QString::number(bytes / 1024) + QLatin1Char('K');
}

}  // namespace

std::optional<ProbedSizes> probeCartridge(int mapper,
                                          const std::function<void(const QString&)>& say) {
    const QString userScript = userMapperScriptPath(mapper);
    const bool usersOwn = !userScript.isEmpty() && QFileInfo(userScript).isFile();
    const QString script = usersOwn ? userScript : mapperScriptPath(mapper);
    if (!usersOwn && !QFileInfo(script).isFile()) {
        say(tr("There is no mapper script for mapper %1, so nothing was probed.").arg(mapper));
        return std::nullopt;
    }
    if (usersOwn) {
        say(tr("Using your own mapper script instead of the shipped one:") + "\n" + script);
    }
    // The worker whose script the probe runs and whose log it writes; never started.
    FamicomThread context;
    context.scriptPath = script;
    QObject::connect(&context, &FamicomThread::log, [&say](const QString& text) { say(text); });
    OperationRun run(context);
    ProbeSession session;
    const ScriptAnswer answer = runScriptQuery(
        run, "probe",
        {static_cast<int32_t>(kLargestPrgSize), static_cast<int32_t>(kLargestChrSize)}, &session,
        kProbeTimeLimitMs);
    switch (answer.status) {
        case ScriptAnswer::NotDefined:
            say(tr("The mapper script of mapper %1 has no probe: choose the PRG and CHR sizes "
                   "by hand.")
                    .arg(mapper));
            return std::nullopt;
        case ScriptAnswer::NoAnswer:
            say(tr("The probe could not tell the sizes: nothing is proposed."));
            return std::nullopt;
        case ScriptAnswer::Failed:
            if (!run.transferFailure.isEmpty()) {
                say(QObject::tr("The dumper stopped answering (%1).").arg(run.transferFailure));
            } else if (!session.unstable.isEmpty()) {
                say(tr("The cartridge read differently the second time (%1): nothing is "
                       "proposed. Clean its contacts, plug it in firmly and press Info again.")
                        .arg(session.unstable));
                return std::nullopt;
            } else if (!answer.report.isEmpty()) {
                say(answer.report);
            }
            say(tr("The probe failed: nothing is proposed."));
            return std::nullopt;
        case ScriptAnswer::Answered:
            break;
    }
    const auto prg = answer.integers.find("prg");
    const auto chr = answer.integers.find("chr");
    if (prg == answer.integers.end() || chr == answer.integers.end() || !listedPrg(prg->second) ||
        !listedChr(chr->second)) {
        say(
            tr("The probe answered no PRG and CHR sizes the settings offer: nothing is "
               "proposed."));
        return std::nullopt;
    }
    const ProbedSizes sizes{prg->second, chr->second};
    say(tr("Probed: PRG %1, %2")
            .arg(kib(sizes.prgSize),
                 sizes.chrSize == 0 ? tr("CHR RAM") : tr("CHR %1").arg(kib(sizes.chrSize))));
    return sizes;
}
