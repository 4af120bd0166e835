#include "firmware/FirmwareUpdateTab.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "firmware/UpdateThread.h"
#include "shell/Console.h"
#include "shell/Mnemonic.h"

FirmwareUpdateTab::FirmwareUpdateTab(QWidget* parent)
    : QWidget(parent),
      button_(new QPushButton(withMnemonic(tr("Update Firmware"), 'U'), this)),
      console_(new Console(this)),
      progress_(new QProgressBar(this)),
      // Lives as long as the process: a run may still be going when the window closes.
      worker_(new UpdateThread()) {
    auto* buttonBox = new QVBoxLayout;
    buttonBox->addWidget(button_);
    auto* consoleBox = new QVBoxLayout;
    consoleBox->addWidget(console_);
    auto* progressBox = new QHBoxLayout;
    progressBox->addWidget(progress_);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(buttonBox);
    outer->addLayout(consoleBox);
    outer->addLayout(progressBox);
    // Named for screen readers. Tab reaches the button before the console
    // because the button is made first; setTabOrder cannot say so while the
    // page is on its own (its chain wraps from the button to the console).
    console_->setAccessibleName(tr("Log"));
    progress_->setAccessibleName(tr("Progress"));

    connect(button_, &QPushButton::clicked, this, &FirmwareUpdateTab::push_update);
    connect(worker_, &UpdateThread::set_progress, this, &FirmwareUpdateTab::setProgress);
    connect(worker_, &UpdateThread::error, this, &FirmwareUpdateTab::print_error);
    connect(worker_, &UpdateThread::log, this, &FirmwareUpdateTab::info);

    progress_->setMinimum(0);
    progress_->setMaximum(1);
    progress_->setValue(0);
    console_->appendLine(tr("Press \"Update Firmware\" to update firmware."));
}

bool FirmwareUpdateTab::isBusy() const {
    return busy_;
}

void FirmwareUpdateTab::push_update() {
    if (busy_) {
        return;  // one run at a time, whoever enabled the button meanwhile
    }
    button_->setEnabled(false);
    busy_ = true;
    // print_error comes just before the thread ends; start() on a thread that
    // is still running would do nothing and leave the tab busy for good.
    worker_->wait();
    worker_->start(QThread::NormalPriority);
    console_->appendLine(tr("Starting update firmware , pelase wait..."));
    emit busyChanged(true);
}

void FirmwareUpdateTab::info(QString text) {
    console_->appendLine(text);
}

void FirmwareUpdateTab::setEnabledButtons(bool stan) {
    button_->setEnabled(stan);
}

void FirmwareUpdateTab::setProgress(int ile, int max) {
    progress_->setMinimum(0);
    progress_->setMaximum(max);
    progress_->setValue(ile);
}

void FirmwareUpdateTab::print_error(int err) {
    if (err == 0) {
        console_->appendLine(tr(">Operation failure."));
    } else if (err == 1) {
        console_->appendLine(tr(">Success!"));
    }
    console_->appendSeparator();
    progress_->setMinimum(0);
    progress_->setMaximum(1);
    progress_->setValue(0);
    button_->setEnabled(true);
    busy_ = false;
    emit busyChanged(false);
}
