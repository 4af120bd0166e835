#include "firmware/UpdateThread.h"

#include "firmware/FirmwarePackage.h"
#include "firmware/FirmwareUpdater.h"

UpdateThread::UpdateThread(QObject* parent) : QThread(parent) {}

void UpdateThread::run() {
    FirmwareUpdateHooks hooks;
    hooks.log = [this](const QString& text) { emit log(text); };
    hooks.progress = [this](int ile, int max) { emit set_progress(ile, max); };
    FirmwareUpdater updater(builtInFirmwarePackage(), std::move(hooks));
    emit error(updater.run());
}
