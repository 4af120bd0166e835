// The main window: the "FC", "Update" and "About" pages in a tab widget. It
// also keeps the two workers from talking to the dumper at the same time and
// refuses to close while one of them writes to a cartridge or the dumper.
#pragma once

#include <QDialog>

class FirmwareUpdateTab;
class MainTab;
class QTabWidget;
class TabAbout;

class TabDialog : public QDialog {
    Q_OBJECT

public:
    explicit TabDialog(QWidget* parent = nullptr);

    MainTab* mainTab() const { return mainTab_; }
    FirmwareUpdateTab* updateTab() const { return updateTab_; }
    QTabWidget* tabs() const { return tabs_; }

    // After the window has closed: asks a cartridge worker that still runs (a
    // dump or a save read) to stop and waits up to `graceMs` for it. False when
    // a worker is still running; the process must then end without running
    // its static destructors under it.
    bool settleWorkers(int graceMs);

    // Escape and the close button end up here.
    void reject() override;

private:
    void updateCrossTabState();

    QTabWidget* tabs_;
    MainTab* mainTab_;
    FirmwareUpdateTab* updateTab_;
    TabAbout* aboutTab_;
};
