// The "Update" tab: one button, a console and a progress bar over UpdateThread.
#pragma once

#include <QWidget>

class Console;
class QProgressBar;
class QPushButton;
class UpdateThread;

class FirmwareUpdateTab : public QWidget {
    Q_OBJECT

public:
    explicit FirmwareUpdateTab(QWidget* parent = nullptr);

    // True while the update worker runs (the window uses it for its cross-tab
    // and close rules).
    bool isBusy() const;
    UpdateThread* worker() const { return worker_; }

signals:
    // Emitted when the worker starts (true) and when its run has ended (false).
    void busyChanged(bool busy);

public slots:
    void push_update();
    void info(QString text);
    void setEnabledButtons(bool stan);
    void setProgress(int ile, int max);
    void print_error(int err);

private:
    // Created in this order, the order Tab takes: the button, then the console.
    QPushButton* button_;
    Console* console_;
    QProgressBar* progress_;
    UpdateThread* worker_;
    bool busy_ = false;  // from push_update until the run's print_error
};
