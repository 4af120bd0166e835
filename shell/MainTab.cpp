#include "shell/MainTab.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "identification/InfoFlow.h"
#include "identification/UserCatalogues.h"
#include "operations/BoardProbe.h"
#include "operations/FamicomThread.h"
#include "operations/Operation.h"
#include "operations/OperationLaunch.h"
#include "operations/RunReport.h"
#include "operations/SaveFileName.h"
#include "shell/Console.h"
#include "shell/FileChooser.h"
#include "shell/Mnemonic.h"
#include "shell/Settings.h"

namespace {

// How long a close waits, beyond one poll pause, for a cancelled erase wait to end the run.
constexpr int kEraseCancelGraceMs = 1000;

QString buttonText(Operation operation) {
    return launchText(operationRow(operation).button);
}

}  // namespace

MainTab::MainTab(QWidget* parent) : QWidget(parent) {
    settings_ = new Settings(this);
    console_ = new Console(this);
    progress_ = new QProgressBar(this);

    // Each button with its access key (Alt+letter).
    cancelButton_ = new QPushButton(withMnemonic(tr("Cancel"), 'C'), this);
    infoButton_ = new QPushButton(withMnemonic(tr("Info"), 'I'), this);
    dumpButton_ = new QPushButton(withMnemonic(buttonText(kDumpRom), 'D'), this);
    readRamButton_ = new QPushButton(withMnemonic(buttonText(kReadSave), 'R'), this);
    flashButton_ = new QPushButton(withMnemonic(buttonText(kFlashRom), 'F'), this);
    writeRamButton_ = new QPushButton(withMnemonic(buttonText(kWriteSave), 'W'), this);

    infoButton_->setToolTip(tr("Show cartridge information!"));
    dumpButton_->setToolTip(tr("Dump ROM from cartridge!"));
    readRamButton_->setToolTip(tr("Read SRAM from cartridge!"));
    flashButton_->setToolTip(tr("Flash ROM to a writeable cartridge!"));
    writeRamButton_->setToolTip(tr("Write SRAM to cartridge!"));

    cancelButton_->setObjectName("cancelButton");
    infoButton_->setObjectName("infoButton");
    dumpButton_->setObjectName("dumpButton");
    readRamButton_->setObjectName("readRamButton");
    flashButton_->setObjectName("flashButton");
    writeRamButton_->setObjectName("writeRamButton");
    progress_->setObjectName("progressBar");
    // What a screen reader calls the two widgets that have no label of their own.
    console_->setAccessibleName(tr("Log"));
    progress_->setAccessibleName(tr("Progress"));

    auto* buttonColumn = new QVBoxLayout;
    for (QPushButton* button :
         {infoButton_, dumpButton_, readRamButton_, flashButton_, writeRamButton_}) {
        buttonColumn->addWidget(button);
    }
    auto* topRow = new QHBoxLayout;
    topRow->addWidget(settings_);
    topRow->addLayout(buttonColumn);
    auto* consoleBox = new QVBoxLayout;
    consoleBox->addWidget(console_);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(progress_);
    progressRow->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topRow);
    layout->addLayout(consoleBox);
    layout->addLayout(progressRow);
    // Tab goes through the settings, the operation buttons top to bottom,
    // Cancel, and the console last, where it can be read line by line.
    QWidget::setTabOrder(infoButton_, dumpButton_);
    QWidget::setTabOrder(dumpButton_, readRamButton_);
    QWidget::setTabOrder(readRamButton_, flashButton_);
    QWidget::setTabOrder(flashButton_, writeRamButton_);
    QWidget::setTabOrder(writeRamButton_, cancelButton_);
    QWidget::setTabOrder(cancelButton_, console_);

    connect(infoButton_, &QPushButton::clicked, this, &MainTab::push_info);
    connect(dumpButton_, &QPushButton::clicked, this, &MainTab::push_read_rom);
    connect(readRamButton_, &QPushButton::clicked, this, &MainTab::push_read_ram);
    connect(flashButton_, &QPushButton::clicked, this, &MainTab::push_write_flash);
    connect(writeRamButton_, &QPushButton::clicked, this, &MainTab::push_write_ram);

    worker_ = new FamicomThread;
    connect(worker_, &FamicomThread::set_progress, this, &MainTab::setProgress);
    connect(worker_, &FamicomThread::error, this, &MainTab::print_error);
    connect(worker_, &FamicomThread::log, this, &MainTab::info);
    connect(cancelButton_, &QPushButton::clicked, worker_, &FamicomThread::canceled);
    // The run is over only when the thread has ended, after its last signal.
    connect(worker_, &QThread::finished, this, [this] { emit busyChanged(isBusy()); });

    progress_->setMinimum(0);
    progress_->setMaximum(1);
    progress_->setValue(0);
    setEnabledButtons(true);

    console_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(console_, &QWidget::customContextMenuRequested, this, &MainTab::showConsoleMenu);

    console_->appendLine(tr("Orvek Driver Series for FC/NES 3.0 started."));
    console_->appendSeparator();

    // The user's catalogue files are read while the window comes up; a dump or
    // Info that needs them first waits for the rest of the read.
    loadUserCataloguesInBackground(userCatalogueFiles(), this, [this](const QStringList& lines) {
        for (const QString& line : lines) {
            info(line);
        }
        if (!lines.isEmpty()) {
            console_->appendSeparator();
        }
    });
}

MainTab::~MainTab() {
    // The read reports to this page, and must not outlive the application.
    waitForUserCatalogues();
    // A worker that still runs is abandoned to the end of the process (see
    // TabDialog::settleWorkers); deleting it now would abort.
    if (!worker_->isRunning()) {
        delete worker_;
    }
}

bool MainTab::isBusy() const {
    return !idle_ || worker_->isRunning();
}

bool MainTab::isWritingCartridge() const {
    const OperationRow* row = findOperation(worker_->operation);
    return worker_->isRunning() && row && row->writesCartridge;
}

QString MainTab::runningOperationName() const {
    const OperationRow* row = findOperation(worker_->operation);
    return row ? launchText(row->button) : QString();
}

bool MainTab::cancelEraseWait() {
    if (!worker_->isRunning() || !worker_->runState().waitingForErase.load()) {
        return false;
    }
    worker_->canceled();
    // The wait notices the cancel after its current pause and one probe read;
    // if the erase ended just then, the run goes on writing and stays.
    const int pollMs = worker_->eraseWaitMs;
    return worker_->wait(static_cast<unsigned long>(pollMs + kEraseCancelGraceMs));
}

void MainTab::setOperationsBlocked(bool blocked) {
    blocked_ = blocked;
    applyButtonStates();
}

void MainTab::push_info() {
    InfoFlowOutput out;
    out.say = [this](const QString& text) { info(text); };
    out.separator = [this] { console_->appendSeparator(); };
    out.identified = [this](const QString& name, uint32_t tailCrc) {
        identified_ = IdentifiedCartridge{name, tailCrc};
    };
    out.probe = [this](int mapper) -> std::optional<ProbedSizes> {
        return probeCartridge(mapper, [this](const QString& text) { info(text); });
    };
    identified_ = IdentifiedCartridge();
    CartridgeSettings values = settings_->values();
    runInfoFlow(out, values);
    // The panel keeps what its lists offer.
    settings_->select(values);
}

void MainTab::push_read_rom() {
    const QString path = askFile(kDumpRom);
    if (prepareWorker(kDumpRom, path)) {
        launch(kDumpRom, path);
    }
}

void MainTab::push_read_ram() {
    if (!checkRamSizeSet(settings_->getRamSize(), output())) {
        return;
    }
    const QString path = askFile(kReadSave);
    if (prepareWorker(kReadSave, path)) {
        launch(kReadSave, path);
    }
}

void MainTab::push_write_flash() {
    const QString path = askFile(kFlashRom);
    if (path.isEmpty()) {
        return;
    }
    const int mapper = flashImageMapper(path, output());
    if (mapper < 0) {
        refusedRun_ = unstartedRun(kFlashRom, settings_->values(), path);
        return;
    }
    // The image names its board; the panel keeps it even if the launch fails.
    settings_->selectMmcType(mapper);
    if (prepareWorker(kFlashRom, path)) {
        launch(kFlashRom, path);
    }
}

void MainTab::push_write_ram() {
    if (!checkRamSizeSet(settings_->getRamSize(), output())) {
        return;
    }
    const QString path = askFile(kWriteSave);
    if (prepareWorker(kWriteSave, path)) {
        launch(kWriteSave, path);
    }
}

void MainTab::info(QString text) {
    console_->appendLine(text);
}

void MainTab::setProgress(int ile, int max) {
    progress_->setMinimum(0);
    progress_->setMaximum(max);
    progress_->setValue(ile);
}

void MainTab::setEnabledButtons(bool stan) {
    idle_ = stan;
    applyButtonStates();
}

void MainTab::print_error(int err) {
    heldOutput_ = HostOutputHold();
    if (err == 0) {
        info(tr(">Operation failure."));
    } else if (err == 1) {
        info(tr(">Success!"));
        // The lists show the sizes a dump found, for the operations that follow.
        if (worker_->operation == kDumpRom && worker_->autoPrgSize) {
            settings_->selectPrgSize(worker_->prgSize);
        }
        if (worker_->operation == kDumpRom && worker_->autoChrSize) {
            settings_->selectChrSize(worker_->chrSize);
        }
    }
    console_->appendSeparator();
    progress_->setMinimum(0);
    progress_->setMaximum(1);
    progress_->setValue(0);
    setEnabledButtons(true);
    emit busyChanged(isBusy());
}

QString MainTab::askFile(Operation operation) {
    const OperationRow& row = operationRow(operation);
    const QString caption = launchText(row.caption);
    const QString filter = launchText(row.filter);
    if (!row.writesFile()) {
        return chooseFile(this, FileDialogKind::Open, caption, QStringLiteral("."), filter);
    }
    // The save dialog proposes the name Info identified the cartridge by, as
    // long as that cartridge is still the one in the slot.
    const QString proposed =
        identified_.name.isEmpty()
            ? QString()
            : proposedFileName(identified_, currentTailCrc(), filterSuffix(filter));
    const QString start =
        proposed.isEmpty() ? QStringLiteral(".") : QStringLiteral("./") + proposed;
    return chooseFile(this, FileDialogKind::Save, caption, start, filter);
}

void MainTab::save_report() {
    if (isBusy()) {
        info(tr("The report can be saved once the running operation has ended."));
        return;
    }
    const QString filter = tr("Text files (*.txt)");
    const QString chosen = chooseFile(this, FileDialogKind::Save, tr("Save report to..."),
                                      QStringLiteral("./fcdumper-report.txt"), filter);
    if (chosen.isEmpty()) {
        return;
    }
    const QString path = withFilterSuffix(chosen, filter);
    if (!checkOtherOutput(path, output())) {
        return;
    }
    const QString text =
        runReportText(refusedRun_ ? *refusedRun_ : worker_->runState().summary,
                      console_->toPlainText().split('\n'), QDateTime::currentDateTime());
    info((saveRunReport(path, text) ? tr("Report saved to:")
                                    : tr("The report could not be saved to:")) +
         "\n" + path);
    console_->appendSeparator();
}

void MainTab::showConsoleMenu(const QPoint& at) {
    QMenu* menu = console_->createStandardContextMenu(at);
    menu->addSeparator();
    QAction* save =
        menu->addAction(withMnemonic(tr("Save report..."), 'S'), this, &MainTab::save_report);
    save->setEnabled(!isBusy());
    menu->exec(console_->viewport()->mapToGlobal(at));
    delete menu;
}

LaunchOutput MainTab::output() {
    LaunchOutput out;
    out.say = [this](const QString& text) { info(text); };
    out.separator = [this] { console_->appendSeparator(); };
    return out;
}

bool MainTab::prepareWorker(Operation operation, const QString& filePath) {
    const CartridgeSettings values = settings_->values();
    if (checkOperationFile(operation, filePath, output(), heldOutput_) &&
        ::prepareWorker(*worker_, values, filePath, output())) {
        return true;
    }
    heldOutput_ = HostOutputHold();
    // A launch refused once a file was chosen is what the report then tells
    // of, as the command line's does; a dialog closed without one is not.
    if (!filePath.isEmpty()) {
        refusedRun_ = unstartedRun(operation, values, filePath);
    }
    return false;
}

void MainTab::launch(Operation operation, const QString& filePath) {
    // print_error comes just before the thread ends; a launch in that gap
    // must not be lost to start() on a thread that is still running.
    worker_->wait();
    refusedRun_.reset();
    worker_->operation = operation;
    setEnabledButtons(false);
    emit busyChanged(true);
    worker_->start(QThread::NormalPriority);
    info(operationAnnouncement(operation, filePath));
}

void MainTab::applyButtonStates() {
    const bool enabled = idle_ && !blocked_;
    for (QPushButton* button :
         {infoButton_, dumpButton_, readRamButton_, flashButton_, writeRamButton_}) {
        button->setEnabled(enabled);
    }
    cancelButton_->setEnabled(!idle_);
}
