// The "FC" page: the settings panel, the five operation buttons, the log
// console, the progress bar and Cancel, and the launch of the cartridge
// worker's operations.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "device/HostOutputHold.h"
#include "operations/Operation.h"
#include "operations/OperationLaunch.h"
#include "operations/RunReport.h"
#include "operations/SaveFileName.h"

class Console;
class FamicomThread;
class QProgressBar;
class QPushButton;
class Settings;

class MainTab : public QWidget {
    Q_OBJECT

public:
    explicit MainTab(QWidget* parent = nullptr);
    ~MainTab() override;

    FamicomThread* worker() const { return worker_; }
    Settings* settings() const { return settings_; }
    Console* console() const { return console_; }

    // From a launch until the worker's thread has ended.
    bool isBusy() const;
    // The running operation writes to the cartridge (flash or save RAM), so
    // abandoning it could leave the cartridge half written.
    bool isWritingCartridge() const;
    // The label of the running operation's button ("FLASH", "Write RAM", ...),
    // without its access key.
    QString runningOperationName() const;
    // When the worker waits for a flash erase (it writes nothing then): cancels
    // the wait and waits for the run to end. True once the worker has ended.
    bool cancelEraseWait();
    // While another tab's worker talks to the dumper, the operation buttons
    // stay disabled whatever this page's own state is.
    void setOperationsBlocked(bool blocked);

signals:
    // A launch made the page busy, or its worker has ended.
    void busyChanged(bool busy);

public slots:
    void push_info();
    void push_read_rom();
    void push_read_ram();
    void push_write_flash();
    void push_write_ram();
    void info(QString text);
    void setProgress(int ile, int max);
    void setEnabledButtons(bool stan);
    void print_error(int err);
    // Asks for a file and saves the report of the last operation with the
    // console's text (the console's context menu offers it).
    void save_report();

private:
    LaunchOutput output();
    // The file dialog of an operation: a save dialog for a file it writes.
    QString askFile(Operation operation);
    // The file checks and the launch preparation of `operation` on the chosen
    // file; a refusal is recorded for the report.
    bool prepareWorker(Operation operation, const QString& filePath);
    void launch(Operation operation, const QString& filePath);
    void applyButtonStates();
    void showConsoleMenu(const QPoint& at);

    Settings* settings_;
    Console* console_;
    QProgressBar* progress_;
    QPushButton* cancelButton_;
    QPushButton* infoButton_;
    QPushButton* dumpButton_;
    QPushButton* readRamButton_;
    QPushButton* flashButton_;
    QPushButton* writeRamButton_;
    FamicomThread* worker_;  // no parent; outlives the page while it still runs

    IdentifiedCartridge identified_;  // by the last Info run
    // A launch refused once its file was chosen, the report's subject until
    // the next launch; otherwise the worker's last run is.
    std::optional<RunSummary> refusedRun_;
    HostOutputHold heldOutput_;  // a FIFO the running operation saves to
    bool idle_ = true;           // setEnabledButtons(true) state
    bool blocked_ = false;       // another tab's worker runs
};
