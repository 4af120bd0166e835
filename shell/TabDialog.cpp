#include "shell/TabDialog.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "firmware/FirmwareUpdateTab.h"
#include "operations/FamicomThread.h"
#include "shell/BuildDate.h"
#include "shell/MainTab.h"
#include "shell/TabAbout.h"

TabDialog::TabDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("RA Zavizo 3.0 build - ") + buildDate());

    tabs_ = new QTabWidget(this);
    mainTab_ = new MainTab;
    updateTab_ = new FirmwareUpdateTab;
    aboutTab_ = new TabAbout;
    tabs_->addTab(mainTab_, tr("FC"));
    tabs_->addTab(updateTab_, tr("Update"));
    tabs_->addTab(aboutTab_, tr("About"));
    tabs_->setCurrentIndex(0);

    auto* layout = new QVBoxLayout;
    layout->addWidget(tabs_);
    setLayout(layout);

    // The dumper carries one conversation at a time: while either tab's worker
    // runs, the other tab's operations wait.
    connect(mainTab_, &MainTab::busyChanged, this, &TabDialog::updateCrossTabState);
    connect(updateTab_, &FirmwareUpdateTab::busyChanged, this, &TabDialog::updateCrossTabState);
}

void TabDialog::updateCrossTabState() {
    mainTab_->setOperationsBlocked(updateTab_->isBusy());
    updateTab_->setEnabledButtons(!mainTab_->isBusy() && !updateTab_->isBusy());
}

void TabDialog::reject() {
    // A flash that waits for an erase writes nothing: the wait is cancelled and
    // the window closes (also when the cartridge is not rewritable and the erase
    // would never end).
    if (mainTab_->isWritingCartridge() && !mainTab_->cancelEraseWait()) {
        tabs_->setCurrentWidget(mainTab_);
        mainTab_->info(tr("The window stays open while %1 writes to the cartridge: closing now "
                          "could leave it unusable. Please wait for the operation to end.")
                           .arg(mainTab_->runningOperationName()));
        return;
    }
    if (updateTab_->isBusy()) {
        tabs_->setCurrentWidget(updateTab_);
        updateTab_->info(
            tr("The window stays open while the firmware is being updated: closing now could "
               "leave the dumper unusable. Please wait for the update to end."));
        return;
    }
    QDialog::reject();
}

bool TabDialog::settleWorkers(int graceMs) {
    FamicomThread* worker = mainTab_->worker();
    if (worker->isRunning()) {
        // A dump or a save read writes its file only at the very end, through a
        // temporary file, so abandoning it loses nothing that existed before.
        worker->canceled();
        worker->requestInterruption();
        worker->wait(static_cast<unsigned long>(graceMs));
    }
    return !worker->isRunning() && !updateTab_->isBusy();
}
